#pragma once
// A circle trigger collider. Its radius grows with the larger of the node's two
// world scale factors.
#include "engine/physics/Collider.h"

namespace engine {

class CircleCollider : public Collider {
public:
    float Radius() const { return m_radius; }
    void SetRadius(float radius) { m_radius = radius; }

    Shape WorldShape() const override;

    // Registers the scene-file fields (m_radius, and the collider's).
    static void Describe(TypeBuilder<CircleCollider>& type);

private:
    float m_radius = 0.5f;
};

}  // namespace engine
