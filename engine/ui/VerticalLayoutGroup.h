#pragma once
// Lays its node's active children out from top to bottom: each child keeps its own
// height (its m_sizeDelta y) and, with m_childForceExpandWidth, takes the group's
// width less the side padding (otherwise its own width, at the left padding).
// Children's anchors and local positions are not used while they are in the group;
// their scale still applies about their pivot.
//
// The group's own height is always fitted to its content: top padding, the
// children's heights with m_spacing between them, bottom padding. That is what a
// scroll view's content needs.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/TypeBuilderFwd.h"

namespace engine {

class Node;

class VerticalLayoutGroup : public Component {
public:
    static void Describe(TypeBuilder<VerticalLayoutGroup>& t);
    float m_paddingLeft = 0;
    float m_paddingRight = 0;
    float m_paddingTop = 0;
    float m_paddingBottom = 0;
    float m_spacing = 0;
    bool m_childForceExpandWidth = true;

    // The fitted height, in the group's own units.
    float ContentHeight() const;
    // Whether the group lays out its children now (enabled, node active).
    bool IsLayingOut() const { return IsActiveAndEnabled(); }
    // The children it lays out, in order.
    std::vector<Node*> LaidOutChildren() const;
    // A child's height as the group counts it: its m_sizeDelta y, or the content
    // height of a group on it.
    static float ChildHeight(const Node& child);
};

}  // namespace engine
