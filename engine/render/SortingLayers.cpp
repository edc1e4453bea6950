/*
 * Keeps one process-wide list of layer names, filled on demand from the settings file or set
 * directly by SetNames, and turns a name into its position there. IndexOf goes through Names, so a
 * lookup may first read the file again. Both ways of filling the list make sure that it holds
 * "Default", which unknown names fall back on.
 */
#include "engine/render/SortingLayers.h"

#include <algorithm>
#include <set>

#include "engine/platform/AtomicFile.h"
#include "engine/platform/Log.h"
#include "engine/platform/Platform.h"
#include "engine/resources/DataAssets.h"

namespace engine::SortingLayers {
namespace {

constexpr const char* SETTINGS_FILE = "RenderSettings.json";

struct State {
    std::vector<std::string> names;
    bool fromFile = false;   // names were read from the file below
    unsigned readFrom = 0;  // the asset folder's version the names came from
    // Unknown names already logged; emptied whenever the list is replaced, so a name still missing
    // from the new list is logged once more.
    std::set<std::string> reported;
};
State& Get() {
    static State state;
    return state;
}

// Gives back an empty list when the file cannot be used; Names then adds "Default" to it.
std::vector<std::string> ReadFile(const std::filesystem::path& file) {
    std::vector<std::string> names;
    // No file is the built-in layers without a word; anything else there is reported.
    const FileReadResult read = ReadWholeFile(file);
    if (!read.Ok()) {
        if (read.failure != FileReadResult::Failure::Missing && read.failure != FileReadResult::Failure::NoFolder)
            Log::Error(read.message + "; only the Default sorting layer is used");
        return names;
    }
    nlohmann::json document;
    std::string error;
    if (!ParseJsonWithComments(read.bytes.data(), read.bytes.size(), document, error)) {
        Log::Error(file.string() + ": not valid JSON: " + error);
        return names;
    }
    const auto list = document.is_object() ? document.find("sortingLayers") : document.end();
    if (!document.is_object() || list == document.end() || !list->is_array()) {
        Log::Error(file.string() + ": \"sortingLayers\" must be a list of names");
        return names;
    }
    for (const auto& name : *list) {
        if (!name.is_string()) {
            Log::Error(file.string() + ": a sorting layer name is not a string; skipped");
            continue;
        }
        // A repeated name keeps its first position: A, B, A gives A, B.
        if (std::find(names.begin(), names.end(), name.get<std::string>()) == names.end())
            names.push_back(name.get<std::string>());
    }
    return names;
}

}  // namespace

const std::vector<std::string>& Names() {
    State& state = Get();
    // Asked for every drawn sprite each frame: only a changed asset folder reads again
    // (its version number says so without comparing the paths).
    const unsigned assets = Platform::AssetDirVersion();
    // An empty list forces a read, and the "Default" added below keeps it from staying empty, so a
    // missing file is not tried again on each call. Names given to SetNames have fromFile false
    // and outlast a change of asset folder.
    if (state.names.empty() || (state.fromFile && state.readFrom != assets)) {
        state.names = ReadFile(Platform::AssetDir() / SETTINGS_FILE);
        state.fromFile = true;
        state.readFrom = assets;
        state.reported.clear();
        // Added at the front, so it sorts behind the other layers; a file that lists it elsewhere
        // keeps its own order.
        if (std::find(state.names.begin(), state.names.end(), "Default") == state.names.end())
            state.names.insert(state.names.begin(), "Default");
    }
    return state.names;
}

int IndexOf(const std::string& name) {
    const auto& names = Names();
    const auto found = std::find(names.begin(), names.end(), name);
    if (found != names.end()) return static_cast<int>(found - names.begin());
    // The insert succeeds just the first time a name is seen, which limits the warning to one per
    // name.
    if (Get().reported.insert(name).second)
        Log::Warning("Sorting layer \"" + name + "\" is not in " + std::string(SETTINGS_FILE) + "; drawn as Default");
    // Searched for rather than taken as 0: with Back, Default, Front an unknown name gets 1.
    return static_cast<int>(std::find(names.begin(), names.end(), "Default") - names.begin());
}

void SetNames(std::vector<std::string> names) {
    State& state = Get();
    state.names = std::move(names);
    state.fromFile = false;
    state.reported.clear();
    // An empty list must stay empty here, since that is what makes Names read the file.
    if (!state.names.empty() && std::find(state.names.begin(), state.names.end(), "Default") == state.names.end())
        state.names.insert(state.names.begin(), "Default");
}

}  // namespace engine::SortingLayers
