// Blocks: unbreakable ones soak up bullets, ones without an animator scroll by
// themselves, broken ones count as broken enemies and stop.
#include "EnemyTestSupport.h"

namespace enemy_test {
namespace {

using EnemyBlockTest = EnemyWorld;

// Gives the bullet no velocity, so it strikes only what it is placed on, and only once a Tick()
// has run the physics. The caller destroys the node.
CountingBullet* BulletAt(Scene& scene, Vec3 at, int power) {
    Node* node = Node::CreateRoot("Bullet", scene);
    node->SetTag("Bullet");
    node->SetLayer(Layers::NameToLayer("Bullet"));
    node->SetPosition(at);
    node->AddComponent<RigidBody>();
    node->AddComponent<CircleCollider>()->SetRadius(0.1f);
    auto* bullet = node->AddComponent<CountingBullet>();
    bullet->m_power = power;
    return bullet;
}

TEST_F(EnemyBlockTest, UnbreakableBlockConsumesEveryBulletAndNeverChanges) {
    EnemyBlock* block = MakeEnemy<EnemyBlock>(5, {"t4"});
    block->m_canBreak = false;
    // The threshold of 4 sits just under the 5 hit points, so any loss of hp would cross it and
    // the check on "Idle" would have something to catch.
    block->m_hpTriggerInfoList = {{4, "t4", false}};
    Tick();
    block->Pop(0);
    int hits = 0;
    // Three bullets of power 3 add up to 9, more than the 5 hit points. Each is destroyed before
    // the next is made, so the sum of 3 means one hit per bullet.
    for (int i = 0; i < 3; ++i) {
        CountingBullet* bullet = BulletAt(scene, block->GetNode()->Position(), 3);
        Tick();
        hits += bullet->hits;
        Destroy(bullet->GetNode());
    }
    EXPECT_EQ(hits, 3);
    block->Damage(100);
    EXPECT_EQ(block->m_hp, 5);
    EXPECT_EQ(FaceOf(block), nomalFace);
    EXPECT_FALSE(block->isDead());
    EXPECT_EQ(StateOf(block), "Idle") << "no trigger";
}

TEST_F(EnemyBlockTest, BlockWithoutAnimatorScrollsAtItsSpeedAndStandsInAPause) {
    EnemyBlock* block = MakeEnemy<EnemyBlock>(5, {}, false);
    EnemyBlock* slow = MakeEnemy<EnemyBlock>(5, {}, false);
    slow->m_speed = 40;
    EXPECT_FLOAT_EQ(block->m_speed, EnemyBlock::DEFAULT_SPEED);
    Tick();
    // Set before Pop() to show that popping replaces only the vertical part of the velocity: {7,
    // 0} becomes {7, -100}.
    block->m_rigidBody->SetVelocity({7, 0});
    block->Pop(0);
    slow->Pop(0);
    EXPECT_EQ(block->m_rigidBody->Velocity(), (Vec2{7, -100}));
    const float y0 = block->GetNode()->Position().y;
    Tick(10);
    // Ten steps of 0.02 s at 100 units per second make 20 units downwards.
    EXPECT_NEAR(block->GetNode()->Position().y - y0, -20.0f, 1e-3f);
    EXPECT_EQ(block->m_rigidBody->Velocity(), (Vec2{7, -100})) << "keeps its sideways drift";
    EXPECT_EQ(slow->m_rigidBody->Velocity(), (Vec2{0, -40}));
    run->m_pause = true;
    // One step for the block to take up the pause; the position is sampled after it and must then
    // hold for five more.
    Tick();
    const Vec3 held = block->GetNode()->Position();
    Tick(5);
    EXPECT_EQ(block->GetNode()->Position(), held);
    run->m_pause = false;
    Tick();
    EXPECT_EQ(block->m_rigidBody->Velocity(), (Vec2{0, -100})) << "straight down after the pause";
}

TEST_F(EnemyBlockTest, BrokenBlockCountsAsABreakAndStops) {
    EnemyBlock* block = MakeEnemy<EnemyBlock>(2, {}, false);
    block->m_canBreak = true;
    block->m_point = 30;
    block->m_isBoss = true;  // ignored: a block is never a boss
    block->m_deadParticleObject = AddDeathParticles(block->GetNode());
    Tick();
    block->Pop(0);
    block->SetStageManaget(stages);
    // Raised by hand so the last check can show that a block's end leaves it alone, although
    // m_isBoss was set.
    stages->m_isBossStop = true;
    block->Damage(1);
    EXPECT_EQ(FaceOf(block), damageFace);
    block->Damage(1);
    EXPECT_TRUE(block->isDead());
    EXPECT_EQ(run->m_point, 30);
    EXPECT_EQ(run->m_enemyBreak, 1);
    EXPECT_EQ(block->m_rigidBody->Velocity(), (Vec2{}));
    const Vec3 at = block->GetNode()->Position();
    const Ref<EnemyBlock> alive = block;
    // The death particles take at most 0.2 s of emission plus 0.2 s of life, about 20 steps. Three
    // steps fall inside that time, and the 40 after them go well past it.
    Tick(3);
    EXPECT_EQ(block->GetNode()->Position(), at);
    Tick(40);
    EXPECT_FALSE(alive);
    EXPECT_TRUE(stages->m_isBossStop);
}

}  // namespace
}  // namespace enemy_test
