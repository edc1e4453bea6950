/*
 * Checks how a sprite turns a pixel rectangle, a pivot and a pixels-per-unit ratio into a box in
 * world units, and how its renderer carries that box through the node's position, scale and flip.
 * The sprite's own bounds are relative to the node's origin. The renderer's bounds are read again
 * after each change to it, with no frame run in between.
 */
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/platform/LogCapture.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"

using namespace engine;

namespace {

void ExpectNear(Vec3 actual, Vec3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
}

}  // namespace

TEST(Sprite, BoundsFollowRectPivotAndPixelsPerUnit) {
    auto texture = std::make_shared<Texture>(500, 603);
    struct Case {
        Rect rect;
        Vec2 pivot;
        float ppu;
        Vec3 center, size;
    };
    // Size is rect size / ppu and the centre is (0.5 - pivot) * size. The last case gives 100 / 50
    // = 2 units, so a pivot x of 1 puts the centre at (0.5 - 1) * 2 = -1. The rect's offset in the
    // texture plays no part.
    const Case cases[] = {
        // A face: the whole photo, centred, one pixel per unit.
        {{0, 0, 500, 603}, {0.5f, 0.5f}, 1, {0, 0, 0}, {500, 603, 0}},
        {{0, 0, 500, 603}, {0.5f, 0.5f}, 100, {0, 0, 0}, {5, 6.03f, 0}},
        // Pivot at the bottom left: the box lies up and to the right of the node.
        {{100, 200, 200, 100}, {0, 0}, 100, {1, 0.5f, 0}, {2, 1, 0}},
        {{0, 0, 100, 100}, {1, 0.5f}, 50, {-1, 0, 0}, {2, 2, 0}},
    };
    for (const Case& c : cases) {
        auto sprite = Sprite::Create(texture, c.rect, c.pivot, c.ppu);
        ASSERT_TRUE(sprite);
        const Sprite::Bounds bounds = sprite->GetBounds();
        ExpectNear(bounds.center, c.center);
        ExpectNear(bounds.size, c.size);
        EXPECT_FLOAT_EQ(bounds.Extents().y, c.size.y / 2);
    }
}

TEST(Sprite, BadArgumentsAreFixedWithALogLine) {
    LogCapture log;
    EXPECT_EQ(Sprite::Create(nullptr, {0, 0, 1, 1}, {0.5f, 0.5f}), nullptr);
    auto texture = std::make_shared<Texture>(64, 32);
    // The rect is cut to the 64 x 32 texture: x from -10..90 to 0..64, y from 16..116 to 16..32.
    auto sprite = Sprite::Create(texture, {-10, 16, 100, 100}, {0.5f, 0.5f}, 0);
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->GetRect(), (Rect{0, 16, 64, 16}));
    EXPECT_FLOAT_EQ(sprite->PixelsPerUnit(), Sprite::DEFAULT_PIXELS_PER_UNIT);
    EXPECT_EQ(sprite->TextureRect(), (Rect{0, 0.5f, 1, 0.5f}));
    EXPECT_GE(log.Lines().size(), 3u);
}

TEST(SpriteRenderer, WorldBoundsTakeTheNodesTransform) {
    World world;
    Node* node = Node::Create("Item");
    node->SetPosition({2, 3, 0});
    node->SetLocalScale({2, 3, 1});
    auto* renderer = node->AddComponent<SpriteRenderer>();
    ExpectNear(renderer->WorldBounds().size, {0, 0, 0});
    renderer->m_sprite = Sprite::Create(std::make_shared<Texture>(100, 50), {0, 0, 100, 50}, {0, 0}, 100);
    const Sprite::Bounds bounds = renderer->WorldBounds();
    ExpectNear(bounds.size, {2, 1.5f, 0});
    // The unscaled centre (0.5, 0.25) is scaled to (1, 0.75), then moved by (2, 3).
    ExpectNear(bounds.center, {3, 3.75f, 0});
    // A flip mirrors about the node, so a bottom-left pivot puts the box to the left.
    renderer->m_flipX = true;
    ExpectNear(renderer->WorldBounds().center, {1, 3.75f, 0});
}
