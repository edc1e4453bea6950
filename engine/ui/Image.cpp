/*
 * Draws a sprite or a plain colour as a single quad. Draw gets the visible part from FilledRect,
 * which reads the amount through FillAmount, and then cuts the texture coordinates by the same
 * share.
 */
#include "engine/ui/Image.h"

#include <cmath>

#include "engine/core/Node.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/render/Sprite.h"

namespace engine {

float Image::FillAmount() const { return std::isnan(m_fillAmount) ? 0 : Mathf::Clamp01(m_fillAmount); }

// Limits the value on writing, but m_fillAmount is public, so FillAmount limits it again on
// reading.
void Image::SetFillAmount(float amount) { m_fillAmount = std::isnan(amount) ? 0 : Mathf::Clamp01(amount); }

Rect Image::FilledRect(Rect r) const {
    if (m_type != Type::Filled) return r;
    const float fill = FillAmount();
    const bool fromFar = m_fillOrigin == FillOrigin::RightOrTop;
    if (m_fillMethod == FillMethod::Vertical) {
        const float h = r.height * fill;
        return {r.x, fromFar ? r.yMax() - h : r.y, r.width, h};
    }
    // A rectangle at x 10, 200 wide, filled to 0.25 from the right gives w = 50 and starts at 210
    // - 50 = 160.
    const float w = r.width * fill;
    return {fromFar ? r.xMax() - w : r.x, r.y, w, r.height};
}

void Image::Draw(UIDrawContext& context, const UILayout::Element& element, Color color) {
    const Rect full = element.placement.rect;
    const Rect shown = FilledRect(full);
    // A fill of 0 ends here, with no quad added.
    if (shown.width <= 0 || shown.height <= 0) return;
    const Texture* texture = nullptr;
    Rect uv{0, 0, 1, 1};
    if (m_sprite && m_sprite->GetTexture()) {
        texture = m_sprite->GetTexture().get();
        uv = m_sprite->TextureRect();
    }
    // The filled part shows the matching part of the picture, not a squeezed whole.
    if (full.width > 0 && full.height > 0) {
        // For the part from 160 to 210 of a rectangle from 10 to 210, u0 is 0.75 and u1 is 1. A
        // sprite at uv.x 0.5 with width 0.2 is then read from 0.65 with width 0.05. An unfilled
        // image gets 0 and 1, which leave uv as it was.
        const float u0 = (shown.x - full.x) / full.width, u1 = (shown.xMax() - full.x) / full.width;
        const float v0 = (shown.y - full.y) / full.height, v1 = (shown.yMax() - full.y) / full.height;
        uv = {uv.x + uv.width * u0, uv.y + uv.height * v0, uv.width * (u1 - u0), uv.height * (v1 - v0)};
    }
    context.AddQuad(texture, shown, uv, color, element.clip, *element.node);
}

void Image::Describe(TypeBuilder<Image>& t) {
    t.Base<Graphic>();
    t.Field("m_sprite", &Image::m_sprite);
    t.Field("m_type", &Image::m_type);
    t.Field("m_fillMethod", &Image::m_fillMethod);
    t.Field("m_fillOrigin", &Image::m_fillOrigin);
    t.Field("m_fillAmount", &Image::m_fillAmount);
}

}  // namespace engine
