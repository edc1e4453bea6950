// The ship against bullets and enemies, and its auto-fire.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/World.h"
#include "engine/physics/CircleCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/platform/LogCapture.h"
#include "game/combat/BulletBase.h"
#include "game/combat/BulletGenerator.h"
#include "game/combat/CharaControl.h"
#include "game/combat/EnemyBase.h"
#include "game/combat/EnemyPartsBase.h"
#include "game/frame/GameDefine.h"
#include "game/frame/GlobalScript.h"

using namespace engine;
using namespace game;

namespace {

constexpr float FRAME = 0.02f;

struct CharaHits : testing::Test {
    // Declared before the world, so it is already capturing when the world starts up and is
    // destroyed after it.
    LogCapture log;  // the bare gun has no shot table
    World world;
    GlobalScript* global = Node::Create("GlobalObject")->AddComponent<GlobalScript>();
    Node* node = Node::Create("Chara");
    Animator* animator = node->AddComponent<Animator>();
    BulletGenerator* gun = nullptr;
    CharaControl* chara = nullptr;

    void SetUp() override {
        animator->SetController(AnimatorController::Parse(nlohmann::json::parse(R"({
            "parameters": [ { "name": "hp", "type": "int" }, { "name": "hit", "type": "trigger" } ],
            "defaultState": "Idle", "states": [ { "name": "Idle" } ] })"), "chara.controller.json"));
        node->SetTag(GameDefine::TAG_CHARA);
        node->AddComponent<RigidBody>();
        node->AddComponent<CircleCollider>()->SetRadius(10);
        gun = Node::Create("Gun", node)->AddComponent<BulletGenerator>();
        chara = node->AddComponent<CharaControl>();
        chara->m_hpMax = 3;
        // Linked before the first step, so the ship has its gun from its first run on.
        chara->m_bulletGenerator = gun;
        world.Step(FRAME);
    }
    BulletBase* Bullet(int power) {
        // Neither the bullet nor the ship is given a position, so both sit at the origin and touch
        // in the next step.
        Node* bullet = Node::Create("EnemyShot");
        bullet->SetTag(GameDefine::TAG_BULLET);
        bullet->AddComponent<RigidBody>();
        bullet->AddComponent<CircleCollider>()->SetRadius(4);
        BulletBase* base = bullet->AddComponent<BulletBase>();
        base->m_power = power;
        return base;
    }
};

// GameStart does not override m_shotStop: a stopped gun stays silent, and a later GameStart works
// once the flag is cleared. Dead switches auto-fire off again.
TEST_F(CharaHits, GameStartSwitchesAutoFireOnUnlessTheGunIsStopped) {
    EXPECT_FALSE(gun->m_autoShot);
    gun->m_shotStop = true;
    chara->GameStart();
    EXPECT_FALSE(gun->m_autoShot);
    gun->m_shotStop = false;
    chara->GameStart();
    EXPECT_TRUE(gun->m_autoShot);
    chara->Dead();
    EXPECT_FALSE(gun->m_autoShot);
}

// The loss is the bullet's m_power, 3 - 2 = 1, not a fixed one as with a block. The bullet is
// deactivated, and its node can still be asked about that after the step.
TEST_F(CharaHits, ABulletCostsItsPowerAndIsTakenOutOfPlay) {
    BulletBase* bullet = Bullet(2);
    world.Step(FRAME);
    EXPECT_EQ(chara->m_hp, 1);
    EXPECT_EQ(animator->GetInteger("hp"), 1);
    EXPECT_TRUE(chara->m_isHit);
    EXPECT_FALSE(bullet->GetNode()->IsActiveInHierarchy());
}

// The result is not clamped: 3 - 5 leaves -2, and the animator receives the same -2. Anything at
// or below zero counts as down, so no invulnerability starts and auto-fire ends.
TEST_F(CharaHits, ABulletStrongerThanWhatIsLeftDrivesTheHitPointsBelowZeroAndStopsTheGun) {
    chara->GameStart();
    Bullet(5);
    world.Step(FRAME);
    EXPECT_EQ(chara->m_hp, -2);
    EXPECT_EQ(animator->GetInteger("hp"), -2);
    EXPECT_LT(chara->GetHpRate(), 0);
    EXPECT_FALSE(chara->m_isHit);
    EXPECT_FALSE(chara->IsActive());
    EXPECT_FALSE(gun->m_autoShot);
}

// Two steps, so that neither the first touch nor the lasting overlap uses the bullet up.
TEST_F(CharaHits, ABulletTouchingTheInvulnerableShipFliesOn) {
    chara->m_isHit = true;
    BulletBase* bullet = Bullet(1);
    world.Step(FRAME);
    world.Step(FRAME);
    EXPECT_EQ(chara->m_hp, 3);
    EXPECT_TRUE(bullet->GetNode()->IsActiveInHierarchy());
}

TEST_F(CharaHits, AnEnemyBodyCostsOneAndLeavesTheGunAlone) {
    chara->GameStart();
    // One hit point is left, so the contact brings the ship to exactly 0. Auto-fire still stays
    // on, unlike after the fatal bullet above.
    chara->m_hp = 1;
    Node* enemy = Node::Create("Enemy");
    enemy->SetTag(GameDefine::TAG_ENEMY);
    enemy->AddComponent<RigidBody>();
    enemy->AddComponent<CircleCollider>()->SetRadius(10);
    auto* body = enemy->AddComponent<EnemyBase>();
    body->m_hp = 5;
    world.Step(FRAME);  // an enemy waits inert until the stage driver pops it
    // Pop makes the enemy take part in the simulation, so only the second step can bring the
    // contact: 1 - 1 for the ship, 5 - 1 for the enemy.
    body->Pop(0);
    world.Step(FRAME);
    EXPECT_EQ(chara->m_hp, 0);
    EXPECT_EQ(body->m_hp, 4) << "and the enemy takes one";
    EXPECT_TRUE(gun->m_autoShot) << "a body contact does not change auto-fire";
}

}  // namespace
