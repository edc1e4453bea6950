#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/physics/Broadphase.h"

using namespace engine;

namespace {

using PairSet = std::set<std::pair<std::uint32_t, std::uint32_t>>;

PairSet Find(Broadphase& broadphase, const std::vector<Aabb>& boxes) {
    PairSet out;
    int calls = 0;
    broadphase.FindPairs(boxes, [&](std::uint32_t i, std::uint32_t j) {
        ++calls;
        out.insert(std::minmax(i, j));
    });
    EXPECT_EQ(calls, static_cast<int>(out.size())) << "a pair was reported twice";
    return out;
}

PairSet BruteForce(const std::vector<Aabb>& boxes) {
    PairSet out;
    for (std::uint32_t i = 0; i < boxes.size(); ++i)
        for (std::uint32_t j = i + 1; j < boxes.size(); ++j)
            if (boxes[i].IsFinite() && boxes[j].IsFinite() && boxes[i].Overlaps(boxes[j])) out.insert({i, j});
    return out;
}

Aabb Box(float x, float y, float w, float h) { return {x, y, x + w, y + h}; }

}  // namespace

TEST(Broadphase, FindsExactlyTheOverlappingPairsOfMixedSizes) {
    // Bullets, a few enemies, a boss wider than many cells, points, and in every other
    // round a few far-off strays.
    std::mt19937 random(11);
    std::uniform_real_distribution<float> x(-500, 500), y(-800, 800), small(2, 16), medium(40, 120);
    Broadphase broadphase;
    for (int round = 0; round < 5; ++round) {
        std::vector<Aabb> boxes;
        for (int i = 0; i < 3000; ++i) boxes.push_back(Box(x(random), y(random), small(random), small(random)));
        for (int i = 0; i < 60; ++i) boxes.push_back(Box(x(random), y(random), medium(random), medium(random)));
        boxes.push_back(Box(-300, -200, 600, 400));               // the boss
        boxes.push_back(Box(-1e6f, -1e6f, 2e6f, 10));              // a strip across everything
        for (int i = 0; i < 20; ++i) boxes.push_back(Box(x(random), y(random), 0, 0));  // points
        if (round % 2) {  // far strays make the grid a hash instead of a dense array
            boxes.push_back(Box(3e9f, 3e9f, 5, 5));
            boxes.push_back(Box(3e9f, 3e9f, 1, 1));
            boxes.push_back(Box(-2e9f, 1e3f, 20, 20));
        }
        std::shuffle(boxes.begin(), boxes.end(), random);
        const PairSet expected = BruteForce(boxes);
        ASSERT_EQ(Find(broadphase, boxes), expected) << "round " << round;
        EXPECT_GT(expected.size(), 1000u);
    }
}

TEST(Broadphase, HandlesDegenerateInput) {
    Broadphase broadphase;
    EXPECT_TRUE(Find(broadphase, {}).empty());
    EXPECT_TRUE(Find(broadphase, {Box(0, 0, 1, 1)}).empty());
    // Everything on one spot, all of size zero.
    std::vector<Aabb> stacked(50, Box(3, 3, 0, 0));
    EXPECT_EQ(Find(broadphase, stacked).size(), 50u * 49 / 2);
    // Bounds that are not finite overlap nothing, and do not disturb the rest.
    const float nan = std::nanf("");
    const float inf = INFINITY;
    std::vector<Aabb> odd{Box(0, 0, 1, 1), Box(0.5f, 0.5f, 1, 1), {nan, 0, 1, 1}, {-inf, -inf, inf, inf}, {2, 2, 1, 1}};
    EXPECT_EQ(Find(broadphase, odd), (PairSet{{0, 1}}));
    // Inverted bounds (max below min) are nothing, too.
    EXPECT_TRUE(Find(broadphase, {Box(0, 0, 1, 1), {1, 1, 0, 0}}).empty());
}

TEST(Broadphase, FiltersDropPairsWhoseGroupsDoNotMeet) {
    // Four groups: 0 meets everyone, 1 meets only 0 and 2, 2 meets 1 and itself, 3
    // meets nothing (not even group 0, which would meet it).
    const std::uint32_t meets[] = {0b1111, 0b0101, 0b0110, 0};
    std::mt19937 random(5);
    std::uniform_real_distribution<float> x(-200, 200), y(-300, 300), size(2, 30);
    std::vector<Aabb> boxes;
    std::vector<Broadphase::Filter> filters;
    for (int i = 0; i < 2000; ++i) {
        boxes.push_back(Box(x(random), y(random), size(random), size(random)));
        const int group = static_cast<int>(random() % 4);
        filters.push_back({1u << group, meets[group]});
    }
    boxes.push_back(Box(-150, -150, 300, 300));  // large: tested outside the grid
    filters.push_back({1u << 1, meets[1]});
    PairSet expected;
    for (const auto& [i, j] : BruteForce(boxes)) {
        const auto meet = [&](std::uint32_t p, std::uint32_t q) { return (filters[p].meets & filters[q].bit) != 0; };
        if (meet(i, j) && meet(j, i)) expected.insert({i, j});
    }
    Broadphase broadphase;
    PairSet found;
    broadphase.FindPairs(boxes, filters, [&](std::uint32_t i, std::uint32_t j) {
        EXPECT_TRUE(found.insert(std::minmax(i, j)).second) << "a pair was reported twice";
    });
    EXPECT_EQ(found, expected);
    EXPECT_GT(expected.size(), 200u);
}

namespace {

// Groups as a game sets them: shots of both sides that meet only their targets, and
// fewer bodies that meet more.
enum Group : std::uint32_t { SHOT = 0, ENEMY_SHOT = 1, ENEMY = 2, SHIP = 3 };
constexpr std::uint32_t Bit(Group g) { return 1u << g; }

struct CrowdCase {
    const char* name;
    std::vector<Broadphase::Filter> kinds;  // the filters handed out, in turn
    int shotShare;                          // percent of objects given the first two kinds
    bool farStrays;                         // packed cells instead of the dense table
};
void PrintTo(const CrowdCase& c, std::ostream* os) { *os << c.name; }

const Broadphase::Filter SHOTS{Bit(SHOT), Bit(ENEMY)};
const Broadphase::Filter ENEMY_SHOTS{Bit(ENEMY_SHOT), Bit(SHIP)};
const Broadphase::Filter ENEMIES{Bit(ENEMY), Bit(SHOT) | Bit(ENEMY) | Bit(SHIP)};
const Broadphase::Filter SHIPS{Bit(SHIP), Bit(ENEMY) | Bit(ENEMY_SHOT)};

class BroadphaseCrowd : public testing::TestWithParam<CrowdCase> {};

}  // namespace

TEST_P(BroadphaseCrowd, FindsTheSamePairsAsTestingEveryPair) {
    const CrowdCase& c = GetParam();
    // Packed onto a small field, as shots crowd a screen.
    std::mt19937 random(23);
    std::uniform_real_distribution<float> x(-60, 60), y(-100, 100), small(2, 14), tall(20, 90);
    std::vector<Aabb> boxes;
    std::vector<Broadphase::Filter> filters;
    for (int i = 0; i < 3000; ++i) {
        const bool shot = static_cast<int>(random() % 100) < c.shotShare;
        const std::size_t kind = shot ? random() % 2 : 2 + random() % (c.kinds.size() - 2);
        // Some of each kind span several rows; shots pile up at a few muzzles.
        const bool pile = shot && random() % 4 == 0;
        const float w = small(random), h = random() % 5 == 0 ? tall(random) : small(random);
        boxes.push_back(pile ? Box(static_cast<float>(random() % 3) * 40, 0, w, h) : Box(x(random), y(random), w, h));
        filters.push_back(c.kinds[kind]);
    }
    boxes.push_back(Box(-40, -100, 10, 300));  // tall: tested outside the grid
    filters.push_back(ENEMIES);
    if (c.farStrays) {
        boxes.push_back(Box(3e9f, 3e9f, 5, 5));
        filters.push_back(SHOTS);
        boxes.push_back(Box(3e9f, 3e9f, 1, 1));
        filters.push_back(ENEMIES);
    }
    PairSet expected;
    for (const auto& [i, j] : BruteForce(boxes)) {
        const auto meet = [&](std::uint32_t p, std::uint32_t q) { return (filters[p].meets & filters[q].bit) != 0; };
        if (meet(i, j) && meet(j, i)) expected.insert({i, j});
    }
    Broadphase broadphase;
    for (int round = 0; round < 2; ++round) {  // the kept buffers must not leak into the next call
        PairSet found;
        broadphase.FindPairs(boxes, filters, [&](std::uint32_t i, std::uint32_t j) {
            EXPECT_TRUE(found.insert(std::minmax(i, j)).second) << "a pair was reported twice";
        });
        ASSERT_EQ(found, expected) << "round " << round;
    }
    if (c.shotShare < 100) {
        EXPECT_GT(expected.size(), 100u);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Groups, BroadphaseCrowd,
    testing::Values(CrowdCase{"ShotsOfBothSides", {SHOTS, ENEMY_SHOTS, ENEMIES, SHIPS}, 85, false},
                    CrowdCase{"ShotsAmongStrays", {SHOTS, ENEMY_SHOTS, ENEMIES, SHIPS}, 85, true},
                    CrowdCase{"OnlyShots", {SHOTS, ENEMY_SHOTS, ENEMIES, SHIPS}, 100, false},
                    // A group whose members meet different groups: what any of them meets counts.
                    CrowdCase{"GroupWithMixedMeets", {SHOTS, {Bit(SHOT), Bit(ENEMY) | Bit(SHOT)}, ENEMIES, SHIPS}, 60, false},
                    // A bit that names two groups: one list.
                    CrowdCase{"FilterOfTwoGroups", {SHOTS, ENEMY_SHOTS, {Bit(ENEMY) | Bit(SHIP), ~0u}, SHIPS}, 60, false}),
    [](const testing::TestParamInfo<CrowdCase>& param) { return std::string(param.param.name); });
