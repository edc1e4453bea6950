/*
 * Exercises the two pools that keep spent bullets and hit effects for reuse. Parking a node makes
 * it inactive and puts it on the stack for its current name; asking for that name pops the most
 * recent one, or returns null when there is none. A full stack destroys the node it is given.
 * SetUp empties both managers, so a test starts without stacks.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.h"
#include "game/combat/BulletStackManager.h"
#include "game/combat/EffectStackManager.h"

using namespace engine;
using namespace game;

namespace {

class BulletPool : public ::testing::Test {
protected:
    void SetUp() override {
        pool.Init();
        effects.Init();
    }
    static Node* Bullet(const std::string& name = "Shot(Clone)") { return Node::Create(name); }
    // Gives -1 for a name without a stack, which differs from 0 for a stack that has been emptied.
    int Parked(const std::string& name) const {
        for (const BulletStackInfo& info : pool.m_bulletStackInfos)
            if (info.m_name == name) return static_cast<int>(info.parkedNodes.size());
        return -1;
    }

    // Declared before the two references, so a world exists when Instance is called for them.
    World world;
    BulletStackManager& pool = *BulletStackManager::Instance();
    EffectStackManager& effects = *EffectStackManager::Instance();
};

TEST_F(BulletPool, TheFirstParkedBulletOfANameMakesItsStackAndIsInactive) {
    Node* bullet = Bullet();
    pool.PoolBulletObject(bullet);
    ASSERT_EQ(pool.m_bulletStackInfos.size(), 1u);
    EXPECT_EQ(pool.m_bulletStackInfos[0].m_name, "Shot(Clone)");
    EXPECT_EQ(Parked("Shot(Clone)"), 1);
    EXPECT_FALSE(bullet->IsActiveSelf());

    EXPECT_EQ(pool.GetBulletObject("Shot(Clone)"), bullet);
    EXPECT_TRUE(bullet->IsActiveSelf()) << "a taken bullet comes back active";
    EXPECT_EQ(pool.GetBulletObject("Shot(Clone)"), nullptr) << "the stack is empty now";
}

TEST_F(BulletPool, KeepsTwentyOneOfANameDestroysTheNextAndReturnsTheMostRecent) {
    // A Ref turns false when its node is destroyed, which a raw pointer could not show.
    std::vector<Ref<Node>> bullets;
    // The code below uses indexes up to 21, so BULLET_POOL_MAX has to be at least 20.
    for (int i = 0; i < BulletStackManager::BULLET_POOL_MAX + 2; ++i) bullets.emplace_back(Bullet());
    for (int i = 0; i < 21; ++i) pool.PoolBulletObject(bullets[static_cast<std::size_t>(i)].Get());
    EXPECT_EQ(Parked("Shot(Clone)"), 21);
    EXPECT_TRUE(bullets[20]) << "the 21st is kept";

    pool.PoolBulletObject(bullets[21].Get());
    EXPECT_FALSE(bullets[21]) << "the 22nd is destroyed";
    EXPECT_EQ(Parked("Shot(Clone)"), 21);
    EXPECT_EQ(pool.GetBulletObject("Shot(Clone)"), bullets[20].Get());
}

TEST_F(BulletPool, ParkingTheSameBulletTwiceKeepsOneCopy) {
    Node* bullet = Bullet();
    pool.PoolBulletObject(bullet);
    // Made active again so that the second parking has something to switch off.
    bullet->SetActive(true);
    pool.PoolBulletObject(bullet);
    EXPECT_EQ(Parked("Shot(Clone)"), 1);
    EXPECT_FALSE(bullet->IsActiveSelf()) << "the second call still makes it inactive";
}

TEST_F(BulletPool, ADestroyedNodeOnTopYieldsNoneOnceAndTheNodeBelowComesNext) {
    Node* below = Bullet();
    Node* top = Bullet();
    pool.PoolBulletObject(below);
    pool.PoolBulletObject(top);
    Destroy(top);
    // Callers must accept null even from a stack that is not empty: this call removes the dead
    // entry but does not go on to the next.
    EXPECT_EQ(pool.GetBulletObject("Shot(Clone)"), nullptr);
    EXPECT_EQ(Parked("Shot(Clone)"), 1) << "the dead entry is dropped";
    EXPECT_EQ(pool.GetBulletObject("Shot(Clone)"), below);
}

TEST_F(BulletPool, NamesAreExactAndARenamedNodeParksUnderItsNewName) {
    Node* bullet = Bullet();
    // The name is read when the node is parked, so a change made before that counts.
    bullet->SetName("Renamed");
    pool.PoolBulletObject(bullet);
    EXPECT_EQ(pool.GetBulletObject("Shot(Clone)"), nullptr);
    EXPECT_EQ(pool.GetBulletObject("renamed"), nullptr) << "names are case-sensitive";
    EXPECT_EQ(pool.GetBulletObject("Never(Clone)"), nullptr);
    EXPECT_EQ(pool.GetBulletObject("Renamed"), bullet);
}

TEST_F(BulletPool, InitForgetsEveryStack) {
    pool.PoolBulletObject(Bullet());
    effects.PoolEffectObject(Bullet("Spark(Clone)"));
    pool.Init();
    effects.Init();
    EXPECT_EQ(pool.GetBulletObject("Shot(Clone)"), nullptr);
    EXPECT_EQ(effects.GetEffectObject("Spark(Clone)"), nullptr);
    EXPECT_TRUE(pool.m_bulletStackInfos.empty());
}

TEST_F(BulletPool, AnEffectStackKeepsSixAndDestroysTheSeventh) {
    std::vector<Ref<Node>> sparks;
    for (int i = 0; i < 7; ++i) sparks.emplace_back(Bullet("Spark(Clone)"));
    for (auto& spark : sparks) effects.PoolEffectObject(spark.Get());
    EXPECT_TRUE(sparks[5]);
    // Index 6 is the seventh spark, handed to a stack that already holds six.
    EXPECT_FALSE(sparks[6]);
    EXPECT_EQ(effects.GetEffectObject("Spark(Clone)"), sparks[5].Get());
}

}  // namespace
