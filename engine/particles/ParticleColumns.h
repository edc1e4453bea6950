#pragma once
// The particles of one system, field by field: each field of every particle lies in a
// run of its own (a column), so that a step reads and writes four particles at once in
// short loops, where a list of whole particles had it jump from one to the next and
// work on one value at a time.
//
// All columns share one block. Each has room for a multiple of four particles: a step
// may work on the lanes past the last slot, which hold leftovers (zeros at first) and
// are never read back as particles.
//
// A particle whose age has reached its lifetime is dead: it keeps its slot (a hole),
// and the step goes on working on it (ages only grow, so it stays dead) until the
// block is full, when the holes are closed up all at once (the rest keep their order);
// when the last one dies the slots are simply free.
// Closing up after every step would move every column of every particle behind the
// first dead one, each step, in nearly every small system (a trail loses one most
// frames). Who reads the slots skips the holes.

#include <cstddef>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/RecycledMemory.h"

namespace engine {

// One particle as a whole: how one is made and how it is read back.
struct Particle {
    Vec3 position;  // in the simulation space
    Vec3 velocity;  // units a second, in the simulation space
    float rotation = 0;  // degrees
    float startSize = 1;
    Color startColor = Color::White();
    float age = 0;
    float lifetime = 1;
    // Current values, after the over-lifetime changes.
    float size = 1;
    Color color = Color::White();
};

class ParticleColumns {
public:
    enum Column : std::size_t {
        PositionX, PositionY, PositionZ,
        VelocityX, VelocityY, VelocityZ,
        Rotation,
        StartSize, StartR, StartG, StartB, StartA,
        Age, Lifetime,
        Size, R, G, B, A,
        COLUMNS
    };
    // Particles a step works on at once; every column's room is a multiple of it.
    static constexpr std::size_t LANES = 4;

    // Live particles.
    std::size_t Count() const { return m_live; }
    bool Empty() const { return m_live == 0; }
    // Slots in use, holes included: the particles lie in slots [0, Slots()).
    std::size_t Slots() const { return m_slots; }
    std::size_t Capacity() const { return m_capacity; }
    bool IsHole(std::size_t slot) const { return (*this)[Age][slot] >= (*this)[Lifetime][slot]; }

    float* operator[](Column column) { return m_block.data() + column * m_capacity; }
    const float* operator[](Column column) const { return m_block.data() + column * m_capacity; }

    // The whole block, for asking the memory ahead of a step.
    const void* Block() const { return m_block.data(); }
    std::size_t BlockBytes() const { return m_block.size() * sizeof(float); }

    // Room for at least `count` slots (the particles stay).
    void Reserve(std::size_t count);
    void Clear() { m_slots = m_live = 0; }
    // Adds one in the next slot, making room (twice as much) when full.
    void Add(const Particle& particle);
    // The particle in a slot.
    Particle At(std::size_t slot) const;
    // `count` live particles have just died (their ages reached their lifetimes).
    void Died(std::size_t count);

private:
    std::vector<float, RecyclingAllocator<float>> m_block;
    void CloseHoles();

    std::size_t m_slots = 0;
    std::size_t m_live = 0;
    std::size_t m_capacity = 0;
};

}  // namespace engine
