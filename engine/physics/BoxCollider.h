#pragma once
// A box trigger collider: a rectangle that turns and scales with its node.
#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
public:
    // Full width and height in the node's local units.
    Vec2 Size() const { return m_size; }
    void SetSize(Vec2 size) { m_size = size; }

    Shape WorldShape() const override;

    // Registers the scene-file fields (m_size, and the collider's).
    static void Describe(TypeBuilder<BoxCollider>& type);

private:
    Vec2 m_size{1, 1};
};

}  // namespace engine
