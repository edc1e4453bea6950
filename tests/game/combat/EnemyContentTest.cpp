// The shipped enemies, bosses and blocks: each template builds without a content
// error, wears a face, dies in one-shot particles, and its animations call only what
// the enemy has; bosses carry breakable parts whose breaks and damage locks their
// animator declares. Then every kind pops and plays its animation on an empty field.
#include "EnemyTestSupport.h"

#include <set>

#include "engine/anim/AnimationClip.h"
#include "engine/platform/LogCapture.h"
#include "engine/resources/Resources.h"
#include "game/combat/BulletGeneratorEnemy.h"

namespace enemy_test {
namespace {

using EnemyContentTest = EnemyWorld;

std::vector<std::shared_ptr<NodeTemplate>> Templates(const char* folder) {
    return Resources::LoadAll<NodeTemplate>(folder);
}

// A missing animator or controller counts as not declaring the name, so a block without an
// animator that still lists a trigger fails its check here.
bool Declares(const Animator* animator, const std::string& name) {
    if (!animator || !animator->Controller()) return false;
    return animator->Controller()->FindParameter(name) >= 0;
}

// Every event method of every clip of the animator's controller.
std::set<std::string> EventMethods(const Animator& animator) {
    // The animator must have a controller. States without a clip add nothing, and a method called
    // from several clips appears once.
    std::set<std::string> methods;
    for (const auto& state : animator.Controller()->States())
        if (state.clip) {
            for (const auto& event : state.clip->Events()) methods.insert(event.method);
        }
    return methods;
}

// A failed ASSERT leaves only this helper, so the calling test goes on with its remaining checks.
// At least one particle system must be found, otherwise the loop would pass without checking
// anything.
void ExpectOneShot(Node* dead, const std::string& who) {
    ASSERT_NE(dead, nullptr) << who << ": no death particles";
    const auto systems = dead->GetComponentsInChildren<ParticleSystem>(true);
    ASSERT_FALSE(systems.empty()) << who;
    for (const ParticleSystem* system : systems) {
        EXPECT_FALSE(system->m_looping) << who;
        EXPECT_FALSE(system->m_playOnCreate) << who;
    }
}

TEST_F(EnemyContentTest, EveryEnemyAndBlockTemplateIsComplete) {
    int enemies = 0, bosses = 0, blocks = 0, unbreakable = 0, blocksWithoutAnimator = 0;
    for (const char* folder : {"Prefab/GameMain/Enemy", "Prefab/GameMain/Block"}) {
        for (const auto& tmpl : Templates(folder)) {
            SCOPED_TRACE(tmpl->Path());
            // Opened just before the build and read right after it, so the lines belong to this
            // template alone. Any line is a failure, whatever its level.
            LogCapture log;
            Node* node = Instantiate(*tmpl);
            for (const auto& line : log.Lines()) ADD_FAILURE() << line.text;
            ASSERT_NE(node, nullptr);
            auto* enemy = node->GetComponent<EnemyBase>();
            ASSERT_NE(enemy, nullptr);
            // Null for anything but a block; this picks the expected tag and the branch below.
            auto* block = dynamic_cast<EnemyBlock*>(enemy);
            EXPECT_EQ(node->Tag(), block ? "Block" : "Enemy");
            EXPECT_TRUE(enemy->m_bodyObject);
            ExpectOneShot(enemy->m_deadParticleObject.Get(), tmpl->Path());
            auto* animator = node->GetComponent<Animator>();
            if (block) {
                ++blocks;
                unbreakable += block->m_canBreak ? 0 : 1;
                blocksWithoutAnimator += animator ? 0 : 1;
            } else {
                ++enemies;
                EXPECT_TRUE(enemy->m_photoObject) << "every enemy wears the face";
                ASSERT_NE(animator, nullptr);
                const auto methods = EventMethods(*animator);
                // A boss may do without the event, but any other enemy needs a clip that calls
                // StartAutoShot.
                EXPECT_TRUE(methods.count("StartAutoShot") || enemy->IsBoss()) << "fires by its animation";
                EXPECT_TRUE(node->GetComponent<BulletGeneratorEnemy>());
            }
            for (const auto& info : enemy->m_hpTriggerInfoList) {
                EXPECT_TRUE(Declares(animator, info.m_triggerName)) << info.m_triggerName;
                if (info.m_damageLock) {
                    EXPECT_TRUE(EventMethods(*animator).count("AnimationDamageLock")) << "a lock is released";
                }
            }
            if (enemy->IsBoss()) {
                ++bosses;
                ASSERT_GE(enemy->m_enemyPartsList.size(), 1u);
                // One locking entry anywhere in the list is enough.
                bool locks = false;
                for (const auto& info : enemy->m_hpTriggerInfoList) locks = locks || info.m_damageLock;
                EXPECT_TRUE(locks) << "a boss holds a damage lock";
                for (const auto& part : enemy->m_enemyPartsList) {
                    ASSERT_TRUE(part);
                    // The link has to run both ways: the boss lists the part, and the part points
                    // back to the same boss.
                    EXPECT_EQ(part->m_parentEnemyBase.Get(), enemy);
                    ASSERT_TRUE(part->m_deadParticleObject);
                    EXPECT_TRUE(part->m_deadParticleObject->IsChildOf(part->GetNode())) << "a part breaks in its own particles";
                    EXPECT_EQ(part->GetNode()->Tag(), "EnemyParts");
                    // The parameter name is built from the node name, so renaming a part's node
                    // means renaming the trigger too. A part called "Wing" needs "WingBreak", the
                    // pair EnemySoundTest uses.
                    EXPECT_TRUE(Declares(animator, part->GetNode()->Name() + "Break"));
                    ExpectOneShot(part->m_deadParticleObject.Get(), part->GetNode()->Name());
                }
                bool matches = false;
                for (const auto& state : animator->Controller()->States())
                    for (const auto& behaviour : state.behaviours) matches = matches || behaviour.type == "BossWaitMoveBehaviour";
                EXPECT_TRUE(matches) << "the boss is brought to its pose";
            }
            Destroy(node);
        }
    }
    // Bosses are counted among the enemies as well, so they are taken off to get the number of
    // ordinary ones.
    EXPECT_GE(enemies - bosses, 8);
    EXPECT_GE(bosses, 2);
    EXPECT_GE(blocks, 2);
    EXPECT_GE(unbreakable, 1);
    EXPECT_GE(blocksWithoutAnimator, 1);
    EXPECT_GT(blocks, blocksWithoutAnimator) << "some blocks are animated";
}

TEST_F(EnemyContentTest, EveryKindPopsPlaysAndLeavesOrStays) {
    LogCapture log;
    std::vector<Ref<EnemyBase>> popped;
    // Runs on across both folders, so everything stands in one row at height 600, 40 units apart:
    // -300, -260, -220 and so on.
    float x = -300;
    for (const char* folder : {"Prefab/GameMain/Enemy", "Prefab/GameMain/Block"}) {
        for (const auto& tmpl : Templates(folder)) {
            Node* node = Instantiate(*tmpl, Vec3{x, 600, 0}, 0);
            ASSERT_NE(node, nullptr) << tmpl->Path();
            x += 40;
            popped.emplace_back(node->GetComponent<EnemyBase>());
        }
    }
    // One step between building and popping, as in the other tests, so that Pop() does not come
    // before the first step.
    Tick();
    for (const auto& enemy : popped) {
        enemy->Pop(1);
        if (enemy->IsBoss()) enemy->SetStageManaget(stages);
    }
    Tick(300);  // six seconds of play
    // The capture covers building, popping and playing. Info lines are allowed here, unlike in the
    // template test.
    for (const auto& line : log.Lines())
        if (line.level != LogLevel::Info) ADD_FAILURE() << line.text;
}

TEST_F(EnemyContentTest, BossComesToItsPoseChangesPatternPerPartAndHoldsTheStagesUntilGone) {
    const auto crab = Resources::Load<NodeTemplate>("Prefab/GameMain/Enemy/BossCrab");
    ASSERT_TRUE(crab);
    // Starts away from the pose on both axes, 120 to the side and at height 700, so reaching (0,
    // 330) proves that x and y were both brought in.
    Node* node = Instantiate(*crab, Vec3{120, 700, 0}, 0);
    auto* boss = node->GetComponent<EnemyBase>();
    auto* animator = node->GetComponent<Animator>();
    Tick();
    boss->Pop(0);
    boss->SetStageManaget(stages);
    stages->m_isBossStop = true;
    Tick(160);  // a little over three seconds: the entry and its target match are done
    EXPECT_NEAR(node->Position().x, 0, 1);
    EXPECT_NEAR(node->Position().y, 330, 1);
    EXPECT_EQ(animator->GetCurrentStateInfo().name, "Attack1");

    EnemyPartsBase* left = boss->m_enemyPartsList[0].Get();
    // Damage equal to the remaining hit points breaks the part in one blow; the two steps after it
    // let the animator act on the trigger.
    left->Damage(left->m_hp);
    Tick(2);
    EXPECT_EQ(animator->GetCurrentStateInfo().name, "ClawLGone");
    EXPECT_TRUE(stages->CheckStageTrigger("crabClawBroken=1"));

    // Unchecked, this would leave 100 hit points. The lock entry at 120 lies in between, so the hp
    // stops there and the rest of the blow is lost.
    boss->Damage(boss->m_hp - 100);  // across the lock at 120
    EXPECT_EQ(boss->m_hp, 120);
    EXPECT_TRUE(boss->m_isDamageLock);
    Tick(2);
    EXPECT_EQ(animator->GetCurrentStateInfo().name, "Angry");
    // Without the lock this would bring 120 down to 70.
    boss->Damage(50);
    EXPECT_EQ(boss->m_hp, 120) << "shrugs off hits while it shakes";
    // 110 steps are 2.2 s, long enough for the "Angry" clip to release the lock and give way to
    // "Rage".
    Tick(110);
    EXPECT_FALSE(boss->m_isDamageLock) << "its animation lifted the lock";
    EXPECT_EQ(animator->GetCurrentStateInfo().name, "Rage");

    // Works only because the lock is off: the remaining 120 goes to zero in one blow.
    boss->Damage(boss->m_hp);
    EXPECT_TRUE(boss->isDead());
    // Part 1 was never hit by this test, so only the boss's own death can have broken it.
    EXPECT_TRUE(boss->m_enemyPartsList[1]->isDead()) << "its parts break with it";
    EXPECT_TRUE(stages->m_isBossStop) << "still in its death particles";
    // Turns false once the node is gone, which a plain pointer could not show. The stages must
    // stay stopped until then, so the flag is checked before and after the wait.
    const Ref<Node> alive = node;
    Tick(100);
    EXPECT_FALSE(alive);
    EXPECT_FALSE(stages->m_isBossStop) << "the stages move again";
    EXPECT_TRUE(stages->CheckStageTrigger("crabDown=1"));
}

}  // namespace
}  // namespace enemy_test
