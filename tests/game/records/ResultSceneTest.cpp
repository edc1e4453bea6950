/*
 * Steps a small world frame by frame to check the way from a finished run to the next scene. Run
 * puts a score into GlobalScript and builds a ResultScene, which folds it into GameData, fills the
 * texts and loads an ad. A press then shows the ad, with the sound muted meanwhile, and the chosen
 * scene follows once the ad closes, fails or times out. The scripted ad service sets the timing,
 * and marker nodes tell which scene is live. GameData and the platform's ad service outlast a
 * test, so the fixture resets them each time.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "backends/headless/ScriptedAdService.h"
#include "engine/platform/EventQueue.h"
#include "engine/platform/LogCapture.h"
#include "engine/platform/ServiceSettings.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/frame/GlobalScript.h"
#include "game/photo/PhotoData.h"
#include "game/records/GameData.h"
#include "game/records/ResultButtonEvent.h"
#include "game/records/ResultPanel.h"
#include "game/records/ResultScene.h"
#include "game/ui/SoundTestSupport.h"

using namespace engine;
using namespace game;
using Script = backends::ScriptedAdService::Script;

namespace {

constexpr float FRAME = 1.0f / 60;

// The scene's single node carries the marker as its name, so FindNode(marker) tells whether this
// scene has loaded.
void WriteScene(const std::filesystem::path& file, const std::string& marker) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << R"({ "nodes": [ { "name": ")" << marker << R"(" } ] })";
}

// A result scene built in code (no animator: the exit goes straight to CloseEnd)
// over the sound service, the run state and the scripted ad service.
struct ResultSceneTest : testing::Test {
    soundtest::SoundAssets assets;
    World world;
    SoundManager* sound = soundtest::MakeSoundManager(world);
    backends::ScriptedAdService ads;
    ResultScene* scene = nullptr;
    Text* score = nullptr;
    Text* breaks = nullptr;
    Text* best = nullptr;

    ResultSceneTest() {
        WriteScene(assets.assetDir.Path() / "Scenes/MainScene.json", "MainMarker");
        WriteScene(assets.assetDir.Path() / "Scenes/TitleScene.json", "TitleMarker");
        Platform::SetAdService(&ads);
        PlatformEvents::Clear();
        GameData::Instance()->m_bestScore = 0;  // the record outlives a test
        GameData::Instance()->m_bestBreakNum = 0;
        GameData::Instance()->Init();
        PhotoData::Instance()->Init();
    }
    ~ResultSceneTest() override {
        // ads is a member and is destroyed right after this body, so the platform must drop its
        // pointer first; events still queued must not reach the next test.
        Platform::SetAdService(nullptr);
        PlatformEvents::Clear();
    }

    void Run(int point, int breakNum) {
        Node* global = Node::Create("GlobalObject");
        auto* run = global->AddComponent<GlobalScript>();
        Frames(1);  // the run state's first-run step zeroes it
        run->m_point = point;
        run->m_enemyBreak = breakNum;

        // ResultScene is added before the nodes it refers to exist. The references are all set
        // inside the batch, and the scene gets its first frame only afterwards.
        world.BeginCreationBatch();
        Node* root = Node::Create("ResultSceneObject");
        scene = root->AddComponent<ResultScene>();
        score = AddText(root, "Score", "スコア &num");
        breaks = AddText(root, "Break", "撃破数 &num");
        // &num1 occurs twice, and both places must be filled: bests of 1200 and 20 give "1200 / 20
        // (1200)".
        best = AddText(root, "Best", "ベスト &num1 / &num2 (&num1)");
        scene->m_score = score;
        scene->m_break = breaks;
        scene->m_best = best;
        scene->m_retry = Node::Create("Retry", root)->AddComponent<Button>();
        scene->m_title = Node::Create("Title", root)->AddComponent<Button>();
        scene->m_faceImage1 = Node::Create("Face1", root)->AddComponent<RawImage>();
        scene->m_faceImage2 = Node::Create("Face2", root)->AddComponent<RawImage>();
        world.EndCreationBatch();
        Frames(1);
    }
    static Text* AddText(Node* parent, const char* name, const char* text) {
        auto* t = Node::Create(name, parent)->AddComponent<Text>();
        t->SetText(text);
        return t;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Step(FRAME);
    }
    // Frames until the next scene is live (bounded).
    int FramesUntil(const char* marker, int limit) {
        // The check comes before the step, so the result is the number of frames stepped: 0 if the
        // scene is already live, at most limit - 1, and -1 if no check found it.
        for (int i = 0; i < limit; ++i) {
            if (FindNode(marker)) return i;
            world.Step(FRAME);
        }
        return -1;
    }
    int Count(const std::string& call) const {
        int n = 0;
        for (const auto& c : ads.Calls()) n += c == call ? 1 : 0;
        return n;
    }
};

}  // namespace

TEST_F(ResultSceneTest, TheRunIsFoldedIntoTheBestsAndSavedBeforeTheTextsShowThem) {
    GameData::Instance()->SetScore(1000, 20);
    ASSERT_TRUE(GameData::Instance()->Save());
    // Against stored bests of 1000 and 20, this run beats the score but not the breaks, so the
    // bests become 1200 and 20.
    Run(1200, 15);
    EXPECT_EQ(score->GetText(), "スコア 1200");
    EXPECT_EQ(breaks->GetText(), "撃破数 15");
    EXPECT_EQ(best->GetText(), "ベスト 1200 / 20 (1200)");
    std::ifstream file(Platform::GetPaths().cache / "gameData.dat", std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    // Three little-endian 32-bit values: version 1, 1200 (0x04B0, stored as B0 04) and 20 (0x14).
    // The explicit length of 12 is needed because a plain C string would end at the first zero
    // byte.
    EXPECT_EQ(bytes, std::string("\x01\0\0\0\xB0\x04\0\0\x14\0\0\0", 12));
    EXPECT_NE(scene->m_faceImage1->m_texture, nullptr);
    EXPECT_EQ(scene->m_faceImage1->m_texture, scene->m_faceImage2->m_texture);
    EXPECT_EQ(ads.Calls(), (std::vector<std::string>{"CreateRewardedAd " + Platform::Services().rewardedAdUnitId, "LoadAd"}));
    EXPECT_EQ(sound->AttachBGMSource->Clip(), nullptr) << "no bgm_result clip in this folder: logged, nothing plays";
}

TEST_F(ResultSceneTest, RetryShowsTheLoadedAdMutedWithoutStoringTheMuteAndRestoresTheSound) {
    // The ad loads within the 3 frames before the press and then stays open for 30, so the mute is
    // checked while it is up.
    ads.SetScript({.loadFrames = 2, .closeFrames = 30});
    Run(10, 1);
    Frames(3);
    scene->clicked(ResultScene::BTN_RETRY);
    EXPECT_FALSE(scene->m_retry->IsEnabled());
    EXPECT_FALSE(scene->m_title->IsEnabled());
    EXPECT_EQ(Count("Show"), 1) << "the ad had loaded: shown at the press";
    Frames(2);
    EXPECT_TRUE(scene->m_isSoundStop);
    EXPECT_EQ(sound->GetBGMVolume(), 0.0f);
    EXPECT_EQ(sound->GetSEVolume(), 0.0f);
    EXPECT_FALSE(Platform::Settings().HasKey(SoundManager::BGM_VOLUME_KEY)) << "the mute is not stored";

    scene->clicked(ResultScene::BTN_TITLE);
    EXPECT_EQ(scene->m_clickButton, ResultScene::BTN_RETRY) << "a second press is ignored";
    EXPECT_FALSE(FindNode("MainMarker")) << "the next scene waits for the ad";

    EXPECT_GE(FramesUntil("MainMarker", 60), 0);
    EXPECT_EQ(sound->GetBGMVolume(), 1.0f);
    EXPECT_EQ(sound->GetSEVolume(), 1.0f);
    EXPECT_FALSE(Platform::Settings().HasKey(SoundManager::BGM_VOLUME_KEY));
    EXPECT_EQ(Count("Show"), 1);
    EXPECT_FALSE(FindNode("TitleMarker"));
}

TEST_F(ResultSceneTest, SoundOffIsNeitherMutedNorTurnedOnByTheAd) {
    sound->ChangeVolume(0, 0);
    ads.SetScript({.loadFrames = 1, .closeFrames = 5});
    Run(10, 1);
    Frames(2);
    scene->clicked(ResultScene::BTN_TITLE);
    Frames(2);
    // The flag marks a mute made by the scene. The volume was 0 already, so it stays false and
    // leaving does not raise the volume.
    EXPECT_FALSE(scene->m_isSoundStop);
    EXPECT_GE(FramesUntil("TitleMarker", 60), 0);
    EXPECT_EQ(sound->GetBGMVolume(), 0.0f);
    EXPECT_EQ(sound->GetSEVolume(), 0.0f);
    EXPECT_EQ(Platform::Settings().GetFloat(SoundManager::BGM_VOLUME_KEY, -1), 0.0f);
}

namespace {

struct AdOrderCase {
    const char* name;
    Script script;
    int pressAfterFrames;  // frames between entering and the press
    bool shown;            // Show was called
    // Stands before the minimum, so a row ending in 30, 20 allows 20 to 30 frames.
    int maxFramesToLeave;  // after the press
    int minFramesToLeave;
};

void PrintTo(const AdOrderCase& c, std::ostream* out) { *out << c.name; }

class ResultSceneAdOrderTest : public ResultSceneTest, public testing::WithParamInterface<AdOrderCase> {};

// At 60 frames a second: the 0.2 s poll is 12 frames, the 5 s limits 300.
const AdOrderCase AD_ORDERS[] = {
    {"LoadedThenClosed", {.loadFrames = 1, .closeFrames = 20}, 5, true, 30, 20},
    {"LoadedAfterThePress", {.loadFrames = 40, .closeFrames = 1}, 1, true, 60, 39},
    {"FailedToLoadBeforeThePress", {.load = Script::Load::Fail}, 5, false, 3, 0},
    {"FailedToLoadAfterThePress", {.load = Script::Load::Fail, .loadFrames = 30}, 1, false, 45, 28},
    {"NeverLoads", {.load = Script::Load::Never}, 1, false, 320, 290},
    {"FailsToShow", {.show = Script::Show::Fail}, 5, true, 4, 0},
    {"NeverOpens", {.show = Script::Show::Never}, 5, true, 320, 290},
    {"ClosedWithoutReward", {.closeFrames = 3, .reward = false}, 5, true, 6, 2},
};

}  // namespace

// The ranges catch both hanging and leaving too early. LoadedAfterThePress needs up to 40 frames
// to load, up to 12 until the next poll and 1 to close, about 53 against its limit of 60.
// NeverLoads has to sit out the 300-frame limit and may take 290 to 320.
TEST_P(ResultSceneAdOrderTest, EveryOrderLeadsOnAndGrantsNothing) {
    const AdOrderCase& c = GetParam();
    ads.SetScript(c.script);
    // Both bests lie above the run's 3 and 2, so the run cannot move them and a changed score
    // would point to the reward.
    GameData::Instance()->SetScore(5, 5);
    Run(3, 2);
    Frames(c.pressAfterFrames);
    scene->clicked(ResultScene::BTN_RETRY);
    const int frames = FramesUntil("MainMarker", 400);
    EXPECT_GE(frames, c.minFramesToLeave);
    EXPECT_LE(frames, c.maxFramesToLeave);
    EXPECT_GE(frames, 0) << "the player is never kept on the screen";
    EXPECT_EQ(Count("Show"), c.shown ? 1 : 0);
    EXPECT_EQ(sound->GetBGMVolume(), 1.0f);
    EXPECT_EQ(GameData::Instance()->m_bestScore, 5) << "the reward grants nothing";
}

INSTANTIATE_TEST_SUITE_P(Orders, ResultSceneAdOrderTest, testing::ValuesIn(AD_ORDERS),
                         [](const testing::TestParamInfo<AdOrderCase>& param) { return std::string(param.param.name); });

TEST_F(ResultSceneTest, AnAdEventAfterTheSceneIsGoneDoesNothing) {
    // Closing takes 50 frames, but the scene is destroyed about 2 frames after the press; the 60
    // frames that follow let the close event come with no scene to receive it.
    ads.SetScript({.closeFrames = 50});
    Run(1, 1);
    Frames(2);
    scene->clicked(ResultScene::BTN_TITLE);
    Frames(2);
    // Holding the ad here keeps it alive after the scene that owned it is destroyed.
    auto ad = scene->rewardedAd;
    Destroy(scene->GetNode());
    Frames(60);
    EXPECT_EQ(sound->GetBGMVolume(), 0.0f) << "nobody is left to restore it";
    ad.reset();
}

TEST_F(ResultSceneTest, OtherButtonIdsAndMissingReferencesAreHarmless) {
    Run(1, 1);
    // An unknown id must not count as the one accepted press, or the real buttons would be dead
    // afterwards.
    scene->clicked(7);
    scene->clicked(ResultScene::BTN_NONE);
    EXPECT_EQ(scene->m_clickButton, ResultScene::BTN_NONE);
    EXPECT_TRUE(scene->m_retry->IsEnabled());

    LogCapture log;
    world.BeginCreationBatch();
    Node* bare = Node::Create("Bare");
    bare->AddComponent<ResultScene>();
    world.EndCreationBatch();
    Frames(1);
    EXPECT_EQ(log.Count("m_score is not set"), 1);
    EXPECT_EQ(log.Count("m_mainCanvasAnimator is not set"), 1);
}

TEST_F(ResultSceneTest, AScreenWhoseNextSceneCannotLoadStaysUsable) {
    // With the file gone, the load fails during the press. The press must then be undone, since a
    // button choice left in place would make the scene ignore the next one.
    std::filesystem::remove(assets.assetDir.Path() / "Scenes/MainScene.json");
    Run(1, 1);
    LogCapture log;
    scene->clicked(ResultScene::BTN_RETRY);
    EXPECT_EQ(log.Count("MainScene"), 1);
    EXPECT_EQ(scene->m_clickButton, ResultScene::BTN_NONE);
    EXPECT_TRUE(scene->m_retry->IsEnabled());
    EXPECT_TRUE(scene->m_title->IsEnabled());
    scene->clicked(ResultScene::BTN_TITLE);
    EXPECT_GE(FramesUntil("TitleMarker", 60), 0) << "the other button still leads on";
}

TEST_F(ResultSceneTest, TheButtonRelayFindsTheController) {
    // A failed load leaves no ad to wait for, so the title scene has to come within 10 frames.
    ads.SetScript({.load = Script::Load::Fail});
    Run(1, 1);
    Frames(2);
    // The relay sits on the button's node and is given no reference, so it has to find the
    // ResultScene itself.
    auto* relay = scene->m_retry->GetNode()->AddComponent<ResultButtonEvent>();
    relay->ClickTitle();
    EXPECT_EQ(scene->m_clickButton, ResultScene::BTN_TITLE);
    EXPECT_GE(FramesUntil("TitleMarker", 10), 0);
}

TEST(ResultPanelTest, RankAndScoreTexts) {
    World world;
    struct Case {
        int rank, point;
        bool self;
        const char* rankText;
        Color color;
    };
    // Rank -1 replaces the whole template with a fixed text, while rank 3 fills both placeholders.
    // The row marked as self comes out red in both texts, the other white.
    const Case cases[] = {
        {-1, 500, false, "ランク外", Color::White()},
        {3, 500, true, "3位 (3)", Color{1, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        Node* row = Node::Create("Row");
        auto* scoreText = Node::Create("ScoreText", row)->AddComponent<Text>();
        auto* rankText = Node::Create("RankText", row)->AddComponent<Text>();
        // The template must be in place before setScore fills it; its placeholder is %num, not the
        // &num of the result scene.
        rankText->SetText("%num位 (%num)");
        row->AddComponent<ResultPanel>()->setScore(c.rank, c.point, c.self);
        EXPECT_EQ(scoreText->GetText(), "500");
        EXPECT_EQ(rankText->GetText(), c.rankText);
        EXPECT_EQ(scoreText->m_color, c.color);
        EXPECT_EQ(rankText->m_color, c.color);
    }
}
