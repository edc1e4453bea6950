#include <gtest/gtest.h>

#include "engine/particles/ParticleColumns.h"

using namespace engine;

namespace {

// Particles told apart by their x; `dead` ones have reached their lifetime.
Particle Make(float x, bool dead = false) {
    Particle particle;
    particle.position = {x, 0, 0};
    particle.age = dead ? 1.0f : 0.5f;
    particle.lifetime = 1;
    return particle;
}

std::vector<float> LiveXs(const ParticleColumns& columns) {
    std::vector<float> xs;
    for (std::size_t slot = 0; slot < columns.Slots(); ++slot)
        if (!columns.IsHole(slot)) xs.push_back(columns.At(slot).position.x);
    return xs;
}

}  // namespace

TEST(ParticleColumns, AFullBlockClosesItsHolesInOrderBeforeItGrows) {
    ParticleColumns columns;
    columns.Reserve(4);
    for (float x : {1.0f, 2.0f, 3.0f, 4.0f}) columns.Add(Make(x));
    // Two die in place: their slots stay until room is needed.
    columns[ParticleColumns::Age][0] = 1;
    columns[ParticleColumns::Age][2] = 1;
    columns.Died(2);
    EXPECT_EQ(columns.Count(), 2u);
    EXPECT_EQ(columns.Slots(), 4u);
    EXPECT_EQ(LiveXs(columns), (std::vector<float>{2, 4}));

    columns.Add(Make(5));
    EXPECT_EQ(columns.Capacity(), 4u);  // the holes made the room
    EXPECT_EQ(columns.Slots(), 3u);
    EXPECT_EQ(LiveXs(columns), (std::vector<float>{2, 4, 5}));
    const Particle moved = columns.At(1);
    EXPECT_EQ(moved.age, 0.5f);  // every column moved with it
    EXPECT_EQ(moved.lifetime, 1.0f);

    columns.Add(Make(6));
    columns.Add(Make(7));  // full and no holes: it grows, keeping every particle
    EXPECT_EQ(columns.Capacity(), 8u);
    EXPECT_EQ(LiveXs(columns), (std::vector<float>{2, 4, 5, 6, 7}));
}

TEST(ParticleColumns, TheLastDeathFreesEverySlot) {
    ParticleColumns columns;
    for (float x : {1.0f, 2.0f, 3.0f}) columns.Add(Make(x));
    EXPECT_EQ(columns.Capacity() % ParticleColumns::LANES, 0u);
    for (std::size_t slot = 0; slot < 3; ++slot) columns[ParticleColumns::Age][slot] = 2;
    columns.Died(3);
    EXPECT_TRUE(columns.Empty());
    EXPECT_EQ(columns.Slots(), 0u);
    columns.Add(Make(9));
    EXPECT_EQ(LiveXs(columns), (std::vector<float>{9}));
}
