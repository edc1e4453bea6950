/*
 * Works out the three write folders, from one given folder or from environment variables, and
 * creates them only when asked.
 */
#include "engine/platform/Paths.h"

#include <cstdlib>
#include <system_error>

namespace engine {
namespace {

// An empty variable counts as unset. With HOME=/home/u and no XDG_CACHE_HOME, the cache ends up in
// /home/u/.cache/mugshot.
std::filesystem::path FromEnv(const char* name, const std::filesystem::path& fallbackUnderHome) {
    if (const char* value = std::getenv(name); value && *value) return std::filesystem::path(value);
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home && *home ? home : ".") / fallbackUnderHome;
}

}  // namespace

Paths Paths::UnderDataDir(const std::filesystem::path& dataDir) {
    return {dataDir / "cache", dataDir / "data", dataDir / "config"};
}

Paths Paths::ForUser() {
    return {FromEnv("XDG_CACHE_HOME", ".cache") / "mugshot", FromEnv("XDG_DATA_HOME", ".local/share") / "mugshot",
            FromEnv("XDG_CONFIG_HOME", ".config") / "mugshot"};
}

bool Paths::Create() const {
    std::error_code error;
    bool ok = true;
    for (const auto* folder : {&cache, &persistentData, &config}) {
        std::filesystem::create_directories(*folder, error);
        // A later success resets error, so ok carries an earlier failure on.
        ok = ok && !error;
    }
    return ok;
}

}  // namespace engine
