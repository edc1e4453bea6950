/*
 * Scrolls by moving the content node's local y. No scroll position is stored: each call measures
 * the content, the viewport and the content's parent through UILayout and works from those
 * rectangles in canvas units.
 */
#include "engine/ui/ScrollView.h"

#include <cmath>

#include "engine/core/Node.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UILayout.h"

namespace engine {
namespace {

// Content that overhangs by no more than this counts as fitting, which also keeps the division by
// the hidden height away from zero.
constexpr float MIN_SCROLL = 1e-4f;

struct Measure {
    Rect content;
    Rect viewport;
    float hidden = 0;  // how much of the content's height the viewport cannot show
    float parentUnit = 0;  // canvas units per local unit of the content's parent
    bool valid = false;
};

Measure MeasureOf(const ScrollView& view) {
    Measure m;
    const RectTransform* content = view.m_content.Get();
    const Node* viewport = view.ViewportNode();
    if (!content || !viewport || !content->GetNode()->Parent()) return m;
    const UILayout::Placement c = UILayout::PlacementOf(*content->GetNode());
    const UILayout::Placement v = UILayout::PlacementOf(*viewport);
    const UILayout::Placement p = UILayout::PlacementOf(*content->GetNode()->Parent());
    // MoveContentBottom divides by the parent's unit, so a parent scaled to zero height cannot be
    // used.
    if (!c.valid || !v.valid || !p.valid || p.unit.y <= 0) return m;
    m.content = c.rect;
    m.viewport = v.rect;
    m.hidden = c.rect.height - v.rect.height;
    m.parentUnit = p.unit.y;
    m.valid = true;
    return m;
}

// Moves the content so that its bottom edge lies at `bottom` (canvas units).
void MoveContentBottom(const ScrollView& view, const Measure& m, float bottom) {
    Node* node = view.m_content->GetNode();
    Vec3 local = node->LocalPosition();
    // With 2 canvas units per local unit, moving the bottom by 10 adds 5 to y.
    local.y += (bottom - m.content.y) / m.parentUnit;
    node->SetLocalPosition(local);
}

}  // namespace

Node* ScrollView::ViewportNode() const {
    if (const RectTransform* viewport = m_viewport.Get()) return viewport->GetNode();
    return GetNode();
}

float ScrollView::VerticalNormalizedPosition() const {
    const Measure m = MeasureOf(*this);
    if (!m.valid || m.hidden <= MIN_SCROLL) return 1;
    // Content 300 tall in a viewport 100 tall at y 0 hides 200: a content bottom at -200 gives 1,
    // at 0 gives 0.
    return Mathf::Clamp01((m.viewport.y - m.content.y) / m.hidden);
}

void ScrollView::SetVerticalNormalizedPosition(float position) {
    // A NaN would end up in the node's position, from which later measurements start.
    if (std::isnan(position)) return;
    const Measure m = MeasureOf(*this);
    if (!m.valid || m.hidden <= MIN_SCROLL) return;
    MoveContentBottom(*this, m, m.viewport.y - Mathf::Clamp01(position) * m.hidden);
}

void ScrollView::ScrollBy(float canvasDelta) {
    if (!m_vertical || !std::isfinite(canvasDelta)) return;
    const Measure m = MeasureOf(*this);
    if (!m.valid || m.hidden <= MIN_SCROLL) return;
    // The lower limit lines up the two top edges, the upper limit the two bottom edges.
    const float bottom = Mathf::Clamp(m.content.y + canvasDelta, m.viewport.y - m.hidden, m.viewport.y);
    MoveContentBottom(*this, m, bottom);
}

void ScrollView::Describe(TypeBuilder<ScrollView>& t) {
    t.Base<Component>();
    t.Field("m_content", &ScrollView::m_content);
    t.Field("m_viewport", &ScrollView::m_viewport);
    t.Field("m_vertical", &ScrollView::m_vertical);
}

}  // namespace engine
