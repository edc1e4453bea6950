#pragma once
// What every fuzz target needs around its input: a silent log (malformed inputs log
// a line each) and a scratch data folder of its own, removed at exit.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

#include "engine/platform/Log.h"
#include "engine/platform/Platform.h"

namespace fuzzsupport {

class NullSink final : public engine::LogSink {
public:
    void Write(engine::LogLevel, std::string_view) override {}
};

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
