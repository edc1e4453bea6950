/*
 * Computes where elements lie by handing a Placement from parent to child, with Place as the last
 * step for free children and group slots alike. Walk goes down the active tree and gives the
 * visitor each element with its clip. PlacementOf climbs from one node to the root canvas and lays
 * out the chain on the way back. Both routes must agree, or a query would report another rectangle
 * than the one drawn.
 */
#include "engine/ui/UILayout.h"

#include <cmath>

#include "engine/core/Node.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/VerticalLayoutGroup.h"

namespace engine::UILayout {
namespace {

// The defaults stretch over the whole parent: anchors 0 to 1 with no size delta give the parent's
// size.
struct RectValues {
    Vec2 anchorMin{0, 0};
    Vec2 anchorMax{1, 1};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 sizeDelta{0, 0};
};

// A node without a RectTransform fills its parent.
RectValues ValuesOf(const Node& node) {
    if (const auto* rt = node.GetComponent<RectTransform>())
        return {rt->m_anchorMin, rt->m_anchorMax, rt->m_pivot, rt->m_sizeDelta};
    return {};
}

Vec2 Lerp(Vec2 a, Vec2 b, Vec2 t) { return {a.x + (b.x - a.x) * t.x, a.y + (b.y - a.y) * t.y}; }
Vec2 Mul(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }
// NaN and infinity also become 0, which keeps a broken size out of the rectangle.
float NonNegative(float v) { return std::isfinite(v) && v > 0 ? v : 0; }

// A group that is not laying out counts as none, and its children are placed by their anchors.
const VerticalLayoutGroup* GroupOf(const Node& node) {
    const auto* group = node.GetComponent<VerticalLayoutGroup>();
    return group && group->IsLayingOut() ? group : nullptr;
}

// The rectangle of a node of `size` (own units) whose pivot lands at `pivotPoint`.
Placement Place(Vec2 pivotPoint, Vec2 pivot, Vec2 size, Vec2 unit) {
    Placement out;
    out.size = {NonNegative(size.x), NonNegative(size.y)};
    out.unit = unit;
    const Vec2 extent = Mul(out.size, unit);
    // Size 100 by 40 at unit 2 with pivot 0.5 on the point (200, 100) covers 200 by 80 from the
    // corner (100, 60).
    const Vec2 min = pivotPoint - Mul(pivot, extent);
    out.rect = {min.x, min.y, extent.x, extent.y};
    out.valid = true;
    return out;
}

Vec2 ScaleOf(const Node& node) {
    const Vec3 s = node.LocalScale();
    return {std::fabs(s.x), std::fabs(s.y)};
}

// A child of a layout group: the slot whose top lies `offset` below the group's
// content top.
Placement PlaceInGroup(const Placement& parent, const VerticalLayoutGroup& group, const Node& child, float offset) {
    // The child's anchors and local position are not used: the slot decides where it lies, and the
    // pivot matters only as the point its scale works about.
    const RectValues values = ValuesOf(child);
    const float height = VerticalLayoutGroup::ChildHeight(child);
    const float width = group.m_childForceExpandWidth
                            ? parent.size.x - group.m_paddingLeft - group.m_paddingRight
                            : values.sizeDelta.x;
    // In the group's own units with y up: height 300, top padding 10, offset 50 and child height
    // 40 put the slot's lower edge at 200.
    const Vec2 slotMin{group.m_paddingLeft, parent.size.y - group.m_paddingTop - offset - height};
    const Vec2 pivotLocal = slotMin + Mul(values.pivot, Vec2{NonNegative(width), height});
    const Vec2 pivotPoint = Vec2{parent.rect.x, parent.rect.y} + Mul(pivotLocal, parent.unit);
    return Place(pivotPoint, values.pivot, {width, height}, Mul(parent.unit, ScaleOf(child)));
}

Placement PlaceFree(const Placement& parent, const Node& child) {
    const RectValues values = ValuesOf(child);
    const Vec2 parentMin{parent.rect.x, parent.rect.y};
    const Vec2 parentSize{parent.rect.width, parent.rect.height};
    const Vec2 anchorMin = parentMin + Mul(values.anchorMin, parentSize);
    const Vec2 anchorMax = parentMin + Mul(values.anchorMax, parentSize);
    // The size is kept in own units, so the anchors are applied to parent.size here, while the
    // anchor points above use the scaled rectangle. Anchors 0 to 1 in a parent 400 wide with a
    // size delta of -20 give 380.
    const Vec2 span = Mul(values.anchorMax - values.anchorMin, parent.size);
    Vec2 size = span + values.sizeDelta;
    // A group placed freely is as tall as its content, whatever its anchors and size delta say.
    if (const auto* group = GroupOf(child)) size.y = group->ContentHeight();
    const Vec3 local = child.LocalPosition();
    // The local position is in the parent's units, so the child's own scale does not affect it.
    const Vec2 pivotPoint = Lerp(anchorMin, anchorMax, values.pivot) + Mul(Vec2{local.x, local.y}, parent.unit);
    return Place(pivotPoint, values.pivot, size, Mul(parent.unit, ScaleOf(child)));
}

// Descends depth first. viewports collects clipping nodes from the active scroll views met so far,
// so a viewport must be the scroll view's own node or come after it in the walk.
struct Walker {
    const std::function<void(const Element&)>& visit;
    std::vector<const Node*> viewports;

    void Visit(Node& node, const Placement& placement, Rect clip) {
        visit(Element{&node, placement, clip});
        // Done before the clip is worked out, so a scroll view that is its own viewport clips its
        // children in this same call.
        if (const auto* scroll = node.GetComponent<ScrollView>(); scroll && scroll->IsActiveAndEnabled())
            viewports.push_back(scroll->ViewportNode());
        // The viewport itself was visited with the outer clip; only its children get the narrower
        // one, and nested viewports intersect.
        Rect childClip = clip;
        for (const Node* viewport : viewports)
            if (viewport == &node) childClip = Intersect(clip, placement.rect);
        // The children are walked in place (a copy of each list every frame was most of
        // the frame's allocations); visitors only look.
        if (const auto* group = GroupOf(node)) {
            // Grows only after an active child, so inactive ones leave no gap. Heights 40 and 30
            // with spacing 5 start the third child at 80.
            float offset = 0;
            node.ForEachChild([&](Node& child) {
                if (!child.IsActiveInHierarchy()) return;
                Visit(child, PlaceInGroup(placement, *group, child, offset), childClip);
                offset += VerticalLayoutGroup::ChildHeight(child) + group->m_spacing;
            });
        } else {
            node.ForEachChild([&](Node& child) {
                if (child.IsActiveInHierarchy()) Visit(child, PlaceFree(placement, child), childClip);
            });
        }
    }
};

}  // namespace

Placement PlaceChild(const Placement& parent, const Node& child) {
    const Node* parentNode = child.Parent();
    const VerticalLayoutGroup* group = parentNode ? GroupOf(*parentNode) : nullptr;
    // An inactive child has no slot to take, so its anchors place it.
    if (!group || !child.IsActiveInHierarchy()) return PlaceFree(parent, child);
    float offset = 0;
    // Adds up the slots before the child as Walker does; both must count the same children in the
    // same order.
    for (const Node* sibling : group->LaidOutChildren()) {
        if (sibling == &child) break;
        offset += VerticalLayoutGroup::ChildHeight(*sibling) + group->m_spacing;
    }
    return PlaceInGroup(parent, *group, child, offset);
}

Placement PlacementOf(const Node& node) {
    // The recursion ends here or at a node without a parent, whose invalid placement is passed
    // back to the caller. A nested canvas is placed like an ordinary node.
    if (const auto* canvas = node.GetComponent<Canvas>(); canvas && canvas->IsRootCanvas())
        return canvas->RootPlacement();
    if (!node.Parent()) return {};
    const Placement parent = PlacementOf(*node.Parent());
    return parent.valid ? PlaceChild(parent, node) : Placement{};
}

Canvas* CanvasOf(const Node& node) {
    Canvas* outermost = nullptr;
    for (const Node* n = &node; n; n = n->Parent())
        if (auto* canvas = n->GetComponent<Canvas>()) outermost = canvas;
    return outermost;
}

void Walk(const Canvas& canvas, const std::function<void(const Element&)>& visit) {
    Node* node = canvas.GetNode();
    if (!node || !node->IsActiveInHierarchy()) return;
    Walker walker{visit, {}};
    // The width of -1 starts the walk unclipped.
    walker.Visit(*node, canvas.RootPlacement(), Rect{0, 0, -1, -1});
}

Rect Intersect(Rect a, Rect b) {
    if (a.width < 0) return b;
    if (b.width < 0) return a;
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    // Separate rectangles must give width 0, because a negative width would mean no clipping:
    // spans 0 to 10 and 20 to 30 leave -10 before the clamp.
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

bool InsideClip(Rect clip, Vec2 point) { return clip.width < 0 || clip.Contains(point); }

}  // namespace engine::UILayout
