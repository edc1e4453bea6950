#pragma once
// A trigger collider: a shape on its node's layer that reports contacts to the
// components of its node and of its rigid body's node. Circle and box colliders
// derive from it.
//
// A collider belongs to the rigid body of its nearest ancestor-or-self node. Two
// enabled colliders on active nodes touch when the collision matrix lets their
// layers meet, at least one of them has a simulated body, neither has a body that
// is not simulated, they are not on the same body, and their shapes overlap.
//
// Contacts begin on the first physics step of an overlap, stay on every later step
// and end on the first step without it. A collider that is disabled, deactivated or
// destroyed ends its contacts at once: the other side gets its contact-end at the
// next physics step or the end of the frame, whichever comes first (at once when it
// happens after the frame's end, between frames or in end-of-frame tasks); the
// collider's own side gets one only when the collider was merely disabled. A
// destroyed collider passed as the other side of a contact-end reads as destroyed
// but can still be looked at during that call.
// Disabled components receive contact steps too; components on inactive nodes do
// not.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/TypeBuilderFwd.h"
#include "engine/physics/Shape.h"

namespace engine {

class RigidBody;

class Collider : public Component {
public:
    // Shape position in the node's local space.
    Vec2 Offset() const { return m_offset; }
    void SetOffset(Vec2 offset) { m_offset = offset; }

    // The live rigid body of the nearest ancestor-or-self node, or nullptr.
    RigidBody* AttachedBody() const;

    // The shape in world space as the node stands now.
    virtual Shape WorldShape() const = 0;

    void OnCreate() final;

    // Registers the scene-file fields shared by all colliders (m_offset).
    static void Describe(TypeBuilder<Collider>& type);

protected:
    Vec2 m_offset;

private:
    friend class PhysicsSystem;

    // Set by the physics system: a serial that names the collider in contact keys,
    // and the number of contacts it is in.
    std::uint32_t m_physicsId = 0;
    int m_contactCount = 0;
    // The physics step's record of the nearest body. One on the collider's own node
    // stays the nearest until it goes, and the system clears it then; any other
    // answer (none included) holds while the system's body epoch is m_bodyEpoch (0:
    // forgotten, when a body came to or went from this node).
    RigidBody* m_stepBody = nullptr;
    std::uint32_t m_bodyEpoch = 0;
    bool m_bodyOnOwnNode = false;
    // The collider's place in the system's list counted from 1 (0 before it joins),
    // and whether it waits to be checked for having been destroyed.
    bool m_placeChecked = false;
    std::uint32_t m_place = 0;
    mutable Ref<RigidBody> m_cachedBody;
};

}  // namespace engine
