#pragma once
// A vertical scroll view: its content (a RectTransform, usually with a vertical
// layout group) moves up and down inside the viewport when dragged, and whatever
// lies below the viewport node is clipped to the viewport's rectangle, for drawing
// and for the raycast.
//
// The position is normalised like the scroll bar: 1 shows the top of the content,
// 0 its bottom. Dragging and setting the position keep the content within the
// viewport (no elastic overshoot, no inertia). Content no taller than the viewport
// does not move.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/TypeBuilderFwd.h"

namespace engine {

class RectTransform;

class ScrollView : public Component {
public:
    static void Describe(TypeBuilder<ScrollView>& t);
    Ref<RectTransform> m_content;
    // The clipping rectangle; none means the scroll view's own node.
    Ref<RectTransform> m_viewport;
    bool m_vertical = true;

    // 1 top, 0 bottom; 1 when the content does not scroll.
    float VerticalNormalizedPosition() const;
    // Clamped to 0..1; nothing without content.
    void SetVerticalNormalizedPosition(float position);
    // Moves the content by a distance in canvas units (positive: content up, that is
    // further down the list), clamped.
    void ScrollBy(float canvasDelta);

    // The node whose descendants are clipped.
    Node* ViewportNode() const;
};

}  // namespace engine
