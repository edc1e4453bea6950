#include "engine/physics/CircleCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/TypeBuilder.h"

namespace engine {

Shape CircleCollider::WorldShape() const {
    const Node* node = GetNode();
    const Vec3 scale = node->LossyScale();
    return Shape::Circle(node->TransformPoint(m_offset).XY(),
                         m_radius * std::max(std::fabs(scale.x), std::fabs(scale.y)));
}

void CircleCollider::Describe(TypeBuilder<CircleCollider>& type) {
    type.Base<Collider>();
    type.Field("m_radius", &CircleCollider::m_radius);
}

}  // namespace engine
