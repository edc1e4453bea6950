/*
 * Tests the overlap check between circles and turned boxes, and the bounds of a shape. Hand-worked
 * cases fix the expected answer for chosen layouts, including exact contact, which counts as
 * overlap. A second, slower method built from corners, edges and distances then judges thousands
 * of random pairs. Pairs whose answer would flip under a tiny change of size are skipped, since
 * rounding could decide them either way.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>

#include "engine/physics/Shape.h"

using namespace engine;

namespace {

struct OverlapCase {
    const char* name;
    Shape a, b;
    bool overlap;
};
void PrintTo(const OverlapCase& c, std::ostream* os) { *os << c.name; }

class Overlaps : public testing::TestWithParam<OverlapCase> {};

}  // namespace

TEST_P(Overlaps, AgreeWithHandWorkedCases) {
    const OverlapCase& c = GetParam();
    EXPECT_EQ(Shape::Overlap(c.a, c.b), c.overlap);
    EXPECT_EQ(Shape::Overlap(c.b, c.a), c.overlap) << "the test must not depend on the order";
}

// Box takes half extents and an angle in degrees. A box with half extents 1 turned by 45 has its
// tip at 1.41 on the x axis, so a circle at 1.6 with radius 0.3 reaches it. Along the diagonal its
// side is only 1 away, so the circle centred at (1.2, 1.2), 1.70 from the origin, stays 0.70 from
// it. The parallel bars are 0.5 * cos 30 = 0.43 apart, more than their combined half thickness of
// 0.2.
INSTANTIATE_TEST_SUITE_P(
    Cases, Overlaps,
    testing::Values(
        OverlapCase{"CirclesApart", Shape::Circle({0, 0}, 1), Shape::Circle({2.1f, 0}, 1), false},
        OverlapCase{"CirclesTouching", Shape::Circle({0, 0}, 1), Shape::Circle({0, 2}, 1), true},
        OverlapCase{"CircleInsideCircle", Shape::Circle({0, 0}, 5), Shape::Circle({1, 1}, 0.1f), true},
        OverlapCase{"CircleNearBoxCornerOutside", Shape::Circle({1.8f, 1.8f}, 1), Shape::Box({0, 0}, {1, 1}, 0),
                    false},  // inside the bounds, but the corner is 1.13 away
        OverlapCase{"CircleOnBoxSide", Shape::Circle({1.9f, 0}, 1), Shape::Box({0, 0}, {1, 1}, 0), true},
        OverlapCase{"CircleInsideBox", Shape::Circle({0.2f, 0.1f}, 0.1f), Shape::Box({0, 0}, {3, 3}, 0), true},
        OverlapCase{"CircleByTurnedBoxCornerCut", Shape::Circle({1.2f, 1.2f}, 0.3f), Shape::Box({0, 0}, {1, 1}, 45),
                    false},  // the turned box has no corner there
        OverlapCase{"CircleOnTurnedBoxTip", Shape::Circle({1.6f, 0}, 0.3f), Shape::Box({0, 0}, {1, 1}, 45), true},
        OverlapCase{"BoxesApartOnX", Shape::Box({0, 0}, {1, 1}, 0), Shape::Box({2.5f, 0}, {1, 1}, 0), false},
        OverlapCase{"BoxesSharingAnEdge", Shape::Box({0, 0}, {1, 1}, 0), Shape::Box({2, 0}, {1, 1}, 0), true},
        OverlapCase{"TurnedBoxesBoundsOverlapOnly", Shape::Box({0, 0}, {1, 1}, 45), Shape::Box({2.4f, 2.4f}, {1, 1}, 45),
                    false},  // separated along the diagonal
        OverlapCase{"ThinBoxesCrossing", Shape::Box({0, 0}, {5, 0.1f}, 0), Shape::Box({0, 0}, {5, 0.1f}, 90), true},
        OverlapCase{"ThinBarsParallelApart", Shape::Box({0, 0}, {5, 0.1f}, 30), Shape::Box({0, 0.5f}, {5, 0.1f}, 30),
                    false},
        OverlapCase{"BoxInsideBox", Shape::Box({0, 0}, {4, 4}, 10), Shape::Box({0.5f, 0.5f}, {0.5f, 0.2f}, 70),
                    true}),
    [](const testing::TestParamInfo<OverlapCase>& c) { return c.param.name; });

TEST(Bounds, HoldTheTurnedBox) {
    // The quarter turn swaps the half extents, so the box reaches 1 along x and 2 along y from its
    // centre (1, 2).
    const Aabb b = Shape::Box({1, 2}, {2, 1}, 90).Bounds();
    EXPECT_NEAR(b.minX, 0, 1e-5);
    EXPECT_NEAR(b.maxX, 2, 1e-5);
    EXPECT_NEAR(b.minY, 0, 1e-5);
    EXPECT_NEAR(b.maxY, 4, 1e-5);
    // A centre that is not a number must show up in the bounds, so that IsFinite can report it.
    EXPECT_FALSE(Shape::Circle({std::nanf(""), 0}, 1).Bounds().IsFinite());
}

namespace {

// An independent oracle: convex polygons overlap when a vertex of one lies in the
// other or two edges cross; a circle meets a polygon when its centre is inside or an
// edge comes within its radius.
using Quad = std::array<Vec2, 4>;

// The corners run in order around the box, from (-x, -y) through (+x, -y) and (+x, +y) to (-x,
// +y). Inside relies on this direction, and the edge loops rely on neighbours being adjacent.
Quad Corners(const Shape& box) {
    const Vec2 x = box.axisX * box.halfExtents.x, y = box.axisY * box.halfExtents.y;
    return {box.center - x - y, box.center + x - y, box.center + x + y, box.center - x + y};
}
float Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }
// The point must not lie to the right of any edge when walking the corners in order. A product of
// zero passes, so a point on the border counts as inside.
bool Inside(const Quad& q, Vec2 p) {
    for (int i = 0; i < 4; ++i)
        if (Cross(q[(i + 1) % 4] - q[i], p - q[i]) < 0) return false;
    return true;
}
// Segments ab and cd cross when c and d lie on different sides of ab, and a and b on different
// sides of cd. Zero counts as the non-positive side.
bool Cross(Vec2 a, Vec2 b, Vec2 c, Vec2 d) {
    const float d1 = Cross(b - a, c - a), d2 = Cross(b - a, d - a), d3 = Cross(d - c, a - c), d4 = Cross(d - c, b - c);
    return ((d1 > 0) != (d2 > 0)) && ((d3 > 0) != (d4 > 0));
}
float SegmentDistance(Vec2 p, Vec2 a, Vec2 b) {
    const Vec2 ab = b - a;
    // Clamping moves a projection beyond an end back to that end: for p = (5, 4) and the segment
    // from (0, 0) to (2, 0), t is 2.5, becomes 1, and the distance is 5. The segment must have
    // length, or this divides by zero.
    const float t = Mathf::Clamp01(Vec2::Dot(p - a, ab) / ab.SqrLength());
    return (p - (a + ab * t)).Length();
}
bool Oracle(const Shape& s, const Shape& t) {
    if (s.kind == Shape::Kind::Circle && t.kind == Shape::Kind::Circle)
        return (s.center - t.center).Length() <= s.radius + t.radius;
    if (s.kind == Shape::Kind::Circle || t.kind == Shape::Kind::Circle) {
        const Shape& c = s.kind == Shape::Kind::Circle ? s : t;
        const Quad q = Corners(s.kind == Shape::Kind::Circle ? t : s);
        // A small circle deep inside a large box is farther than its radius from every edge, so
        // the edge distances alone would miss it.
        if (Inside(q, c.center)) return true;
        for (int i = 0; i < 4; ++i)
            if (SegmentDistance(c.center, q[i], q[(i + 1) % 4]) <= c.radius) return true;
        return false;
    }
    const Quad p = Corners(s), q = Corners(t);
    for (const Vec2 v : p)
        if (Inside(q, v)) return true;
    for (const Vec2 v : q)
        if (Inside(p, v)) return true;
    // Two thin bars crossing like a plus sign have no corner inside each other, so only this edge
    // test finds them.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            if (Cross(p[i], p[(i + 1) % 4], q[j], q[(j + 1) % 4])) return true;
    return false;
}

// Gap between the shapes along the line of centres, cheap and only used to skip
// cases too close to call in floats.
bool NearlyTouching(const Shape& s, const Shape& t) {
    // Only s is resized, by 0.001 each way, and the pair is close if the two answers differ. Unit
    // circles 2.0005 apart touch when one grows but not when it shrinks, so they are skipped. Both
    // size fields change because Oracle reads the radius for circles and the half extents for
    // boxes.
    Shape grown = s, shrunk = s;
    grown.radius += 1e-3f;
    grown.halfExtents = grown.halfExtents + Vec2{1e-3f, 1e-3f};
    shrunk.radius = std::max(0.0f, shrunk.radius - 1e-3f);
    shrunk.halfExtents = shrunk.halfExtents - Vec2{1e-3f, 1e-3f};
    return Oracle(grown, t) != Oracle(shrunk, t);
}

}  // namespace

TEST(Overlap, MatchesAnIndependentOracleOnRandomShapes) {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> pos(-4, 4), size(0.1f, 2.5f), angle(-180, 180);
    // The evaluation order of function arguments is unspecified, so a case number identifies the
    // same shapes only when built with the same compiler and library.
    const auto make = [&] {
        return random() % 2 ? Shape::Circle({pos(random), pos(random)}, size(random))
                            : Shape::Box({pos(random), pos(random)}, {size(random), size(random)}, angle(random));
    };
    int checked = 0, overlapping = 0;
    for (int i = 0; i < 20000; ++i) {
        const Shape a = make(), b = make();
        if (NearlyTouching(a, b)) continue;
        const bool expected = Oracle(a, b);
        ASSERT_EQ(Shape::Overlap(a, b), expected) << "case " << i;
        ++checked;
        overlapping += expected;
    }
    // An Overlap that gave one constant answer could pass on a one-sided sample. The strict
    // comparison also fails if every pair was skipped.
    EXPECT_GT(overlapping, checked / 10);  // both outcomes well represented
    EXPECT_LT(overlapping, checked * 9 / 10);
}
