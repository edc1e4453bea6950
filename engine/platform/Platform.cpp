/*
 * Holds one process-wide state, built on first use, behind free functions. Before Configure runs,
 * the paths point into the temporary folder and the settings live in memory only. Configure leaves
 * the asset folder alone.
 */
#include "engine/platform/Platform.h"

#include "engine/platform/Log.h"

namespace engine::Platform {
namespace {

struct State {
    Paths paths = Paths::UnderDataDir(std::filesystem::temp_directory_path() / "mugshot-unconfigured");
    SettingsStore settings;
    bool development = false;
    std::filesystem::path assets = MUGSHOT_ASSET_DIR;
    unsigned assetsVersion = 1;
};

State& Get() {
    static State state;
    return state;
}

}  // namespace

void Configure(const Paths& paths, bool developmentBuild) {
    State& state = Get();
    state.paths = paths;
    state.development = developmentBuild;
    if (!paths.Create()) Log::Warning("platform: cannot create the data folders under " + paths.cache.parent_path().string());
    // Assigned in place, so references from Settings() stay valid, but unsaved changes of the
    // previous store are dropped.
    state.settings = SettingsStore(paths.config / "settings.json");
    state.settings.Load();
}

const Paths& GetPaths() { return Get().paths; }
SettingsStore& Settings() { return Get().settings; }
bool IsDevelopmentBuild() { return Get().development; }
void SetDevelopmentBuild(bool development) { Get().development = development; }
const std::filesystem::path& AssetDir() { return Get().assets; }
void SetAssetDir(const std::filesystem::path& dir) {
    State& state = Get();
    state.assets = dir;
    // Setting the same folder again also counts, which makes readers load its files afresh.
    ++state.assetsVersion;
}
unsigned AssetDirVersion() { return Get().assetsVersion; }

}  // namespace engine::Platform
