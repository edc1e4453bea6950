#include "engine/physics/Collider.h"

#include "engine/scene/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/RigidBody.h"

namespace engine {

RigidBody* Collider::AttachedBody() const {
    // The physics step's record of a body on this node is cleared when that body
    // goes; contact callbacks ask this of the other side of every contact.
    if (m_bodyOnOwnNode) return m_stepBody;
    Node* node = GetNode();
    if (!node) return nullptr;
    // A body on the collider's own node is always the nearest one; only other cases
    // walk up the hierarchy, which may have changed since the last look.
    if (RigidBody* cached = m_cachedBody.Get(); cached && cached->GetNode() == node) return cached;
    RigidBody* body = node->GetComponentInParent<RigidBody>();
    m_cachedBody = body;
    return body;
}

void Collider::OnCreate() { World::Current().System<PhysicsSystem>().Add(*this); }

void Collider::Describe(TypeBuilder<Collider>& type) {
    type.Base<Component>();
    type.Field("m_offset", &Collider::m_offset);
}

}  // namespace engine
