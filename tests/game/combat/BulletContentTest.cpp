/*
 * Loads the shipped bullet, hit effect and player gun templates from the real asset directory and
 * fails on missing components, wrong layers or logged messages. The parameterised test
 * instantiates one template per row in a small world that holds the run state and the pause
 * manager, then steps that world. The gun test reads its level table straight from the template's
 * prototype and steps nothing. Both register the game types and load the project settings before
 * they load a template.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/Layers.h"
#include "engine/core/World.h"
#include "engine/physics/ProjectSettings.h"
#include "engine/platform/LogCapture.h"
#include "engine/resources/Resources.h"
#include "engine/scene/NodeTemplate.h"
#include "game/GameTypes.h"
#include "game/combat/BulletBase.h"
#include "game/combat/BulletGenerator.h"
#include "game/combat/BulletGeneratorLevelInfo.h"
#include "game/combat/BulletStatusBase.h"
#include "game/combat/EffectBase.h"
#include "game/frame/GlobalScript.h"
#include "game/frame/PauseManager.h"
#include "support/AssetDirScope.h"

using namespace engine;
using namespace game;

namespace {

std::filesystem::path ShippedAssets() { return std::filesystem::path(MUGSHOT_FIXTURE_DIR) / "../../assets"; }

struct Shipped {
    const char* path;
    int kind;  // a BULLET_TYPE, or -1 for a hit effect
    bool enemy;
};
void PrintTo(const Shipped& shipped, std::ostream* os) { *os << shipped.path; }

class ShippedTemplate : public ::testing::TestWithParam<Shipped> {
protected:
    void SetUp() override {
        RegisterGameTypes();
        LoadProjectSettings(ShippedAssets() / "ProjectSettings.json");
        // Bullets ask the run state whether play is paused.
        Node::Create("GlobalObject")->AddComponent<GlobalScript>();
        Node::Create("Main Camera")->AddComponent<PauseManager>();
    }
    // Members are constructed before SetUp runs, so the asset directory and the world are in place
    // when it creates nodes. The world is declared last and is therefore destroyed first, while
    // the asset directory scope still holds.
    testsupport::AssetDirScope assets{ShippedAssets()};
    World world;
};

TEST_P(ShippedTemplate, LoadsOnItsLayerAndRunsWithoutAContentError) {
    // Capture starts before the load, so messages from loading, instantiating and stepping all
    // count.
    LogCapture log;
    const auto nodeTemplate = Resources::Load<NodeTemplate>(GetParam().path);
    ASSERT_TRUE(nodeTemplate);
    ASSERT_NE(nodeTemplate->Prototype(), nullptr);
    Node* node = Instantiate(*nodeTemplate, Vec3{0, 0}, 0);
    ASSERT_NE(node, nullptr);
    if (GetParam().kind < 0) {
        EXPECT_NE(node->GetComponent<EffectBase>(), nullptr);
    } else {
        const auto* bullet = node->GetComponent<BulletBase>();
        ASSERT_NE(bullet, nullptr);
        EXPECT_EQ(bullet->GetBulletType(), GetParam().kind);
        EXPECT_TRUE(node->CompareTag("Bullet"));
        EXPECT_EQ(Layers::LayerToName(node->Layer()), GetParam().enemy ? "BulletEnemy" : "Bullet");
        EXPECT_GT(bullet->m_speed, 0);
        EXPECT_GT(bullet->m_waitTime, 0);
    }
    // Sixty steps of 0.02 s are 1.2 s of play, so errors raised after the start show too. A step
    // may end the node's life, which is why neither the node nor the bullet is used after the
    // loop.
    for (int i = 0; i < 60; ++i) world.Step(0.02f);
    for (const auto& line : log.Lines()) ADD_FAILURE() << line.text;
}

INSTANTIATE_TEST_SUITE_P(
    Combat, ShippedTemplate,
    ::testing::Values(Shipped{"Prefab/GameMain/Bullet/CharaShot", BulletBase::NOMAL, false},
                      Shipped{"Prefab/GameMain/Bullet/CharaHoming", BulletBase::HOMING, false},
                      Shipped{"Prefab/GameMain/Bullet/EnemyLaser", BulletBase::LASER, true},
                      Shipped{"Prefab/GameMain/Bullet/EnemyHoming", BulletBase::HOMING, true},
                      Shipped{"Prefab/GameMain/Bullet/EnemyCluster", BulletBase::CLUSTER, true},
                      Shipped{"Prefab/GameMain/Bullet/EnemyFragment", BulletBase::NOMAL, true},
                      Shipped{"Prefab/GameMain/Effect/HitSpark", -1, false},
                      Shipped{"Prefab/GameMain/Effect/HitBurst", -1, false}),
    [](const ::testing::TestParamInfo<Shipped>& shipped) {
        // A test name cannot hold slashes, so "Prefab/GameMain/Bullet/CharaShot" becomes
        // "CharaShot". These last parts must stay unique within the table.
        const std::string path = shipped.param.path;
        return path.substr(path.rfind('/') + 1);
    });

TEST(ShippedGun, EveryLevelFiresMoreShotsThanTheOneBefore) {
    RegisterGameTypes();
    LoadProjectSettings(ShippedAssets() / "ProjectSettings.json");
    testsupport::AssetDirScope assets{ShippedAssets()};
    World world;
    LogCapture log;
    const auto gun = Resources::Load<NodeTemplate>("Prefab/GameMain/Bullet/CharaGun");
    ASSERT_TRUE(gun);
    ASSERT_NE(gun->Prototype(), nullptr);
    const auto* generator = gun->Prototype()->GetComponent<BulletGenerator>();
    ASSERT_NE(generator, nullptr);
    EXPECT_TRUE(generator->m_bulletStatus) << "the ship's gun reads the run's experience";
    const auto& levels = generator->m_bulletGeneratorLevelInfo;
    ASSERT_GE(levels.size(), 5u);
    // Starts at 1 because each level is compared with the one before it. The experience threshold
    // and the number of entries must both rise strictly, so equal neighbours fail.
    for (std::size_t i = 1; i < levels.size(); ++i) {
        EXPECT_GT(levels[i].m_exp, levels[i - 1].m_exp) << "level " << i;
        EXPECT_GT(levels[i].m_bulletGeneratorInfo.size(), levels[i - 1].m_bulletGeneratorInfo.size()) << "level " << i;
        for (const auto& entry : levels[i].m_bulletGeneratorInfo) {
            // An assertion that stops the test, because the next line dereferences the template.
            ASSERT_TRUE(entry.m_bulletTemplate);
            const Node* prototype = entry.m_bulletTemplate->Prototype();
            ASSERT_NE(prototype, nullptr) << entry.m_bulletTemplate->Path();
            EXPECT_NE(prototype->GetComponent<BulletBase>(), nullptr);
        }
    }
    EXPECT_TRUE(log.Lines().empty());
}

}  // namespace
