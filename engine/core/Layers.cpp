/*
 * Keeps the layer names in one static table, a layer's number being its position; lookups scan or
 * index that table.
 */
#include "engine/core/Layers.h"

namespace engine::Layers {
namespace {
std::vector<std::string>& Table() {
    static std::vector<std::string> names{"Default"};
    return names;
}
}  // namespace

void SetNames(const std::vector<std::string>& names) {
    auto& table = Table();
    table = names;
    if (table.empty()) table.push_back("Default");
    if (table.size() > MAX_LAYERS) table.resize(MAX_LAYERS);
}

const std::vector<std::string>& Names() { return Table(); }

int NameToLayer(std::string_view name) {
    const auto& table = Table();
    // The first of several equal names wins.
    for (std::size_t i = 0; i < table.size(); ++i)
        if (table[i] == name) return static_cast<int>(i);
    return -1;
}

const std::string& LayerToName(int layer) {
    // Static, so the reference returned for an index out of range stays valid.
    static const std::string none;
    const auto& table = Table();
    return layer >= 0 && layer < static_cast<int>(table.size()) ? table[static_cast<std::size_t>(layer)] : none;
}

}  // namespace engine::Layers
