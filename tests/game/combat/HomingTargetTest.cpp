/*
 * Checks which node a homing shot is given. Most tests place enemies and parts under enemyField,
 * ask BulletGenerator::GetHomingTarget directly from a muzzle node and compare the node it
 * returns. The last test fires a real HomingBullet and takes its target away in flight. Every
 * position is a world position, and the muzzle faces straight up unless a test turns it.
 */
#include <gtest/gtest.h>

#include <string>

#include "BulletTestSupport.h"
#include "game/combat/BulletGenerator.h"
#include "game/combat/CharaControl.h"
#include "game/combat/EnemyBase.h"
#include "game/combat/EnemyBlock.h"
#include "game/combat/EnemyPartsBase.h"
#include "game/combat/HomingBullet.h"

using namespace engine;
using namespace game;
using bullettest::PlayField;

namespace {

class HomingTargets : public ::testing::Test, public PlayField {
protected:
    HomingTargets() {
        origin = Node::Create("Muzzle");
        origin->SetPosition({0, -400});
    }
    // An enemy on the field at a world position; parts are children at world spots.
    EnemyBase* Enemy(Vec3 position, const std::string& name = "Enemy") {
        Node* node = Node::Create(name, enemyField);
        node->SetTag("Enemy");
        node->SetPosition(position);
        return node->AddComponent<EnemyBase>();
    }
    // A part has to be in its enemy's m_enemyPartsList as well as under its node, so both links
    // are made by hand here.
    EnemyPartsBase* Part(EnemyBase* enemy, Vec3 position) {
        Node* node = Node::Create("Part", enemy->GetNode());
        node->SetTag("EnemyParts");
        node->SetPosition(position);
        auto* part = node->AddComponent<EnemyPartsBase>();
        enemy->m_enemyPartsList.emplace_back(part);
        return part;
    }
    Node* Target(float angle = 0, Vec3 offset = {}) {
        return BulletGenerator::GetHomingTarget(BulletGenerator::CHARA, *origin, offset, angle);
    }

    Node* origin = nullptr;
};

TEST_F(HomingTargets, NoEnemyMeansNoTarget) {
    EXPECT_EQ(Target(), nullptr);
    Enemy({0, 0})->m_isDead = true;
    EXPECT_EQ(Target(), nullptr) << "dead enemies are skipped";
}

// From the muzzle at (0, -400), First and Mirror are both about 412 units away and Far is 600.
// Behind is only 100 units away but lies below an upward muzzle, so distance alone does not
// decide.
TEST_F(HomingTargets, TheNearestEnemyAheadWinsAndTiesKeepTheEarlier) {
    EnemyBase* far = Enemy({0, 200}, "Far");
    EnemyBase* first = Enemy({100, 0}, "First");
    Enemy({-100, 0}, "Mirror");  // just as near as First
    Enemy({0, -500}, "Behind");
    EXPECT_EQ(Target(), first->GetNode());
    first->GetNode()->SetActive(false);
    EXPECT_EQ(Target()->Name(), "Mirror");
    EXPECT_NE(far, nullptr);
}

TEST_F(HomingTargets, EnemiesWellOffTheFieldAreSkippedPartsIncluded) {
    EnemyBase* off = Enemy({0, 800});  // more than 50 units above the field
    Part(off, {0, 600});
    EXPECT_EQ(Target(), nullptr);
}

// The enemy is 180 degrees off the aim and the part is dead ahead, 50 units away, so each is
// judged by its own position. Once the part is dead, the enemy behind does not stand in for it.
TEST_F(HomingTargets, APartInsideTheWindowCountsWhileItsEnemyIsOutside) {
    origin->SetRotation(-90);  // facing right
    EnemyBase* enemy = Enemy({-200, -400});  // behind the muzzle
    EnemyPartsBase* part = Part(enemy, {50, -400});
    EXPECT_EQ(Target(), part->GetNode());
    part->m_isDead = true;
    EXPECT_EQ(Target(), nullptr);
}

TEST_F(HomingTargets, TheAngleWidensTheWindowSymmetrically) {
    Enemy({-300, -420});  // about 94 degrees off straight up
    EXPECT_EQ(Target(0), nullptr);
    EXPECT_NE(Target(30), nullptr);
}

// Each node meets half of the condition: the block has an EnemyBase-derived component but another
// tag, the decor has the tag but no component.
TEST_F(HomingTargets, BlocksAndUntaggedNodesAreNeverChosen) {
    Node* block = Node::Create("Block", enemyField);
    block->SetTag("Block");
    block->AddComponent<EnemyBlock>();
    Node::Create("Decor", enemyField)->SetTag("Enemy");  // tagged, no EnemyBase
    EXPECT_EQ(Target(), nullptr);
}

// The ship is 5400 units from the muzzle and far above the field, so the limits put on enemies do
// not apply to this shooter.
TEST_F(HomingTargets, EnemyShotsAlwaysTargetThePlayer) {
    Node* ship = Node::Create("Chara");
    ship->SetPosition({0, 5000});
    main->m_chara = ship->AddComponent<CharaControl>();
    EXPECT_EQ(BulletGenerator::GetHomingTarget(BulletGenerator::ENEMY, *origin, {}, 0), ship);
}

TEST_F(HomingTargets, ALostTargetIsReplacedOnlyDuringTheFirstTwoSeconds) {
    EnemyBase* ahead = Enemy({0, 0});
    EnemyBase* other = Enemy({30, 100}, "Other");
    Frames(1);
    HomingBullet* homing = Fire<HomingBullet>("Prefab/Homing", {0, -400});
    homing->SetShotChara(BulletGenerator::CHARA);
    homing->SetHoming(0, ahead->GetNode());
    Frames(1);
    ahead->GetNode()->SetActive(false);
    Frames(1);
    EXPECT_EQ(homing->m_targetObject.Get(), other->GetNode()) << "re-acquired at once";

    // The clock is set past the limit by hand rather than by running the frames. An enemy ahead is
    // made active again, so a null target can only come from the time limit.
    homing->m_time = HomingBullet::RETARGET_TIME + 0.1f;
    other->GetNode()->SetActive(false);
    ahead->GetNode()->SetActive(true);
    Frames(1);
    EXPECT_EQ(homing->m_targetObject.Get(), nullptr) << "too late to pick another";
}

}  // namespace
