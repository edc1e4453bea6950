/*
 * Works out how high a vertical group is from its active children. ContentHeight adds up
 * ChildHeight over them, and ChildHeight calls back into ContentHeight for a child that is itself
 * a working group, so nested groups are measured from the inside out. Nothing is cached; each call
 * reads the tree afresh.
 */
#include "engine/ui/VerticalLayoutGroup.h"

#include <cmath>

#include "engine/core/Node.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/RectTransform.h"

namespace engine {

std::vector<Node*> VerticalLayoutGroup::LaidOutChildren() const {
    std::vector<Node*> out;
    if (const Node* node = GetNode())
        for (Node* child : node->Children())
            if (child->IsActiveSelf()) out.push_back(child);
    return out;
}

float VerticalLayoutGroup::ChildHeight(const Node& child) {
    // A group inside a group is as high as its own content.
    if (const auto* nested = child.GetComponent<VerticalLayoutGroup>(); nested && nested->IsLayingOut())
        return nested->ContentHeight();
    const auto* rt = child.GetComponent<RectTransform>();
    const float h = rt ? rt->m_sizeDelta.y : 0;
    // A NaN, infinite or negative height counts as 0, so one bad child cannot spoil the sum.
    return std::isfinite(h) && h > 0 ? h : 0;
}

float VerticalLayoutGroup::ContentHeight() const {
    const std::vector<Node*> children = LaidOutChildren();
    float height = m_paddingTop + m_paddingBottom;
    for (const Node* child : children) height += ChildHeight(*child);
    // Paddings of 10 and 10, three children of 50 and spacing 5 give 20 + 150 + 10 = 180. With no
    // children, size() - 1 would wrap round, hence the test.
    if (!children.empty()) height += m_spacing * static_cast<float>(children.size() - 1);
    return height;
}

void VerticalLayoutGroup::Describe(TypeBuilder<VerticalLayoutGroup>& t) {
    t.Base<Component>();
    t.Field("m_paddingLeft", &VerticalLayoutGroup::m_paddingLeft);
    t.Field("m_paddingRight", &VerticalLayoutGroup::m_paddingRight);
    t.Field("m_paddingTop", &VerticalLayoutGroup::m_paddingTop);
    t.Field("m_paddingBottom", &VerticalLayoutGroup::m_paddingBottom);
    t.Field("m_spacing", &VerticalLayoutGroup::m_spacing);
    t.Field("m_childForceExpandWidth", &VerticalLayoutGroup::m_childForceExpandWidth);
}

}  // namespace engine
