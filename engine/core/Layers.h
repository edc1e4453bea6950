#pragma once
// Layer names by index, a project setting. Index 0 is always "Default".
#include <string>
#include <string_view>
#include <vector>

namespace engine::Layers {

inline constexpr int MAX_LAYERS = 32;

void SetNames(const std::vector<std::string>& names);
const std::vector<std::string>& Names();
// -1 when no layer has that name.
int NameToLayer(std::string_view name);
// "" for an index without a name.
const std::string& LayerToName(int layer);

}  // namespace engine::Layers
