/*
 * Stores a system's particles as parallel columns in one block, where column c of slot s lies at c
 * * m_capacity + s. Add appends at m_slots and, when the block is full, either closes the holes or
 * grows it. Died only lowers the live count, so holes stay between the living until CloseHoles
 * packs them. Slot numbers and column pointers therefore hold only until the next Add or Reserve.
 */
#include "engine/particles/ParticleColumns.h"

#include <algorithm>

namespace engine {

void ParticleColumns::Reserve(std::size_t count) {
    // Rounds up to whole groups of LANES: a count of 5 gives (5 + 3) / 4 * 4 = 8.
    const std::size_t capacity = (count + LANES - 1) / LANES * LANES;
    if (capacity <= m_capacity) return;
    std::vector<float, RecyclingAllocator<float>> block(capacity * COLUMNS, 0.0f);
    // The stride differs between the blocks, so each column is copied separately, while m_capacity
    // still holds the old one.
    for (std::size_t column = 0; column < COLUMNS; ++column)
            std::copy_n(m_block.data() + column * m_capacity, m_slots, block.data() + column * capacity);
    m_block.swap(block);
    m_capacity = capacity;
}

void ParticleColumns::Add(const Particle& particle) {
    if (m_slots == m_capacity) {
        // Full: the holes make room if there are any (a block sized for what the
        // system keeps alive stays that size), else it grows.
        if (m_live < m_slots) CloseHoles();
        else Reserve(std::max(LANES, 2 * m_capacity));
    }
    // The order must match the Column enum, since the loop below stores by index.
    const float values[COLUMNS] = {
        particle.position.x, particle.position.y, particle.position.z,
        particle.velocity.x, particle.velocity.y, particle.velocity.z,
        particle.rotation,
        particle.startSize, particle.startColor.r, particle.startColor.g, particle.startColor.b, particle.startColor.a,
        particle.age, particle.lifetime,
        particle.size, particle.color.r, particle.color.g, particle.color.b, particle.color.a,
    };
    // Taken only now, as making room may have changed the block, m_capacity or m_slots.
    float* slot = m_block.data() + m_slots;
    for (std::size_t column = 0; column < COLUMNS; ++column) slot[column * m_capacity] = values[column];
    ++m_slots;
    ++m_live;
}

Particle ParticleColumns::At(std::size_t slot) const {
    const auto at = [&](Column column) { return (*this)[column][slot]; };
    Particle particle;
    particle.position = {at(PositionX), at(PositionY), at(PositionZ)};
    particle.velocity = {at(VelocityX), at(VelocityY), at(VelocityZ)};
    particle.rotation = at(Rotation);
    particle.startSize = at(StartSize);
    particle.startColor = {at(StartR), at(StartG), at(StartB), at(StartA)};
    particle.age = at(Age);
    particle.lifetime = at(Lifetime);
    particle.size = at(Size);
    particle.color = {at(R), at(G), at(B), at(A)};
    return particle;
}

void ParticleColumns::Died(std::size_t count) {
    // Clamped so that the unsigned count cannot wrap below zero.
    m_live -= std::min(count, m_live);
    if (m_live == 0) m_slots = 0;
}

void ParticleColumns::CloseHoles() {
    std::size_t first = 0;
    while (first < m_slots && !IsHole(first)) ++first;
    // Every other column first, while the ages and lifetimes still say where the holes are.
    const float* ages = (*this)[Age];
    const float* lifetimes = (*this)[Lifetime];
    for (std::size_t column = 0; column < COLUMNS; ++column) {
        if (column == Age || column == Lifetime) continue;
        float* values = m_block.data() + column * m_capacity;
        std::size_t kept = first;
        // With slots 1 and 3 of 5 dead, slot 2 moves to 1 and slot 4 to 2, leaving kept at 3. A
        // dead value is written too, then overwritten by the next one.
        for (std::size_t i = first; i < m_slots; ++i) {
            values[kept] = values[i];
            kept += !(ages[i] >= lifetimes[i]);
        }
    }
    float* writeAges = (*this)[Age];
    float* writeLifetimes = (*this)[Lifetime];
    std::size_t kept = first;
    for (std::size_t i = first; i < m_slots; ++i) {
        const float age = writeAges[i], lifetime = writeLifetimes[i];
        writeAges[kept] = age;
        writeLifetimes[kept] = lifetime;
        kept += !(age >= lifetime);
    }
    // m_live stays, as Died has already taken the dead off it.
    m_slots = kept;
}

}  // namespace engine
