/*
 * Holds one row of bits per layer and mirrors every change, so either layer's row alone answers
 * for a pair.
 */
#include "engine/physics/CollisionMatrix.h"

namespace engine {

CollisionMatrix& CollisionMatrix::Global() {
    static CollisionMatrix matrix;
    return matrix;
}

void CollisionMatrix::SetAll(bool collide) { m_rows.fill(collide ? ~std::uint32_t{0} : 0); }

void CollisionMatrix::Set(int layerA, int layerB, bool collide) {
    if (layerA < 0 || layerB < 0 || layerA >= Layers::MAX_LAYERS || layerB >= Layers::MAX_LAYERS) return;
    const auto a = static_cast<std::size_t>(layerA), b = static_cast<std::size_t>(layerB);
    if (collide) {
        // Layers 1 and 3 give row 1 bit 3 (value 8) and row 3 bit 1 (value 2).
        m_rows[a] |= std::uint32_t{1} << b;
        m_rows[b] |= std::uint32_t{1} << a;
    } else {
        m_rows[a] &= ~(std::uint32_t{1} << b);
        m_rows[b] &= ~(std::uint32_t{1} << a);
    }
}

bool CollisionMatrix::Collides(int layerA, int layerB) const {
    // Only layerB needs a check, as it becomes a shift count; Mask gives 0 for a layerA out of
    // range.
    if (layerB < 0 || layerB >= Layers::MAX_LAYERS) return false;
    return (Mask(layerA) >> layerB) & 1u;
}

}  // namespace engine
