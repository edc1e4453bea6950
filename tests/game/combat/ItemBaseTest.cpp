/*
 * Checks an item's life on the field: it drifts down, is destroyed once it has left the view at
 * the bottom, or is collected into the run's totals. Items are built in code with their bodies
 * unsimulated, so a velocity can be read without the item moving. Destruction is seen through Ref,
 * which turns false when its item is gone.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>

#include "engine/core/World.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "game/combat/ItemBase.h"
#include "game/frame/GlobalScript.h"
#include "game/frame/MainScene.h"

using namespace engine;
using namespace game;

namespace {

constexpr float FRAME = 0.02f;

// A camera whose view's bottom edge is at world y 0 on the 720 x 1280 screen, and
// items 40 units tall (a 40-pixel sprite at one pixel a unit).
struct ItemFixture : testing::Test {
    // Stays above the members whose initializers already create nodes: members are built in this
    // order and destroyed in reverse.
    World world;
    GlobalScript* global = Node::Create("GlobalObject")->AddComponent<GlobalScript>();
    Camera* camera = nullptr;
    std::shared_ptr<Sprite> sprite =
        Sprite::Create(std::make_shared<Texture>(40, 40), Rect{0, 0, 40, 40}, Vec2{0.5f, 0.5f}, 1);

    void SetUp() override {
        Node* cameraNode = Node::Create("Main Camera");
        cameraNode->SetPosition({360, 640, -10});
        camera = cameraNode->AddComponent<Camera>();
        camera->SetOrthographicSize(640);
    }
    ItemBase* Item(float y, bool withSprite = true) {
        Node* node = Node::Create("Item");
        node->SetLocalPosition({100, y, 0});
        node->AddComponent<RigidBody>()->SetSimulated(false);  // stays where it is put
        if (withSprite) node->AddComponent<SpriteRenderer>()->m_sprite = sprite;
        return node->AddComponent<ItemBase>();
    }
};

TEST_F(ItemFixture, ItDriftsDownAtItsScrollSpeed) {
    ItemBase* item = Item(600);
    world.Step(FRAME);
    EXPECT_EQ(item->m_rigidBody->Velocity(), (Vec2{0, ItemBase::ITEM_SCROLL_SPEED}));
    item->Stop();
    EXPECT_EQ(item->m_rigidBody->Velocity(), (Vec2{0, 0}));
}

// Half of the 40-unit height is 20, so at -20.5 the top is at -0.5 and the item goes, while at -20
// the top is exactly on the edge at 0 and it stays.
TEST_F(ItemFixture, ItGoesOnceItsTopIsBelowTheBottomEdgeAndStaysWhileOnIt) {
    Ref<ItemBase> below = Item(-20.5f);
    Ref<ItemBase> onEdge = Item(-20);
    Ref<ItemBase> inside = Item(10);
    world.Step(FRAME);
    EXPECT_FALSE(below);
    EXPECT_TRUE(onEdge);
    EXPECT_TRUE(inside);
}

// Against the main camera's edge at 0 an item at 99.5 would stay, so its removal shows that
// MainScene's camera is the one used. With no height the item's own y is compared with 100.
TEST_F(ItemFixture, TheMainScenesCameraCountsAndWithoutASpriteTheHeightIsZero) {
    Node* other = Node::Create("Field Camera");
    other->SetPosition({360, 740, -10});  // bottom edge at 100
    Camera* field = other->AddComponent<Camera>();
    field->SetOrthographicSize(640);
    MainScene::Instance()->m_camera = field;
    Ref<ItemBase> spriteless = Item(99.5f, false);
    Ref<ItemBase> kept = Item(100, false);
    world.Step(FRAME);
    // The MainScene instance is shared, so this world's camera is taken off it before the checks.
    MainScene::Instance()->m_camera = nullptr;
    EXPECT_FALSE(spriteless);
    EXPECT_TRUE(kept);
}

// Adding 100 to a total 10 short of the int limit would overflow by 90, so the sum must stop at
// the limit. The experience has room and simply becomes 4 + 3 = 7.
TEST_F(ItemFixture, GetAddsToTheRunSaturatingAndRemovesTheItem) {
    global->m_point = std::numeric_limits<int>::max() - 10;
    global->m_exp = 4;
    Ref<ItemBase> item = Item(600);
    item->m_point = 100;
    item->m_exp = 3;
    item->Get();
    EXPECT_EQ(global->m_point, std::numeric_limits<int>::max());
    EXPECT_EQ(global->m_exp, 7);
    EXPECT_FALSE(item);
}

}  // namespace
