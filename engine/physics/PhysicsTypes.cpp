/*
 * Registers the four body and collider component types in a single call, each under a string equal
 * to its C++ class name.
 */
#include "engine/EngineTypes.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CircleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"

namespace engine {

void RegisterPhysicsTypes() {
    RegisterType<RigidBody>("RigidBody");
    RegisterType<Collider>("Collider");
    RegisterType<CircleCollider>("CircleCollider");
    RegisterType<BoxCollider>("BoxCollider");
}

}  // namespace engine
