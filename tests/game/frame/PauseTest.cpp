/*
 * Tests how PauseManager freezes and releases the objects below a Pauser, opens and closes the
 * pause menu, and pauses by itself when the program goes to the background. The fixture builds a
 * ship with a physics body and a sprite, and a child part with a frame counter, so a test can see
 * that work has really stopped. An animator that is off from the start shows whether a resume
 * switches on more than the pause had switched off. The time scale is shared state outside the
 * fixture's objects, so it is put back after each test.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <memory>

#include <nlohmann/json.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/RigidBody.h"
#include "engine/platform/LogCapture.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/NodeTemplate.h"
#include "game/frame/MainScene.h"
#include "game/frame/PauseManager.h"
#include "game/frame/PauseObject.h"
#include "game/frame/Pauser.h"

using namespace engine;
using namespace game;

namespace {

// Counts the frames it is run in, so a count that stands still proves that the component is frozen
// and not just marked as such.
class Ticker : public Component {
public:
    void OnFrame() override { ++ticks; }
    int ticks = 0;
};

struct PauseTest : testing::Test {
    World world;
    LogCapture log;
    PauseManager* manager = nullptr;
    Node* object = nullptr;
    Ticker* ticker = nullptr;
    Animator* idleAnimator = nullptr;
    RigidBody* body = nullptr;
    SpriteRenderer* renderer = nullptr;

    void SetUp() override {
        // The menu is described in code, so no asset file is needed. Its name matters: Menus()
        // looks for the same name with "(Clone)" added.
        auto menu = std::make_shared<NodeTemplate>();
        menu->SetPath("Prefab/PauseMenu");
        menu->SetDescription({{"name", "PauseMenu"}, {"components", {{{"type", "PauseObject"}}}}});
        manager = Node::Create("Camera")->AddComponent<PauseManager>();
        manager->m_pauseTemplate = menu;
        object = Node::Create("Ship");
        object->AddComponent<Pauser>();
        body = object->AddComponent<RigidBody>();
        renderer = object->AddComponent<SpriteRenderer>();
        // The counter and the animator sit on a child node, so a pause must reach below the node
        // that holds the Pauser.
        Node* part = Node::Create("Part", object);
        ticker = part->AddComponent<Ticker>();
        idleAnimator = part->AddComponent<Animator>();
        // Off before any pause, so a resume that switched everything on would be caught.
        idleAnimator->SetEnabled(false);
        Frames(1);
    }
    // googletest runs this even when an ASSERT ends a test early, so a stopped clock does not leak
    // into the next test.
    void TearDown() override { Time::SetTimeScale(1); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Step(1.0f / 60);
    }
    // Looks at root nodes alone, and skips one that is already marked destroyed even if the scene
    // still lists it.
    int Menus() const {
        int n = 0;
        for (Node* root : world.ActiveScene()->RootNodes())
            if (root->Name() == "PauseMenu(Clone)" && !root->IsDestroyed()) ++n;
        return n;
    }
};

TEST_F(PauseTest, PauseTwiceGivesOneMenuAndOneResumeRestoresOnlyWhatItChanged) {
    manager->Pause();
    // A second pause must not record the states again. It would find the ticker already off, like
    // the idle animator, and the resume could no longer tell the two apart.
    manager->Pause();
    EXPECT_EQ(Menus(), 1);
    EXPECT_TRUE(manager->m_isPouse);
    EXPECT_FALSE(ticker->IsEnabled());
    EXPECT_FALSE(body->IsSimulated());
    EXPECT_TRUE(renderer->IsEnabled());  // frozen objects stay on screen
    const int ticks = ticker->ticks;
    Frames(3);
    EXPECT_EQ(ticker->ticks, ticks);

    manager->Resume();
    // The ticker needs a frame after the resume before its count can rise above the value noted
    // during the pause.
    Frames(1);
    EXPECT_EQ(Menus(), 0);
    EXPECT_FALSE(manager->m_isPouse);
    EXPECT_TRUE(ticker->IsEnabled());
    EXPECT_TRUE(body->IsSimulated());
    EXPECT_FALSE(idleAnimator->IsEnabled());
    EXPECT_GT(ticker->ticks, ticks);
}

TEST_F(PauseTest, APlayingParticleSystemIsPausedAndResumedAFinishedOneIsNotRestarted) {
    auto* playing = Node::Create("Sparks", object)->AddComponent<ParticleSystem>();
    auto* finished = Node::Create("Smoke", object)->AddComponent<ParticleSystem>();
    Frames(1);
    playing->Play();
    // Stopped and cleared, so this system is already not playing when the pause comes and there is
    // nothing to resume.
    finished->Stop(true, ParticleSystem::StopBehavior::StopEmittingAndClear);
    Frames(1);
    ASSERT_TRUE(playing->IsPlaying());
    ASSERT_FALSE(finished->IsPlaying());
    manager->Pause();
    EXPECT_TRUE(playing->IsPaused());
    // A particle system is held by its own paused state and stays enabled, unlike the ticker,
    // which is disabled.
    EXPECT_TRUE(playing->IsEnabled());
    manager->Resume();
    EXPECT_TRUE(playing->IsPlaying());
    EXPECT_FALSE(finished->IsPlaying());
}

TEST_F(PauseTest, ResumeWhenNotPausedOnlySetsTheTimeScale) {
    manager->m_timeScalePause = true;
    // Half speed is neither the paused nor the normal value, so the result of 1 shows that Resume
    // sets a fixed scale and does not keep the one it finds.
    Time::SetTimeScale(0.5f);
    manager->Resume();
    EXPECT_FLOAT_EQ(Time::TimeScale(), 1);
    EXPECT_TRUE(ticker->IsEnabled());
    EXPECT_FALSE(idleAnimator->IsEnabled());
    EXPECT_EQ(Menus(), 0);
}

TEST_F(PauseTest, TimeStopsWhenConfiguredAndBodiesDestroyedWhilePausedAreSkipped) {
    manager->m_timeScalePause = true;
    manager->Pause();
    EXPECT_FLOAT_EQ(Time::TimeScale(), 0);
    // The body was switched off by the pause and is gone before the resume, which must pass over
    // it and still restore the ticker.
    Destroy(body);
    Frames(1);
    manager->Resume();
    EXPECT_FLOAT_EQ(Time::TimeScale(), 1);
    EXPECT_TRUE(ticker->IsEnabled());
}

TEST_F(PauseTest, APauserDestroyedWhilePausedDropsOutOfTheList) {
    manager->Pause();
    Destroy(object);
    Frames(1);
    // The list is static and not tied to one manager, so an entry left behind would still be there
    // for a later pause or resume to reach.
    EXPECT_TRUE(Pauser::Targets().empty());
    manager->Resume();
    EXPECT_FALSE(manager->m_isPouse);
}

struct BackgroundCase {
    const char* name;
    bool backGroundPause;
    MainScene::STATE state;
    bool pauses;
};
void PrintTo(const BackgroundCase& c, std::ostream* os) { *os << c.name; }

// The parameter comes in through WithParamInterface because PauseTest already derives from
// testing::Test, and TestWithParam would bring in that base a second time.
class BackgroundPause : public PauseTest, public testing::WithParamInterface<BackgroundCase> {};

TEST_P(BackgroundPause, OnlyWhenConfiguredAndDuringTheOpeningOrPlay) {
    const BackgroundCase& c = GetParam();
    manager->m_backGroundPause = c.backGroundPause;
    // The fixture has no main scene, so this is the detached default object. The manager reads the
    // same object, which is why setting its state here is enough.
    MainScene* main = MainScene::Instance();
    main->m_state = c.state;
    world.SendBackground(true);
    EXPECT_EQ(manager->m_isPouse, c.pauses);
    EXPECT_EQ(Menus(), c.pauses ? 1 : 0);
    world.SendBackground(false);  // coming back does not resume
    EXPECT_EQ(manager->m_isPouse, c.pauses);
    // The detached object outlives the test, so its state is set back for the tests that follow.
    main->m_state = MainScene::START_INIT;
}

// The first two cases differ in the setting alone, and the last three in the state alone, so a
// failure points to one of the two conditions.
INSTANTIATE_TEST_SUITE_P(Cases, BackgroundPause,
                         testing::Values(BackgroundCase{"NotConfigured", false, MainScene::MAIN, false},
                                         BackgroundCase{"DuringPlay", true, MainScene::MAIN, true},
                                         BackgroundCase{"DuringTheStartAnimation", true, MainScene::START, true},
                                         BackgroundCase{"AfterGameOver", true, MainScene::END_WAIT, false},
                                         BackgroundCase{"BeforeTheFadeIn", true, MainScene::START_INIT, false}),
                         [](const testing::TestParamInfo<BackgroundCase>& param) { return std::string(param.param.name); });

}  // namespace
