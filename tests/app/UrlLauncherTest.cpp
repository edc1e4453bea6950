// Opening a URL starts xdg-open without a shell, the URL as its one argument. Tested
// with a fake xdg-open first on PATH that writes down the arguments it was given.
#if MUGSHOT_HAS_SDL
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "backends/sdl/UrlLauncher.h"
#include "engine/platform/LogCapture.h"
#include "support/TempDir.h"

namespace {

// PATH is the only link between the tests and the launched process: SetUp puts the scratch bin
// folder in front, the child finds the fake there, and the calls folder carries the result back.
class UrlLauncherTest : public testing::Test {
protected:
    void SetUp() override {
        const char* path = std::getenv("PATH");
        m_oldPath = path ? path : "";
        // An output stream does not create missing folders, so bin must exist before the script is
        // opened.
        std::filesystem::create_directories(m_dir.Path() / "bin");
        // Each argument on its own line, NUL-free; one file per call.
        std::ofstream script(m_dir.Path() / "bin" / "xdg-open");
        // The call number is the count of files already in calls, so the first call becomes
        // call.0. Writing to tmp.N and then renaming means a polling reader never sees half a
        // file. One argument u gives the lines "1" and "u".
        script << "#!/bin/sh\n"
                  "out=\"" << (m_dir.Path() / "calls").string() << "\"\n"
                  "n=$(ls \"$out\" 2>/dev/null | wc -l)\n"
                  "mkdir -p \"$out\"\n"
                  "printf '%s\\n' \"$#\" \"$@\" > \"$out/tmp.$n\"\n"
                  "mv \"$out/tmp.$n\" \"$out/call.$n\"\n";
        // Closed before use: this flushes the text, and Linux refuses to execute a file that is
        // still open for writing.
        script.close();
        std::filesystem::permissions(m_dir.Path() / "bin" / "xdg-open", std::filesystem::perms::owner_all);
        // The old PATH stays behind the fake because the script itself needs ls, wc, mkdir and mv.
        UsePath((m_dir.Path() / "bin").string() + ":" + m_oldPath);
    }
    void TearDown() override { UsePath(m_oldPath); }

    static void UsePath(const std::string& path) { ::setenv("PATH", path.c_str(), 1); }

    // The arguments of the fake's first call, waiting for it to finish.
    std::vector<std::string> FirstCall() {
        const auto file = m_dir.Path() / "calls" / "call.0";
        // Polls for about five seconds (500 times 10 ms). After a timeout the file cannot be
        // opened and the result is empty, so the callers' size checks fail instead of hanging.
        for (int i = 0; i < 500 && !std::filesystem::exists(file); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream in(file);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    bool Sentinel() const { return std::filesystem::exists(m_dir.Path() / "pwned"); }

    testsupport::TempDir m_dir;
    std::string m_oldPath;
};

TEST_F(UrlLauncherTest, PassesTheUrlAsOneArgumentWithoutAShell) {
    const std::string url = "https://example.com/a b?q='x'&r=\"y\";touch " + (m_dir.Path() / "pwned").string() +
                            "$(touch " + (m_dir.Path() / "pwned").string() + ")`id`|cat";
    ASSERT_TRUE(backends::UrlLauncher::Launch(url));
    const auto call = FirstCall();
    ASSERT_EQ(call.size(), 2u) << "the count and one argument";
    EXPECT_EQ(call[0], "1");
    EXPECT_EQ(call[1], url);
    EXPECT_FALSE(Sentinel()) << "nothing in the URL ran";
}

TEST_F(UrlLauncherTest, OpensTheStoreLinkAsItIs) {
    backends::UrlLauncher launcher;
    launcher.Open("market://details?id=com.example.mugshot");
    const auto call = FirstCall();
    ASSERT_EQ(call.size(), 2u);
    EXPECT_EQ(call[1], "market://details?id=com.example.mugshot");
}

TEST_F(UrlLauncherTest, WithoutAHandlerNothingHappensButALogLine) {
    UsePath((m_dir.Path() / "empty").string());
    engine::LogCapture log;
    EXPECT_FALSE(backends::UrlLauncher::Launch("https://example.com/"));
    EXPECT_TRUE(log.Contains("no URL handler"));
}

TEST_F(UrlLauncherTest, RefusesTextsThatWouldReadAsOptions) {
    engine::LogCapture log;
    EXPECT_FALSE(backends::UrlLauncher::Launch("--help"));
    EXPECT_FALSE(backends::UrlLauncher::Launch(""));
    // The explicit length keeps the embedded NUL: nine characters, the NUL and the b make 11.
    EXPECT_FALSE(backends::UrlLauncher::Launch(std::string("https://a\0b", 11)));
    // Gives a process started by mistake time to create calls, which only the script makes.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(std::filesystem::exists(m_dir.Path() / "calls"));
}

}  // namespace

#endif  // MUGSHOT_HAS_SDL
