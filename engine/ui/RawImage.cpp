/*
 * Draws a raw image as one quad over the element's rectangle, handing the clip on for the draw
 * list to carry.
 */
#include "engine/ui/RawImage.h"

#include "engine/core/Node.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/render/Texture.h"

namespace engine {

void RawImage::Draw(UIDrawContext& context, const UILayout::Element& element, Color color) {
    const Rect r = element.placement.rect;
    // An element without area adds no command.
    if (r.width <= 0 || r.height <= 0) return;
    context.AddQuad(m_texture.get(), r, m_uvRect, color, element.clip, *element.node);
}

void RawImage::Describe(TypeBuilder<RawImage>& t) {
    t.Base<Graphic>();
    t.Field("m_texture", &RawImage::m_texture);
    t.Field("m_uvRect", &RawImage::m_uvRect);
}

}  // namespace engine
