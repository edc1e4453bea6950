#pragma once
// A sprite: a rectangle of a texture with a pivot and a scale (texture pixels per
// world unit). Sprite renderers draw it centred on their node at the pivot.
#include <memory>

#include "engine/core/Math.h"
#include "engine/render/Texture.h"
#include "engine/resources/Asset.h"

namespace engine {

class Sprite : public Asset {
public:
    // An axis-aligned box in the sprite's local world units.
    struct Bounds {
        Vec3 center;
        Vec3 size;
        Vec3 Extents() const { return size * 0.5f; }
        Vec3 Min() const { return center - Extents(); }
        Vec3 Max() const { return center + Extents(); }
    };

    static constexpr float DEFAULT_PIXELS_PER_UNIT = 100;

    // `rect` in texture pixels from the bottom left, `pivot` relative to the rectangle
    // (0..1, (0.5, 0.5) the centre). A rectangle reaching outside the texture is cut to
    // it and pixels per unit at or below 0 become the default, each with a log line.
    // Null (with a log line) without a texture.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, Rect rect, Vec2 pivot,
                                          float pixelsPerUnit = DEFAULT_PIXELS_PER_UNIT);

    const std::shared_ptr<Texture>& GetTexture() const { return m_texture; }
    Rect GetRect() const { return m_rect; }
    // Relative to the rectangle, 0..1.
    Vec2 Pivot() const { return m_pivot; }
    float PixelsPerUnit() const { return m_pixelsPerUnit; }
    // The sprite's box around its pivot, in world units before the node's transform.
    Bounds GetBounds() const;
    // The rectangle in texture coordinates (0..1 from the bottom left).
    Rect TextureRect() const;

private:
    std::shared_ptr<Texture> m_texture;
    Rect m_rect;
    Vec2 m_pivot{0.5f, 0.5f};
    float m_pixelsPerUnit = DEFAULT_PIXELS_PER_UNIT;
};

}  // namespace engine
