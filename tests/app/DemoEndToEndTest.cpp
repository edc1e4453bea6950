// The program end to end, headless and in process: the demo scene for 60 frames with
// a tap on its button, then the screenshot's pixels where each demo element must show;
// and the program's answers to bad runs.
#include <gtest/gtest.h>

#include <fstream>

#include "app/App.h"
#include "backends/headless/HeadlessAudio.h"
#include "backends/headless/PngFile.h"
#include "engine/platform/Devices.h"
#include "engine/platform/Platform.h"
#include "engine/render/RenderSystem.h"
#include "support/TempDir.h"
#include "support/CaseNames.h"

using engine::Color32;

namespace {

struct Picture {
    std::vector<Color32> pixels;  // row 0 at the bottom
    int width = 0, height = 0;

    // (x, y) from the top left, as on screen.
    Color32 At(int x, int y) const {
        // Rows are stored bottom first, so y is flipped: in a 1280-pixel-high picture y = 0 reads
        // row 1279 and y = 1279 reads row 0. Nothing checks the range, so callers must keep x and
        // y inside the picture.
        return pixels[static_cast<std::size_t>(height - 1 - y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
    }
    // Counts the pixels that satisfy match in a half-open box: x1 and y1 are left out, so (40, 30,
    // 680, 130) covers 640 x 100 pixels.
    template <class F>
    int Count(int x0, int y0, int x1, int y1, F&& match) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += match(At(x, y)) ? 1 : 0;
        return n;
    }
};

// Compares channel by channel with the limit included, and ignores alpha. With the default
// tolerance a wanted 153 accepts 129 to 177.
bool Near(Color32 c, int r, int g, int b, int tolerance = 24) {
    return std::abs(c.r - r) <= tolerance && std::abs(c.g - g) <= tolerance && std::abs(c.b - b) <= tolerance;
}

class DemoRun : public testing::Test {
protected:
    // The output stream is a temporary, so the tap file is flushed and closed by the end of its
    // statement, before a run reads it. The release lies one or two pixels from the press, and the
    // run must still take the pair as one click.
    void SetUp() override {
        m_savedPaths = engine::Platform::GetPaths();
        // A tap on the button (its centre is 180 px above the bottom) on frames 5 to 7.
        std::ofstream(m_dir.Path() / "tap.txt") << "# press and release the sound button\n5 0 360 180 down\n7 0 362 181 up\n";
    }
    // The app runs inside the test process, so the paths taken in SetUp are put back here; gtest
    // calls this even after a failed ASSERT.
    void TearDown() override { engine::Platform::Configure(m_savedPaths, false); }

    std::vector<std::string> Args(const std::string& shot, std::vector<std::string> extra = {}) const {
        // Frames count from 0, so a run of 60 ends with frame 59, the one the screenshot is taken
        // on.
        std::vector<std::string> args{"--headless", "--frames",     "60", "--seed", "7", "--data-dir", (m_dir.Path() / "data").string(),
                                      "--input",    (m_dir.Path() / "tap.txt").string(), "--screenshot",
                                      "59:" + (m_dir.Path() / shot).string(), "--scene", "DemoScene"};
        args.insert(args.end(), extra.begin(), extra.end());
        return args;
    }

    // ASSERT_TRUE cannot be used in a function that returns a value, so a failed read is recorded
    // and the picture is returned anyway. Check its size before calling At.
    Picture Read(const std::string& shot) const {
        Picture picture;
        std::string error;
        EXPECT_TRUE(backends::ReadPng(m_dir.Path() / shot, picture.pixels, picture.width, picture.height, error)) << error;
        return picture;
    }

    testsupport::TempDir m_dir;
    engine::Paths m_savedPaths;
};

// Uses RunHeadless instead of Main because the callback can look at the audio device and the world
// while the run is still alive.
TEST_F(DemoRun, ScreenshotShowsEveryDemoElement) {
    const auto parsed = app::ParseOptions(Args("shot.png"));
    ASSERT_EQ(parsed.error, "");
    std::vector<std::uint64_t> playsByFrame;
    int particleCommands = 0;
    const int code = app::RunHeadless(parsed.options, [&](std::uint64_t frame) {
        auto* audio = dynamic_cast<backends::HeadlessAudio*>(engine::Devices::Audio());
        // One entry per frame makes the index the frame number; a device of another type counts as
        // 0 plays.
        playsByFrame.push_back(audio ? audio->PlayCount() : 0);
        if (frame != 59) return;
        // rfind with position 0 can match only at the start, so this is a prefix test on the
        // command's source.
        for (const auto& command : engine::World::Current().System<engine::RenderSystem>().LastFrame().commands)
            particleCommands += command.source.rfind("particles", 0) == 0 ? 1 : 0;
    });
    ASSERT_EQ(code, app::EXIT_OK);
    // Guards the indexing below, which reads up to entry 59.
    ASSERT_EQ(playsByFrame.size(), 60u);
    // Frame 4 is the last one before the press on frame 5.
    EXPECT_EQ(playsByFrame[4], 0u) << "no sound before the tap";
    EXPECT_EQ(playsByFrame[59], 1u) << "the button's click played its sound once";

    const Picture shot = Read("shot.png");
    // The size checks are fatal because the fixed coordinates below would read outside a smaller
    // picture.
    ASSERT_EQ(shot.width, 720);
    ASSERT_EQ(shot.height, 1280);
    const auto white = [](Color32 c) { return c.r > 200 && c.g > 200 && c.b > 200; };

    // The Japanese title across the top.
    EXPECT_GT(shot.Count(40, 30, 680, 130, white), 1500) << "the title's ink";
    // The animation event turned the label green ("アニメイベント ×1").
    EXPECT_GT(shot.Count(100, 150, 620, 215, [](Color32 c) { return c.g > 180 && c.r < 140 && c.b < 160; }), 400);
    // With tolerance 30, any pixel whose channels all lie between 123 and 183 counts as the old
    // grey.
    EXPECT_EQ(shot.Count(100, 150, 620, 215, [](Color32 c) { return Near(c, 153, 153, 153, 30); }), 0) << "no grey waiting text";
    // The animated ball has travelled from x = 110 to x = 610 (y = 340).
    EXPECT_TRUE(Near(shot.At(610, 340), 255, 217, 25)) << "ball at the end of its path";
    EXPECT_TRUE(Near(shot.At(110, 340), 20, 20, 41)) << "and gone from its start";
    // The moving body touches the target: the target shows its touch colour.
    EXPECT_TRUE(Near(shot.At(395, 890), 51, 230, 77)) << "the target's touch colour";
    EXPECT_TRUE(Near(shot.At(310, 890), 102, 217, 255)) << "the mover over it";
    // The button and its Japanese label.
    EXPECT_TRUE(Near(shot.At(200, 1060), 51, 102, 242));
    // The button's own blue has a red of about 51, far below the 200 that white needs, so only the
    // label's ink is counted.
    EXPECT_GT(shot.Count(190, 1055, 530, 1145, white), 400) << "the label's ink";

    // The particle burst around (210, 610).
    EXPECT_GT(particleCommands, 0) << "the burst's particles are in the frame's draw list";
    // The ball's yellow (255, 217, 25) would match this test too, but the box ends at x = 460,
    // left of the ball's final place at x = 610.
    EXPECT_GT(shot.Count(0, 360, 460, 860, [](Color32 c) { return c.r > 200 && c.g > 90 && c.g < 220 && c.b < 90; }), 100)
        << "orange particles";
}

// Both runs share one process and one data folder, so state left by the first run that alters the
// second picture also fails this test.
TEST_F(DemoRun, TheSameSeedAndInputReplayTheSamePicture) {
    ASSERT_EQ(app::Main(Args("a.png")), app::EXIT_OK);
    ASSERT_EQ(app::Main(Args("b.png")), app::EXIT_OK);
    EXPECT_EQ(Read("a.png").pixels, Read("b.png").pixels);
}

TEST_F(DemoRun, ATallScreenGivesATallPicture) {
    ASSERT_EQ(app::Main(Args("tall.png", {"--screen", "1080x2400"})), app::EXIT_OK);
    const Picture shot = Read("tall.png");
    EXPECT_EQ(shot.width, 1080);
    EXPECT_EQ(shot.height, 2400);
}

struct BadRun {
    std::vector<std::string> extra;
    int code;
    const char* message;
};
// gtest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// BadRun.
void PrintTo(const BadRun& run, std::ostream* os) { *os << testsupport::CaseName(run.extra); }

class DemoRunErrors : public DemoRun, public testing::WithParamInterface<BadRun> {};

TEST_P(DemoRunErrors, SayWhatIsWrongAndFail) {
    // Built without Args so that each case adds only its own scene, input or screenshot. The
    // extras come last, so a case may give --frames or --data-dir a second time, and its bad value
    // must still be reported.
    std::vector<std::string> args{"--headless", "--frames", "3", "--data-dir", (m_dir.Path() / "data").string()};
    for (std::string arg : GetParam().extra) {
        // The parameters are built before any temporary folder exists, so they carry a
        // five-character marker that is swapped here: "1:@DIR@" becomes "1:" plus the folder's
        // path. Only the first marker in an argument is replaced.
        const auto at = arg.find("@DIR@");
        if (at != std::string::npos) arg.replace(at, 5, m_dir.Path().string());
        args.push_back(arg);
    }
    std::ofstream(m_dir.Path() / "bad.txt") << "0 0 1 1 down\n2 0 1 1 wiggle\n";
    std::ofstream(m_dir.Path() / "notes.png") << "not a picture";
    testing::internal::CaptureStderr();
    const int code = app::Main(args);
    // The capture ends before the checks, so their own output is not swallowed.
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, GetParam().code);
    EXPECT_NE(err.find(GetParam().message), std::string::npos) << err;
}

// The last argument names each case from its extra arguments; gtest needs these names to be unique
// within the suite, so two cases must not share the same extras.
INSTANTIATE_TEST_SUITE_P(
    Runs, DemoRunErrors,
    testing::Values(BadRun{{"--scene", "NoSuchScene"}, app::EXIT_USAGE, "unknown scene 'NoSuchScene'"},
                    BadRun{{"--input", "@DIR@/bad.txt"}, app::EXIT_USAGE, "bad.txt:2: unknown action 'wiggle'"},
                    BadRun{{"--input", "@DIR@/none.txt"}, app::EXIT_USAGE, "cannot read input file"},
                    BadRun{{"--input", "@DIR@"}, app::EXIT_USAGE, ": it is a folder"},
                    BadRun{{"--screenshot", "1:@DIR@/no/such/folder/x.png"}, app::EXIT_USAGE, "does not exist"},
                    BadRun{{"--screenshot", "1:@DIR@"}, app::EXIT_USAGE, "is not a regular file"},
                    BadRun{{"--screenshot", "1:/dev/null"}, app::EXIT_USAGE, "is not a regular file"},
                    BadRun{{"--data-dir", "@DIR@/notes.png"}, app::EXIT_USAGE, "notes.png is not a folder"},
                    BadRun{{"--data-dir", "/dev/null"}, app::EXIT_USAGE, "/dev/null is not a folder"},
                    BadRun{{"--assets", "@DIR@/nothing"}, app::EXIT_USAGE, "is not a folder"},
                    BadRun{{"--camera", "@DIR@/nocam.png"}, app::EXIT_USAGE, "nocam.png does not exist"},
                    BadRun{{"--camera", "@DIR@/notes.png"}, app::EXIT_USAGE, "notes.png is not a usable image"},
                    BadRun{{"--frames", "x"}, app::EXIT_USAGE, "--frames needs a whole number"}),
    [](const testing::TestParamInfo<BadRun>& run) { return testsupport::CaseName(run.param.extra); });

TEST_F(DemoRun, ASceneThatFailsToLoadIsAFailureNotACrash) {
    const auto assets = m_dir.Path() / "assets";
    std::filesystem::create_directories(assets / "Scenes");
    // The JSON itself is well formed; the component type is what cannot be resolved, so the
    // failure comes from loading the scene and not from parsing the text.
    std::ofstream(assets / "Scenes" / "Broken.json") << R"({ "nodes": [ { "name": "A", "components": [ { "type": "NoSuchType" } ] } ] })";
    const auto previous = engine::Platform::AssetDir();
    testing::internal::CaptureStderr();
    const int code = app::Main({"--headless", "--frames", "2", "--assets", assets.string(), "--scene", "Broken", "--data-dir",
                                (m_dir.Path() / "data").string()});
    const std::string err = testing::internal::GetCapturedStderr();
    // Put back before the checks, so later tests get the earlier asset folder whatever the outcome
    // here.
    engine::Platform::SetAssetDir(previous);
    // The options are valid, so the code must be EXIT_FAILED and not the EXIT_USAGE that the bad
    // arguments above give.
    EXPECT_EQ(code, app::EXIT_FAILED);
    EXPECT_NE(err.find("scene 'Broken' could not be loaded"), std::string::npos) << err;
}

}  // namespace
