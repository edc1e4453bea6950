// The shipped enemies, blocks and bosses as a run meets them: every hit-point trigger
// and every "<part>Break" is one its animator declares, every damage lock is lifted
// again by an animation, sounds that animations play reach a sound component, and
// every boss can be broken: at its pose, its body and each part are the first thing
// some column of the ship's shots meets.
#include <nlohmann/json.hpp>

#include "ContentSupport.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Shape.h"
#include "game/combat/EnemyTestSupport.h"
#include "game/ui/ObjectSoundManager.h"

namespace content_test {
namespace {

using namespace engine;
using namespace game;

using EnemyRunContentTest = enemy_test::EnemyWorld;

const AnimatorController* ControllerOf(const Node* node) {
    const auto* animator = node ? node->GetComponent<Animator>() : nullptr;
    return animator ? animator->Controller().get() : nullptr;
}

void ExpectHpTriggers(const std::vector<EnemyHpTriggerInfo>& triggers, const Node* animatorNode, const std::string& who) {
    const AnimatorController* controller = ControllerOf(animatorNode);
    for (const auto& info : triggers) {
        EXPECT_TRUE(Declares(controller, info.m_triggerName)) << who << ": trigger " << info.m_triggerName << " is not declared";
        if (info.m_damageLock && controller) {
            EXPECT_TRUE(CallsWith(*controller, "AnimationDamageLock", 0)) << who << ": its damage lock is never lifted";
        }
    }
}

void ExpectSound(const std::set<std::string>& effects, const std::string& name, const std::string& who) {
    EXPECT_TRUE(name.empty() || effects.count(name)) << who << " plays " << name << ", which is not in the catalogue";
}

TEST_F(EnemyRunContentTest, TriggersAreDeclaredLocksAreLiftedAndSoundsArePlayed) {
    const auto effects = SoundCatalogue("effects");
    int locks = 0, breakSounds = 0;
    for (const char* folder : {"Prefab/GameMain/Enemy", "Prefab/GameMain/Block"})
        for (const auto& tmpl : Templates(folder)) {
            SCOPED_TRACE(tmpl->Path());
            const Node* root = tmpl->Prototype();
            const auto* enemy = root->GetComponent<EnemyBase>();
            ASSERT_NE(enemy, nullptr);
            ExpectHpTriggers(enemy->m_hpTriggerInfoList, root, root->Name());
            for (const auto& info : enemy->m_hpTriggerInfoList) locks += info.m_damageLock ? 1 : 0;
            ExpectSound(effects, enemy->m_hitSe, root->Name());
            ExpectSound(effects, enemy->m_deadSe, root->Name());
            breakSounds += enemy->m_deadSe.empty() ? 0 : 1;
            for (const EnemyPartsBase* part : root->GetComponentsInChildren<EnemyPartsBase>(true)) {
                const Node* partNode = part->GetNode();
                EXPECT_TRUE(Declares(ControllerOf(root), partNode->Name() + "Break"))
                    << "breaking " << partNode->Name() << " changes nothing";
                ExpectHpTriggers(part->m_hpTriggerInfoList, partNode, partNode->Name());
                ExpectSound(effects, part->m_hitSe, partNode->Name());
                ExpectSound(effects, part->m_deadSe, partNode->Name());
            }
            // Animation events reach only the animator's node.
            for (const Animator* animator : root->GetComponentsInChildren<Animator>(true)) {
                if (!animator->Controller()) continue;
                for (const ClipEvent& e : Events(*animator->Controller()))
                    if (e.event->method == "PlaySe") {
                        EXPECT_TRUE(animator->GetNode()->GetComponent<ObjectSoundManager>())
                            << e.clip->File() << " plays a sound on " << animator->GetNode()->Name()
                            << ", which has no ObjectSoundManager";
                    }
            }
        }
    EXPECT_GE(locks, 2) << "every boss holds a damage lock";
    EXPECT_GT(breakSounds, 0) << "breaking is heard";
}

// The lowest point at which a shot flying up the column x meets one of the
// colliders; the index of the one it meets, or -1.
int FirstMet(const std::vector<Shape>& shapes, float x, float shotRadius) {
    for (float y = -640; y <= 640; y += 2) {
        const Shape shot = Shape::Circle({x, y}, shotRadius);
        for (std::size_t i = 0; i < shapes.size(); ++i)
            if (Shape::Overlap(shot, shapes[i])) return static_cast<int>(i);
    }
    return -1;
}

// Where the boss's entry brings it.
Vec3 Pose(const AnimatorController& controller) {
    for (const auto& state : controller.States())
        for (const auto& behaviour : state.behaviours)
            if (behaviour.type == "BossWaitMoveBehaviour") {
                const auto& p = behaviour.fields->at("matchPosition");
                return {p[0].get<float>(), p[1].get<float>(), p[2].get<float>()};
            }
    ADD_FAILURE() << controller.File() << ": no BossWaitMoveBehaviour brings the boss to its pose";
    return {};
}

TEST_F(EnemyRunContentTest, EveryBossIsBrokenByTheShipsShots) {
    int bosses = 0;
    for (const auto& tmpl : Templates("Prefab/GameMain/Enemy")) {
        if (!tmpl->Prototype()->GetComponent<EnemyBase>()->IsBoss()) continue;
        SCOPED_TRACE(tmpl->Path());
        ++bosses;
        const AnimatorController* controller = ControllerOf(tmpl->Prototype());
        ASSERT_NE(controller, nullptr);
        Node* node = Instantiate(*tmpl, Pose(*controller), 0);
        auto* boss = node->GetComponent<EnemyBase>();
        Tick();
        boss->Pop(0);
        ASSERT_GE(boss->m_enemyPartsList.size(), 2u) << "a boss has breakable parts";
        // The targets: the body's collider first, then each part's.
        std::vector<const Node*> targets{boss->m_bodyObject.Get()};
        for (const auto& part : boss->m_enemyPartsList) targets.push_back(part->GetNode());
        std::vector<Shape> shapes;
        std::vector<int> owner;
        for (std::size_t t = 0; t < targets.size(); ++t) {
            ASSERT_NE(targets[t], nullptr);
            const auto* collider = targets[t]->GetComponent<Collider>();
            ASSERT_NE(collider, nullptr) << targets[t]->Name() << " has no collider";
            shapes.push_back(collider->WorldShape());
            owner.push_back(static_cast<int>(t));
            const Aabb bounds = shapes.back().Bounds();
            EXPECT_GT(bounds.maxX, -330) << targets[t]->Name() << " is out of the ship's reach";
            EXPECT_LT(bounds.minX, 330) << targets[t]->Name() << " is out of the ship's reach";
            EXPECT_LT(bounds.minY, 600) << targets[t]->Name() << " is above the play field";
        }
        std::vector<int> columns(targets.size(), 0);
        for (float x = -330; x <= 330; x += 5) {
            const int met = FirstMet(shapes, x, 8);
            if (met >= 0) ++columns[static_cast<std::size_t>(owner[static_cast<std::size_t>(met)])];
        }
        for (std::size_t t = 0; t < targets.size(); ++t)
            EXPECT_GE(columns[t], 4) << targets[t]->Name() << " is hidden behind the rest of the boss";
        Destroy(node);
    }
    EXPECT_GE(bosses, 2);
}

}  // namespace
}  // namespace content_test
