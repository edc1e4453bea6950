#pragma once
// What every fuzz target needs around its input: the registered types and loaders, a
// silent log (malformed inputs log a line each) and a scratch folder of its own,
// removed at exit. Scratch folders of runs that ended without exit handlers (a crash
// libFuzzer reports, a kill) are removed by the next run of any target.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <unistd.h>

#include "engine/EngineTypes.h"
#include "engine/platform/Log.h"
#include "engine/platform/Platform.h"
#include "game/GameTypes.h"

namespace fuzzsupport {

class NullSink final : public engine::LogSink {
public:
    void Write(engine::LogLevel, std::string_view) override {}
};

// The engine's and the game's types and loaders, once.
inline void RegisterTypes() {
    [[maybe_unused]] static const bool registered = (engine::RegisterEngineTypes(), game::RegisterGameTypes(), true);
}

inline void SilenceLog() {
    static NullSink sink;
    engine::Log::SetSink(&sink);
}

inline constexpr std::string_view SCRATCH_PREFIX = "mugshot-fuzz-";

// Removes the scratch folders whose process is gone ("mugshot-fuzz-NAME-PID").
inline void RemoveStaleScratchFolders(const std::filesystem::path& parent) {
    std::error_code error;
    for (std::filesystem::directory_iterator it(parent, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (!name.starts_with(SCRATCH_PREFIX) || !it->is_directory(error)) continue;
        const std::size_t dash = name.rfind('-');
        const std::string pid = name.substr(dash + 1);
        if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos) continue;
        if (std::filesystem::exists("/proc/" + pid, error)) continue;
        std::error_code ignored;
        std::filesystem::remove_all(it->path(), ignored);
    }
}

// A folder of this run's own, made once and removed at exit. The path is never
// destroyed: static objects go before exit handlers registered while they were made.
inline const std::filesystem::path& ScratchFolder(const std::string& name) {
    static const std::filesystem::path* const dir = [&] {
        // In memory where the system offers a folder there: saves sync to disk.
        std::error_code error;
        const auto temp = std::filesystem::temp_directory_path();
        const auto parent = std::filesystem::is_directory("/dev/shm", error) ? std::filesystem::path("/dev/shm") : temp;
        RemoveStaleScratchFolders(parent);
        if (parent != temp) RemoveStaleScratchFolders(temp);
        auto* path = new std::filesystem::path(parent / (std::string(SCRATCH_PREFIX) + name + "-" + std::to_string(::getpid())));
        std::filesystem::create_directories(*path);
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(ScratchFolder(""), ignored);
        });
        return path;
    }();
    return *dir;
}

// Configures the platform's data folders under the scratch folder, once.
inline const std::filesystem::path& ScratchDataDir(const std::string& name) {
    static const std::filesystem::path* const dir = [&] {
        auto* path = new std::filesystem::path(ScratchFolder(name) / "data");
        engine::Platform::Configure(engine::Paths::UnderDataDir(*path), false);
        engine::Platform::GetPaths().Create();
        return path;
    }();
    return *dir;
}

// Writes the input where a loader will read it. A plain write: the crash-safe writer
// syncs to disk, which would slow every input down for nothing a loader can see.
inline bool WriteFile(const std::filesystem::path& file, std::span<const std::uint8_t> bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out.flush());
}

}  // namespace fuzzsupport
