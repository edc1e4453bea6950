/*
 * Supplies the default hit test for graphics and registers the fields they share.
 */
#include "engine/ui/Graphic.h"

#include "engine/scene/TypeBuilder.h"

namespace engine {

bool Graphic::HitTest(Vec2 canvasPoint, const UILayout::Element& element) const {
    // Points in a part of the rectangle that is clipped away do not hit.
    return element.placement.rect.Contains(canvasPoint) && UILayout::InsideClip(element.clip, canvasPoint);
}

void Graphic::Describe(TypeBuilder<Graphic>& t) {
    t.Base<Component>();
    t.Field("m_color", &Graphic::m_color);
    t.Field("m_raycastTarget", &Graphic::m_raycastTarget);
}

}  // namespace engine
