#pragma once
// The project's physics-related settings file: layer names by index and which layers
// collide. The app loads it once at start.
//
//   {
//     "layers": ["Default", "Water", ...],           // index order; the first is "Default"
//     "layerCollisions": [                           // applied in order, later rules win
//       { "layers": ["Water", "Default"], "collide": false },
//       { "layers": ["Ghost", "*"], "collide": false } // "*": every layer
//     ]
//   }
//
// Pairs no rule names collide. A file that cannot be read or is not valid JSON sets
// the built-in defaults (the single layer "Default", everything colliding); a bad
// entry is skipped. Either way a log line names the file and the place.
#include <filesystem>

namespace engine {

// Reads the file and sets Layers::SetNames and CollisionMatrix::Global(). Returns
// false when something was wrong with it (after applying what could be used).
bool LoadProjectSettings(const std::filesystem::path& file);
// The shipped settings: ProjectSettings.json in the asset folder.
bool LoadProjectSettings();

}  // namespace engine
