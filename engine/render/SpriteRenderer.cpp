/*
 * Turns a sprite on a node into a textured quad for drawing and into a world-space box. Both start
 * from the same four local corners with the flips applied; drawing sends them through the node's
 * transform chain to the draw context, while the box keeps their extremes. The sorting layer is
 * looked up by name on each request.
 */
#include "engine/render/SpriteRenderer.h"

#include "engine/core/Node.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/render/ChainTransform.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SortingLayers.h"

namespace engine {
namespace {

// The sprite's corners in its local units, top-left, top-right, bottom-right,
// bottom-left as seen, with flips applied.
std::array<Vec3, 4> LocalCorners(const Sprite& sprite, bool flipX, bool flipY) {
    const Sprite::Bounds bounds = sprite.GetBounds();
    float left = bounds.Min().x, right = bounds.Max().x, bottom = bounds.Min().y, top = bounds.Max().y;
    // A flip mirrors about the node's axis, like a negative scale.
    if (flipX) std::swap(left, right), left = -left, right = -right;
    // Swapping before negating keeps bottom below top: edges -1 and 3 become -3 and 1.
    if (flipY) std::swap(bottom, top), bottom = -bottom, top = -top;
    return {Vec3{left, top}, Vec3{right, top}, Vec3{right, bottom}, Vec3{left, bottom}};
}

}  // namespace

void SpriteRenderer::OnCreate() { World::Current().System<RenderSystem>(); }

int SpriteRenderer::SortingLayerIndex() const { return SortingLayers::IndexOf(m_sortingLayerName); }

// A turned sprite gets the upright box around its corners: 2 by 2 units at 45 degrees and scale 1
// give about 2.83 by 2.83.
Sprite::Bounds SpriteRenderer::WorldBounds() const {
    const Node* node = GetNode();
    const Vec3 origin = node ? node->Position() : Vec3{};
    if (!m_sprite || !node) return {origin, {}};
    // The extreme start values let the first corner set both limits; z stays the node's, so the
    // box has no depth.
    Vec3 lo{1e30f, 1e30f, origin.z}, hi{-1e30f, -1e30f, origin.z};
    for (const Vec3& corner : LocalCorners(*m_sprite, m_flipX, m_flipY)) {
        const Vec3 p = node->TransformPoint(corner);
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), origin.z};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), origin.z};
    }
    return {(lo + hi) * 0.5f, hi - lo};
}

void SpriteRenderer::DrawWorld(WorldDrawContext& context) {
    if (!m_sprite || !m_sprite->GetTexture()) return;
    const Node* node = GetNode();
    std::array<Vec3, 4> corners = LocalCorners(*m_sprite, m_flipX, m_flipY);
    const ChainTransform toWorld(*node);
    for (Vec3& corner : corners) corner = toWorld.Apply(corner);
    const Rect uv = m_sprite->TextureRect();
    float u0 = uv.x, u1 = uv.xMax(), v0 = uv.y, v1 = uv.yMax();
    // Flipped corners still run left to right, so exchanging the texture edges is what mirrors the
    // picture.
    if (m_flipX) std::swap(u0, u1);
    if (m_flipY) std::swap(v0, v1);
    context.AddQuad(m_sprite->GetTexture().get(), corners, {Vec2{u0, v1}, Vec2{u1, v1}, Vec2{u1, v0}, Vec2{u0, v0}},
                    m_color, "sprite", node->Name());
}

void SpriteRenderer::Describe(TypeBuilder<SpriteRenderer>& t) {
    t.Base<Component>();
    t.Field("m_sprite", &SpriteRenderer::m_sprite);
    t.Field("m_color", &SpriteRenderer::m_color);
    t.Field("m_flipX", &SpriteRenderer::m_flipX);
    t.Field("m_flipY", &SpriteRenderer::m_flipY);
    t.Field("m_sortingLayerName", &SpriteRenderer::m_sortingLayerName);
    t.Field("m_sortingOrder", &SpriteRenderer::m_sortingOrder);
}

}  // namespace engine
