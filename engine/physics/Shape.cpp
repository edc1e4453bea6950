/*
 * Builds circles and boxes and tests whether two of them overlap. Overlap picks the test by the
 * two kinds; shapes that just touch count as overlapping in each test.
 */
#include "engine/physics/Shape.h"

#include <cmath>

namespace engine {
namespace {

bool CircleCircle(const Shape& a, const Shape& b) {
    const float r = a.radius + b.radius;
    return (a.center - b.center).SqrLength() <= r * r;
}

bool CircleBox(const Shape& circle, const Shape& box) {
    // The circle's centre in the box's frame, clamped to the box: the nearest point.
    const Vec2 d = circle.center - box.center;
    // Dot products with the box's axes give the centre's local coordinates. With half extents
    // (2,1), a centre at local (3,0) clamps to (2,0), so a radius of 1 just touches. A centre
    // inside the box is left unclamped, giving distance zero.
    const float lx = Vec2::Dot(d, box.axisX), ly = Vec2::Dot(d, box.axisY);
    const float cx = Mathf::Clamp(lx, -box.halfExtents.x, box.halfExtents.x);
    const float cy = Mathf::Clamp(ly, -box.halfExtents.y, box.halfExtents.y);
    const float dx = lx - cx, dy = ly - cy;
    return dx * dx + dy * dy <= circle.radius * circle.radius;
}

// Half the box's extent along a unit axis.
float Projection(const Shape& box, Vec2 axis) {
    return box.halfExtents.x * std::fabs(Vec2::Dot(box.axisX, axis)) +
           box.halfExtents.y * std::fabs(Vec2::Dot(box.axisY, axis));
}

bool BoxBox(const Shape& a, const Shape& b) {
    // Separating axes: the two boxes' own axes.
    const Vec2 d = b.center - a.center;
    // One axis with a gap proves the boxes apart; parallel edges share directions, so four axes
    // suffice.
    for (const Vec2 axis : {a.axisX, a.axisY, b.axisX, b.axisY})
        if (std::fabs(Vec2::Dot(d, axis)) > Projection(a, axis) + Projection(b, axis)) return false;
    return true;
}

}  // namespace

Shape Shape::Circle(Vec2 center, float radius) {
    Shape s;
    s.kind = Kind::Circle;
    s.center = center;
    // A negative radius counts by its size, as do negative half extents below.
    s.radius = std::fabs(radius);
    return s;
}

Shape Shape::Box(Vec2 center, Vec2 halfExtents, float degrees) {
    Shape s;
    s.kind = Kind::Box;
    s.center = center;
    s.halfExtents = {std::fabs(halfExtents.x), std::fabs(halfExtents.y)};
    if (degrees != 0) {
        const float r = degrees * Mathf::Deg2Rad;
        const float c = std::cos(r), sn = std::sin(r);
        s.axisX = {c, sn};
        s.axisY = {-sn, c};
    }
    return s;
}

bool Shape::Overlap(const Shape& a, const Shape& b) {
    // CircleBox needs the circle first, so a box and circle pair is passed swapped.
    if (a.kind == Kind::Circle) return b.kind == Kind::Circle ? CircleCircle(a, b) : CircleBox(a, b);
    return b.kind == Kind::Circle ? CircleBox(b, a) : BoxBox(a, b);
}

}  // namespace engine
