// A homing missile's collider sits on its body child, not on the node that carries
// the bullet: enemies, enemy parts and blocks must still take its damage, once.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "BulletTestSupport.h"
#include "engine/core/Layers.h"
#include "engine/physics/CircleCollider.h"
#include "engine/physics/RigidBody.h"
#include "game/combat/EnemyBase.h"
#include "game/combat/EnemyBlock.h"
#include "game/combat/EnemyPartsBase.h"
#include "game/combat/HomingBullet.h"

namespace bullettest {
namespace {

using namespace engine;
using namespace game;

constexpr int HP = 10;
constexpr Vec3 TARGET_AT{0, 100, 0};

enum class Target { Enemy, Part, Block };

struct HomingCase {
    const char* name;
    Target target;
    friend void PrintTo(const HomingCase& c, std::ostream* out) { *out << c.name; }
};

class HomingDamage : public ::testing::TestWithParam<HomingCase>, public PlayField {
protected:
    // A target like the shipped ones: its own rigid body and collider on its node, on
    // the layer "Enemy" once popped. A part sits on the side of an enemy whose own
    // collider is far from the missile's path.
    void MakeTarget(Target kind) {
        Node* root = Node::Create(kind == Target::Block ? "Block" : "Enemy", enemyField);
        root->SetTag(kind == Target::Block ? "Block" : "Enemy");
        root->AddComponent<RigidBody>();
        Node* hit = root;
        if (kind == Target::Part) {
            root->SetPosition(TARGET_AT + Vec3{-300, 0, 0});
            hit = Node::Create("Pod", root);
            hit->SetTag("EnemyParts");
            hit->AddComponent<RigidBody>();
            hit->SetPosition(TARGET_AT);
            Node::Create("Hull", root)->AddComponent<CircleCollider>()->SetRadius(20);
        } else {
            root->SetPosition(TARGET_AT);
        }
        hit->AddComponent<CircleCollider>()->SetRadius(30);
        if (kind == Target::Block) {
            block = root->AddComponent<EnemyBlock>();
            block->m_canBreak = true;
            block->m_speed = 0;
            enemy = block;
        } else {
            enemy = root->AddComponent<EnemyBase>();
        }
        enemy->m_hp = HP;
        if (kind == Target::Part) {
            part = hit->AddComponent<EnemyPartsBase>();
            part->m_hp = HP;
            part->m_parentEnemyBase = enemy;
            enemy->m_enemyPartsList = {part};
        }
        // Popped after the first run, which leaves a waiting enemy inert.
        Frames(1);
        enemy->Pop(0);
    }
    int TargetHp() const { return part ? part->m_hp : enemy->m_hp; }

    EnemyBase* enemy = nullptr;
    EnemyBlock* block = nullptr;
    EnemyPartsBase* part = nullptr;
};

TEST_P(HomingDamage, TheMissileHurtsWhatItTouchesOnceAndFades) {
    MakeTarget(GetParam().target);
    // Fired from below, straight at the target; it turns toward up anyway.
    HomingBullet* homing = Fire<HomingBullet>("Prefab/Homing", TARGET_AT + Vec3{0, -40, 0});
    ASSERT_NE(homing, nullptr);
    Frames(10);
    EXPECT_EQ(TargetHp(), HP - homing->m_power);
    EXPECT_TRUE(homing->m_delete) << "consumed by the hit";
    if (part) {
        EXPECT_EQ(enemy->m_hp, HP) << "the part's enemy is not hurt through it";
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, HomingDamage,
                         ::testing::Values(HomingCase{"Enemy", Target::Enemy}, HomingCase{"Part", Target::Part},
                                           HomingCase{"Block", Target::Block}),
                         [](const ::testing::TestParamInfo<HomingCase>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace bullettest
