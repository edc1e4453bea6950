/*
 * Checks how bullet generators turn their level tables into shots: when the timers fire, which
 * level is in use, and where a shot starts and points. A typical test builds a generator with
 * Make, runs a first frame so that it prepares its level, then either switches auto-fire on and
 * counts live clones or calls Shot or DeadShot directly. The level in use, m_bulletLevel, and the
 * level last prepared, m_oldBulletLevel, are kept apart and agree again after an update. The run
 * state and the parent of the bullets come from PlayField.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "BulletTestSupport.h"
#include "engine/platform/LogCapture.h"
#include "game/combat/BulletGeneratorBullet.h"
#include "game/combat/BulletGeneratorEnemy.h"
#include "game/combat/BulletGeneratorLevelInfo.h"
#include "game/combat/BulletStatusSelf.h"
#include "game/combat/CharaControl.h"
#include "game/combat/HomingBullet.h"

using namespace engine;
using namespace game;
using bullettest::PlayField;

namespace {

BulletGeneratorInfo Entry(const std::string& path, float angle = 0,
                          BulletGeneratorInfo::ANGLE_TYPE type = BulletGeneratorInfo::GLOBAL, Vec3 offset = {}) {
    BulletGeneratorInfo info;
    info.m_bulletTemplate = PlayField::Template(path);
    info.m_angle = angle;
    info.m_angleType = type;
    info.m_offset = offset;
    return info;
}

BulletGeneratorLevelInfo Level(int exp, BulletGeneratorLevelInfo::Entries entries) {
    BulletGeneratorLevelInfo level;
    level.m_exp = exp;
    level.m_bulletGeneratorInfo = std::move(entries);
    return level;
}

// Folds the rotation into the half turn either side of zero, so 225 degrees reads as -135.
float RotationOf(const Node* node) { return Mathf::DeltaAngle(0, node->Rotation()); }

class Generators : public ::testing::Test, public PlayField {
protected:
    // A generator of the given class on a new node at `position`, its own origin.
    template <class G = BulletGenerator>
    G* Make(BulletGenerator::LevelTable levels, Vec3 position = {0, -300}, int startLevel = 0) {
        // The fields are filled in before the first frame, which is when the generator prepares
        // its starting level. A test can still change them until it calls Frames.
        Node* owner = Node::Create("Owner");
        owner->SetPosition(position);
        G* generator = owner->AddComponent<G>();
        generator->m_chara = owner;
        generator->m_bulletGeneratorLevelInfo = std::move(levels);
        generator->m_bulletLevel = startLevel;
        return generator;
    }
    // Only active nodes count, so a bullet parked in the pool drops out of the list. Names carry
    // the "(Clone)" suffix of instantiated nodes.
    std::vector<Node*> Live(const std::string& name) const {
        std::vector<Node*> out;
        for (Node* child : bullets->Children())
            if (child->Name() == name && child->IsActiveSelf()) out.push_back(child);
        return out;
    }
    // Auto-fire on at the first frame; frames of 0.25 s, so the first wait is four
    // whole frames.
    void AutoFire(BulletGenerator* generator) {
        Frames(1);
        generator->StartAutoShot();
    }
    // A quarter is exact in binary, so four frames add up to exactly 1 and the end of the first
    // wait does not hang on rounding.
    static constexpr float QUARTER = 0.25f;
};

TEST_F(Generators, EveryLevelZeroEntryFiresInTheFirstFrameAfterOneSecondOfAutoFire) {
    auto* generator = Make({Level(0, {Entry("Prefab/Shot", -10), Entry("Prefab/SlowShot", 10)})});
    AutoFire(generator);
    Frames(4, QUARTER);
    EXPECT_TRUE(Live("Shot(Clone)").empty());
    EXPECT_FLOAT_EQ(generator->m_firstWaitTime, 0);
    Frames(1, QUARTER);
    EXPECT_EQ(Live("Shot(Clone)").size(), 1u);
    EXPECT_EQ(Live("SlowShot(Clone)").size(), 1u);
}

TEST_F(Generators, AnEntryFiresAtMostOncePerFrameAndCatchesUp) {
    auto* generator = Make({Level(0, {Entry("Prefab/Shot")})});
    AutoFire(generator);
    Frames(4, QUARTER);
    int fired = 0;
    for (int i = 0; i < 3; ++i) {  // 0.25 s frames hold more than one 0.2 s interval
        const auto before = Live("Shot(Clone)").size();
        Frames(1, QUARTER);
        fired += static_cast<int>(Live("Shot(Clone)").size() - before);
        EXPECT_EQ(Live("Shot(Clone)").size(), before + 1);
    }
    EXPECT_EQ(fired, 3);
    // Each frame is 0.05 s longer than the interval and yields only one shot, so the timer drops
    // further below zero. The debt is kept, not cleared.
    EXPECT_LT(generator->m_bulletGeneratorLevelInfo[0].m_bulletGeneratorInfo[0].m_waitTime, 0) << "behind";
}

TEST_F(Generators, AnEntryFiresEveryIntervalInShortFrames) {
    auto* generator = Make({Level(0, {Entry("Prefab/Shot")})});
    AutoFire(generator);
    Frames(4, QUARTER);
    Frames(50);  // one second of firing in 0.02 s frames
    const auto count = Live("Shot(Clone)").size();
    // One shot at once and then one every 0.2 s makes five or six in a second, depending on how
    // float rounding places the last one.
    EXPECT_GE(count, 5u);
    EXPECT_LE(count, 6u);
}

TEST_F(Generators, ExperienceClimbsOverSeveralLevelsButStopsAtTheFirstThresholdNotReached) {
    auto* generator = Make({Level(0, {Entry("Prefab/Shot")}), Level(10, {Entry("Prefab/Shot")}),
                            Level(20, {Entry("Prefab/SlowShot")}), Level(100, {Entry("Prefab/Shot")}),
                            Level(5, {Entry("Prefab/Shot")})});
    generator->m_bulletStatus = generator->GetNode()->AddComponent<BulletStatusSelf>();
    AutoFire(generator);
    Frames(4, QUARTER);
    // 25 passes 10 and 20 in one update and stops at 100. The last level asks for only 5 but is
    // not reached, because the climb does not look past a failed threshold.
    global->m_exp = 25;
    Frames(1, QUARTER);
    EXPECT_EQ(generator->m_bulletLevel, 2);
    EXPECT_EQ(generator->m_oldBulletLevel, 2);
    EXPECT_EQ(Live("SlowShot(Clone)").size(), 1u) << "the new level fires at once";
    global->m_exp = 0;
    Frames(1, QUARTER);
    EXPECT_EQ(generator->m_bulletLevel, 2) << "never down";
}

TEST_F(Generators, WithoutAnExperienceSourceThePlayerStaysAtItsLevel) {
    auto* generator = Make({Level(0, {Entry("Prefab/Shot")}), Level(0, {Entry("Prefab/Shot")})});
    global->m_exp = 1000;
    // Without a status the experience counts as 0, whatever the run state holds: 0 passes the
    // threshold 0 of level 1, but not the threshold 1 added below.
    generator->m_bulletStatus = nullptr;
    generator->LevelUpdate();
    EXPECT_EQ(generator->m_bulletLevel, 1) << "experience 0 passes a threshold of 0";
    generator->m_bulletGeneratorLevelInfo.push_back(Level(1, {Entry("Prefab/Shot")}));
    generator->LevelUpdate();
    EXPECT_EQ(generator->m_bulletLevel, 1);
}

TEST_F(Generators, ANewlyPreparedLevelStartsEachTimerAtTheFiringTimeModuloItsInterval) {
    auto* generator = Make<BulletGeneratorEnemy>({Level(0, {Entry("Prefab/Shot")}),
                                                  Level(0, {Entry("Prefab/Shot"), Entry("Prefab/SlowShot")})});
    Frames(1);
    // 2.3 s holds eleven intervals of 0.2 s, 2.2 s in all, and leaves 0.1 on the first timer.
    // SlowShot has a longer interval and keeps 0.3.
    generator->m_bulletTime = 2.3f;
    generator->ChangeBulletLevel(1);
    const auto& entries = generator->m_bulletGeneratorLevelInfo[1].m_bulletGeneratorInfo;
    EXPECT_NEAR(entries[0].m_waitTime, 0.1f, 1e-4f);
    EXPECT_NEAR(entries[1].m_waitTime, 0.3f, 1e-4f);
    EXPECT_EQ(entries[1].m_shotChara, BulletGenerator::ENEMY);
    EXPECT_EQ(generator->m_oldBulletLevel, 1);

    generator->m_bulletTime = 0.5f;
    generator->m_bulletLevel = 0;  // changed from outside: prepared by the next update
    // An enemy generator does not climb by experience: level 1 has a threshold of 0, which would
    // be passed, yet level 0 stays. The differing m_oldBulletLevel makes the update prepare it,
    // with 0.5 modulo 0.2 = 0.1 on its timer.
    generator->LevelUpdate();
    EXPECT_EQ(generator->m_oldBulletLevel, 0);
    EXPECT_NEAR(generator->m_bulletGeneratorLevelInfo[0].m_bulletGeneratorInfo[0].m_waitTime, 0.1f, 1e-4f);
}

TEST_F(Generators, TargetAimsEnemyShotsAtThePlayerAndPlayerShotsAtTheirAngle) {
    Node* ship = Node::Create("Chara");
    ship->SetPosition({300, -300});
    // Enemy shots find the ship through main->m_chara, so it has to be set before they fire.
    main->m_chara = ship->AddComponent<CharaControl>();
    auto* enemy = Make<BulletGeneratorEnemy>({Level(0, {Entry("Prefab/SlowShot", 33, BulletGeneratorInfo::TARGET)})},
                                             {0, 0});
    auto* player = Make({Level(0, {Entry("Prefab/Shot", 33, BulletGeneratorInfo::TARGET)})}, {0, 0});
    Frames(1);
    enemy->m_isDeadShot = true;
    enemy->DeadShot();
    player->Shot();
    ASSERT_EQ(Live("SlowShot(Clone)").size(), 1u);
    ASSERT_EQ(Live("Shot(Clone)").size(), 1u);
    // From (0, 0) to (300, -300) is 135 degrees clockwise from up, and rotations count
    // counterclockwise, hence -135. The entry's 33 is dropped for the enemy's aimed shot and used
    // as it stands for the player's.
    EXPECT_NEAR(RotationOf(Live("SlowShot(Clone)")[0]), -135, 1e-3f) << "down and to the right, at the ship";
    EXPECT_NEAR(RotationOf(Live("Shot(Clone)")[0]), 33, 1e-3f);
}

TEST_F(Generators, LocalAnglesFollowTheOriginAndOffsetsTurnWithIt) {
    auto* generator = Make({Level(0, {Entry("Prefab/Shot", 10, BulletGeneratorInfo::LOCAL, {20, 5})})}, {0, 0});
    generator->GetNode()->SetRotation(90);  // up is -x, right is +y
    Frames(1);
    generator->Shot();
    ASSERT_EQ(Live("Shot(Clone)").size(), 1u);
    Node* shot = Live("Shot(Clone)")[0];
    // The heading is the owner's 90 plus the entry's 10, and the same quarter turn carries the
    // offset (20, 5) to (-5, 20).
    EXPECT_NEAR(RotationOf(shot), 100, 1e-3f);
    EXPECT_NEAR(shot->Position().x, -5, 1e-3f);
    EXPECT_NEAR(shot->Position().y, 20, 1e-3f);
}

TEST_F(Generators, ALaserIgnoresItsAngleTypeAndEveryShotIsANewNode) {
    auto* generator = Make<BulletGeneratorEnemy>({Level(0, {Entry("Prefab/Laser", 15, BulletGeneratorInfo::LOCAL)})},
                                                 {0, 0});
    // If LOCAL were obeyed the shot would point at 40 + 15 = 55; the expected 15 shows that the
    // owner's rotation is left out.
    generator->GetNode()->SetRotation(40);
    Frames(1);
    generator->m_isDeadShot = true;
    generator->DeadShot();
    ASSERT_EQ(Live("Laser(Clone)").size(), 1u);
    Ref<Node> first = Live("Laser(Clone)")[0];
    EXPECT_NEAR(RotationOf(first.Get()), 15, 1e-3f);
    first->GetComponent<BulletBase>()->Hit();
    Frames(30);
    EXPECT_FALSE(first) << "destroyed once its trail faded";
    generator->DeadShot();
    EXPECT_EQ(Live("Laser(Clone)").size(), 1u) << "a new node";
}

TEST_F(Generators, AHomingShotWithNoEnemyAroundFliesWithoutATarget) {
    auto* generator = Make({Level(0, {Entry("Prefab/Homing", 20)})}, {0, 0});
    Frames(1);
    generator->Shot();
    ASSERT_EQ(Live("Homing(Clone)").size(), 1u);
    auto* homing = Live("Homing(Clone)")[0]->GetComponent<HomingBullet>();
    EXPECT_FALSE(homing->m_isTarget);
    EXPECT_EQ(homing->m_targetObject.Get(), nullptr);
    EXPECT_EQ(homing->m_shotChara, BulletGenerator::CHARA);
    // Taking the angle from Up().x and Up().y measures clockwise from up, the opposite sense to
    // Node::Rotation, so this 20 leans to the right.
    EXPECT_NEAR(std::atan2(homing->GetNode()->Up().x, homing->GetNode()->Up().y) * Mathf::Rad2Deg, 20, 1e-3f)
        << "starts at the origin's angle from up plus the entry's";
}

TEST_F(Generators, EnemyHomingShotsChaseThePlayer) {
    Node* ship = Node::Create("Chara");
    ship->SetPosition({0, -500});
    main->m_chara = ship->AddComponent<CharaControl>();
    auto* generator = Make<BulletGeneratorEnemy>({Level(0, {Entry("Prefab/Homing")})}, {0, 300});
    Frames(1);
    generator->m_isDeadShot = true;
    generator->DeadShot();
    auto* homing = Live("Homing(Clone)")[0]->GetComponent<HomingBullet>();
    EXPECT_EQ(homing->m_targetObject.Get(), ship);
    EXPECT_EQ(homing->m_shotChara, BulletGenerator::ENEMY);
}

TEST_F(Generators, ShotStopBlocksAutoFireShotAndTheDeathVolley) {
    auto* generator = Make<BulletGeneratorEnemy>({Level(0, {Entry("Prefab/Shot")})});
    // The flag is set as in the tests whose death volley does fire, so ShotStop alone accounts for
    // the silence.
    generator->m_isDeadShot = true;
    Frames(1);
    generator->ShotStop();
    generator->StartAutoShot();
    EXPECT_FALSE(generator->m_autoShot);
    generator->Shot();
    generator->DeadShot();
    Frames(10, QUARTER);
    EXPECT_TRUE(Live("Shot(Clone)").empty());
}

TEST_F(Generators, NothingFiresWhileTheRunIsFrozen) {
    auto* generator = Make({Level(0, {Entry("Prefab/Shot")})});
    AutoFire(generator);
    global->m_pause = true;
    Frames(10, QUARTER);
    generator->Shot();
    EXPECT_TRUE(Live("Shot(Clone)").empty());
    global->m_pause = false;
    // Five frames suffice even if none of the first wait has passed yet: four to run it out and
    // one to fire.
    Frames(5, QUARTER);
    EXPECT_FALSE(Live("Shot(Clone)").empty());
}

TEST_F(Generators, EndAutoShotKeepsTheTimersAndNeedsNoNewFirstWait) {
    auto* generator = Make({Level(0, {Entry("Prefab/SlowShot")})});
    AutoFire(generator);
    Frames(5, QUARTER);
    ASSERT_EQ(Live("SlowShot(Clone)").size(), 1u);
    generator->EndAutoShot();
    Frames(8, QUARTER);
    EXPECT_EQ(Live("SlowShot(Clone)").size(), 1u);
    generator->StartAutoShot();
    // Four frames are one second. A fresh first wait would use all of them up and leave the count
    // at 1, so the second shot proves that it is not repeated.
    Frames(4, QUARTER);
    EXPECT_EQ(Live("SlowShot(Clone)").size(), 2u);
}

TEST_F(Generators, AStartingLevelOtherThanZeroIsPreparedAndFires) {
    auto* generator = Make<BulletGeneratorEnemy>({Level(0, {Entry("Prefab/Shot")}), Level(0, {Entry("Prefab/SlowShot")})},
                                                 {0, -300}, 1);
    AutoFire(generator);
    Frames(5, QUARTER);
    EXPECT_EQ(Live("SlowShot(Clone)").size(), 1u);
    EXPECT_TRUE(Live("Shot(Clone)").empty());
}

TEST_F(Generators, BadTablesAreReportedOnceAndFireNothing) {
    LogCapture log;
    auto* empty = Make({});
    auto* outside = Make<BulletGeneratorEnemy>({Level(0, {Entry("Prefab/Shot")})});
    auto* noBullet = Make({Level(0, {Entry("Prefab/NoBullet"), Entry("Prefab/SlowShot")})});
    AutoFire(empty);
    outside->StartAutoShot();
    noBullet->StartAutoShot();
    // Moving to a missing level does not fall back to level 0, whose Shot must not appear. All
    // owners are named "Owner", so the messages are told apart by level and table size.
    outside->ChangeBulletLevel(3);
    Frames(6, QUARTER);
    EXPECT_TRUE(Live("Shot(Clone)").empty());
    EXPECT_EQ(Live("SlowShot(Clone)").size(), 1u) << "the good entry beside a bad one fires";
    // Six frames have run since auto-fire began, so a count of 1 shows that a message is not
    // repeated every frame.
    EXPECT_EQ(log.Count("bullet generator on \"Owner\": no shot level 0 in a table of 0; it fires nothing there"), 1);
    EXPECT_EQ(log.Count("bullet generator on \"Owner\": no shot level 3 in a table of 1; it fires nothing there"), 1);
    EXPECT_EQ(log.Count("bullet generator: shot entry \"Prefab/NoBullet\" has no BulletBase; it fires nothing"), 1);
}

TEST_F(Generators, AGeneratorWithoutItsOriginSaysSoOnceAndFiresNothing) {
    LogCapture log;
    auto* generator = Make({Level(0, {Entry("Prefab/Shot")})});
    generator->m_chara = nullptr;
    AutoFire(generator);
    Frames(8, QUARTER);
    generator->Shot();
    EXPECT_TRUE(Live("Shot(Clone)").empty());
    EXPECT_EQ(log.Count("bullet generator on \"Owner\": m_chara is not set; it fires nothing"), 1);
}

TEST_F(Generators, TwoBulletTemplatesOfOneNameInDifferentFoldersAreAContentError) {
    LogCapture log;
    // Pools go by the template's name without its folder, so equal names clash. The repeated third
    // entry must not add a second message, and the check happens when the level is prepared,
    // before anything fires.
    Make({Level(0, {Entry("Prefab/Shot"), Entry("Prefab/Other/Shot"), Entry("Prefab/Other/Shot")})});
    Frames(1);
    EXPECT_EQ(log.Count("pooled template name \"Shot\" is used by both \"Prefab/Shot\" and \"Prefab/Other/Shot\"; "
                        "their nodes would share one pool"),
              1);
}

TEST_F(Generators, AnIntervalThatIsNotPositiveFiresOnceAFrameWithOneWarning) {
    LogCapture log;
    auto* generator = Make({Level(0, {Entry("Prefab/BadInterval")})});
    AutoFire(generator);
    // These four frames only use up the first wait; the next three then give one shot each.
    Frames(4, QUARTER);
    Frames(3);
    EXPECT_EQ(Live("BadInterval(Clone)").size(), 3u);
    EXPECT_EQ(log.Count("bullet template \"Prefab/BadInterval\": m_waitTime is not a positive number; it fires once a frame"), 1);
}

TEST_F(Generators, ParkedBulletsAreReusedWithTheirNewPlaceAndHeading) {
    auto* generator = Make({Level(0, {Entry("Prefab/Shot", 30)})}, {0, 0});
    Frames(1);
    generator->Shot();
    Node* first = Live("Shot(Clone)")[0];
    // A frame of flight gives the bullet a position and velocity of its own, which the second shot
    // must replace.
    Frames(1);
    first->GetComponent<BulletBase>()->BulletDelete();
    generator->GetNode()->SetPosition({50, 60});
    generator->Shot();
    ASSERT_EQ(Live("Shot(Clone)").size(), 1u);
    EXPECT_EQ(Live("Shot(Clone)")[0], first);
    EXPECT_EQ(first->Position(), (Vec3{50, 60}));
    const Vec2 velocity = first->GetComponent<BulletBase>()->m_rigidBody->Velocity();
    // Rotation 30 at speed 600 points up and to the left: x = -600 x sin 30 = -300 and y = 600 x
    // cos 30, about 519.6.
    EXPECT_NEAR(velocity.x, -300, 1e-2f);
    EXPECT_NEAR(velocity.y, 600 * std::cos(30 * Mathf::Deg2Rad), 1e-2f);
}

}  // namespace
