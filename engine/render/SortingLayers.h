#pragma once
// Sorting layers: the named bands that world drawing is sorted by, back to front.
// The list comes from assets/RenderSettings.json ({"sortingLayers": ["Default", ...]});
// without the file it is just "Default".
#include <string>
#include <vector>

namespace engine::SortingLayers {

// Back to front.
const std::vector<std::string>& Names();
// Position of the layer in Names(); an unknown name is a log line (once per name) and
// counts as "Default".
int IndexOf(const std::string& name);
// Replaces the list (tests, tools); an empty list means the file is read again.
void SetNames(std::vector<std::string> names);

}  // namespace engine::SortingLayers
