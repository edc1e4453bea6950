/*
 * Plays ParticleSystem components in stepped worlds and checks their playing state, particle
 * counts, motion, looks and drawn quads. A typical test puts a system on a node, sets its public
 * fields, starts it and advances time before it reads the results. The first group covers
 * starting, stopping, pausing and the effect of nodes and children; the later ones cover emission,
 * curves over a particle's life, random values, extreme settings, drawing and loading from a
 * description. Random start values come from a shared visual stream, so a test's outcome depends
 * on the seed set before it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/platform/Devices.h"
#include "engine/platform/DrawList.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/WorldDrawable.h"
#include "engine/scene/SceneBuilder.h"

using namespace engine;

namespace {

struct ParticleTest : testing::Test {
    World world;

    // The visual stream outlives each test's world, so it is seeded here to make every test draw
    // the same numbers whichever tests ran before.
    void SetUp() override { Random::Visual().Seed(7); }

    // A one-shot system: one burst of `count` at time 0, no rate, short lives.
    ParticleSystem* Burst(Node* node, int count = 10, float lifetime = 0.5f, float duration = 1.0f) {
        auto* system = node->AddComponent<ParticleSystem>();
        // A new system plays as soon as it is created. It is stopped and emptied before its fields
        // are set, so that nothing begins under the default settings and the test's own Play
        // starts from time 0.
        system->Stop(false, ParticleSystem::StopBehavior::StopEmittingAndClear);
        system->m_looping = false;
        system->m_duration = duration;
        system->m_rateOverTime = 0;
        system->m_bursts = {{0, count}};
        // An equal minimum and maximum give every particle the same lifetime, so the moment they
        // die can be worked out exactly.
        system->m_startLifetime = {lifetime, lifetime};
        return system;
    }
    void Run(float seconds, float frame = 0.05f) {
        // Takes whole frames of the given length. The small margin absorbs the rounding error of
        // adding up frames: for 0.5 s at 0.05 the loop makes ten steps, where a sum just under 0.5
        // would otherwise add an eleventh. World::Current is stepped and not the fixture's own
        // world, so this also serves tests that make a fresh one.
        for (float t = 0; t < seconds - 1e-4f; t += frame) World::Current().Step(frame);
    }
};

}  // namespace

// ---- lifetime of a system -----------------------------------------------------

TEST_F(ParticleTest, BurstDiesOutAndAOneShotSystemStopsByItself) {
    auto* system = Burst(Node::Create("Hit"));
    system->Play();
    EXPECT_TRUE(system->IsPlaying());
    world.Step(0.05f);
    EXPECT_EQ(system->ParticleCount(), 10);
    // Together with the step above this makes 0.5 s, and a particle is gone once its age reaches
    // its lifetime.
    Run(0.45f);
    EXPECT_EQ(system->ParticleCount(), 0);  // lifetime 0.5 s
    // Still inside its 1 s duration: playing and (not emitting any more, but able to)
    // alive until the duration ends.
    EXPECT_TRUE(system->IsPlaying());
    // Brings the total to 1 s, the end of the duration. With no particles left, the system has
    // nothing to wait for and stops.
    Run(0.5f);
    EXPECT_FALSE(system->IsPlaying());
    EXPECT_TRUE(system->IsStopped());
    EXPECT_FALSE(system->IsAlive());
    Run(1.0f);
    EXPECT_EQ(system->ParticleCount(), 0);  // no second burst
}

TEST_F(ParticleTest, OneShotSystemStaysPlayingWhileItsLastParticlesLive) {
    // The duration of 0.5 s ends long before the particles' 2 s lives do, so for a while the
    // particles alone keep the system playing.
    auto* system = Burst(Node::Create("Long"), 3, 2.0f, 0.5f);
    system->Play();
    Run(1.0f);
    EXPECT_TRUE(system->IsPlaying());  // duration over, particles still alive
    EXPECT_FALSE(system->IsEmitting());
    // The total is now 2.05 s, one frame past the particles' lives, so rounding in the summed ages
    // cannot keep them alive.
    Run(1.05f);
    EXPECT_FALSE(system->IsPlaying());
    EXPECT_FALSE(system->IsAlive());
}

TEST_F(ParticleTest, StopLetsParticlesFinishAndStopWithClearEmptiesAtOnce) {
    // Made without Burst, so it loops and is already playing when its fields are set.
    auto* system = Node::Create("Trail")->AddComponent<ParticleSystem>();
    system->m_rateOverTime = 100;
    system->m_startLifetime = {0.3f, 0.3f};
    // At 100 a second and lives of 0.3 s about 30 particles are alive at a time, well above the 10
    // asked for below.
    Run(0.5f);
    const int live = system->ParticleCount();
    EXPECT_GT(live, 10);
    system->Stop();
    EXPECT_FALSE(system->IsPlaying());
    EXPECT_TRUE(system->IsAlive());
    world.Step(0.05f);
    EXPECT_LT(system->ParticleCount(), live);  // dying, none new
    // With the step above, 0.35 s have passed since the stop, more than the 0.3 s that the
    // youngest particle had left.
    Run(0.3f);
    EXPECT_EQ(system->ParticleCount(), 0);
    EXPECT_FALSE(system->IsAlive());

    system->Play();
    Run(0.1f);
    EXPECT_GT(system->ParticleCount(), 0);
    system->Stop(true, ParticleSystem::StopBehavior::StopEmittingAndClear);
    EXPECT_EQ(system->ParticleCount(), 0);
    EXPECT_FALSE(system->IsAlive());
}

TEST_F(ParticleTest, EmissionSwitchOffEndsALoopingTrailsLife) {
    auto* system = Node::Create("Laser")->AddComponent<ParticleSystem>();
    system->m_rateOverTime = 50;
    system->m_startLifetime = {0.2f, 0.2f};
    Run(0.1f);
    system->SetEmissionEnabled(false);
    EXPECT_TRUE(system->IsAlive());
    // Longer than the 0.2 s lives, so the particles made before the switch are all gone. A looping
    // system then still counts as playing, but it is no longer alive because nothing can come of
    // it.
    Run(0.25f);
    EXPECT_TRUE(system->IsPlaying());  // it still plays, but makes nothing
    EXPECT_FALSE(system->IsAlive());
}

TEST_F(ParticleTest, PauseFreezesParticlesAndPlayResumes) {
    auto* system = Node::Create("Smoke")->AddComponent<ParticleSystem>();
    system->m_rateOverTime = 20;
    Run(0.5f);
    // This is a snapshot to compare with after the pause, so it must not follow the system's own
    // particles.
    const auto frozen = system->Particles();
    const float time = system->Time();
    ASSERT_FALSE(frozen.empty());
    system->Pause();
    EXPECT_TRUE(system->IsPaused());
    EXPECT_FALSE(system->IsPlaying());
    EXPECT_TRUE(system->IsAlive());
    Run(1.0f);
    ASSERT_EQ(system->ParticleCount(), static_cast<int>(frozen.size()));
    for (std::size_t i = 0; i < frozen.size(); ++i) {
        EXPECT_EQ(system->Particles()[i].position, frozen[i].position);
        EXPECT_EQ(system->Particles()[i].age, frozen[i].age);
    }
    EXPECT_EQ(system->Time(), time);
    system->Play();
    EXPECT_TRUE(system->IsPlaying());
    world.Step(0.05f);
    EXPECT_NEAR(system->Time(), time + 0.05f, 1e-5f);  // resumed, not restarted
    // The particle has moved on from its frozen place, which shows that the pause kept its
    // velocity too.
    EXPECT_NE(system->Particles()[0].position, frozen[0].position);
}

TEST_F(ParticleTest, ControlsReachChildSystemsAndIsAliveCountsActiveChildren) {
    Node* root = Node::Create("Dead");
    // A burst of zero gives the parent a duration but no particles, so its own life ends with its
    // 1 s duration.
    auto* parent = Burst(root, 0);
    Node* sparksNode = Node::Create("Sparks", root);
    auto* sparks = Burst(sparksNode, 5, 1.0f, 2.0f);
    Node* hiddenNode = Node::Create("Hidden", root);
    auto* hidden = Burst(hiddenNode, 5, 1.0f, 2.0f);
    hiddenNode->SetActive(false);

    parent->Play();  // with children, inactive ones included
    EXPECT_TRUE(sparks->IsPlaying());
    EXPECT_TRUE(hidden->IsPlaying());
    // Past the parent's 1 s duration but inside the sparks' 2 s, so the two IsAlive answers below
    // must differ.
    Run(1.5f);
    // The parent's own duration is over and it never had particles.
    EXPECT_FALSE(parent->IsAlive(false));
    EXPECT_TRUE(parent->IsAlive(true));  // the sparks' system still runs
    EXPECT_EQ(hidden->ParticleCount(), 0);  // an inactive node does not simulate

    parent->Pause();
    EXPECT_TRUE(sparks->IsPaused());
    parent->Play(false);
    EXPECT_TRUE(sparks->IsPaused());  // without children: left paused
    // A stop reaches children that are paused as well as those that play.
    parent->Stop();
    EXPECT_TRUE(sparks->IsStopped());
    Run(1.0f);
    EXPECT_FALSE(parent->IsAlive(true));
}

TEST_F(ParticleTest, PauseAndResumeWithChildrenRestartsNothingThatHadFinished) {
    Node* root = Node::Create("Enemy");
    auto* smoke = root->AddComponent<ParticleSystem>();  // looping, plays on creation
    auto* flash = Burst(Node::Create("Flash", root), 3, 0.1f, 0.2f);
    flash->Play();
    // The flash needs 0.2 s at most, so it has stopped by itself while the looping smoke goes on.
    Run(0.5f);
    ASSERT_TRUE(flash->IsStopped());
    smoke->Pause();
    // Playing a paused system resumes it and those children that are paused with it. The flash had
    // already stopped when the pause came, so it must stay stopped; restarting it here would fire
    // its burst a second time.
    smoke->Play();
    EXPECT_TRUE(smoke->IsPlaying());
    EXPECT_TRUE(flash->IsStopped());
    world.Step(0.05f);
    EXPECT_EQ(flash->ParticleCount(), 0);
    // Playing a stopped system does start its children again.
    smoke->Stop();
    smoke->Play();
    EXPECT_TRUE(flash->IsPlaying());
}

TEST_F(ParticleTest, PlaysOnCreationAndAgainWhenItsNodeIsActivatedAgain) {
    Node* node = Node::Create("Effect");
    auto* system = node->AddComponent<ParticleSystem>();
    EXPECT_TRUE(system->IsPlaying());
    Run(0.3f);
    EXPECT_GT(system->ParticleCount(), 0);
    // Deactivating the node both stops the system and removes its particles, so none of the old
    // ones show when the node is used again.
    node->SetActive(false);  // parked in a pool
    EXPECT_TRUE(system->IsStopped());
    EXPECT_EQ(system->ParticleCount(), 0);
    node->SetActive(true);
    EXPECT_TRUE(system->IsPlaying());
    EXPECT_NEAR(system->Time(), 0.0f, 1e-6f);

    Node* quiet = Node::Create("Quiet");
    // The node is inactive before the component is added, so the system cannot start until the
    // switch below has been set.
    quiet->SetActive(false);
    auto* manual = quiet->AddComponent<ParticleSystem>();
    manual->m_playOnCreate = false;
    quiet->SetActive(true);
    EXPECT_FALSE(manual->IsPlaying());
}

TEST_F(ParticleTest, MovingUnderAnInactiveParentStopsAndClearsAndBackPlaysAgain) {
    Node* node = Node::Create("Trail");
    auto* system = node->AddComponent<ParticleSystem>();
    Run(0.3f);
    ASSERT_GT(system->ParticleCount(), 0);
    Node* parked = Node::Create("Parked");
    parked->SetActive(false);
    // The node's own active switch stays on; being under an inactive parent is enough to stop and
    // clear the system.
    node->SetParent(parked);
    EXPECT_TRUE(system->IsStopped());
    EXPECT_EQ(system->ParticleCount(), 0);
    Run(0.3f);
    EXPECT_EQ(system->ParticleCount(), 0);
    // Without a parent the node is active again, and the system starts as it does on activation.
    node->SetParent(nullptr);
    EXPECT_TRUE(system->IsPlaying());
    Run(0.3f);
    EXPECT_GT(system->ParticleCount(), 0);
}

TEST_F(ParticleTest, ADisabledSystemStandsStillAndGoesOnWhenEnabledAgain) {
    auto* system = Burst(Node::Create("Held"), 3, 1.0f, 2.0f);
    system->Play();
    Run(0.2f);
    ASSERT_EQ(system->ParticleCount(), 3);
    const float age = system->Particles()[0].age;
    // Disabling differs from deactivating the node: the particles stay, their ages stand still and
    // the system still reports that it is playing.
    system->SetEnabled(false);
    Run(2.0f);
    EXPECT_EQ(system->ParticleCount(), 3);
    EXPECT_EQ(system->Particles()[0].age, age);
    EXPECT_TRUE(system->IsPlaying());
    system->SetEnabled(true);
    // The ages stood at 0.2 s, so one more second takes them past the 1 s lifetime. Had the 2 s
    // while disabled counted, they would have died before the checks above.
    Run(1.0f);
    EXPECT_EQ(system->ParticleCount(), 0);  // their lives went on from where they stood
}

// A component told of every start and end of playing, as a finished effect needs.
struct PlayingLog : Component, ParticleSystem::PlayingWatcher {
    std::vector<bool> heard;
    void PlayingChanged(bool playing) override { heard.push_back(playing); }
};

TEST_F(ParticleTest, AWatcherHearsEveryStartAndEndOfPlayingAndAGoneOneNothing) {
    Node* node = Node::Create("Hit");
    auto* system = Burst(node, 3, 0.1f, 0.1f);
    auto* log = node->AddComponent<PlayingLog>();
    system->SetPlayingWatcher(*log);
    system->Play();
    system->Pause();
    system->Play();  // resumes
    system->Play();  // already playing: nothing to tell
    Run(0.3f);       // ends by itself
    system->Play();
    system->Stop();
    // In order: Play, Pause, the resuming Play, the end by itself, Play and Stop. The repeated
    // Play adds nothing, which leaves six entries.
    EXPECT_EQ(log->heard, (std::vector<bool>{true, false, true, false, true, false}));
    EXPECT_EQ(system->IsPlaying(), false);

    Node* other = Node::Create("Watcher");
    // Replaces the log as watcher, so the log hears nothing of this system from here on.
    system->SetPlayingWatcher(*other->AddComponent<PlayingLog>());
    Destroy(other);
    // The watcher and its node are gone by the time Play is called, so the system must notice that
    // nobody is left to tell.
    world.Step(0.05f);
    system->Play();  // told to nobody, and no crash
    EXPECT_TRUE(system->IsPlaying());

    Node* child = Node::Create("Spark", node);
    auto* going = child->AddComponent<ParticleSystem>();  // plays on creation
    world.Step(0.05f);
    going->SetPlayingWatcher(*log);
    Destroy(child);  // going while it plays ends its playing
    EXPECT_EQ(log->heard.back(), false);
    // The six entries from before and the end just heard. The child's start is not among them,
    // because the log became its watcher only afterwards.
    EXPECT_EQ(log->heard.size(), 7u);
}

TEST_F(ParticleTest, SettingTheTimeBackReplaysItsBursts) {
    auto* system = Burst(Node::Create("Reused"), 4, 5.0f, 1.0f);
    system->Play();
    Run(0.3f);
    ASSERT_EQ(system->ParticleCount(), 4);
    // The four particles live 5 s and are still there, so the burst at time 0, fired again, brings
    // the count to 8.
    system->SetTime(0);
    system->Play();  // already playing: the time set stands
    world.Step(0.05f);
    EXPECT_EQ(system->ParticleCount(), 8);
    EXPECT_NEAR(system->Time(), 0.05f, 1e-5f);
}

// ---- emission and motion ------------------------------------------------------

TEST_F(ParticleTest, RateOverTimeEmitsEvenlyWhateverTheFrameLength) {
    for (float frame : {0.01f, 0.05f, 0.25f}) {
        World fresh;
        auto* system = Node::Create("Rate")->AddComponent<ParticleSystem>();
        system->m_rateOverTime = 20;
        // Lives of 10 s outlast the run, so the count is the number emitted: 20 a second for one
        // second.
        system->m_startLifetime = {10, 10};
        Run(1.0f, frame);
        EXPECT_NEAR(system->ParticleCount(), 20, 1) << "frame " << frame;
        // Ages spread over the second, not bunched at frame starts.
        float youngest = 10, oldest = 0;
        for (const auto& p : system->Particles()) {
            youngest = std::min(youngest, p.age);
            oldest = std::max(oldest, p.age);
        }
        // At 20 a second births lie 0.05 s apart, so the youngest must be younger than 0.06 s.
        // With a frame of 0.25 s, births placed at the start of the frame would make it 0.25 s old
        // and fail here.
        EXPECT_LT(youngest, 0.06f) << "frame " << frame;
        EXPECT_GT(oldest, 0.9f) << "frame " << frame;
    }
}

TEST_F(ParticleTest, WorldSpaceParticlesStayWhereEmittedLocalOnesFollowTheNode) {
    for (auto space : {ParticleSystem::SimulationSpace::World, ParticleSystem::SimulationSpace::Local}) {
        World fresh;
        Node* node = Node::Create("Emitter");
        auto* system = Burst(node, 1, 5, 5);
        // With no speed and a point shape the particle is born at the node's origin and stays
        // there, so any movement seen below comes from the simulation space.
        system->m_startSpeed = {0, 0};
        system->m_shape = ParticleSystem::Shape::Point;
        system->m_simulationSpace = space;
        system->Play();
        fresh.Step(0.05f);
        ASSERT_EQ(system->ParticleCount(), 1);
        node->SetPosition({3, 4, 0});
        fresh.Step(0.05f);
        const Vec3 at = system->WorldPosition(system->Particles()[0]);
        if (space == ParticleSystem::SimulationSpace::World) EXPECT_EQ(at, Vec3(0, 0, 0));
        else EXPECT_EQ(at, Vec3(3, 4, 0));
    }
}

TEST_F(ParticleTest, ShapesPlaceAndAimParticles) {
    struct Case {
        ParticleSystem::Shape shape;
        float radius, angle;
    };
    for (const Case c : {Case{ParticleSystem::Shape::Point, 0, 0}, Case{ParticleSystem::Shape::Circle, 2, 0},
                         Case{ParticleSystem::Shape::Cone, 1, 30}}) {
        World fresh;
        Node* node = Node::Create("Shape");
        node->SetRotation(90);  // up is now -x
        auto* system = Burst(node, 200, 5, 5);
        system->m_shape = c.shape;
        system->m_shapeRadius = c.radius;
        system->m_shapeAngle = c.angle;
        system->m_startSpeed = {3, 3};
        system->m_simulationSpace = ParticleSystem::SimulationSpace::World;
        system->Play();
        // The burst at time 0 fires within this very short step, so the particles are still close
        // to where they were born.
        fresh.Step(0.001f);
        ASSERT_EQ(system->ParticleCount(), 200);
        float minX = 1e9f, maxX = -1e9f;
        for (const auto& p : system->Particles()) {
            const Vec2 v = p.velocity;
            EXPECT_NEAR(v.Length(), 3.0f, 1e-3f);
            // Undoes the straight flight since birth: at speed 3 and age 0.001 a particle has
            // moved 0.003. This holds because nothing here changes the velocity on the way.
            const Vec2 from = p.position.XY() - v * p.age;  // where it was born
            EXPECT_LE(from.Length(), c.radius + 1e-3f);
            minX = std::min(minX, v.x);
            maxX = std::max(maxX, v.x);
            if (c.shape == ParticleSystem::Shape::Cone) {
                // Within 30 degrees of the node's up (-x), born on the base line.
                EXPECT_LE(std::acos(-v.x / 3.0f) * Mathf::Rad2Deg, 30.0f + 1e-2f);
                // The cone's base runs across its up direction. With up turned to -x the base lies
                // along y, so x is zero at birth.
                EXPECT_NEAR(from.x, 0.0f, 1e-3f);
            }
        }
        if (c.shape != ParticleSystem::Shape::Cone) {
            // Among 200 directions spread around the circle, some must come near the full speed of
            // 3 on either side.
            EXPECT_LT(minX, -2.5f);  // all around
            EXPECT_GT(maxX, 2.5f);
        }
    }
}

TEST_F(ParticleTest, ColourAndSizeChangeOverLifetime) {
    auto* system = Burst(Node::Create("Fade"), 1, 1.0f, 2.0f);
    system->m_startSize = {2, 2};
    system->m_startColor = {{1, 0, 0, 1}, {1, 0, 0, 1}};
    system->m_colorOverLifetime = {{0, {1, 1, 1, 1}}, {1, {1, 1, 1, 0}}};
    system->m_sizeOverLifetime = {{0, 1}, {1, 0.5f}};
    system->Play();
    Run(0.5f);
    ASSERT_EQ(system->ParticleCount(), 1);
    const auto& p = system->Particles()[0];
    // At half of a 1 s life the gradient's alpha is halfway from 1 to 0. The size curve stands at
    // 0.75 there, and times the start size of 2 it gives the 1.5 checked below.
    EXPECT_NEAR(p.color.a, 0.5f, 1e-4f);
    EXPECT_EQ(p.color.r, 1.0f);
    EXPECT_EQ(p.color.g, 0.0f);  // start colour times the gradient
    EXPECT_NEAR(p.size, 1.5f, 1e-4f);

    // Stopped, its last particle goes on fading; particles born during a step start
    // with the looks of their ages.
    system->Stop();
    // The age is now 0.75 of the life: alpha 0.25, and a curve value of 0.625 times 2 gives 1.25.
    Run(0.25f);
    ASSERT_EQ(system->ParticleCount(), 1);
    EXPECT_NEAR(system->Particles()[0].color.a, 0.25f, 1e-4f);
    EXPECT_NEAR(system->Particles()[0].size, 1.25f, 1e-4f);
    auto* trail = Node::Create("Trail")->AddComponent<ParticleSystem>();
    trail->m_rateOverTime = 10;
    trail->m_startLifetime = {1, 1};
    trail->m_colorOverLifetime = {{0, {1, 1, 1, 1}}, {1, {1, 1, 1, 0}}};
    world.Step(0.25f);  // born spread over the step: ages 0.125 and 0
    // Ten a second earn 2.5 particles in 0.25 s. The two whole ones are born at 0.125 and 0.25 s
    // into the step, evenly spaced, and are then 0.125 s and 0 s old.
    ASSERT_EQ(trail->ParticleCount(), 2);
    for (const auto& born : trail->Particles()) EXPECT_NEAR(born.color.a, 1 - born.age, 1e-4f) << born.age;
    EXPECT_NEAR(trail->Particles()[0].age, 0.125f, 1e-4f);
}

// Keys as files write them (in time order) are read by a walk to t; keys in any other
// order by a search of all of them. The two must pick the same keys, ties included.
struct KeyOrderCase {
    const char* name;
    std::vector<ParticleSystem::ColorKey> colors;  // in time order
    std::vector<ParticleSystem::SizeKey> sizes;    // in time order
    std::vector<float> alphas;                     // expected at ages 0.25, 0.5, 0.75 of a life
    // Expected sizes at the same three ages, with the start size left at its default.
    std::vector<float> sizesSeen;
};

void PrintTo(const KeyOrderCase& c, std::ostream* os) { *os << c.name; }

// ParticleTest already derives from testing::Test, so the parameter comes from WithParamInterface.
// TestWithParam would bring in a second Test base and make the fixture ambiguous.
class LooksKeyOrderTest : public ParticleTest, public testing::WithParamInterface<KeyOrderCase> {};

TEST_P(LooksKeyOrderTest, KeysInTimeOrderAndInAnyOrderGiveTheSameLooks) {
    const KeyOrderCase& c = GetParam();
    // Both systems get the same settings apart from the order of their keys, so any difference in
    // looks comes from how the keys are read.
    const auto make = [&](auto colors, auto sizes) {
        auto* system = Burst(Node::Create("Looks"), 1, 1.0f, 2.0f);
        system->m_colorOverLifetime.assign(colors.begin(), colors.end());
        system->m_sizeOverLifetime.assign(sizes.begin(), sizes.end());
        system->Play();
        return system;
    };
    // The same keys out of order: reversed where no two share a time (their list order
    // breaks ties), else in order behind a key without a time (never before or after t).
    const auto shuffled = [](auto keys) {
        bool tie = false;
        // The keys arrive in time order, so equal times are neighbours and comparing each key with
        // the one before it finds every tie.
        for (std::size_t i = 1; i < keys.size(); ++i) tie |= keys[i].time == keys[i - 1].time;
        // The front key is duplicated and the first copy's time becomes NaN. Every ordered
        // comparison with NaN is false, so the list no longer passes as sorted, while the real
        // keys keep their relative order and with it the outcome of a tie.
        if (tie) keys.insert(keys.begin(), keys.front()), keys.front().time = std::nanf("");
        else std::reverse(keys.begin(), keys.end());
        return keys;
    };
    auto* inOrder = make(c.colors, c.sizes);
    auto* anyOrder = make(shuffled(c.colors), shuffled(c.sizes));
    for (std::size_t step = 0; step < c.alphas.size(); ++step) {
        world.Step(0.25f);  // ages 0.25, 0.5, 0.75 exactly: some land on key times
        ASSERT_EQ(inOrder->ParticleCount(), 1);
        ASSERT_EQ(anyOrder->ParticleCount(), 1);
        const auto& a = inOrder->Particles()[0];
        const auto& b = anyOrder->Particles()[0];
        // Compared exactly and not within a tolerance, since both ways of reading must mix the
        // same two keys in the same way.
        EXPECT_EQ(a.color, b.color) << "age " << a.age;
        EXPECT_EQ(a.size, b.size) << "age " << a.age;
        EXPECT_FLOAT_EQ(a.color.a, c.alphas[step]) << "age " << a.age;
        EXPECT_FLOAT_EQ(a.size, c.sizesSeen[step]) << "age " << a.age;
    }
}

// In the second row, age 0.25 lies before the first key and takes its size of 2, 0.5 is midway
// between 0.4 and 0.6 and gives 3, and 0.75 lies past the last key and holds 4. In the row with
// two keys at 0.5, age 0.5 takes the later listed one, so the size jumps from 1 straight to 3
// without a mix.
const KeyOrderCase KEY_ORDER_CASES[] = {
    {"FadeOverTheWholeLife", {{0, {1, 1, 1, 1}}, {1, {1, 1, 1, 0}}}, {{0, 1}, {1, 0}}, {0.75f, 0.5f, 0.25f}, {0.75f, 0.5f, 0.25f}},
    {"KeysInsideTheLifeHoldTheNearestOutside",
     {{0.4f, {1, 1, 1, 1}}, {0.6f, {1, 1, 1, 0}}},
     {{0.4f, 2}, {0.6f, 4}},
     {1, 0.5f, 0},
     {2, 3, 4}},
    {"AKeyOnTheAgeWinsOverAMix",
     {{0, {1, 1, 1, 0}}, {0.5f, {1, 1, 1, 1}}, {1, {1, 1, 1, 0}}},
     {{0, 0}, {0.5f, 8}, {1, 0}},
     {0.5f, 1, 0.5f},
     {4, 8, 4}},
    {"TwoKeysAtOneTimeStepAndTheLaterListedHolds",
     {{0, {1, 1, 1, 1}}, {0.5f, {1, 1, 1, 1}}, {0.5f, {1, 1, 1, 0.2f}}, {1, {1, 1, 1, 0.2f}}},
     {{0.5f, 1}, {0.5f, 3}},
     {1, 0.2f, 0.2f},
     {1, 3, 3}},
    // The usual pair for one list and not the other: each list read its own way.
    {"ABirthToDeathPairBesideOtherKeys",
     {{0, {1, 1, 1, 1}}, {1, {1, 1, 1, 0}}},
     {{0, 0}, {0.5f, 8}, {1, 0}},
     {0.75f, 0.5f, 0.25f},
     {4, 8, 4}},
    {"OneKeyHoldsThroughout", {{0.3f, {1, 1, 1, 0.4f}}}, {{0.9f, 5}}, {0.4f, 0.4f, 0.4f}, {5, 5, 5}},
};
INSTANTIATE_TEST_SUITE_P(Keys, LooksKeyOrderTest, testing::ValuesIn(KEY_ORDER_CASES),
                         [](const testing::TestParamInfo<KeyOrderCase>& p) { return std::string(p.param.name); });

TEST_F(ParticleTest, RandomStartValuesStayInRangeUseTheVisualStreamAndRepeatWithItsSeed) {
    auto run = [&](std::uint64_t seed) {
        World fresh;
        // Seeding after the fresh world is made gives both runs with seed 5 the same starting
        // point in the visual stream.
        Random::Visual().Seed(seed);
        auto* system = Burst(Node::Create("Random"), 50, 5, 5);
        system->m_startColor = {{1, 0, 0, 1}, {0, 0, 1, 1}};
        system->m_startSize = {0.5f, 1.5f};
        system->Play();
        fresh.Step(0.05f);
        return system->Particles();
    };
    Random::Gameplay().Seed(99);
    // A separate generator with the same seed tells what the gameplay stream must give next. If
    // the two runs below drew even one number from that stream, the later comparison would fail.
    const std::uint32_t gameplayNext = Random(99).NextUInt();
    const auto a = run(5);
    const auto b = run(5);
    EXPECT_EQ(Random::Gameplay().NextUInt(), gameplayNext);  // drawing never touches gameplay
    ASSERT_EQ(a.size(), b.size());
    bool sizesDiffer = false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].position, b[i].position);
        EXPECT_EQ(a[i].startColor, b[i].startColor);
        EXPECT_GE(a[i].startSize, 0.5f);
        EXPECT_LE(a[i].startSize, 1.5f);
        // Red goes from 1 to 0 while blue goes from 0 to 1, so one shared mix factor keeps their
        // sum at 1: a factor of 0.3 gives 0.7 and 0.3. Channels drawn separately would break this.
        EXPECT_NEAR(a[i].startColor.r + a[i].startColor.b, 1.0f, 1e-4f);  // between red and blue
        // Guards against a range that yields the same value each time, which the bounds above
        // would let pass.
        sizesDiffer |= a[i].startSize != a[0].startSize;
    }
    EXPECT_TRUE(sizesDiffer);
}

// ---- hostile values and drawing -------------------------------------------------

TEST_F(ParticleTest, HostileSettingsNeitherHangNorExhaustMemory) {
    struct Case {
        const char* name;
        float duration, lifetime, rate;
        int maxParticles;
        bool looping;
    };
    for (const Case c : {Case{"zero duration loop", 0, 1, 10, 100, true}, Case{"negative duration", -5, 1, 10, 100, false},
                         Case{"zero lifetime", 1, 0, 1000, 100, true}, Case{"huge rate", 1, 10, 1e30f, 1 << 30, true},
                         Case{"negative max", 1, 1, 10, -3, true}, Case{"infinite rate", 1, 1, INFINITY, 50, true}}) {
        World fresh;
        auto* system = Node::Create(c.name)->AddComponent<ParticleSystem>();
        system->m_duration = c.duration;
        system->m_looping = c.looping;
        system->m_startLifetime = {c.lifetime, c.lifetime};
        system->m_rateOverTime = c.rate;
        system->m_maxParticles = c.maxParticles;
        // Every case also asks for a burst of about a billion particles, so the particle limit is
        // tested together with the odd setting.
        system->m_bursts = {{0, 1 << 30}};
        // The system has been playing since it was created; stopping first makes Play a new start
        // under the settings above.
        system->Stop();
        system->Play();
        fresh.Step(0.05f);
        // A million seconds in one step: work that grew with the number of loops or of particles
        // due would hang here.
        fresh.Step(1e6f);  // a long hitch
        fresh.Step(0.05f);
        // A negative maximum counts as none at all, hence the lower bound of 0.
        EXPECT_LE(system->ParticleCount(), std::max(c.maxParticles, 0)) << c.name;
        // Needed for the huge rate, whose own maximum of 1 << 30 would let the check above pass
        // with far too many particles.
        EXPECT_LE(system->ParticleCount(), 100000) << c.name;
    }
}

TEST_F(ParticleTest, RenderSystemDrawsOneQuadPerParticleThroughTheCamera) {
    Node::Create("Camera")->AddComponent<Camera>();
    Node* node = Node::Create("Quads");
    node->SetPosition({1, 1, 0});
    node->SetRotation(90);  // turns local-space particles with it
    auto* system = Burst(node, 2, 5, 5);
    system->m_startSpeed = {0, 0};
    system->m_shape = ParticleSystem::Shape::Point;
    system->m_startSize = {2, 2};
    system->m_startColor = {{0, 1, 0, 0.5f}, {0, 1, 0, 0.5f}};
    system->Play();
    world.Step(0.05f);
    ASSERT_EQ(system->ParticleCount(), 2);

    const auto corners = system->WorldCorners(system->Particles()[0]);
    // Turned a quarter: the top-left corner (-1, +1) lands at (-1, -1) from the centre.
    EXPECT_NEAR(corners[0].x, 0.0f, 1e-5f);
    EXPECT_NEAR(corners[0].y, 0.0f, 1e-5f);
    // Corner 2 is opposite: (1, -1) from the centre turns to (1, 1), and with the node at (1, 1)
    // it lands at (2, 2).
    EXPECT_NEAR(corners[2].x, 2.0f, 1e-5f);
    EXPECT_NEAR(corners[2].y, 2.0f, 1e-5f);

    const DrawList& frame = world.System<RenderSystem>().LastFrame();
    // These point into the render system's last frame, so they are used before the world steps
    // again and draws a new one.
    std::vector<const DrawCommand*> quads;
    for (const auto& command : frame.commands)
        if (command.source == "particles:Quads") quads.push_back(&command);
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_EQ(quads[0]->color, (Color{0, 1, 0, 0.5f}));
    EXPECT_EQ(quads[0]->texture, nullptr);
    DrawList scratch;
    // Built from the main camera and the same screen, so its ToScreen must turn the world corners
    // into the very points that were drawn. The scratch list is there because the constructor asks
    // for one.
    const WorldDrawContext context(scratch, *Camera::Main(), Devices::Screen());
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(quads[0]->corners[i].x, context.ToScreen(corners[i]).x, 1e-3f);
        EXPECT_NEAR(quads[0]->corners[i].y, context.ToScreen(corners[i]).y, 1e-3f);
    }

    system->SetEnabled(false);  // a disabled system is not drawn
    world.Step(0.05f);
    for (const auto& command : world.System<RenderSystem>().LastFrame().commands)
        EXPECT_NE(command.source, "particles:Quads");
}

TEST_F(ParticleTest, SceneFilesSetEveryKindOfField) {
    // Shape and space are given as numbers, and the check below expects 1 to be the circle. One
    // colour has three numbers and the other four, so both forms are read.
    const auto description = nlohmann::json::parse(R"({
        "name": "FromFile",
        "components": [ { "type": "ParticleSystem", "m_looping": false, "m_duration": 0.5,
                          "m_rateOverTime": 0, "m_bursts": [ { "time": 0, "count": 3 } ],
                          "m_startLifetime": { "min": 0.2, "max": 0.4 },
                          "m_startColor": { "min": [1, 0, 0], "max": [1, 1, 0, 1] },
                          "m_shape": 1, "m_simulationSpace": 1,
                          "m_sizeOverLifetime": [ { "time": 0, "size": 1 }, { "time": 1, "size": 0 } ] } ] })");
    Scene& scene = world.CreateScene("Test");
    Node* node = SceneBuilder::BuildTree(description, nullptr, &scene, "test scene");
    auto* system = node->GetComponent<ParticleSystem>();
    ASSERT_TRUE(system);
    EXPECT_EQ(system->m_shape, ParticleSystem::Shape::Circle);
    EXPECT_TRUE(system->IsPlaying());  // plays on creation by default
    world.Step(0.05f);
    EXPECT_EQ(system->ParticleCount(), 3);
    // The duration is 0.5 s and the longest life 0.4 s, so after this second both the emission and
    // the last particle are over.
    Run(1.0f);
    EXPECT_FALSE(system->IsAlive());
}
