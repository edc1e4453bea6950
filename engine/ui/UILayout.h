#pragma once
// Laying out UI rectangles: from a canvas down through RectTransforms and layout
// groups to every element, in canvas units with y up from the canvas's lower-left
// corner. Nothing is cached: a layout is a pure function of the nodes, run by the
// canvas when it draws, by the raycast, and on demand by RectTransform queries, so a
// change made by a script is seen at once.
#include <functional>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Canvas;
class Node;

namespace UILayout {

// Where an element is: its rectangle in canvas units, its size in its own units and
// the canvas units per own unit (the product of the scales from the canvas down).
struct Placement {
    Rect rect;
    Vec2 size;
    Vec2 unit{1, 1};
    bool valid = false;
};

// One active node of a canvas's tree, in draw order.
struct Element {
    Node* node = nullptr;
    Placement placement;
    // Canvas units; a width below 0 means no clipping.
    Rect clip{0, 0, -1, -1};
};

// The child's placement inside its parent's (anchors, pivot, size, local position
// and scale; a child of a vertical layout group takes its slot in the group).
Placement PlaceChild(const Placement& parent, const Node& child);
// The node's placement through its parents; invalid when it is not under a canvas.
Placement PlacementOf(const Node& node);
// The outermost canvas whose tree holds the node (the node's own included), or null.
Canvas* CanvasOf(const Node& node);

// Calls `visit` for the canvas's node and every active node below it, parents before
// children, earlier siblings first. Descendants of a scroll view's viewport are
// clipped to it. `visit` only looks: it must not add, remove or move nodes.
void Walk(const Canvas& canvas, const std::function<void(const Element&)>& visit);

// The part of `a` inside `b`; either with a width below 0 counts as everything.
Rect Intersect(Rect a, Rect b);
bool InsideClip(Rect clip, Vec2 point);

}  // namespace UILayout
}  // namespace engine
