// Desktop start-up on a machine without a display or a sound card: the game says so
// once, through its own messages, and the libraries below it print nothing of their own
// (Wayland's client library complains about a missing runtime folder, ALSA about every
// card it fails to find).
#if MUGSHOT_HAS_SDL
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "backends/sdl/SdlAudio.h"
#include "backends/sdl/SdlVideo.h"

namespace {

// Sends what is written to the process's stderr (by any library, not only through
// std::cerr) to a scratch file for the scope, and hands it back.
class StderrCapture {
public:
    StderrCapture() : m_file(std::tmpfile()) {
        std::fflush(stderr);
        m_saved = ::dup(STDERR_FILENO);
        if (m_file && m_saved >= 0) ::dup2(::fileno(m_file), STDERR_FILENO);
    }
    ~StderrCapture() {
        Restore();
        if (m_file) std::fclose(m_file);
    }
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;

    bool Ready() const { return m_file && m_saved >= 0; }

    std::string Take() {
        Restore();
        std::string text;
        if (!m_file) return text;
        std::rewind(m_file);
        char buffer[512];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, m_file)) > 0;) text.append(buffer, n);
        return text;
    }

private:
    void Restore() {
        if (m_saved < 0) return;
        std::fflush(stderr);
        ::dup2(m_saved, STDERR_FILENO);
        ::close(m_saved);
        m_saved = -1;
    }

    std::FILE* m_file;
    int m_saved = -1;
};

// Sets environment variables for the scope (an empty optional removes one) and puts
// the old values back.
class EnvironmentScope {
public:
    explicit EnvironmentScope(std::vector<std::pair<std::string, std::optional<std::string>>> values) {
        for (auto& [name, value] : values) {
            const char* old = std::getenv(name.c_str());
            m_saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
            Set(name, value);
        }
    }
    ~EnvironmentScope() {
        for (auto& [name, value] : m_saved) Set(name, value);
    }
    EnvironmentScope(const EnvironmentScope&) = delete;
    EnvironmentScope& operator=(const EnvironmentScope&) = delete;

private:
    static void Set(const std::string& name, const std::optional<std::string>& value) {
        if (value) ::setenv(name.c_str(), value->c_str(), 1);
        else ::unsetenv(name.c_str());
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

TEST(SdlStartupNoiseTest, WithoutADisplayStartingVideoFailsQuietlyWithItsReason) {
    const std::string runtime = testing::TempDir();  // a runtime folder without a Wayland socket
    EnvironmentScope environment({{"SDL_VIDEODRIVER", std::nullopt},
                                  {"DISPLAY", std::nullopt},
                                  {"WAYLAND_DISPLAY", std::nullopt},
                                  {"XDG_RUNTIME_DIR", runtime}});
    StderrCapture capture;
    ASSERT_TRUE(capture.Ready());
    std::string error;
    const bool started = backends::SdlVideo::StartSdl(error);
    if (started) SDL_Quit();
    const std::string printed = capture.Take();

    EXPECT_FALSE(started);
    EXPECT_EQ(error, "no display found");
    EXPECT_EQ(printed, "");
}

TEST(SdlStartupNoiseTest, SoundThroughAlsaPrintsNothingOfItsOwnWhetherOrNotACardIsThere) {
    EnvironmentScope environment({{"SDL_AUDIODRIVER", std::string("alsa")}});
    StderrCapture capture;
    ASSERT_TRUE(capture.Ready());
    std::string error;
    auto audio = backends::SdlAudio::Start(error);
    audio.reset();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    const std::string printed = capture.Take();

    EXPECT_EQ(printed, "") << "sound start-up " << (error.empty() ? "succeeded" : "failed: " + error);
}

}  // namespace
#endif
