// The result screen in the whole game: from the boot scene to the title, then a run's
// numbers handed to the result scene; the record on disk, the screen a player sees,
// and the title button through the house ad (its card, countdown and close button)
// back to the title.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "app/App.h"
#include "backends/headless/PngFile.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Text.h"
#include "game/frame/GlobalScript.h"
#include "game/frame/SceneObjectBase.h"
#include "support/TempDir.h"

using engine::Color32;

namespace {

// Title live by then (see the title's own run); the result in, the ad and a new run.
constexpr std::uint64_t TO_RESULT = 230, RESULT_SHOT = 330, TITLE_TAP = 340, AD_SHOT = 380, CLOSE_TAP = 700, FRAMES = 790;

}  // namespace

// The bests are kept one by one: the seed on disk is (1000, 20) and the run brings (1200, 15), so
// the new score replaces the old one while the old count of 20 stays. Both halves of the rule show
// in a single result, (1200, 20).
TEST(ResultRun, TheRunIsSavedShownAndTheTitleButtonGoesThroughTheHouseAd) {
    testsupport::TempDir dir;
    // The run points the process-wide paths at the temporary folder, so they are kept here and put
    // back once it ends, for the tests that follow.
    const engine::Paths savedPaths = engine::Platform::GetPaths();
    const auto data = dir.Path() / "data";
    {
        std::filesystem::create_directories(data / "cache");
        // Bests of (1000, 20) from earlier runs.
        const unsigned char bests[] = {1, 0, 0, 0, 0xE8, 0x03, 0, 0, 20, 0, 0, 0};
        // The stream is a temporary, closed at the end of this statement, so the twelve bytes are
        // on disk before the game starts. They are three little-endian 32-bit numbers: 1, 0x03E8 =
        // 1000, and 20.
        std::ofstream(data / "cache" / "gameData.dat", std::ios::binary).write(reinterpret_cast<const char*>(bests), sizeof bests);
    }
    std::ofstream(dir.Path() / "input.txt") << TITLE_TAP << " 0 360 275 down\n" << TITLE_TAP + 2 << " 0 360 275 up\n"
                                            << CLOSE_TAP << " 0 360 350 down\n" << CLOSE_TAP + 2 << " 0 360 350 up\n";
    const auto parsed = app::ParseOptions({"--headless", "--frames", std::to_string(FRAMES), "--data-dir", data.string(),
                                           "--input", (dir.Path() / "input.txt").string(),
                                           "--screenshot", std::to_string(RESULT_SHOT) + ":" + (dir.Path() / "result.png").string(),
                                           "--screenshot", std::to_string(AD_SHOT) + ":" + (dir.Path() / "ad.png").string()});
    ASSERT_EQ(parsed.error, "");
    std::string score, best, cachePath;
    bool cardShown = false, backAtTitle = false;
    // An ASSERT inside the callback leaves only the callback, not the test. The strings and flags
    // then keep their starting values and the checks after the run fail.
    ASSERT_EQ(app::RunHeadless(parsed.options, [&](std::uint64_t frame) {
        if (frame == TO_RESULT) {
            engine::Node* title = engine::FindNode("TitleSceneObject");
            ASSERT_NE(title, nullptr);
            auto* run = game::GlobalScript::Instance();
            // The numbers have to be in place before the scene change is asked for, as the result
            // screen takes them from here.
            run->m_point = 1200;
            run->m_enemyBreak = 15;
            title->GetComponent<game::SceneObjectBase>()->NextSceneLoad("ResultScene", true);
        }
        if (frame == RESULT_SHOT) {
            engine::Node* canvas = engine::FindNode("ResultCanvas");
            ASSERT_NE(canvas, nullptr);
            score = canvas->Find("Score")->GetComponent<engine::Text>()->GetText();
            best = canvas->Find("Best")->GetComponent<engine::Text>()->GetText();
            // Read while the run's paths are in force; after the restore below, the same call
            // would name another folder.
            cachePath = engine::Platform::GetPaths().cache.string();
        }
        if (frame == AD_SHOT) cardShown = engine::FindNode("HouseAdCard(Clone)") != nullptr;
        if (frame == FRAMES - 1) backAtTitle = engine::FindNode("TitleSceneObject") != nullptr && !engine::FindNode("ResultSceneObject");
    }), app::EXIT_OK);
    engine::Platform::Configure(savedPaths, false);

    EXPECT_EQ(score, "スコア　1200");
    EXPECT_EQ(best, "ベスト　1200点　20体");
    std::ifstream file(std::filesystem::path(cachePath) / "gameData.dat", std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    // The length is given because the text holds zero bytes, which would otherwise end it after
    // the first one. 0x04B0 is 1200 and 0x14 is 20.
    EXPECT_EQ(bytes, std::string("\x01\0\0\0\xB0\x04\0\0\x14\0\0\0", 12)) << "(1200, 20) on disk";
    EXPECT_TRUE(cardShown) << "the title button shows the house ad";
    EXPECT_TRUE(backAtTitle) << "closing the ad leads to the title";

    std::vector<Color32> pixels;
    int width = 0, height = 0;
    std::string error;
    ASSERT_TRUE(backends::ReadPng(dir.Path() / "result.png", pixels, width, height, error)) << error;
    // Turns a y counted from the bottom into a row of the picture, which is stored top row first:
    // y = 0 reads row height - 1. The row length is fixed at 720, so the screenshot must be that
    // wide.
    const auto at = [&](int x, int y) { return pixels[static_cast<std::size_t>(height - 1 - y) * 720 + static_cast<std::size_t>(x)]; };
    int green = 0;
    // The area is 440 by 60, or 26400 pixels, so the limit of 10000 asks for well over a third of
    // it to be green and leaves room for the label and the edges.
    for (int y = 840; y < 900; ++y)
        for (int x = 140; x < 580; ++x) green += at(x, y).g > 150 && at(x, y).r < 120 ? 1 : 0;
    EXPECT_GT(green, 10000) << "the retry button, slid in";
}
