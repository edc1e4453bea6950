// A whole run the way a player has it: boot, the title's start button, a run that
// ends when the ship has no hit points left (nobody steers it), and the result
// screen, whose numbers and the record on disk are the run's.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

#include "app/App.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Text.h"
#include "game/frame/GlobalScript.h"
#include "support/FreshRecords.h"
#include "support/TempDir.h"

namespace {

constexpr int START_TAP = 250;  // the title is live by then
constexpr int FRAMES = 3200;    // an idle ship is broken well before

std::vector<unsigned char> Bytes(int version, int score, int breaks) {
    std::vector<unsigned char> out;
    for (const int value : {version, score, breaks})
        for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<unsigned char>(static_cast<std::uint32_t>(value) >> shift));
    return out;
}

TEST(RunToResult, AnUnsteeredRunEndsOnTheResultScreenWithItsNumbersSaved) {
    testsupport::TempDir dir;
    const engine::Paths savedPaths = engine::Platform::GetPaths();
    testsupport::ForgetRecords();
    const auto data = dir.Path() / "data";
    std::ofstream(dir.Path() / "input.txt") << START_TAP << " 0 360 515 down\n" << START_TAP + 3 << " 0 360 515 up\n";
    const auto parsed = app::ParseOptions({"--headless", "--frames", std::to_string(FRAMES), "--seed", "5", "--data-dir",
                                           data.string(), "--input", (dir.Path() / "input.txt").string()});
    ASSERT_EQ(parsed.error, "");
    int point = -1, breaks = -1;
    bool played = false;
    std::string scoreText;
    std::uint64_t arrived = 0;
    ASSERT_EQ(app::RunHeadless(parsed.options, [&](std::uint64_t frame) {
        played = played || engine::FindNode("MainSceneObject") != nullptr;
        if (!scoreText.empty() || !engine::FindNode("ResultSceneObject")) return;
        if (arrived == 0) arrived = frame;
        if (frame < arrived + 10) return;  // its texts are filled when it first runs
        engine::Node* canvas = engine::FindNode("ResultCanvas");
        engine::Node* score = canvas ? canvas->Find("Score") : nullptr;
        if (!score) return;
        scoreText = score->GetComponent<engine::Text>()->GetText();
        point = game::GlobalScript::Instance()->m_point;
        breaks = game::GlobalScript::Instance()->m_enemyBreak;
    }), app::EXIT_OK);
    engine::Platform::Configure(savedPaths, false);

    ASSERT_TRUE(played) << "the start button led to the main scene";
    ASSERT_FALSE(scoreText.empty()) << "the run ended on the result screen within " << FRAMES << " frames";
    EXPECT_GT(point, 0) << "the ship's shots broke something on the way";
    EXPECT_NE(scoreText.find(std::to_string(point)), std::string::npos) << scoreText;
    std::ifstream file(data / "cache" / "gameData.dat", std::ios::binary);
    const std::vector<unsigned char> saved{std::istreambuf_iterator<char>(file), {}};
    EXPECT_EQ(saved, Bytes(1, point, breaks)) << "the run's bests are on disk";
}

}  // namespace
