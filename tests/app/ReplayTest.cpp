// Recorded runs: a run from boot through the title with taps on its buttons replays
// equal; a record whose checksum was changed fails naming its frame; and the records
// kept in tests/fixtures/replays still replay (re-record them with --record when a
// change alters the game on purpose: see the README).
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "app/App.h"
#include "engine/platform/Platform.h"
#include "support/FreshRecords.h"
#include "support/TempDir.h"

namespace {

std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

struct ReplayRun : testing::Test {
    testsupport::TempDir dir;
    engine::Paths savedPaths = engine::Platform::GetPaths();
    int dataDirs = 0;
    void TearDown() override { engine::Platform::Configure(savedPaths, false); }

    // Runs the app with `args` and a data folder of its own; returns the exit code and
    // what it wrote to stderr.
    std::pair<int, std::string> Run(std::vector<std::string> args) {
        args.insert(args.end(), {"--data-dir", (dir.Path() / ("data" + std::to_string(dataDirs++))).string()});
        const auto parsed = app::ParseOptions(args);
        EXPECT_EQ(parsed.error, "");
        testing::internal::CaptureStderr();
        const int code = app::RunHeadless(parsed.options);
        return {code, testing::internal::GetCapturedStderr()};
    }

    std::filesystem::path RecordTitleRun() {
        // Taps on the sound button (twice) and on the store button once the title is usable.
        std::ofstream(dir.Path() / "input.txt") << "220 0 485 267 down\n222 0 485 267 up\n"
                                                    "240 0 485 267 drag 480 260 4\n"
                                                    "260 0 235 267 down\n262 0 235 267 up\n"
                                                    "270 key escape down\n271 key escape up\n";
        const auto record = dir.Path() / "title.replay";
        const auto [code, err] = Run({"--headless", "--frames", "300", "--input", (dir.Path() / "input.txt").string(),
                                      "--record", record.string()});
        EXPECT_EQ(code, app::EXIT_OK) << err;
        return record;
    }
};

TEST_F(ReplayRun, ARecordedRunThroughTheTitleReplaysEqual) {
    const auto record = RecordTitleRun();
    const std::string text = ReadFile(record);
    EXPECT_NE(text.find("seed 1\nframes 300\nscene BootScene\nscreen 720x1280\n"), std::string::npos) << text;
    EXPECT_NE(text.find("220 0 485 267 down\n"), std::string::npos) << "touches as the run got them";
    EXPECT_NE(text.find("242 0 482.5 263.5 move\n"), std::string::npos) << "a drag as its single moves";
    EXPECT_NE(text.find("270 key escape down\n"), std::string::npos);
    for (const char* frame : {"check 59 ", "check 119 ", "check 179 ", "check 239 ", "check 299 "})
        EXPECT_NE(text.find(frame), std::string::npos) << frame;

    const auto [code, err] = Run({"--replay", record.string()});
    EXPECT_EQ(code, app::EXIT_OK) << err;
}

TEST_F(ReplayRun, ADoctoredChecksumFailsNamingItsFrame) {
    const auto record = RecordTitleRun();
    std::string text = ReadFile(record);
    const std::regex check("check 239 ([0-9a-f]{16})");
    std::smatch match;
    ASSERT_TRUE(std::regex_search(text, match, check)) << text;
    std::string sum = match[1];
    sum[0] = sum[0] == '0' ? '1' : '0';
    text.replace(static_cast<std::size_t>(match.position(1)), 16, sum);
    std::ofstream(dir.Path() / "doctored.replay") << text;

    const auto [code, err] = Run({"--replay", (dir.Path() / "doctored.replay").string()});
    EXPECT_EQ(code, app::EXIT_FAILED);
    EXPECT_NE(err.find("frame 239 differs"), std::string::npos) << err;
}

TEST_F(ReplayRun, ADifferentSeedOrInputIsARunOfItsOwn) {
    const auto record = RecordTitleRun();
    std::string text = ReadFile(record);
    // One tap fewer: the sound stays on, so the title differs from the tap on.
    const auto tap = text.find("220 0 485 267 down\n");
    ASSERT_NE(tap, std::string::npos);
    text.erase(tap, std::string("220 0 485 267 down\n").size());
    std::ofstream(dir.Path() / "changed.replay") << text;
    const auto [code, err] = Run({"--replay", (dir.Path() / "changed.replay").string()});
    EXPECT_EQ(code, app::EXIT_FAILED);
    EXPECT_NE(err.find("frame 239 differs"), std::string::npos) << err;
}

TEST_F(ReplayRun, TheStickAndBackgroundNoticesAreRecordedAndReplay) {
    // Into play, the stick steers a while, then the app goes to the background and back.
    std::ofstream(dir.Path() / "input.txt") << "250 0 360 515 down\n253 0 360 515 up\n"
                                                "420 stick 1 -0.5\n450 stick 0 0\n470 key right down\n480 key right up\n"
                                                "500 background\n540 foreground\n";
    const auto record = dir.Path() / "play.replay";
    {
        const auto [code, err] = Run({"--headless", "--frames", "600", "--input", (dir.Path() / "input.txt").string(),
                                      "--record", record.string()});
        ASSERT_EQ(code, app::EXIT_OK) << err;
    }
    const std::string text = ReadFile(record);
    for (const char* line : {"420 stick 1 -0.5\n", "450 stick 0 0\n", "470 key right down\n", "500 background\n",
                             "540 foreground\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << " in\n" << text;
    {
        const auto [code, err] = Run({"--replay", record.string()});
        EXPECT_EQ(code, app::EXIT_OK) << err;
    }
    // Without the stick's push the ship stands elsewhere; without the background
    // notice the game was not paused meanwhile.
    for (const char* line : {"420 stick 1 -0.5\n", "500 background\n"}) {
        std::string changed = text;
        changed.erase(changed.find(line), std::string(line).size());
        std::ofstream(dir.Path() / "changed.replay") << changed;
        const auto [code, err] = Run({"--replay", (dir.Path() / "changed.replay").string()});
        EXPECT_EQ(code, app::EXIT_FAILED) << "without " << line;
    }
}

TEST_F(ReplayRun, FramesOverTheLimitAreNamedWithoutChangingTheRun) {
    // Loading the title takes far more than a millisecond; the run stays the same.
    const auto record = RecordTitleRun();
    const auto [code, err] = Run({"--replay", record.string(), "--report-slow-frames", "1"});
    EXPECT_EQ(code, app::EXIT_OK) << err;
    EXPECT_NE(err.find("mugshot: slow frame "), std::string::npos) << err;
    EXPECT_NE(err.find(" ms of work ("), std::string::npos) << err;
    const auto [quietCode, quiet] = Run({"--replay", record.string(), "--report-slow-frames", "3600000"});
    EXPECT_EQ(quietCode, app::EXIT_OK);
    EXPECT_EQ(quiet.find("slow frame"), std::string::npos) << quiet;
}

TEST_F(ReplayRun, BrokenRecordsAreUsageErrors) {
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"seed 1\n", "no 'frames' line"},
        {"frames 10\ncheck 5 xyz\n", ":2: expected check FRAME CHECKSUM"},
        {"frames ten\n", ":1: expected frames NUMBER"},
        {"frames 10\n3 0 1 1 sideways\n", ":2: unknown action"},
    };
    for (const auto& c : cases) {
        std::ofstream(dir.Path() / "broken.replay") << c.text;
        const auto [code, err] = Run({"--replay", (dir.Path() / "broken.replay").string()});
        EXPECT_EQ(code, app::EXIT_USAGE) << c.text;
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
    }
    const auto [code, err] = Run({"--replay", (dir.Path() / "missing.replay").string()});
    EXPECT_EQ(code, app::EXIT_USAGE);
    EXPECT_NE(err.find("cannot read replay file"), std::string::npos) << err;
    std::filesystem::create_directory(dir.Path() / "folder.replay");
    const auto [folderCode, folderErr] = Run({"--replay", (dir.Path() / "folder.replay").string()});
    EXPECT_EQ(folderCode, app::EXIT_USAGE);
    EXPECT_NE(folderErr.find("cannot read replay file " + (dir.Path() / "folder.replay").string() + ": it is a folder"),
              std::string::npos)
        << folderErr;
}

TEST_F(ReplayRun, KeptRecordsReplay) {
    testsupport::ForgetRecords();  // they were recorded from an empty data folder
    int replayed = 0;
    for (const auto& entry : std::filesystem::directory_iterator(MUGSHOT_FIXTURE_DIR "/replays")) {
        if (entry.path().extension() != ".replay") continue;
        ++replayed;
        const auto [code, err] = Run({"--replay", entry.path().string()});
        EXPECT_EQ(code, app::EXIT_OK) << entry.path().filename() << " no longer replays: " << err
                                      << "If the game changed on purpose, record it again (README, Recorded runs).";
    }
    EXPECT_GT(replayed, 0) << "no records in tests/fixtures/replays";
}

}  // namespace
