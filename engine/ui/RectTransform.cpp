/*
 * Answers layout questions about one element by running UILayout afresh on each call. The anchors,
 * pivot and size delta are held here, while the position is kept in the node.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/Node.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UILayout.h"

namespace engine {

Vec2 RectTransform::AnchoredPosition() const {
    const Node* node = GetNode();
    return node ? node->LocalPosition().XY() : Vec2{};
}

void RectTransform::SetAnchoredPosition(Vec2 position) {
    if (Node* node = GetNode()) {
        const Vec3 local = node->LocalPosition();
        // z is carried over, since the layout takes only x and y from the position.
        node->SetLocalPosition({position.x, position.y, local.z});
    }
}

Rect RectTransform::LocalRect() const {
    const Node* node = GetNode();
    if (!node) return {};
    const UILayout::Placement placement = UILayout::PlacementOf(*node);
    // Outside a canvas there is no parent size for the anchors to stretch over, so m_sizeDelta
    // alone is the size: 100 by 100 with pivot 0.5 gives {-50, -50, 100, 100}.
    if (!placement.valid) return {-m_pivot.x * m_sizeDelta.x, -m_pivot.y * m_sizeDelta.y, m_sizeDelta.x, m_sizeDelta.y};
    return {-m_pivot.x * placement.size.x, -m_pivot.y * placement.size.y, placement.size.x, placement.size.y};
}

Rect RectTransform::CanvasRect() const {
    const Node* node = GetNode();
    return node ? UILayout::PlacementOf(*node).rect : Rect{};
}

Rect RectTransform::ScreenRect() const {
    const Node* node = GetNode();
    if (!node) return {};
    const Canvas* canvas = UILayout::CanvasOf(*node);
    if (!canvas) return {};
    const Rect r = CanvasRect();
    Vec2 a, b;
    if (!canvas->CanvasToScreen({r.x, r.y}, a) || !canvas->CanvasToScreen({r.xMax(), r.yMax()}, b)) return {};
    // The mapped corners may come in either order.
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
}

void RectTransform::Describe(TypeBuilder<RectTransform>& t) {
    t.Base<Component>();
    t.Field("m_anchorMin", &RectTransform::m_anchorMin);
    t.Field("m_anchorMax", &RectTransform::m_anchorMax);
    t.Field("m_pivot", &RectTransform::m_pivot);
    t.Field("m_sizeDelta", &RectTransform::m_sizeDelta);
}

}  // namespace engine
