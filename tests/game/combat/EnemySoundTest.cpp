// Enemies, blocks and parts play the sounds their templates name: one when a shot
// strikes (an unbreakable block too: it clanks), one when they break; no name, no sound.
#include "EnemyTestSupport.h"
#include "game/combat/EnemyPartsBase.h"
#include "game/ui/SoundTestSupport.h"

namespace enemy_test {
namespace {

enum class Target { Enemy, Block, SteelBlock, Part };

struct SoundCase {
    const char* name;
    Target target;
    const char* hitSe;
    const char* deadSe;
    int power;  // of the one shot fired; the target has 3 hit points
    std::size_t plays;
};

class EnemySoundTest : public EnemyWorld, public testing::WithParamInterface<SoundCase> {
protected:
    soundtest::SoundAssets assets;
    void SetUp() override {
        EnemyWorld::SetUp();
        soundtest::MakeSoundManager(world);
    }
    // One shot of the given power into whatever sits at the origin.
    void Fire(int power) {
        Node* node = Node::CreateRoot("Bullet", scene);
        node->SetTag("Bullet");
        node->SetLayer(Layers::NameToLayer("Bullet"));
        node->AddComponent<RigidBody>();
        node->AddComponent<CircleCollider>()->SetRadius(0.1f);
        node->AddComponent<CountingBullet>()->m_power = power;
        Tick();
        Destroy(node);
        Tick();
    }
};

TEST_P(EnemySoundTest, PlaysWhatTheTemplateNames) {
    const SoundCase& c = GetParam();
    if (c.target == Target::Part) {
        EnemyBase* enemy = MakeEnemy(100, {"WingBreak"});
        enemy->GetNode()->SetPosition({0, 50, 0});  // out of the shot's way; its part is not
        Node* wing = Node::Create("Wing", enemy->m_bodyObject.Get());
        wing->SetTag("EnemyParts");
        wing->SetPosition({0, 0, 0});
        wing->AddComponent<RigidBody>();
        wing->AddComponent<CircleCollider>()->SetRadius(0.5f);
        auto* part = wing->AddComponent<EnemyPartsBase>();
        part->m_hp = 3;
        part->m_parentEnemyBase = enemy;
        part->m_hitSe = c.hitSe;
        part->m_deadSe = c.deadSe;
        enemy->m_enemyPartsList = {part};
        Tick();
        enemy->Pop(0);
    } else {
        EnemyBase* enemy = c.target == Target::Enemy ? MakeEnemy(3) : MakeEnemy<EnemyBlock>(3, {}, false);
        if (c.target == Target::SteelBlock) static_cast<EnemyBlock*>(enemy)->m_canBreak = false;
        if (c.target == Target::Block) static_cast<EnemyBlock*>(enemy)->m_canBreak = true;
        if (c.target != Target::Enemy) static_cast<EnemyBlock*>(enemy)->m_speed = 0;  // stays in the shot's way
        enemy->m_hitSe = c.hitSe;
        enemy->m_deadSe = c.deadSe;
        Tick();
        enemy->Pop(0);
    }
    Tick();
    const std::size_t before = assets.audio.PlayCount();
    Fire(c.power);
    EXPECT_EQ(assets.audio.PlayCount() - before, c.plays);
}

INSTANTIATE_TEST_SUITE_P(
    Targets, EnemySoundTest,
    testing::Values(SoundCase{"EnemyHitOnly", Target::Enemy, "se_hit", "se_01", 1, 1},
                    SoundCase{"EnemyHitAndBreak", Target::Enemy, "se_hit", "se_01", 5, 2},
                    SoundCase{"EnemyBreakOnly", Target::Enemy, "", "se_01", 5, 1},
                    SoundCase{"EnemySilent", Target::Enemy, "", "", 5, 0},
                    SoundCase{"BlockHitAndBreak", Target::Block, "se_hit", "se_01", 5, 2},
                    SoundCase{"SteelClanksAndStays", Target::SteelBlock, "se_hit", "se_01", 5, 1},
                    SoundCase{"PartHitOnly", Target::Part, "se_hit", "se_01", 1, 1},
                    SoundCase{"PartHitAndBreak", Target::Part, "se_hit", "se_01", 5, 2}),
    [](const testing::TestParamInfo<SoundCase>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace enemy_test
