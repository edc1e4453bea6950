// The shipped ship, items and power-up effect, as the game loads them.
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/core/Layers.h"
#include "engine/core/World.h"
#include "engine/physics/ProjectSettings.h"
#include "engine/platform/LogCapture.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/resources/Resources.h"
#include "engine/scene/NodeTemplate.h"
#include "game/combat/BulletBase.h"
#include "game/combat/BulletGenerator.h"
#include "game/combat/BulletGeneratorLevelInfo.h"
#include "game/combat/CharaControl.h"
#include "game/combat/ItemBase.h"
#include "game/frame/GameDefine.h"
#include "game/frame/GlobalScript.h"
#include "game/frame/MainScene.h"

using namespace engine;
using namespace game;

namespace {

constexpr float FRAME = 1.0f / 60;

// Loads the shipped prefabs into an otherwise empty world, so a broken asset shows up here as a
// logged line or a missing component. Each test steps the world once after loading the ship,
// before it looks at components or animation states.
struct ShipContent : testing::Test {
    // The shipped layers and collision matrix, as the app loads them.
    bool settings = LoadProjectSettings();
    // Comes after the settings because members are initialised in declaration order: the layers
    // and the collision matrix are in place before the world exists.
    World world;
    LogCapture log;
    GlobalScript* global = Node::Create("GlobalObject")->AddComponent<GlobalScript>();

    // Any line logged since the fixture was built fails the test, even an informational one,
    // because a shipped prefab should load silently. A missing asset gives nullptr, so callers
    // assert the result before using it.
    Node* Make(const std::string& path) {
        auto asset = Resources::Load<NodeTemplate>(path);
        EXPECT_TRUE(asset) << path;
        for (const auto& line : log.Lines()) ADD_FAILURE() << line.text;
        return asset ? Instantiate(*asset) : nullptr;
    }
    // The bullets in flight (pooled ones are inactive).
    static std::vector<BulletBase*> Bullets() { return World::Current().FindObjectsOfType<BulletBase>(); }
    // Steps in whole frames until the time is covered, so 0.6 seconds is about 36 frames and
    // rounding in the sum may add one.
    void Run(float seconds) {
        for (float t = 0; t < seconds; t += FRAME) world.Step(FRAME);
    }
};

TEST_F(ShipContent, TheShipBlinksAfterAHitAndIsHurtableAgainWhenTheBlinkingEnds) {
    Node* ship = Make("Prefab/GameMain/Chara");
    ASSERT_TRUE(ship);
    EXPECT_EQ(ship->Tag(), GameDefine::TAG_CHARA);
    EXPECT_EQ(ship->Layer(), Layers::NameToLayer(GameDefine::LAYER_CHARA));
    world.Step(FRAME);
    CharaControl* chara = ship->GetComponent<CharaControl>();
    Animator* animator = ship->GetComponent<Animator>();
    ASSERT_TRUE(chara && animator);
    EXPECT_EQ(chara->m_hp, chara->m_hpMax);
    chara->BlockHit();
    world.Step(FRAME);
    EXPECT_EQ(animator->GetCurrentStateInfo().name, "Hit");
    // With the frame stepped above, this looks at about 0.62 seconds after the hit, and the next
    // run at about 1.42. The hit animation has to end between the two, since its end is what
    // clears m_isHit.
    Run(0.6f);
    EXPECT_TRUE(chara->m_isHit);
    Run(0.8f);
    EXPECT_FALSE(chara->m_isHit) << "the end of the hit animation calls HitEnd";
    EXPECT_EQ(animator->GetCurrentStateInfo().name, "Idle");
    for (const auto& line : log.Lines()) EXPECT_EQ(line.level, LogLevel::Info) << line.text;
}

TEST_F(ShipContent, TheShipFiresFromItsNoseOnceTheRunStartsAndStopsWhenItGoesDown) {
    // The run's play field: bullets leaving it are taken away.
    MainScene::Instance()->m_screenRect = Rect{-360, -640, 720, 1280};
    Node* ship = Make("Prefab/GameMain/Chara");
    ASSERT_TRUE(ship);
    ship->SetPosition({0, -400, 0});
    world.Step(FRAME);
    CharaControl* chara = ship->GetComponent<CharaControl>();
    ASSERT_TRUE(chara->m_bulletGenerator);
    BulletGenerator* gun = chara->m_bulletGenerator.Get();
    // The generator sits above the ship's centre, which is why every bullet found later must be
    // higher than the ship.
    EXPECT_GT(gun->GetNode()->Position().y, ship->Position().y);
    // As long as the firing run below, so the empty result here cannot be put down to too little
    // time.
    Run(1.5f);
    EXPECT_TRUE(Bullets().empty()) << "no fire before the start animation has run";
    chara->GameStart();
    EXPECT_TRUE(gun->m_autoShot);
    EXPECT_TRUE(gun->m_chara);
    EXPECT_EQ(gun->m_bulletGeneratorLevelInfo.size(), 6u);
    Run(1.5f);
    for (const auto& line : log.Lines()) ADD_FAILURE() << line.text;
    const std::vector<BulletBase*> fired = Bullets();
    ASSERT_FALSE(fired.empty());
    for (BulletBase* bullet : fired) EXPECT_GT(bullet->GetNode()->Position().y, ship->Position().y);
    // One hit point is left, so the next hit brings the ship down, and the gun must stop within
    // that same call, with no frame in between.
    chara->m_hp = 1;
    chara->BlockHit();
    EXPECT_FALSE(gun->m_autoShot);
    MainScene::Instance()->m_screenRect = {};
}

TEST_F(ShipContent, TheShipBanksWithItsSidewaysSpeedAndGoesDownWithoutHitPoints) {
    Node* ship = Make("Prefab/GameMain/Chara");
    ASSERT_TRUE(ship);
    world.Step(FRAME);
    CharaControl* chara = ship->GetComponent<CharaControl>();
    Animator* animator = ship->GetComponent<Animator>();
    // The parameter is set directly, so this tests the shipped animator's transitions and not the
    // steering. Stop has to bring it back for the state to return to Idle.
    animator->SetFloat("moveSpeedX", -300);
    world.Step(FRAME);
    EXPECT_EQ(animator->GetCurrentStateInfo().name, "BankLeft");
    chara->Stop();
    world.Step(FRAME);
    EXPECT_EQ(animator->GetCurrentStateInfo().name, "Idle");
    chara->m_hp = 1;
    chara->BlockHit();
    world.Step(FRAME);
    EXPECT_EQ(animator->GetCurrentStateInfo().name, "Dead");
    EXPECT_FALSE(chara->IsActive());
}

TEST_F(ShipContent, TheTwoItemsLookDifferentAndGiveWhatTheySay) {
    Node* point = Make("Prefab/GameMain/Item/ItemPoint");
    Node* exp = Make("Prefab/GameMain/Item/ItemExp");
    ASSERT_TRUE(point && exp);
    // What both items share is checked in the loop. The amounts are checked apart, since one item
    // is worth points and the other experience.
    for (Node* item : {point, exp}) {
        EXPECT_EQ(item->Tag(), GameDefine::TAG_ITEM);
        EXPECT_EQ(item->Layer(), Layers::NameToLayer(GameDefine::LAYER_ITEM));
        ASSERT_TRUE(item->GetComponent<SpriteRenderer>());
        EXPECT_TRUE(item->GetComponent<SpriteRenderer>()->m_sprite);
    }
    EXPECT_NE(point->GetComponent<SpriteRenderer>()->m_sprite, exp->GetComponent<SpriteRenderer>()->m_sprite);
    EXPECT_GT(point->GetComponent<ItemBase>()->m_point, 0);
    EXPECT_GT(exp->GetComponent<ItemBase>()->m_exp, 0);
}

TEST_F(ShipContent, ThePowerUpEffectDiesOutAndIsTakenAway) {
    Node* ship = Make("Prefab/GameMain/Chara");
    ASSERT_TRUE(ship);
    world.Step(FRAME);
    CharaControl* chara = ship->GetComponent<CharaControl>();
    chara->ItemGet();
    ASSERT_EQ(chara->m_effectList.size(), 1u);
    // Held as a Ref because the list entry is expected to vanish: the effect must be destroyed and
    // also dropped from m_effectList, or the list would grow with every item.
    Ref<Node> effect = chara->m_effectList[0];
    Run(1.0f);
    EXPECT_FALSE(effect);
    EXPECT_TRUE(chara->m_effectList.empty());
}

}  // namespace
