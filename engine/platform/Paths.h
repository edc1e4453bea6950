#pragma once
// The folders the app writes to. With a data folder given (--data-dir, tests) all of
// them live under it; otherwise the user's XDG folders are used.
#include <filesystem>

namespace engine {

struct Paths {
    std::filesystem::path cache;           // save files of the game
    std::filesystem::path persistentData;  // data that must outlive cache clean-ups
    std::filesystem::path config;          // the settings store

    static Paths UnderDataDir(const std::filesystem::path& dataDir);
    static Paths ForUser();
    // Creates the folders that do not exist yet; false if one cannot be made.
    bool Create() const;
};

}  // namespace engine
