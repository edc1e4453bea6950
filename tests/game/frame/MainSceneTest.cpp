/*
 * Tests the main scene's controller, from its static helpers up to a run that goes from the start
 * display to the end state, along with the score display. The small tests use a bare World, while
 * the longer ones use a fixture that wires up a scene by hand and drives it in steps of 1/60
 * second. They steer the run by changing what the scene reads, such as the character's hit points
 * or the pause flag, and then look at its state, its nodes and the log. The number of frames
 * between those two steps is part of what is checked.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/World.h"
#include "engine/platform/LogCapture.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/combat/CharaControl.h"
#include "game/frame/GameUiController.h"
#include "game/frame/GlobalScript.h"
#include "game/frame/MainScene.h"
#include "game/frame/PauseManager.h"
#include "game/records/ConfigData.h"
#include "game/ui/FadeManager.h"
#include "game/ui/SoundTestSupport.h"

using namespace engine;
using namespace game;

namespace {

TEST(MainSceneInstance, DetachedDefaultWhileNoneIsRegisteredThenTheRegisteredOne) {
    World world;
    // With no scene registered, the lookup gives an object that sits on no node and holds default
    // values, so a caller can read it without a null check.
    MainScene* detached = MainScene::Instance();
    ASSERT_NE(detached, nullptr);
    EXPECT_EQ(detached->GetNode(), nullptr);
    EXPECT_FALSE(detached->GameStarted());
    EXPECT_EQ(detached->m_screenRect, Rect{});
    EXPECT_FALSE(detached->m_enemyFieldObject);

    Node* node = Node::Create("MainSceneObject");
    auto* registered = node->AddComponent<MainScene>();
    EXPECT_EQ(MainScene::Instance(), registered);

    Destroy(node);
    // No frame runs after Destroy, so the registration ends at once. The lookup falls back to the
    // same detached object as before, not to a new one.
    MainScene* again = MainScene::Instance();
    EXPECT_EQ(again, detached);
    EXPECT_FALSE(again->GameStarted());
}

struct FieldCase {
    const char* name;
    Vec2 lowerLeft;
    float maxHeight;
    Rect field;
};
void PrintTo(const FieldCase& c, std::ostream* os) { *os << c.name; }

class PlayField : public testing::TestWithParam<FieldCase> {};

TEST_P(PlayField, IsTheViewOrABandOfTheGreatestHeight) {
    const FieldCase& c = GetParam();
    EXPECT_EQ(MainScene::PlayField(c.lowerLeft, c.maxHeight), c.field);
}

// The view is centred on the origin, so its size is twice the lower left corner. (-360, -780)
// means 720 x 1560, which is taller than 1280, so a centred band from -640 with height 1280 is
// kept at full width. (-400, -600) means 800 x 1200, which is below the limit, so the whole view
// is the field.
INSTANTIATE_TEST_SUITE_P(
    Screens, PlayField,
    testing::Values(FieldCase{"TallerThanTheGreatestHeight", {-360, -780}, 1280, {-360, -640, 720, 1280}},
                    FieldCase{"ExactlyAsTall", {-360, -640}, 1280, {-360, -640, 720, 1280}},
                    FieldCase{"Shorter", {-400, -600}, 1280, {-400, -600, 800, 1200}}),
    [](const testing::TestParamInfo<FieldCase>& param) { return std::string(param.param.name); });

TEST(MainSceneFps, TheReadOutIsTheInstantRateAndZeroForAZeroFrame) {
    // The rate is one divided by the frame time: 1 / 0.02 gives 50. A zero frame time would divide
    // to infinity, so it has its own result of 0.
    EXPECT_EQ(MainScene::FpsText(0.02f), "FPS : 50");
    EXPECT_EQ(MainScene::FpsText(0), "FPS : 0");
    // A float cannot hold one third exactly, yet the text must read 3 and neither 2 nor a long
    // fraction.
    EXPECT_EQ(MainScene::FpsText(1.0f / 3), "FPS : 3");
}

TEST(MainSceneFps, AReleaseBuildDrawsNothing) {
    World world;
    LogCapture log;
    Platform::SetDevelopmentBuild(false);
    auto* main = Node::Create("MainSceneObject")->AddComponent<MainScene>();
    // Drops whatever was logged while the component was added, so that the check covers OnOverlay
    // alone.
    log.Clear();
    main->OnOverlay();  // a label outside the overlay pass would write a log line
    EXPECT_TRUE(log.Lines().empty());
}

TEST(GameUiController, TheScoreFollowsTheRunStateAndStaysWithoutGlobalObject) {
    World world;
    auto* text = Node::Create("Score")->AddComponent<Text>();
    auto* ui = Node::Create("Ui")->AddComponent<GameUiController>();
    ui->scoreText = text;
    Node* globalNode = Node::Create("GlobalObject");
    auto* global = globalNode->AddComponent<GlobalScript>();
    // GlobalScript resets its points in its first frame, so the score has to be set after this
    // step.
    world.Step(1.0f / 60);
    global->m_point = 1234;
    world.Step(1.0f / 60);
    EXPECT_EQ(text->GetText(), "1234");
    Destroy(globalNode);
    world.Step(1.0f / 60);
    // Two frames run without the state object. The display must keep the last score and not fall
    // back to 0 or to an empty text.
    world.Step(1.0f / 60);
    EXPECT_EQ(text->GetText(), "1234");
}

// A main scene with its sound service, buttons, character and displays (no
// animators: their animations count as played).
struct MainSceneRun : testing::Test {
    // Members are destroyed in reverse order, so the sound assets declared first outlive the world
    // that uses them.
    soundtest::SoundAssets sounds;
    World world;
    LogCapture log;
    SoundManager* sound = nullptr;
    MainScene* main = nullptr;
    Text* soundLabel = nullptr;
    Button* soundButton = nullptr;
    Button* stopButton = nullptr;
    CharaControl* chara = nullptr;
    Node* start = nullptr;
    Node* gameOver = nullptr;

    void SetUp() override {
        sound = soundtest::MakeSoundManager(world);
        Node::Create("GlobalObject")->AddComponent<GlobalScript>();
        Node* buttonNode = Node::Create("SoundButton");
        soundButton = buttonNode->AddComponent<Button>();
        // The scene is handed the button but not this label, so it has to find the label below the
        // button's node.
        soundLabel = Node::Create("Text", buttonNode)->AddComponent<Text>();
        stopButton = Node::Create("StopButton")->AddComponent<Button>();
        chara = Node::Create("Chara")->AddComponent<CharaControl>();
        chara->m_hpMax = 3;
        start = Node::Create("Start");
        gameOver = Node::Create("GameOver");
        // Added last and wired up before any frame runs, so the scene's first frame already finds
        // its buttons, character and displays.
        main = Node::Create("MainSceneObject")->AddComponent<MainScene>();
        main->m_soundButtonObject = soundButton;
        main->m_stopButtonObject = stopButton;
        main->m_chara = chara;
        main->m_gameStartObject = start;
        main->m_gameOverObject = gameOver;
        main->m_maxHeight = 1280;
    }
    // Sixty of these frames make one second of game time at time scale 1.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Step(1.0f / 60);
    }
};

TEST_F(MainSceneRun, TheSoundButtonTwiceFromOnGivesOffThenOnAndStoresEachTime) {
    Frames(1);
    EXPECT_EQ(soundLabel->GetText(), "ON");
    main->Clicked(MainScene::BTN_SOUND);
    EXPECT_EQ(soundLabel->GetText(), "OFF");
    EXPECT_FLOAT_EQ(sound->GetBGMVolume(), 0);
    EXPECT_FALSE(ConfigData::Instance()->m_sound);
    // The fallback is the opposite of the expected value here and in the later check, so a setting
    // that was never stored would fail the test instead of passing by default.
    EXPECT_EQ(Platform::Settings().GetInt("sound", 1), 0);
    main->Clicked(MainScene::BTN_SOUND);
    EXPECT_EQ(soundLabel->GetText(), "ON");
    EXPECT_GT(sound->GetBGMVolume(), 0);
    EXPECT_TRUE(ConfigData::Instance()->m_sound);
    EXPECT_EQ(Platform::Settings().GetInt("sound", 0), 1);
}

TEST_F(MainSceneRun, DisplaysWithoutAnimatorsCountAsPlayedAndTheRunReachesItsEnd) {
    Frames(1);
    // No fade service here: the fade-in counts as ended at once, and the start
    // display without an animator as played, all in the first frame.
    EXPECT_EQ(main->m_state, MainScene::MAIN);
    EXPECT_FALSE(gameOver->IsActiveSelf());
    EXPECT_FALSE(start->IsActiveSelf());
    EXPECT_TRUE(soundButton->IsEnabled());
    EXPECT_TRUE(stopButton->IsEnabled());
    EXPECT_EQ(log.Count("m_gameStartObject (Start) has no animator"), 1);

    // Zero hit points end the run. The single frame that follows must do all of it: change the
    // state, raise the pause flag, show the game over display and switch off the stop button.
    chara->m_hp = 0;
    Frames(1);
    EXPECT_EQ(main->m_state, MainScene::END_WAIT);
    EXPECT_TRUE(GlobalScript::Instance()->m_pause);
    EXPECT_TRUE(gameOver->IsActiveSelf());
    EXPECT_FALSE(stopButton->IsEnabled());
    // This fixture has no result scene: the run ends on the title.
    EXPECT_TRUE(log.Contains("there is no scene ResultScene"));
    Frames(2);
    EXPECT_EQ(main->m_state, MainScene::END);
    // The display was looked at over several frames, so a count of one shows that the warning is
    // not repeated per frame.
    EXPECT_EQ(log.Count("m_gameOverObject (GameOver) has no animator"), 1);
}

TEST_F(MainSceneRun, GameOverWaitsWhilePaused) {
    Frames(1);
    auto* pause = Node::Create("Camera")->AddComponent<PauseManager>();
    Frames(1);
    // The flag is set directly and Pause() is not called, so time keeps running and nothing is
    // frozen. The flag alone must hold back the game over for three frames, and one frame is
    // enough once it is lifted.
    pause->m_isPouse = true;
    chara->m_hp = 0;
    Frames(3);
    EXPECT_EQ(main->m_state, MainScene::MAIN);
    pause->m_isPouse = false;
    Frames(1);
    EXPECT_EQ(main->m_state, MainScene::END_WAIT);
}

TEST_F(MainSceneRun, LeavingForTheTitleFromATimeStoppingPauseGivesTimeBack) {
    Frames(1);
    // A fade service makes leaving take time, which leaves a span between the click and the exit
    // in which the state can be checked.
    Node::Create("FadeManager")->AddComponent<FadeManager>();
    auto* pause = Node::Create("Camera")->AddComponent<PauseManager>();
    Frames(1);
    // With this set, Pause() stops time altogether. The click on the title button has to start
    // time again, or the fade-out would never reach its end.
    pause->m_timeScalePause = true;
    pause->Pause();
    ASSERT_FLOAT_EQ(Time::TimeScale(), 0);
    main->Clicked(MainScene::BTN_TITLE);
    EXPECT_FLOAT_EQ(Time::TimeScale(), 1);
    EXPECT_TRUE(pause->m_isPouse);  // the frozen objects stay frozen until the exit
    EXPECT_EQ(main->m_clickButton, MainScene::BTN_TITLE);
    // The fade-out now advances; its end lifts the pause.
    Frames(60);
    // One second of frames is enough for the fade-out to end, and with it the flag that the click
    // had left set.
    EXPECT_FALSE(pause->m_isPouse);
}

TEST_F(MainSceneRun, PausingDuringTheStartAnimationHoldsItAndItGoesOnFromThere) {
    // A one-second state without a clip stands in for the start animation.
    auto* animator = start->AddComponent<Animator>();
    animator->SetController(AnimatorController::Parse(
        nlohmann::json::parse(R"({ "defaultState": "Start", "states": [ { "name": "Start" } ] })"), "start"));
    auto* pause = Node::Create("Camera")->AddComponent<PauseManager>();
    // About half of the one-second state has played after these frames.
    Frames(31);
    ASSERT_EQ(main->m_state, MainScene::START);
    // The start node has no Pauser and Pause() is not called, so the animator must be switched off
    // because of this flag alone.
    pause->m_isPouse = true;
    Frames(2);
    EXPECT_FALSE(animator->IsEnabled());
    const float held = animator->GetCurrentStateInfo().normalizedTime;
    // A hundred frames are longer than the whole animation, so one that was still running would
    // have finished here and moved the state on.
    Frames(100);
    EXPECT_FLOAT_EQ(animator->GetCurrentStateInfo().normalizedTime, held);
    EXPECT_EQ(main->m_state, MainScene::START);
    pause->m_isPouse = false;
    // Roughly 30 frames had played before the pause, so 20 more stay short of the 60 that make up
    // the second, and the next 20 pass it. Had the animation begun again from zero, 40 frames
    // would not be enough and the state would still be START.
    Frames(20);
    EXPECT_EQ(main->m_state, MainScene::START);
    Frames(20);
    EXPECT_EQ(main->m_state, MainScene::MAIN);
}

}  // namespace
