#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "game/frame/MainScene.h"

using namespace engine;
using namespace game;

TEST(MainSceneInstance, DetachedDefaultWhileNoneIsRegisteredThenTheRegisteredOne) {
    World world;
    MainScene* detached = MainScene::Instance();
    ASSERT_NE(detached, nullptr);
    EXPECT_EQ(detached->GetNode(), nullptr);
    EXPECT_FALSE(detached->GameStarted());
    EXPECT_EQ(detached->m_screenRect, Rect{});
    EXPECT_FALSE(detached->m_enemyFieldObject);

    Node* node = Node::Create("MainSceneObject");
    auto* registered = node->AddComponent<MainScene>();
    EXPECT_EQ(MainScene::Instance(), registered);

    Destroy(node);
    MainScene* again = MainScene::Instance();
    EXPECT_EQ(again, detached);
    EXPECT_FALSE(again->GameStarted());
}
