/*
 * Adds each body to the current world's physics system on creation, and describes its simulated
 * switch and velocity to the type builder.
 */
#include "engine/physics/RigidBody.h"

#include "engine/scene/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsSystem.h"

namespace engine {

void RigidBody::OnCreate() { World::Current().System<PhysicsSystem>().Add(*this); }

void RigidBody::Describe(TypeBuilder<RigidBody>& type) {
    type.Base<Component>();
    type.Field("m_simulated", &RigidBody::m_simulated);
    type.Field("m_velocity", &RigidBody::m_velocity);
}

}  // namespace engine
