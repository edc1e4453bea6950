/*
 * Follows single bullets and hit effects through their lives on a small play field: firing,
 * straight or homing flight, pausing, leaving the screen, being hit, and the end of the node.
 * Plain bullets, homing bullets and effects are parked for reuse under their node name, while a
 * laser is destroyed. The tests move time with Frames, 0.02 s a frame by default, and read
 * velocity, layer and active state in between. The pools are reached through the managers'
 * Instance functions, so a parked node is found by asking for its name.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "BulletTestSupport.h"
#include "engine/core/Layers.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "game/combat/ClusterBullet.h"
#include "game/combat/EffectBase.h"
#include "game/combat/EffectStackManager.h"
#include "game/combat/HomingBullet.h"
#include "game/combat/LaserBullet.h"

using namespace engine;
using namespace game;
using bullettest::PlayField;

namespace {

// Measures clockwise from up, the opposite sense to a node's rotation: a rotation of -90 has its
// up along +x and a heading of 90.
float HeadingOf(const Node* node) {
    const Vec3 up = node->Up();
    return std::atan2(up.x, up.y) * Mathf::Rad2Deg;
}

void ExpectNear(Vec2 actual, Vec2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
}

class Bullets : public ::testing::Test, public PlayField {};

TEST_F(Bullets, FliesAlongItsUpDirectionAtItsSpeed) {
    BulletBase* shot = Fire("Prefab/Shot", {0, 0}, -90);
    ExpectNear(shot->m_rigidBody->Velocity(), {600, 0});
    EXPECT_EQ(shot->GetBulletType(), BulletBase::NOMAL);
    EXPECT_EQ(shot->GetPower(), 2);
    EXPECT_FLOAT_EQ(shot->GetWaitTime(), 0.2f);
}

struct EdgeCase {
    const char* name;
    Vec3 position;
    bool leaves;
    friend void PrintTo(const EdgeCase& edge, std::ostream* out) { *out << edge.name; }
};

class ScreenOut : public Bullets, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(ScreenOut, FiftyUnitsOutStaysAndFurtherLeavesAtTheNextPhysicsTick) {
    auto* shot = Spawn("Prefab/Shot", GetParam().position)->GetComponent<BulletBase>();
    shot->m_speed = 0;  // stands where it was put
    Frames(1);
    // After one frame a leaving bullet may or may not be gone, but a staying one must still be
    // there; the second frame decides.
    EXPECT_TRUE(shot->GetNode()->IsActiveSelf() || GetParam().leaves);
    Frames(1);
    EXPECT_EQ(shot->GetNode()->IsActiveSelf(), !GetParam().leaves);
    if (GetParam().leaves) {
        EXPECT_EQ(BulletStackManager::Instance()->GetBulletObject("Shot(Clone)"), shot->GetNode()) << "parked";
    }
}

// The limits are 410 to the sides and 690 up and down, and those values themselves still count as
// inside. NaN makes every less-than and greater-than comparison false, so a plain "beyond the
// limit" test would keep that bullet for good.
INSTANTIATE_TEST_SUITE_P(Edges, ScreenOut,
                         ::testing::Values(EdgeCase{"RightAt50", {410, 0}, false},
                                           EdgeCase{"RightPast50", {410.5f, 0}, true},
                                           EdgeCase{"LeftAt50", {-410, 0}, false},
                                           EdgeCase{"LeftPast50", {-410.5f, 0}, true},
                                           EdgeCase{"TopAt50", {0, 690}, false},
                                           EdgeCase{"TopPast50", {0, 690.5f}, true},
                                           EdgeCase{"BottomAt50", {0, -690}, false},
                                           EdgeCase{"BottomPast50", {0, -690.5f}, true},
                                           EdgeCase{"NotANumber", {std::nanf(""), 0}, true}),
                         [](const ::testing::TestParamInfo<EdgeCase>& edge) { return std::string(edge.param.name); });

TEST_F(Bullets, PauseHaltsAndResumeFliesAlongTheCurrentUpDirection) {
    BulletBase* shot = Fire("Prefab/Shot");
    pause->m_isPouse = true;
    Frames(1);
    EXPECT_TRUE(shot->m_stop);
    ExpectNear(shot->m_rigidBody->Velocity(), {0, 0});
    const Vec3 halted = shot->GetNode()->Position();
    Frames(3);
    EXPECT_EQ(shot->GetNode()->Position(), halted);

    shot->GetNode()->SetRotation(90);  // turned while halted: now flies left
    pause->m_isPouse = false;
    Frames(1);
    EXPECT_FALSE(shot->m_stop);
    // The velocity is worked out again from the current up direction, not restored from before the
    // pause; a rotation of 90 turns up to -x.
    ExpectNear(shot->m_rigidBody->Velocity(), {-600, 0});
}

TEST_F(Bullets, AHitShowsTheEffectAtTheOffsetPointAndParksTheBulletAtOnce) {
    BulletBase* shot = Fire("Prefab/Shot", {100, 50}, -90);  // up is +x, right is -y
    // Read before the hit, because the effect is placed relative to where the bullet was at that
    // moment.
    const Vec3 at = shot->GetNode()->Position();
    shot->Hit();
    EXPECT_FALSE(shot->GetNode()->IsActiveSelf());
    Node* spark = bullets->Find("Spark(Clone)");
    ASSERT_NE(spark, nullptr);
    // The offset is 10 along the bullet's up and 4 along its right, which for this heading are +x
    // and -y.
    EXPECT_NEAR(spark->Position().x, at.x + 10, 1e-3f);
    EXPECT_NEAR(spark->Position().y, at.y - 4, 1e-3f);
}

TEST_F(Bullets, TouchingABlockWithoutItsOwnHandlerConsumesTheBullet) {
    Node* block = Node::Create("Rock");
    block->SetTag("Block");
    block->SetLayer(Layers::NameToLayer("Enemy"));
    block->AddComponent<BoxCollider>()->SetSize({100, 100});
    // The block reaches from y = -50 to 50, and at 600 units a second the bullet covers 12 a
    // frame, so three frames are enough to touch it.
    BulletBase* shot = Fire("Prefab/Shot", {0, -60});
    Frames(3);
    EXPECT_FALSE(shot->GetNode()->IsActiveSelf());
    EXPECT_NE(bullets->Find("Spark(Clone)"), nullptr);
}

TEST_F(Bullets, ParkingTheSameBulletTwiceKeepsItOnce) {
    BulletBase* shot = Fire("Prefab/Shot");
    shot->BulletDelete();
    shot->BulletDelete();
    EXPECT_EQ(BulletStackManager::Instance()->GetBulletObject("Shot(Clone)"), shot->GetNode());
    EXPECT_EQ(BulletStackManager::Instance()->GetBulletObject("Shot(Clone)"), nullptr);
}

TEST_F(Bullets, AConsumedLaserHidesFadesWithoutHaltingAndIsDestroyed) {
    LaserBullet* laser = Fire<LaserBullet>("Prefab/Laser");
    EXPECT_EQ(laser->GetBulletType(), BulletBase::LASER);
    Frames(5);
    Ref<Node> node = laser->GetNode();
    laser->Hit();
    EXPECT_TRUE(laser->m_delete);
    // The node is only hidden at this point: it lives on and keeps flying until the trail's
    // particles are gone.
    EXPECT_EQ(node->Layer(), Layers::NameToLayer("Hide"));
    EXPECT_FALSE(laser->m_particleSystem->IsEmitting());

    pause->m_isPouse = true;
    Frames(1);
    EXPECT_FALSE(laser->m_stop) << "a fading laser is not halted";
    ExpectNear(laser->m_rigidBody->Velocity(), {0, 400});
    pause->m_isPouse = false;
    Frames(30);  // the trail's last particles live 0.3 s
    EXPECT_FALSE(node);
    EXPECT_EQ(BulletStackManager::Instance()->GetBulletObject("Laser(Clone)"), nullptr) << "never pooled";
}

TEST_F(Bullets, ALaserWithoutATrailIsDestroyedAtOnce) {
    LaserBullet* laser = Fire<LaserBullet>("Prefab/Laser");
    Destroy(laser->m_particleObject.Get());
    Frames(1);
    Ref<Node> node = laser->GetNode();
    laser->m_particleSystem = nullptr;
    // No frame follows this call, so the node has to be gone when it returns.
    laser->BulletDelete();
    EXPECT_FALSE(node);
}

TEST_F(Bullets, AHomingBulletWithoutTargetTurnsBackToUpByAtMostItsRate) {
    HomingBullet* homing = Fire<HomingBullet>("Prefab/Homing");
    homing->SetHoming(90, nullptr);
    EXPECT_NEAR(HeadingOf(homing->GetNode()), 90, 1e-3f);
    Frames(1);
    // 90 degrees a second is 1.8 a frame, so the first frame ends at 88.2 and fifty frames, one
    // second, reach 0. The five after that check that the bullet does not swing past up.
    EXPECT_NEAR(HeadingOf(homing->GetNode()), 90 - 90 * 0.02f, 1e-2f);
    Frames(49);
    EXPECT_NEAR(HeadingOf(homing->GetNode()), 0, 0.05f) << "90 degrees at 90 a second";
    Frames(5);
    EXPECT_NEAR(HeadingOf(homing->GetNode()), 0, 1e-3f) << "and stays straight up";
    const Vec2 velocity = homing->m_rigidBody->Velocity();
    EXPECT_NEAR(velocity.y, 200, 1e-2f);
}

TEST_F(Bullets, AHomingBulletTurnsAtMostItsStepTowardItsTarget) {
    Node* target = Node::Create("Target");
    // The target lies about 71.6 degrees clockwise from up, and ten frames turn the bullet 18
    // degrees at most. It therefore cannot finish its turn within the loop, and the heading must
    // grow in every frame.
    target->SetPosition({300, 100});
    HomingBullet* homing = Fire<HomingBullet>("Prefab/Homing");
    homing->SetHoming(0, target);
    float last = HeadingOf(homing->GetNode());
    for (int i = 0; i < 10; ++i) {
        Frames(1);
        const float heading = HeadingOf(homing->GetNode());
        EXPECT_GT(heading, last) << "turns clockwise toward a target on its right";
        EXPECT_LE(heading - last, 90 * 0.02f + 1e-3f);
        last = heading;
    }
    EXPECT_EQ(homing->m_targetObject.Get(), target);
}

TEST_F(Bullets, AHomingBulletDropsATargetMoreThanNinetyDegreesOff) {
    Node* target = Node::Create("Target");
    target->SetPosition({0, 300});
    HomingBullet* homing = Fire<HomingBullet>("Prefab/Homing");
    homing->SetHoming(0, target);
    Frames(1);
    target->SetPosition({0, -300});  // now behind it
    const float heading = HeadingOf(homing->GetNode());
    Frames(1);
    EXPECT_EQ(homing->m_targetObject.Get(), nullptr) << "no enemy to pick instead";
    EXPECT_NEAR(HeadingOf(homing->GetNode()), heading, 1e-3f) << "no turn in the tick that drops it";
    // A bullet that had a target keeps its heading after losing it, unlike one fired without a
    // target, which turns back to up.
    Frames(10);
    EXPECT_NEAR(HeadingOf(homing->GetNode()), heading, 1e-3f) << "a bullet that lost its target flies on";
}

TEST_F(Bullets, AHitHomingBulletFadesOutThenReturnsToThePool) {
    HomingBullet* homing = Fire<HomingBullet>("Prefab/Homing");
    Frames(3);
    homing->Hit();
    const int hide = Layers::NameToLayer("Hide");
    EXPECT_TRUE(homing->m_delete);
    EXPECT_EQ(homing->GetNode()->Layer(), hide);
    EXPECT_EQ(homing->m_bodyObject->Layer(), hide);
    // Unlike the laser, a hit homing bullet stops at once while it fades, and after the fade it is
    // parked rather than destroyed.
    ExpectNear(homing->m_rigidBody->Velocity(), {0, 0});
    Frames(25);
    EXPECT_FALSE(homing->GetNode()->IsActiveSelf());
    EXPECT_EQ(BulletStackManager::Instance()->GetBulletObject("Homing(Clone)"), homing->GetNode());
}

TEST_F(Bullets, AReusedHomingBulletForgetsItsTargetAndGetsItsBodyLayerBack) {
    Node* target = Node::Create("Target");
    target->SetPosition({0, 300});
    HomingBullet* homing = Fire<HomingBullet>("Prefab/Homing");
    const int bodyLayer = homing->m_bodyObject->Layer();
    homing->SetHoming(0, target);
    homing->BulletDelete();  // the player's ship parks enemy bullets without hiding them
    Node* again = BulletStackManager::Instance()->GetBulletObject("Homing(Clone)");
    ASSERT_EQ(again, homing->GetNode());
    // PopInit comes after the bullet is taken from the pool and before SetHoming gives it a new
    // heading and target. The body was not moved to the Hide layer on this path, and PopInit must
    // leave it on its own layer all the same.
    homing->PopInit();
    homing->SetHoming(0, nullptr);
    EXPECT_EQ(homing->m_targetObject.Get(), nullptr);
    EXPECT_EQ(homing->m_bodyObject->Layer(), bodyLayer);
    EXPECT_FALSE(homing->m_delete);
    EXPECT_TRUE(homing->m_particleSystem->IsPlaying());
}

TEST_F(Bullets, AClusterBurstsAfterItsBreakTimeOfUnpausedFlight) {
    ClusterBullet* cluster = Fire<ClusterBullet>("Prefab/Cluster");
    EXPECT_EQ(cluster->GetBulletType(), BulletBase::CLUSTER);
    Frames(10);
    pause->m_isPouse = true;
    // Fifty paused frames are a full second, longer than the break time, so a timer that kept
    // running would burst the cluster here.
    Frames(50);
    EXPECT_EQ(LiveBullets("SlowShot(Clone)"), 0) << "the timer stands still while paused";
    pause->m_isPouse = false;
    Frames(13);  // with the frame it was fired in, 0.48 s of flight
    EXPECT_EQ(LiveBullets("SlowShot(Clone)"), 0);
    // That makes 26 frames or 0.52 s of flight, so the break time has to fall between 0.48 and
    // 0.52 s.
    Frames(2);
    EXPECT_EQ(LiveBullets("SlowShot(Clone)"), 3);
    EXPECT_FALSE(cluster->GetNode()->IsActiveSelf());
}

TEST_F(Bullets, AClusterWithoutItsGeneratorOnlyRemovesItself) {
    ClusterBullet* cluster = Fire<ClusterBullet>("Prefab/Cluster");
    // With no generator there are no fragments to fire, but the cluster must still end its own
    // flight.
    cluster->m_bulletGeneratorBullet = nullptr;
    Frames(30);
    EXPECT_FALSE(cluster->GetNode()->IsActiveSelf());
    EXPECT_EQ(LiveBullets("SlowShot(Clone)"), 0);
}

TEST_F(Bullets, AnEffectReturnsToItsPoolWhenItsParticlesAreDoneAndRestartsOnReuse) {
    const auto spark = Template("Prefab/Spark");
    EffectManager::Instance()->CreateEffect(*spark, {10, 20});
    Frames(1);
    Node* effect = bullets->Find("Spark(Clone)");
    ASSERT_NE(effect, nullptr);
    // The spark's duration and particle lifetime are 0.2 s each, so it is done after 0.4 s; 25
    // frames are 0.5 s.
    Frames(25);
    EXPECT_FALSE(effect->IsActiveSelf());
    EffectManager::Instance()->CreateEffect(*spark, {-5, 7});
    EXPECT_TRUE(effect->IsActiveSelf()) << "the parked node is reused";
    EXPECT_EQ(effect->Position(), (Vec3{-5, 7}));
    EXPECT_TRUE(effect->GetComponentInChildren<ParticleSystem>()->IsPlaying());
}

TEST_F(Bullets, AnEffectWithoutParticlesReturnsToItsPoolAtOnce) {
    // The "(Clone)" name is given by hand because the pool files the effect under its node name,
    // and the lookup below asks for the same one.
    Node* effect = Node::Create("Bare(Clone)", bullets);
    effect->AddComponent<EffectBase>();
    Frames(1);
    EXPECT_FALSE(effect->IsActiveSelf());
    EXPECT_EQ(EffectStackManager::Instance()->GetEffectObject("Bare(Clone)"), effect);
}

TEST_F(Bullets, AnEffectWhoseParticleObjectIsDestroyedReturnsToItsPool) {
    const auto spark = Template("Prefab/Spark");
    EffectManager::Instance()->CreateEffect(*spark, {});
    Frames(1);
    Node* effect = bullets->Find("Spark(Clone)");
    ASSERT_NE(effect, nullptr);
    Node* particles = effect->GetComponentInChildren<ParticleSystem>()->GetNode();
    // The particles must sit on a child node; otherwise Destroy would remove the effect itself and
    // nothing would be left to park.
    ASSERT_NE(particles, effect);
    Destroy(particles);
    Frames(1);
    EXPECT_FALSE(effect->IsActiveSelf());
    EXPECT_EQ(EffectStackManager::Instance()->GetEffectObject("Spark(Clone)"), effect);
}

TEST_F(Bullets, ALoopingEffectIsFinishedAfterItsLongestLife) {
    const auto spark = Template("Prefab/Spark");
    EffectManager::Instance()->CreateEffect(*spark, {});
    Frames(1);
    Node* effect = bullets->Find("Spark(Clone)");
    auto* system = effect->GetComponentInChildren<ParticleSystem>();
    system->m_looping = true;
    // With the first frame this is 61 frames or 1.22 s, short of the 1.4 s limit; the next 20
    // bring it to 1.62 s. A looping system does not end by itself, so only the limit can finish
    // it.
    Frames(60);
    EXPECT_TRUE(effect->IsActiveSelf());
    Frames(20);  // duration 0.2 + lifetime 0.2 + one second of grace
    EXPECT_FALSE(effect->IsActiveSelf());
}

}  // namespace
