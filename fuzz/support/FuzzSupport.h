#pragma once
// What every fuzz target needs around its input: the registered types and loaders, a
// silent log (malformed inputs log a line each) and a scratch data folder of its
// own, removed at exit.
#include <cstdlib>
#include <filesystem>
#include <string>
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

// Configures the platform's folders under a fresh temporary folder, once.
inline const std::filesystem::path& ScratchDataDir(const std::string& name) {
    static const std::filesystem::path dir = [&] {
        auto path = std::filesystem::temp_directory_path() / ("mugshot-fuzz-" + name + "-" + std::to_string(::getpid()));
        engine::Platform::Configure(engine::Paths::UnderDataDir(path), false);
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(ScratchDataDir(""), ignored);
        });
        return path;
    }();
    return dir;
}

}  // namespace fuzzsupport
