#include "engine/physics/CircleCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/TypeBuilder.h"

namespace engine {

Shape CircleCollider::WorldShape() const {
    const Node* node = GetNode();
    const Vec3 scale = node->LossyScale();
    // A circle without an offset (a bullet's) sits on its node's position. With a finite
    // scale the node's own turn and scale change nothing of a zero offset but the sign
    // of a zero, which no bounds or overlap test can tell.
    const bool onNode = m_offset.x == 0 && m_offset.y == 0 && std::isfinite(scale.x) && std::isfinite(scale.y);
    const Vec3 center = onNode ? node->Position() : node->TransformPoint(m_offset);
    return Shape::Circle(center.XY(), m_radius * std::max(std::fabs(scale.x), std::fabs(scale.y)));
}

void CircleCollider::Describe(TypeBuilder<CircleCollider>& type) {
    type.Base<Collider>();
    type.Field("m_radius", &CircleCollider::m_radius);
}

}  // namespace engine
