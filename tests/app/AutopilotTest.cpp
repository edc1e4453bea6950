// The autopilot: it finds its way from any menu into play, steers the ship better
// than nobody, plays through the same touch queue as a finger (so its record
// replays without it), and with the same seed plays the same game.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/App.h"
#include "app/AutoplayReport.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "game/combat/CharaControl.h"
#include "game/frame/MainScene.h"
#include "support/FreshRecords.h"
#include "support/TempDir.h"

namespace {

// Reads in binary so that two records can be compared byte for byte; a file that cannot be opened
// gives an empty string.
std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Null unless the main scene is in its MAIN state, which lets the frame hooks below treat null as
// not in play.
const game::CharaControl* Ship() {
    engine::Node* node = engine::FindNode("MainSceneObject");
    const game::MainScene* main = node ? node->GetComponent<game::MainScene>() : nullptr;
    return main && main->m_state == game::MainScene::MAIN ? main->m_chara.Get() : nullptr;
}

struct Autoplay : testing::Test {
    testsupport::TempDir dir;
    // Saved when the fixture is built, before any Run, and put back in TearDown so later tests see
    // the paths they started with.
    engine::Paths savedPaths = engine::Platform::GetPaths();
    int dataDirs = 0;
    void SetUp() override { testsupport::ForgetRecords(); }
    void TearDown() override {
        engine::Platform::Configure(savedPaths, false);
        testsupport::ForgetRecords();
    }

    int Run(std::vector<std::string> args, const app::FrameHook& hook = {}) {
        // Each run gets a folder of its own (data0, data1 and so on), so runs within one test do
        // not share a data directory.
        args.insert(args.end(), {"--headless", "--data-dir", (dir.Path() / ("data" + std::to_string(dataDirs++))).string()});
        const auto parsed = app::ParseOptions(args);
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
        // function that returns int.
        EXPECT_EQ(parsed.error, "");
        testing::internal::CaptureStderr();
        const int code = app::RunHeadless(parsed.options, hook);
        const std::string err = testing::internal::GetCapturedStderr();
        // Any stderr text containing this prefix fails the test, even when the exit code is fine.
        EXPECT_EQ(err.find("mugshot:"), std::string::npos) << err;
        return code;
    }
};

struct MenuCase {
    const char* scene;
    int frames;  // enough to press through to play (the result screen's retry shows the ad first)
};
// GoogleTest calls this to print the parameter in its messages; without it the struct would show
// as raw bytes.
void PrintTo(const MenuCase& c, std::ostream* out) { *out << c.scene; }

class AutoplayMenus : public Autoplay, public testing::WithParamInterface<MenuCase> {};

TEST_P(AutoplayMenus, PressThroughToPlayAndSteer) {
    // Starting values that the first play frame replaces. If play is never reached, the difference
    // stays hugely negative and the movement check fails as well.
    float minX = 1e9f, maxX = -1e9f;
    int playFrames = 0;
    ASSERT_EQ(Run({"--autoplay", "--scene", GetParam().scene, "--frames", std::to_string(GetParam().frames)},
                  [&](std::uint64_t) {
                      const game::CharaControl* ship = Ship();
                      if (!ship) return;
                      ++playFrames;
                      minX = std::min(minX, ship->GetNode()->Position().x);
                      maxX = std::max(maxX, ship->GetNode()->Position().x);
                  }),
              app::EXIT_OK);
    EXPECT_GT(playFrames, 120) << "from " << GetParam().scene << " it reached play";
    EXPECT_GT(maxX - minX, 40) << "and moved the ship about";
}

// The last argument names each case after its scene; GoogleTest accepts only letters, digits and
// underscores there, so a scene name with other characters would not do.
INSTANTIATE_TEST_SUITE_P(FromEveryMenu, AutoplayMenus,
                         testing::Values(MenuCase{"BootScene", 700}, MenuCase{"TitleScene", 500},
                                         MenuCase{"ResultScene", 1000}, MenuCase{"PhotoSelectScene", 700},
                                         MenuCase{"PhotoScene", 900}),
                         [](const testing::TestParamInfo<MenuCase>& param) { return std::string(param.param.scene); });

TEST_F(Autoplay, KeepsTheShipInBetterShapeThanNobodySteering) {
    // The same run (seed, stages, enemies) once unsteered, once with the autopilot.
    constexpr int FRAMES = 2400;
    // Takes the arguments by value because it appends to them. The result stays -1 when no ship is
    // in play on the last frame, which ranks a lost ship below any that survives.
    const auto hpAtEnd = [&](std::vector<std::string> args) {
        float hp = -1;
        args.insert(args.end(), {"--seed", "4", "--frames", std::to_string(FRAMES)});
        EXPECT_EQ(Run(args, [&](std::uint64_t frame) {
                      // The hook's frames count from 0, so the last of 2400 is frame 2399.
                      if (frame + 1 == FRAMES)
                          if (const game::CharaControl* ship = Ship()) hp = ship->GetHpRate();
                  }),
                  app::EXIT_OK);
        return hp;
    };
    // The unsteered run's only input is one tap, down at 250 and up at 253 on the same spot. The
    // temporary stream closes at the end of this statement, so the file is complete before the run
    // reads it.
    std::ofstream(dir.Path() / "start.txt") << "250 0 360 515 down\n253 0 360 515 up\n";
    const float unsteered = hpAtEnd({"--input", (dir.Path() / "start.txt").string()});
    const float steered = hpAtEnd({"--autoplay"});
    // Checked on its own, since a steered ship at 0 would still beat the -1 of an unsteered run
    // that ended early.
    EXPECT_GT(steered, 0) << "the autopilot's ship is still playing";
    EXPECT_GT(steered, unsteered) << "it dodged what the unsteered ship ran into";
}

TEST_F(Autoplay, ItsRecordReplaysWithoutItAndTheSameSeedPlaysTheSameGame) {
    const auto record = [&](const char* name, const char* seed) {
        const auto file = dir.Path() / name;
        EXPECT_EQ(Run({"--autoplay", "--seed", seed, "--frames", "900", "--record", file.string()}), app::EXIT_OK);
        return file;
    };
    const auto first = record("a.replay", "7");
    const std::string text = ReadFile(first);
    // The search text starts with a space, leaving out the number before it, so the press may come
    // at any time. The message is cut to 2000 characters to keep a failure readable.
    EXPECT_NE(text.find(" 0 360 448 down\n"), std::string::npos) << "its finger went down mid-screen:\n" << text.substr(0, 2000);
    EXPECT_NE(text.find(" move\n"), std::string::npos) << "and dragged";

    // This run is given no --autoplay, --seed or --frames: the record is its only source for the
    // game to play.
    EXPECT_EQ(Run({"--replay", first.string()}), app::EXIT_OK) << "the touches alone play the same game";
    EXPECT_EQ(ReadFile(record("b.replay", "7")), text) << "the same seed, the same game";
    // Guards the check above: if the seed had no effect on the touches, equal records would prove
    // nothing.
    EXPECT_NE(ReadFile(record("c.replay", "8")), text) << "another seed, another game";
}

TEST_F(Autoplay, ReportsEachRunAsAJsonLine) {
    const auto report = dir.Path() / "runs.jsonl";
    ASSERT_EQ(Run({"--autoplay", "--autoplay-report", report.string(), "--seed", "3", "--frames", "1500"}), app::EXIT_OK);
    std::istringstream lines(ReadFile(report));
    std::string line;
    // ASSERT, because parsing an empty line would throw and hide the real cause, a report that was
    // never written.
    ASSERT_TRUE(std::getline(lines, line));
    const auto run = nlohmann::json::parse(line);
    // Reading through at() makes a missing field throw, so it fails the test instead of passing as
    // null.
    EXPECT_EQ(run.at("run"), 1);
    EXPECT_EQ(run.at("seed"), 3);
    EXPECT_EQ(run.at("ended"), "frames ran out");
    EXPECT_GT(run.at("gameSeconds").get<double>(), 15.0);
    EXPECT_LT(run.at("gameSeconds").get<double>(), 25.0) << "play began after boot and the title";
    // Must stop the test here: indexing an empty constant array on the next line is undefined.
    ASSERT_FALSE(run.at("stages").empty());
    EXPECT_EQ(run.at("stages")[0], "1") << "the first stage's template name";
    EXPECT_FALSE(run.at("enemyKinds").empty());
    EXPECT_TRUE(run.at("bosses").is_array());
    EXPECT_GE(run.at("score").get<int>(), 0);
    // Linux tells the resident size; a game that is running holds a few megabytes.
    EXPECT_GT(run.at("startResidentKB").get<std::uint64_t>(), 1024u);
    // Memory may shrink during a run, so the end only has to reach half of the start: from 40000
    // KB, at least 20000.
    EXPECT_GE(run.at("endResidentKB").get<std::uint64_t>(), run.at("startResidentKB").get<std::uint64_t>() / 2);
    EXPECT_FALSE(std::getline(lines, line)) << "one run: " << line;

    // Only the option parser is exercised here; no game is run.
    EXPECT_EQ(app::ParseOptions({"--headless", "--frames", "5", "--autoplay-report", "r.jsonl"}).error,
              "--autoplay-report needs --autoplay");
}

// The "(Clone)" suffix is removed however often it repeats, so a copy of a copy is reported under
// the same name as its template.
TEST(AutoplayReportNames, AreTemplateNames) {
    EXPECT_EQ(app::AutoplayReport::TemplateName("Diver(Clone)"), "Diver");
    EXPECT_EQ(app::AutoplayReport::TemplateName("Diver(Clone)(Clone)"), "Diver");
    EXPECT_EQ(app::AutoplayReport::TemplateName("Boss"), "Boss");
    EXPECT_EQ(app::AutoplayReport::TemplateName(""), "");
}

}  // namespace
