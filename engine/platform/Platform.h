#pragma once
// The app-wide platform facilities that are not bound to a world: folders, the
// settings store, the development-build flag. The app sets them up from its command
// line; tests point them at a temporary folder.
#include <filesystem>

#include "engine/platform/Paths.h"
#include "engine/platform/SettingsStore.h"

namespace engine {

namespace Platform {

// Uses the given folders, creates them and loads the settings store from them.
void Configure(const Paths& paths, bool developmentBuild);

const Paths& GetPaths();
SettingsStore& Settings();
bool IsDevelopmentBuild();
void SetDevelopmentBuild(bool development);

// The folder of shipped assets (scenes, templates, sprites, sounds).
const std::filesystem::path& AssetDir();
void SetAssetDir(const std::filesystem::path& dir);
// Changes whenever the asset folder is set: what is read from it once per folder can
// check this number instead of comparing paths on every use.
unsigned AssetDirVersion();

}  // namespace Platform

}  // namespace engine
