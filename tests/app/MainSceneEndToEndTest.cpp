// A run of the real main scene, started straight into it: the opening, stage 1 with
// its pops and extra stage, and the chain into stage 2 with its banner.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/App.h"
#include "backends/headless/PngFile.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Text.h"
#include "game/frame/MainScene.h"
#include "game/stage/StageManager.h"
#include "support/TempDir.h"

namespace {

// Plays the main scene headless with a fixed seed and checks it in two ways. A per-frame callback
// gathers the stage names seen, the largest enemy field and, on the last frame, the banner's
// state. After the run those findings are checked, then the saved screenshot is read back and its
// yellow pixels counted. Frames count from 0, so the callback and the screenshot both use FRAMES -
// 1, here 479.
constexpr int FRAMES = 480;

TEST(MainSceneRun, ScrollsFromStage1IntoStage2WithPopsAndTheBanner) {
    testsupport::TempDir dir;
    const engine::Paths savedPaths = engine::Platform::GetPaths();
    const std::string shot = (dir.Path() / "banner.png").string();
    const auto parsed = app::ParseOptions({"--headless", "--scene", "MainScene", "--frames", std::to_string(FRAMES), "--seed", "5",
                                           "--data-dir", (dir.Path() / "data").string(), "--screenshot",
                                           std::to_string(FRAMES - 1) + ":" + shot});
    ASSERT_EQ(parsed.error, "");
    std::set<std::string> stages;
    std::string banner;
    bool bannerShown = false;
    int mostPopped = 0;
    EXPECT_EQ(app::RunHeadless(parsed.options, [&](std::uint64_t frame) {
        game::MainScene* main = game::MainScene::Instance();
        game::StageManager* driver = main->m_stageManager.Get();
        // The stage manager may not be set yet on a frame; such frames add nothing.
        if (!driver) return;
        if (engine::Node* stage = driver->m_stageObject.Get()) stages.insert(stage->Name());
        // Keeps the peak, since the count on the last frame alone could be lower.
        if (engine::Node* field = main->m_enemyFieldObject.Get()) mostPopped = std::max(mostPopped, field->ChildCount());
        if (frame != FRAMES - 1) return;
        engine::Node* display = engine::FindNode("StageDisplay");
        bannerShown = display && display->IsActiveInHierarchy();
        if (display) banner = display->GetComponent<engine::Text>()->GetText();
    }), app::EXIT_OK);
    engine::Platform::Configure(savedPaths, false);

    EXPECT_TRUE(stages.contains("Stage1(Clone)"));
    EXPECT_TRUE(stages.contains("Stage2(Clone)"));
    EXPECT_GE(mostPopped, 3) << "enemies and blocks popped into the field";
    EXPECT_TRUE(bannerShown);
    EXPECT_EQ(banner, "ステージ2");

    std::vector<engine::Color32> pixels;
    int width = 0, height = 0;
    std::string error;
    ASSERT_TRUE(backends::ReadPng(shot, pixels, width, height, error)) << error;
    // The banner's yellow letters across the upper middle of the screen (rows from the top).
    int yellow = 0;
    for (int y = 370; y < 510; ++y)
        for (int x = 60; x < 660; ++x) {
            // Pixel rows run from the bottom, so y is flipped: in a 1280-high picture, y = 370
            // reads row 909. The 720 is the default screen width, as no --screen is passed.
            const engine::Color32 c = pixels[static_cast<std::size_t>(height - 1 - y) * 720 + static_cast<std::size_t>(x)];
            yellow += c.r > 200 && c.g > 180 && c.b < 120 ? 1 : 0;
        }
    EXPECT_GT(yellow, 2000);
}

}  // namespace
