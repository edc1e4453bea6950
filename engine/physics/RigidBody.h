#pragma once
// A rigid body: makes its node and the colliders below it take part in contacts, and
// moves the node by its velocity on every physics step. All colliders are triggers,
// so nothing pushes a body; it goes where its velocity takes it.
//
// A body that is not simulated stands still and its colliders touch nothing; its
// contacts end at the next step. The component's enabled switch has no effect on a
// body: the simulated switch is what stops one.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/TypeBuilderFwd.h"

namespace engine {

class RigidBody : public Component {
public:
    bool IsBehaviour() const override { return false; }
    bool IsSimulated() const { return m_simulated; }
    void SetSimulated(bool simulated) { m_simulated = simulated; }
    // World units per second, in world space.
    Vec2 Velocity() const { return m_velocity; }
    void SetVelocity(Vec2 velocity) { m_velocity = velocity; }

    void OnCreate() final;

    // Registers the scene-file fields (m_simulated, m_velocity).
    static void Describe(TypeBuilder<RigidBody>& type);

private:
    friend class PhysicsSystem;

    bool m_simulated = true;
    Vec2 m_velocity;
    // Set by the physics system: the body's place in its list counted from 1 (0 before
    // it joins), and whether it waits to be checked for having been destroyed.
    std::uint32_t m_place = 0;
    bool m_placeChecked = false;
};

}  // namespace engine
