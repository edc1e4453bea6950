/*
 * Works out a box's world shape afresh from its node at each call, keeping no copy.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/scene/TypeBuilder.h"

namespace engine {

Shape BoxCollider::WorldShape() const {
    const Node* node = GetNode();
    const Vec3 scale = node->LossyScale();
    // Passes half extents: a width of 2 at scale 3 gives 3.
    return Shape::Box(node->TransformPoint(m_offset).XY(), {m_size.x * scale.x / 2, m_size.y * scale.y / 2},
                      node->Rotation());
}

void BoxCollider::Describe(TypeBuilder<BoxCollider>& type) {
    type.Base<Collider>();
    type.Field("m_size", &BoxCollider::m_size);
}

}  // namespace engine
