/*
 * Reverses a body's horizontal velocity once it is past either limit.
 */
#include "app/demo/Patrol.h"

#include "engine/core/Node.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/physics/RigidBody.h"

namespace demo {

void Patrol::OnPhysics() {
    auto* body = GetNode()->GetComponent<engine::RigidBody>();
    if (!body) return;
    const float x = GetNode()->Position().x;
    const engine::Vec2 velocity = body->Velocity();
    // A body already heading back is left alone: at x 3.2 with limit 3, velocity 1 becomes -1, and
    // -1 stays.
    if ((x > m_limit && velocity.x > 0) || (x < -m_limit && velocity.x < 0)) body->SetVelocity({-velocity.x, velocity.y});
}

void Patrol::Describe(engine::TypeBuilder<Patrol>& t) {
    t.Base<engine::Component>();
    t.Field("m_limit", &Patrol::m_limit);
}

}  // namespace demo
