#pragma once
// A UI element's rectangle, laid out inside its parent's rectangle.
//
// Anchors (fractions of the parent's rectangle, min and max) give the anchor box;
// the size is the anchor box's size plus m_sizeDelta; the pivot (a fraction of the
// element's own rectangle) sits at the anchor reference point (the anchor box
// interpolated by the pivot) plus the anchored position.
//
// The anchored position is the node's local position (x, y) and the node's local
// scale (x, y) scales the rectangle about its pivot and everything below it, so that
// code moving UI nodes (SetLocalPosition, Translate) moves them on screen. Rotation
// and negative scale are not applied to UI rectangles.
//
// A node under a canvas without a RectTransform fills its parent's rectangle.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/TypeBuilderFwd.h"

namespace engine {

class Canvas;

class RectTransform : public Component {
public:
    static void Describe(TypeBuilder<RectTransform>& t);
    bool IsBehaviour() const override { return false; }
    Vec2 m_anchorMin{0.5f, 0.5f};
    Vec2 m_anchorMax{0.5f, 0.5f};
    Vec2 m_pivot{0.5f, 0.5f};
    Vec2 m_sizeDelta{100, 100};

    // The node's local position (x, y).
    Vec2 AnchoredPosition() const;
    void SetAnchoredPosition(Vec2 position);
    // m_sizeDelta with both anchors in one place, which is the usual case.
    void SetSize(Vec2 size) { m_sizeDelta = size; }

    // The rectangle in its own units (before the node's scale), relative to its
    // pivot: x and y are the lower-left corner's offset from the pivot. Laid out
    // now, through every parent up to the canvas.
    Rect LocalRect() const;
    // The rectangle in canvas units from the canvas's lower-left corner (world
    // units for a world-space canvas), laid out now.
    Rect CanvasRect() const;
    // The rectangle on screen in pixels from the bottom-left corner; empty when the
    // element is not under a canvas that can be shown.
    Rect ScreenRect() const;
};

}  // namespace engine
