// Enemies: the face and the damage face, hit-point triggers and the damage lock,
// death once, points and drops, death particles, bosses and the play-field exit.
#include "EnemyTestSupport.h"

#include "engine/platform/LogCapture.h"

namespace enemy_test {
namespace {

// The triggers the animator holds, in the controller's order: each visit of a
// trigger's state uses it up.
std::vector<std::string> FiredTriggers(Animator* animator) {
    // Samples the animator for 40 x 0.01 s and notes the name of every state it enters apart from
    // Idle. Advancing the animator directly, without a world step, keeps enemy logic from running
    // meanwhile. A state seen in several samples in a row is noted once, as is one that is entered
    // again with only Idle between.
    std::vector<std::string> fired;
    animator->SetEnabled(true);  // a dead enemy's animator stands still
    for (int i = 0; i < 40; ++i) {
        animator->Advance(0.01f);
        const std::string state = animator->GetCurrentStateInfo().name;
        if (state != "Idle" && (fired.empty() || fired.back() != state)) fired.push_back(state);
    }
    return fired;
}

using EnemyFaceTest = EnemyWorld;

// The face is timed in ticks of 0.02 s: 24 ticks are 0.48 s and still show the damage face, 26 are
// 0.52 s and show the normal one. The two ticks between the checks leave room for rounding around
// the half second.
TEST_F(EnemyFaceTest, HitShowsTheDamageFaceForHalfASecondOfUnpausedTicks) {
    EnemyBase* enemy = MakeEnemy(100);
    Tick();
    EXPECT_EQ(FaceOf(enemy), nomalFace);
    enemy->Pop(0);
    enemy->Damage(1);
    EXPECT_EQ(FaceOf(enemy), damageFace);
    Tick(24);
    EXPECT_EQ(FaceOf(enemy), damageFace) << "0.48 s";
    Tick(2);
    EXPECT_EQ(FaceOf(enemy), nomalFace) << "0.52 s";

    // A second hit inside the half second starts it again.
    enemy->Damage(1);
    // Twenty ticks, then a new hit and 24 more: 0.88 s after the first hit but only 0.48 s after
    // the second, so the damage face must still be on.
    Tick(20);
    enemy->Damage(1);
    Tick(24);
    EXPECT_EQ(FaceOf(enemy), damageFace);
    Tick(2);
    EXPECT_EQ(FaceOf(enemy), nomalFace);

    // A pause freezes the countdown.
    enemy->Damage(1);
    // Ten ticks before the pause and 14 after it make 24 counted ones, the same 0.48 s as above;
    // the 50 paused ticks must not count.
    Tick(10);
    run->m_pause = true;
    Tick(50);
    EXPECT_EQ(FaceOf(enemy), damageFace);
    run->m_pause = false;
    Tick(14);
    EXPECT_EQ(FaceOf(enemy), damageFace);
    Tick(2);
    EXPECT_EQ(FaceOf(enemy), nomalFace);
}

TEST_F(EnemyFaceTest, DyingEnemyKeepsTheDamageFaceUntilItIsGone) {
    EnemyBase* enemy = MakeEnemy(1);
    // Death particles keep the dead enemy in the world, as it would otherwise be destroyed at once
    // and have no face left to check.
    enemy->m_deadParticleObject = AddDeathParticles(enemy->GetNode(), false, 1.0f, 1.0f);
    Tick();
    enemy->Pop(0);
    enemy->Damage(5);
    ASSERT_TRUE(enemy->isDead());
    // 40 ticks are 0.8 s, longer than the half second after which a living enemy gets its normal
    // face back.
    Tick(40);
    ASSERT_FALSE(enemy->IsDestroyed());
    EXPECT_EQ(FaceOf(enemy), damageFace);
}

TEST_F(EnemyFaceTest, FacesFromThePhotoStoreFitTheFaceNodeWhateverTheirSize) {
    // A captured face is 500 x 603 texels; the template drew a 2 x 2 face.
    std::vector<Color32> pixels(500 * 603, Color32{10, 20, 30, 255});
    PhotoData* photos = PhotoData::Instance();
    photos->Init();
    ASSERT_TRUE(photos->Save(PhotoData::NOMAL, 500, 603, pixels));
    // Must follow Save, because it builds the face sprite from the photo in the store. The sprite
    // is static and so shared by all enemies, and the enemy for this test is made only afterwards.
    EnemyBase::SpriteInit();
    const auto& face = EnemyBase::m_photoNomalSprite;
    ASSERT_TRUE(face);
    EXPECT_EQ(face->GetRect(), (Rect{0, 0, 500, 603}));
    EXPECT_EQ(face->Pivot(), (Vec2{0.5f, 0.5f}));
    // At one pixel per unit the sprite would cover 500 x 603 units, so its size on screen depends
    // on the fitting checked below.
    EXPECT_FLOAT_EQ(face->PixelsPerUnit(), 1);
    EXPECT_NE(EnemyBlock::m_photoNomalSprite, face) << "blocks keep their own pair until their SpriteInit";
    EnemyBlock::SpriteInit();
    // Two separate sprites over one texture: the photo itself is not duplicated for blocks.
    EXPECT_EQ(EnemyBlock::m_photoNomalSprite->GetTexture(), face->GetTexture());

    EnemyBase* enemy = MakeEnemy(10);
    enemy->m_photoObject->SetLocalScale({3, 3, 1});
    Tick();
    // The height of 603 texels is the longer side and gets the full 2 x 3 = 6 units. The width
    // keeps the proportions at 6 x 500 / 603, about 4.98.
    const auto bounds = enemy->m_photoObject->GetComponent<SpriteRenderer>()->WorldBounds();
    EXPECT_NEAR(bounds.size.y, 6.0f, 1e-3f) << "the taller side fills the authored 2 x 2 at scale 3";
    EXPECT_NEAR(bounds.size.x, 6.0f * 500 / 603, 1e-3f);
    // Takes the photo out of the shared store again, so that it does not carry over into other
    // tests.
    photos->TextureDelete(PhotoData::NOMAL);
}

// ---- Hit-point triggers and the damage lock ---------------------------------------

struct TriggerCase {
    std::string name;
    int hp;
    int damage;
    // The order matters, since the thresholds are examined as listed and a lock changes the hit
    // points that later entries are compared with.
    std::vector<EnemyHpTriggerInfo> triggers;
    int hpAfter;
    std::vector<std::string> fired;
    bool locked;
    bool dead;
    friend void PrintTo(const TriggerCase& c, std::ostream* os) { *os << c.name; }
};

class EnemyTriggerTest : public EnemyWorld, public testing::WithParamInterface<TriggerCase> {};

TEST_P(EnemyTriggerTest, CrossedThresholdsFireInOrderAndALockClamps) {
    const TriggerCase& c = GetParam();
    std::vector<std::string> names;
    for (const auto& t : c.triggers) names.push_back(t.m_triggerName);
    EnemyBase* enemy = MakeEnemy(c.hp, names);
    Node* wing = Node::Create("Wing", enemy->GetNode());
    auto* part = wing->AddComponent<EnemyPartsBase>();
    part->m_hp = 5;
    // The link is needed in both directions: the part knows its enemy, and the enemy's list is how
    // a lock reaches the part.
    part->m_parentEnemyBase = enemy;
    enemy->m_enemyPartsList = {part};
    enemy->m_hpTriggerInfoList = c.triggers;
    enemy->m_deadParticleObject = AddDeathParticles(enemy->GetNode());  // keeps a dead one to look at
    Tick();
    enemy->Pop(0);
    enemy->Damage(c.damage);
    EXPECT_EQ(enemy->m_hp, c.hpAfter);
    EXPECT_EQ(enemy->m_isDamageLock, c.locked);
    EXPECT_EQ(part->m_isDamageLock, c.locked);
    EXPECT_EQ(enemy->isDead(), c.dead);
    EXPECT_EQ(FiredTriggers(enemy->GetNode()->GetComponent<Animator>()), c.fired);
    // The rest tries the lock itself, so cases that end unlocked stop here.
    if (!c.locked) return;
    enemy->Damage(10);
    part->Damage(10);
    EXPECT_EQ(enemy->m_hp, c.hpAfter) << "locked";
    EXPECT_EQ(part->m_hp, 5);
    // Zero releases the lock, after which 10 damage counts in full, for example from 80 to 70.
    enemy->AnimationDamageLock(0);
    enemy->Damage(10);
    EXPECT_EQ(enemy->m_hp, c.hpAfter - 10);
}

// A threshold fires when it lies below the old hit points and at or above the new ones. From 10 to
// -5 that takes in 9, 0 and -5, but neither 10 nor -6. A locking threshold raises the result to
// its own value: 100 - 50 stops at 80, so 60 is not reached. After a lock at 60 the later entry 70
// still lies between 100 and 60 and fires as well.
INSTANTIATE_TEST_SUITE_P(
    Cases, EnemyTriggerTest,
    testing::Values(TriggerCase{"LockAt80StopsTheLower60", 100, 50, {{80, "t80", true}, {60, "t60", false}}, 80, {"t80"}, true, false},
                    TriggerCase{"TenToMinusFiveFiresEveryThresholdInRange", 10, 15,
                                {{9, "t9", false}, {10, "t10", false}, {0, "t0", false}, {-5, "tm5", false}, {-6, "tm6", false}},
                                -5, {"t9", "t0", "tm5"}, false, true},
                    TriggerCase{"LaterHigherThresholdStillFiresAfterALock", 100, 50, {{60, "t60", true}, {70, "t70", false}}, 60,
                                {"t60", "t70"}, true, false},
                    TriggerCase{"NothingCrossed", 100, 10, {{50, "t50", true}}, 90, {}, false, false}),
    [](const testing::TestParamInfo<TriggerCase>& param) { return param.param.name; });

using EnemyDeathTest = EnemyWorld;

// Without a matching animator trigger the threshold has no effect on the damage: the enemy falls
// to 50 instead of stopping at 80, and stays unlocked. The log is captured from just before the
// hit, so the count covers that one call.
TEST_F(EnemyDeathTest, LockWhoseTriggerTheAnimatorLacksIsAContentFaultAndDoesNotLock) {
    EnemyBase* enemy = MakeEnemy(100, {"other"});
    enemy->m_hpTriggerInfoList = {{80, "undeclared", true}};
    Tick();
    enemy->Pop(0);
    LogCapture log;
    enemy->Damage(50);
    EXPECT_EQ(enemy->m_hp, 50);
    EXPECT_FALSE(enemy->m_isDamageLock);
    EXPECT_EQ(log.Count("undeclared"), 1);
}

// A rate of 100 makes each of the three attempts drop, so the count is certain and only the places
// are random. The enemy has no death particles, so score, stage trigger, items and destruction all
// happen inside Damage, before any further tick.
TEST_F(EnemyDeathTest, DeathScoresReportsAndDropsOnce) {
    EnemyBase* enemy = MakeEnemy(3);
    enemy->m_point = 250;
    enemy->m_itemTemplate = ItemTemplate();
    enemy->m_itemDropMaxNum = 3;
    enemy->m_itemDropRate = 100;
    enemy->m_itemDropSize = {2, 1};
    enemy->m_stageTriggerInfoList = {{"broken", StageManager::StageTrigger::TRIGGER_TYPE::INTEGGER, "1"}};
    enemy->GetNode()->SetLocalPosition({1, 2, 0});
    Tick();
    enemy->Pop(0);
    // The node stands at (1, 2), which puts the body at (1, -1). A drop area of 2 x 1 around it
    // allows 1 to either side in x and 0.5 in y, as checked below.
    enemy->m_bodyObject->SetLocalPosition({0, -3, 0});  // where its animation took the body
    enemy->Damage(3);
    // Another Dead and another Damage on the same enemy must not score, count or drop a second
    // time.
    enemy->Dead();
    enemy->Damage(3);
    EXPECT_EQ(run->m_point, 250);
    EXPECT_EQ(run->m_enemyBreak, 1);
    EXPECT_TRUE(stages->CheckStageTrigger("broken=1"));
    EXPECT_TRUE(enemy->IsDestroyed());
    ASSERT_EQ(maind->ChildCount(), 3);
    for (Node* item : maind->Children()) {
        EXPECT_EQ(item->Name(), "Item(Clone)");
        EXPECT_LE(std::abs(item->Position().x - 1), 1.0f);
        EXPECT_LE(std::abs(item->Position().y - (-1)), 0.5f) << "around the body";
    }
}

struct DropCase {
    std::string name;
    int attempts;
    int rate;
    int items;
    bool capped;
    friend void PrintTo(const DropCase& c, std::ostream* os) { *os << c.name; }
};

class EnemyDropTest : public EnemyWorld, public testing::WithParamInterface<DropCase> {};

// The rates are 0 and 100 only, so the outcome never hangs on a random draw. Attempts beyond the
// limit are cut to 100 and logged, so a wrong content value such as 1000000 cannot flood the
// scene.
TEST_P(EnemyDropTest, EachAttemptDropsAtTheRate) {
    const DropCase& c = GetParam();
    EnemyBase* enemy = MakeEnemy(1);
    enemy->m_itemTemplate = ItemTemplate();
    enemy->m_itemDropMaxNum = c.attempts;
    enemy->m_itemDropRate = c.rate;
    Tick();
    enemy->Pop(0);
    LogCapture log;
    enemy->Damage(1);
    EXPECT_EQ(maind->ChildCount(), c.items);
    EXPECT_EQ(log.Contains("capped"), c.capped);
}

INSTANTIATE_TEST_SUITE_P(Cases, EnemyDropTest,
                         testing::Values(DropCase{"AlwaysDropsThree", 3, 100, 3, false}, DropCase{"RateZeroDropsNone", 3, 0, 0, false},
                                         DropCase{"AttemptsCappedAtAHundred", 1000000, 100, 100, true}),
                         [](const testing::TestParamInfo<DropCase>& param) { return param.param.name; });

// Death comes in two stages: score at once, items and destruction when the particles have ended.
// Anything added to the death path has to pick the right one.
TEST_F(EnemyDeathTest, PointsAtDeathButItemsWhenTheParticlesEnd) {
    EnemyBase* enemy = MakeEnemy(1);
    enemy->m_deadParticleObject = AddDeathParticles(enemy->GetNode());
    enemy->m_itemTemplate = ItemTemplate();
    enemy->m_itemDropMaxNum = 2;
    enemy->m_itemDropRate = 100;
    Tick();
    EXPECT_FALSE(enemy->m_deadParticleObject->IsActiveSelf());
    enemy->Pop(0);
    enemy->Damage(1);
    EXPECT_EQ(run->m_point, 10);
    EXPECT_TRUE(enemy->m_deadParticleObject->IsActiveSelf());
    // Body and face move to the Hide layer while the enemy's own node goes to Default, so the
    // enemy disappears from view although its node stays active for the particles.
    EXPECT_EQ(enemy->GetNode()->Layer(), Layers::NameToLayer("Default"));
    EXPECT_EQ(enemy->m_bodyObject->Layer(), Layers::NameToLayer("Hide"));
    EXPECT_EQ(enemy->m_photoObject->Layer(), Layers::NameToLayer("Hide"));
    // Watched through a Ref because the enemy is destroyed somewhere in the later ticks.
    const Ref<EnemyBase> alive = enemy;
    Tick(5);
    EXPECT_TRUE(alive);
    EXPECT_EQ(maind->ChildCount(), 0);
    Tick(30);
    EXPECT_FALSE(alive);
    EXPECT_EQ(maind->ChildCount(), 2);
}

// A looping system would keep a dead enemy forever, so the wait is limited to duration plus
// particle lifetime, 0.3 + 0.2 = 0.5 s. The enemy is there at 20 ticks (0.4 s) and gone at 32
// (0.64 s), with one log entry per enemy.
TEST_F(EnemyDeathTest, DeathParticlesThatNeverStopEndAfterTheirLongestRun) {
    for (bool onChildOnly : {false, true}) {
        SCOPED_TRACE(onChildOnly ? "looping system on a child" : "looping system on the node");
        EnemyBase* enemy = MakeEnemy(1);
        Node* dead = AddDeathParticles(enemy->GetNode(), true, 0.3f, 0.2f);
        if (onChildOnly) {
            Node* holder = Node::Create("DeadHolder", enemy->GetNode());
            dead->SetParent(holder, false);
            // The holder has no particle system of its own, so the time limit has to be worked out
            // from its children.
            dead = holder;
        }
        enemy->m_deadParticleObject = dead;
        Tick();
        enemy->Pop(0);
        LogCapture log;
        enemy->Damage(1);
        const Ref<EnemyBase> alive = enemy;
        Tick(20);
        EXPECT_TRUE(alive) << "0.4 s";
        Tick(12);
        EXPECT_FALSE(alive) << "0.64 s: 0.3 s + 0.2 s, and a little slack";
        EXPECT_EQ(log.Count("death particles"), 1);
    }
}

TEST_F(EnemyDeathTest, BossReportsItsDestructionExactlyOnce) {
    EnemyBase* boss = MakeEnemy(1);
    boss->m_isBoss = true;
    boss->m_deadParticleObject = AddDeathParticles(boss->GetNode());
    Tick();
    boss->Pop(0);
    boss->SetStageManaget(stages);
    // Set by hand so that the boss's report is visible: reporting the destruction clears this
    // flag.
    stages->m_isBossStop = true;
    boss->Damage(1);
    EXPECT_TRUE(stages->m_isBossStop) << "still dying";
    // Remove ends the boss while it is still dying, and this is the point where the report is
    // made.
    boss->Remove();
    EXPECT_FALSE(stages->m_isBossStop);
    // Raised again to catch a second report, either from another Remove or from the 40 ticks (0.8
    // s) in which the destruction and the particles run their course.
    stages->m_isBossStop = true;
    boss->Remove();
    Tick(40);
    EXPECT_TRUE(stages->m_isBossStop) << "reported once";
}

TEST_F(EnemyDeathTest, RemoveAndTheExitBelowThePlayFieldGiveNothing) {
    EnemyBase* removed = MakeEnemy(5);
    EnemyBase* passed = MakeEnemy(5);
    for (EnemyBase* e : {removed, passed}) {
        // Items at a rate of 100, so a drop would be certain if either way out counted as a death.
        e->m_itemTemplate = ItemTemplate();
        e->m_itemDropMaxNum = 1;
        e->m_itemDropRate = 100;
    }
    Tick();
    removed->Pop(0);
    passed->Pop(0);
    const Ref<EnemyBase> removedRef = removed, passedRef = passed;
    removed->Remove();
    EXPECT_TRUE(removed->IsDestroyed());
    // The exit lies between 49 and 51 units below the field's lower edge at -6.4. At -55.4 the
    // enemy survives a tick, at -57.4 it does not.
    passed->GetNode()->SetPosition({0, -6.4f - 49, 0});
    Tick();
    EXPECT_FALSE(removedRef);
    ASSERT_TRUE(passedRef);
    passed->GetNode()->SetPosition({0, -6.4f - 51, 0});
    Tick();
    EXPECT_FALSE(passedRef);
    EXPECT_EQ(run->m_point, 0);
    EXPECT_EQ(maind->ChildCount(), 0);
}

TEST_F(EnemyDeathTest, WaitsInertUntilPoppedThenJoinsTheEnemyField) {
    EnemyBase* enemy = MakeEnemy(5);
    Node* stage = Node::CreateRoot("Stage", scene);
    // Stage at y = 10 and enemy at a local (1, 2), so local and world positions differ and the
    // checks can tell them apart.
    stage->SetLocalPosition({0, 10, 0});
    enemy->GetNode()->SetParent(stage, false);
    enemy->GetNode()->SetLocalPosition({1, 2, 0});
    enemy->m_popOffsetY = 3;
    Tick();
    auto* animator = enemy->GetNode()->GetComponent<Animator>();
    EXPECT_FALSE(enemy->m_rigidBody->IsSimulated());
    EXPECT_FALSE(animator->IsEnabled());
    // Uses the local position plus the offset, 2 + 3 = 5, not the world height of 12.
    EXPECT_EQ(enemy->GetPopPoint(), (Vec2{1, 5}));
    enemy->Pop(2);
    EXPECT_TRUE(enemy->m_isPop);
    EXPECT_TRUE(enemy->m_rigidBody->IsSimulated());
    // Pop moves the enemy from the stage to the enemy field but keeps its world position, so it
    // does not jump on the screen.
    EXPECT_EQ(enemy->GetNode()->Parent(), field);
    EXPECT_EQ(enemy->GetNode()->Position(), (Vec3{1, 12, 0}));
    EXPECT_EQ(enemy->m_photoObject->Layer(), Layers::NameToLayer("Enemy"));
    EXPECT_EQ(animator->GetInteger("stageLevel"), 2);
    // Pop sets the stage level straight away, but the animator is switched on only by the enemy's
    // next tick, and a tick during a pause switches it off again.
    Tick();
    EXPECT_TRUE(animator->IsEnabled());
    run->m_pause = true;
    Tick();
    EXPECT_FALSE(animator->IsEnabled());
}

// ---- Contacts --------------------------------------------------------------------

TEST_F(EnemyDeathTest, BulletsHurtALiveEnemyAreConsumedWhenLockedAndPassADeadOne) {
    EnemyBase* enemy = MakeEnemy(3, {"lock"});
    enemy->m_hpTriggerInfoList = {{2, "lock", true}};
    // Keeps the dead enemy around long enough for the last shot to have something to pass through.
    enemy->m_deadParticleObject = AddDeathParticles(enemy->GetNode(), false, 1, 1);
    Tick();
    enemy->Pop(0);
    auto fire = [&](int power) {
        Node* node = Node::CreateRoot("Bullet", scene);
        node->SetTag("Bullet");
        node->SetLayer(Layers::NameToLayer("Bullet"));
        node->AddComponent<RigidBody>();
        node->AddComponent<CircleCollider>()->SetRadius(0.1f);
        auto* bullet = node->AddComponent<CountingBullet>();
        bullet->m_power = power;
        Tick();
        // Read before Destroy, as the bullet cannot be asked afterwards. The tick after that
        // removes it, so that each shot meets the enemy alone.
        const int hits = bullet->hits;
        Destroy(node);
        Tick();
        return hits;
    };
    EXPECT_EQ(fire(1), 1);
    // 3 - 1 = 2 reaches the threshold of 2, which locks. The next bullet is therefore used up
    // without any effect on the hit points.
    EXPECT_EQ(enemy->m_hp, 2);
    EXPECT_EQ(fire(1), 1) << "a locked enemy still consumes bullets";
    EXPECT_EQ(enemy->m_hp, 2);
    enemy->DamageLock(false);
    // The lock is lifted, so 5 damage against the remaining 2 is fatal.
    EXPECT_EQ(fire(5), 1);
    EXPECT_TRUE(enemy->isDead());
    EXPECT_EQ(fire(1), 0) << "a dead enemy lets bullets pass";
}

// ---- Parts -------------------------------------------------------------------------

TEST_F(EnemyDeathTest, BreakingPartFiresItsBreakTriggerAndStopsItsGunsForGood) {
    EnemyBase* enemy = MakeEnemy(50, {"WingBreak"});
    Node* wing = Node::Create("Wing", enemy->GetNode());
    auto* part = wing->AddComponent<EnemyPartsBase>();
    part->m_hp = 2;
    part->m_parentEnemyBase = enemy;
    part->m_stageTriggerInfoList = {{"wing", StageManager::StageTrigger::TRIGGER_TYPE::BOOL, "true"}};
    auto* gun = Node::Create("Gun", wing)->AddComponent<BulletGenerator>();
    enemy->m_enemyPartsList = {part};
    Tick();
    enemy->Pop(0);
    gun->StartAutoShot();
    part->Damage(1);
    EXPECT_FALSE(part->isDead());
    part->Damage(1);
    EXPECT_TRUE(part->isDead());
    EXPECT_EQ(part->m_hp, 0);
    // Breaking sets m_shotStop in the guns below the part, so a later StartAutoShot has no effect.
    // Clearing m_autoShot alone would let the next call start them again.
    EXPECT_TRUE(gun->m_shotStop);
    gun->StartAutoShot();
    EXPECT_FALSE(gun->m_autoShot);
    EXPECT_TRUE(stages->CheckStageTrigger("wing=1"));
    // The part is given no trigger name here; a node called "Wing" fires "WingBreak" on its
    // enemy's animator, so renaming the node would break the link.
    EXPECT_EQ(FiredTriggers(enemy->GetNode()->GetComponent<Animator>()), (std::vector<std::string>{"WingBreak"}));
    EXPECT_FALSE(enemy->isDead());
    EXPECT_EQ(run->m_point, 0) << "parts score nothing themselves";
}

// m_parentEnemyBase stays null, so neither the break nor the tick after it may reach for the
// enemy.
TEST_F(EnemyDeathTest, PartWithoutItsEnemyBreaksOnItsOwn) {
    Node* node = Node::CreateRoot("Loose", scene);
    node->AddComponent<RigidBody>();
    auto* part = node->AddComponent<EnemyPartsBase>();
    part->m_hp = 1;
    Tick();
    part->Pop(0);
    part->Damage(1);
    EXPECT_TRUE(part->isDead());
    Tick();
}

TEST_F(EnemyDeathTest, EnemysDeathBreaksItsPartsAndFiresItsLastVolley) {
    EnemyBase* enemy = MakeEnemy(1);
    Node* wing = Node::Create("Wing", enemy->GetNode());
    auto* part = wing->AddComponent<EnemyPartsBase>();
    // Ten hit points that nothing takes away: the part breaks only because its enemy dies.
    part->m_hp = 10;
    part->m_parentEnemyBase = enemy;
    // With this flag the broken part's own rigid body leaves the simulation. The check after Pop
    // shows that it was simulated before, so the change comes from the break.
    part->m_breakNonSimulation = true;
    wing->AddComponent<RigidBody>();
    auto* gun = Node::Create("Gun", enemy->GetNode())->AddComponent<BulletGenerator>();
    enemy->m_enemyPartsList = {part};
    enemy->m_deadParticleObject = AddDeathParticles(enemy->GetNode());
    Tick();
    enemy->Pop(0);
    EXPECT_TRUE(wing->GetComponent<RigidBody>()->IsSimulated());
    gun->StartAutoShot();
    enemy->Damage(1);
    EXPECT_TRUE(part->isDead());
    EXPECT_FALSE(gun->m_autoShot);
    EXPECT_FALSE(wing->GetComponent<RigidBody>()->IsSimulated()) << "broken without particles of its own";
}

}  // namespace
}  // namespace enemy_test
