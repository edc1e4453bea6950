#pragma once
// Which layers' colliders may touch: a symmetric 32 x 32 table of switches, a
// project setting (see ProjectSettings.h). Everything collides until told otherwise.
#include <array>
#include <cstdint>

#include "engine/core/Layers.h"

namespace engine {

class CollisionMatrix {
public:
    CollisionMatrix() { SetAll(true); }

    // The matrix the physics step reads; changes take effect at the next step.
    static CollisionMatrix& Global();

    void SetAll(bool collide);
    // Sets the switch for a pair of layers (both directions). Layers out of range
    // are ignored.
    void Set(int layerA, int layerB, bool collide);
    // False for layers out of range: such a collider touches nothing.
    bool Collides(int layerA, int layerB) const;
    // Bit n set when `layer` collides with layer n; 0 for a layer out of range.
    std::uint32_t Mask(int layer) const {
        return layer >= 0 && layer < Layers::MAX_LAYERS ? m_rows[static_cast<std::size_t>(layer)] : 0;
    }

    bool operator==(const CollisionMatrix&) const = default;

private:
    std::array<std::uint32_t, Layers::MAX_LAYERS> m_rows{};
};

}  // namespace engine
