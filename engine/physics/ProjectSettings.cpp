/*
 * Turns the JSON settings file into layer names and a collision matrix and installs both globally.
 * The file is read and parsed first; a failure there installs the built-in defaults and ends the
 * load. Otherwise the names are read before the rules, because rules refer to layers by name and
 * are resolved to indices in that list. One Reader goes through all the steps, logging each
 * problem and remembering that there was one.
 */
#include "engine/physics/ProjectSettings.h"

#include <algorithm>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Layers.h"
#include "engine/physics/CollisionMatrix.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/Log.h"
#include "engine/platform/Platform.h"
#include "engine/resources/DataAssets.h"

namespace engine {
namespace {

using Json = nlohmann::json;

constexpr const char* EVERY_LAYER = "*";

struct Reader {
    std::string file;
    // Only Error changes this, and only to false, so a single bad entry makes the load return
    // false while the good entries still apply.
    bool ok = true;
    void Error(const std::string& place, const std::string& message) {
        Log::Error(file + ": " + place + ": " + message);
        ok = false;
    }
};

std::vector<std::string> ReadLayerNames(const Json& document, Reader& reader) {
    std::vector<std::string> names{"Default"};
    if (!document.contains("layers")) {
        reader.Error("layers", "missing; only \"Default\" is defined");
        return names;
    }
    const Json& layers = document["layers"];
    if (!layers.is_array() || layers.empty()) {
        reader.Error("layers", "expected a list of layer names");
        return names;
    }
    if (layers.size() > static_cast<std::size_t>(Layers::MAX_LAYERS))
        reader.Error("layers", "more than " + std::to_string(Layers::MAX_LAYERS) + " layers; the rest are dropped");
    names.clear();
    for (std::size_t i = 0; i < layers.size() && i < static_cast<std::size_t>(Layers::MAX_LAYERS); ++i) {
        const std::string place = "layers[" + std::to_string(i) + "]";
        // A refused name leaves its index unnamed, so the indices after it keep
        // their meaning.
        std::string name;
        if (!layers[i].is_string() || layers[i].get<std::string>().empty()) {
            reader.Error(place, "expected a non-empty name");
        } else {
            name = layers[i].get<std::string>();
            // The first use of a name keeps it: "Default", "Water", "Water" becomes "Default",
            // "Water" and an unnamed third layer.
            if (std::find(names.begin(), names.end(), name) != names.end()) {
                reader.Error(place, "\"" + name + "\" is already the name of another layer");
                name.clear();
            }
        }
        // Index 0 is forced before it is stored, so a later "Default" counts as a duplicate:
        // "Water", "Default" ends as "Default" and an unnamed layer, with two errors logged.
        if (i == 0 && name != "Default") {
            reader.Error(place, "the first layer must be \"Default\"");
            name = "Default";
        }
        names.push_back(name);
    }
    return names;
}

// A layer by name, -2 for "*", -1 when unknown.
int LayerOf(const Json& value, const std::vector<std::string>& names) {
    if (!value.is_string()) return -1;
    const std::string name = value.get<std::string>();
    if (name == EVERY_LAYER) return -2;
    // Refused layers are stored as empty strings, so an empty name must be turned away before the
    // search or it would match one of them.
    if (name.empty()) return -1;
    const auto it = std::find(names.begin(), names.end(), name);
    return it == names.end() ? -1 : static_cast<int>(it - names.begin());
}

CollisionMatrix ReadMatrix(const Json& document, const std::vector<std::string>& names, Reader& reader) {
    CollisionMatrix matrix;
    // Leaving the rules out is not an error: the matrix stays as constructed and ok is untouched.
    if (!document.contains("layerCollisions")) return matrix;
    const Json& rules = document["layerCollisions"];
    if (!rules.is_array()) {
        reader.Error("layerCollisions", "expected a list of rules; every layer collides");
        return matrix;
    }
    const int count = static_cast<int>(names.size());
    for (std::size_t i = 0; i < rules.size(); ++i) {
        const std::string place = "layerCollisions[" + std::to_string(i) + "]";
        const Json& rule = rules[i];
        // The order matters: each key is known to exist before it is indexed, since operator[] on
        // a const Json must not be given a missing key.
        if (!rule.is_object() || !rule.contains("layers") || !rule["layers"].is_array() ||
            rule["layers"].size() != 2 || !rule.contains("collide") || !rule["collide"].is_boolean()) {
            reader.Error(place, "expected { \"layers\": [name, name], \"collide\": true or false }; rule skipped");
            continue;
        }
        const int a = LayerOf(rule["layers"][0], names);
        const int b = LayerOf(rule["layers"][1], names);
        if (a == -1 || b == -1) {
            reader.Error(place, "names a layer that is not in \"layers\"; rule skipped");
            continue;
        }
        const bool collide = rule["collide"].get<bool>();
        // Visits each pair of listed layers and sets those that fit both sides, -2 fitting any
        // index. With three layers and the rule "Ghost" (index 2) against "*", it sets (2,0),
        // (2,1) and (2,2).
        for (int x = 0; x < count; ++x)
            for (int y = 0; y < count; ++y)
                if ((a == -2 || a == x) && (b == -2 || b == y)) matrix.Set(x, y, collide);
    }
    return matrix;
}

}  // namespace

bool LoadProjectSettings(const std::filesystem::path& file) {
    Reader reader{file.string()};
    const FileReadResult read = ReadWholeFile(file);
    Json document;
    std::string error;
    if (!read.Ok()) {
        reader.Error("(file)", "cannot be read (" + read.reason + "); using the built-in layers and collisions");
    } else if (!ParseJsonWithComments(read.bytes.data(), read.bytes.size(), document, error)) {
        reader.Error("(file)", "not valid JSON (" + error + "); using the built-in layers and collisions");
    } else if (!document.is_object()) {
        reader.Error("(top)", "expected an object; using the built-in layers and collisions");
    }
    // No entry has been read yet, so ok is false here only when the file as a whole was unusable.
    if (!reader.ok) {
        Layers::SetNames({"Default"});
        CollisionMatrix::Global() = CollisionMatrix();
        return false;
    }
    const std::vector<std::string> names = ReadLayerNames(document, reader);
    CollisionMatrix matrix = ReadMatrix(document, names, reader);
    // Names and matrix are both complete before either is installed. From here a false result
    // means that some entries were refused, not that nothing was applied.
    Layers::SetNames(names);
    CollisionMatrix::Global() = matrix;
    return reader.ok;
}

bool LoadProjectSettings() { return LoadProjectSettings(Platform::AssetDir() / "ProjectSettings.json"); }

}  // namespace engine
