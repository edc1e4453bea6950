/*
 * Builds a sprite from a texture and a pixel rectangle, repairing bad numbers with a warning or a
 * zero instead of failing; a missing texture alone gives null. The stored rectangle, pivot and
 * scale then yield the size in world units and the rectangle as fractions of the texture.
 */
#include "engine/render/Sprite.h"

#include <cmath>

#include "engine/platform/Log.h"

namespace engine {

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, Rect rect, Vec2 pivot, float pixelsPerUnit) {
    if (!texture) {
        Log::Error("Sprite::Create: no texture");
        return nullptr;
    }
    auto sprite = std::make_shared<Sprite>();
    const float w = static_cast<float>(texture->Width()), h = static_cast<float>(texture->Height());
    auto finite = [](float v) { return std::isfinite(v) ? v : 0.0f; };
    Rect cut{Mathf::Clamp(finite(rect.x), 0.0f, w), Mathf::Clamp(finite(rect.y), 0.0f, h), 0, 0};
    // The far edge is clamped, not the width: on a 64 wide texture, x -10 with width 30 ends at
    // 20, so the cut is 0 to 20.
    cut.width = Mathf::Clamp(finite(rect.x) + finite(rect.width), cut.x, w) - cut.x;
    cut.height = Mathf::Clamp(finite(rect.y) + finite(rect.height), cut.y, h) - cut.y;
    if (!(cut == rect))
        Log::Warning("Sprite::Create: rectangle reaches outside the " + std::to_string(texture->Width()) + " x " +
                     std::to_string(texture->Height()) + " texture; cut to it");
    if (!std::isfinite(pixelsPerUnit) || pixelsPerUnit <= 0) {
        Log::Warning("Sprite::Create: pixels per unit must be above 0; using " +
                     std::to_string(DEFAULT_PIXELS_PER_UNIT));
        pixelsPerUnit = DEFAULT_PIXELS_PER_UNIT;
    }
    sprite->m_texture = std::move(texture);
    sprite->m_rect = cut;
    sprite->m_pivot = {finite(pivot.x), finite(pivot.y)};
    sprite->m_pixelsPerUnit = pixelsPerUnit;
    return sprite;
}

Sprite::Bounds Sprite::GetBounds() const {
    const float w = m_rect.width / m_pixelsPerUnit, h = m_rect.height / m_pixelsPerUnit;
    // The pivot is a fraction of the rectangle and sits at the origin. At 100 pixels per unit, 100
    // x 50 pixels with pivot (0, 0) have their centre at (0.5, 0.25).
    return {{(0.5f - m_pivot.x) * w, (0.5f - m_pivot.y) * h, 0}, {w, h, 0}};
}

Rect Sprite::TextureRect() const {
    // Dividing by 1 stands in for a missing or zero-sized texture.
    const float w = m_texture && m_texture->Width() > 0 ? static_cast<float>(m_texture->Width()) : 1.0f;
    const float h = m_texture && m_texture->Height() > 0 ? static_cast<float>(m_texture->Height()) : 1.0f;
    return {m_rect.x / w, m_rect.y / h, m_rect.width / w, m_rect.height / h};
}

}  // namespace engine
