// The way in, end to end from an empty data folder: the boot scene's logo, the fade
// and the title with its four buttons; a tap on the sound button; and a second run
// whose title reads the stored setting.
#include <gtest/gtest.h>

#include <fstream>

#include "app/App.h"
#include "backends/headless/PngFile.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Text.h"
#include "support/DamagedFiles.h"
#include "support/TempDir.h"

using engine::Color32;

namespace {

constexpr int FRAMES = 240;

struct TitleRun : testing::Test {
    testsupport::TempDir dir;
    engine::Paths savedPaths = engine::Platform::GetPaths();
    void TearDown() override { engine::Platform::Configure(savedPaths, false); }

    // Runs the app from the first scene; returns the sound label's text of the last frame.
    std::string Run(const std::string& shot, const std::string& input = {}) {
        std::vector<std::string> args{"--headless", "--frames", std::to_string(FRAMES), "--data-dir", (dir.Path() / "data").string(),
                                      "--screenshot", std::to_string(FRAMES - 1) + ":" + (dir.Path() / shot).string()};
        if (!input.empty()) {
            std::ofstream(dir.Path() / "input.txt") << input;
            args.insert(args.end(), {"--input", (dir.Path() / "input.txt").string()});
        }
        const auto parsed = app::ParseOptions(args);
        EXPECT_EQ(parsed.error, "");
        std::string label;
        EXPECT_EQ(app::RunHeadless(parsed.options, [&](std::uint64_t frame) {
            if (frame != FRAMES - 1) return;
            engine::Node* canvas = engine::FindNode("TitleCanvas");
            engine::Node* text = canvas ? canvas->Find("SoundButton/Text") : nullptr;
            if (text) label = text->GetComponent<engine::Text>()->GetText();
        }), app::EXIT_OK);
        return label;
    }
};

}  // namespace

TEST_F(TitleRun, BootLeadsToTheTitleAndTheSoundSwitchSurvivesARestart) {
    EXPECT_EQ(Run("first.png"), "サウンド\nON");
    std::vector<Color32> pixels;
    int width = 0, height = 0;
    std::string error;
    ASSERT_TRUE(backends::ReadPng(dir.Path() / "first.png", pixels, width, height, error)) << error;
    ASSERT_EQ(width, 720);
    ASSERT_EQ(height, 1280);
    const auto at = [&](int x, int y) { return pixels[static_cast<std::size_t>(height - 1 - y) * 720 + static_cast<std::size_t>(x)]; };
    const auto count = [&](int x0, int y0, int x1, int y1, auto match) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += match(at(x, y)) ? 1 : 0;
        return n;
    };
    const auto orange = [](Color32 c) { return c.r > 200 && c.g > 60 && c.g < 190 && c.b < 80; };
    const auto blue = [](Color32 c) { return c.b > 180 && c.r < 140; };
    EXPECT_GT(count(40, 40, 680, 180, orange), 8000) << "the game's name across the top";
    EXPECT_GT(count(130, 730, 590, 800, orange), 15000) << "the start button, faded in";
    EXPECT_GT(count(130, 860, 590, 930, blue), 15000) << "the photo studio button";
    EXPECT_GT(count(130, 980, 340, 1050, blue), 6000) << "the store button";
    EXPECT_GT(count(380, 980, 590, 1050, blue), 6000) << "the sound button";
    EXPECT_EQ(count(0, 1139, 720, 1280, blue) + count(0, 1139, 720, 1280, orange), 0) << "nothing in the banner strip";

    // Tap the sound button (its centre 267 px above the bottom) once the title is usable.
    EXPECT_EQ(Run("second.png", "220 0 485 267 down\n222 0 485 267 up\n"), "サウンド\nOFF");
    EXPECT_EQ(Run("third.png"), "サウンド\nOFF") << "read from the stored setting";
}

struct DamagedDataCase {
    const char* name;
    const char* file;  // below the data folder
    void (*make)(const std::filesystem::path&);
};
void PrintTo(const DamagedDataCase& c, std::ostream* os) { *os << c.name; }

class DamagedDataRun : public TitleRun, public testing::WithParamInterface<DamagedDataCase> {};

// Data folders as a user's disk may hold them never stop the boot.
TEST_P(DamagedDataRun, BootsToTheTitle) {
    const auto path = dir.Path() / "data" / GetParam().file;
    std::filesystem::create_directories(path.parent_path());
    GetParam().make(path);
    EXPECT_EQ(Run("damaged.png"), "サウンド\nON");
}

INSTANTIATE_TEST_SUITE_P(
    Folders, DamagedDataRun,
    testing::Values(DamagedDataCase{"SettingsAFolder", "config/settings.json", testsupport::MakeFolder},
                    DamagedDataCase{"SettingsHuge", "config/settings.json", testsupport::MakeHugeSparseFile},
                    DamagedDataCase{"ScoresHuge", "cache/gameData.dat", testsupport::MakeHugeSparseFile},
                    DamagedDataCase{"FaceHuge", "cache/nomalPhotoData.dat", testsupport::MakeHugeSparseFile},
                    DamagedDataCase{"FaceAPipe", "cache/damagePhotoData.dat", testsupport::MakePipe}),
    [](const testing::TestParamInfo<DamagedDataCase>& p) { return std::string(p.param.name); });
