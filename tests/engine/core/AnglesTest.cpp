/*
 * Pins down the sign and range conventions of the angle helpers with directions whose angle is
 * easy to work out. A heading grows clockwise from world up, while node rotations and signed
 * angles in the screen plane grow counterclockwise. The last test sets node rotations from both
 * and reads the node's up vector back, which shows that the two conventions meet.
 */
#include <gtest/gtest.h>

#include "engine/core/Angles.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

struct HeadingCase {
    const char* name;
    Vec3 direction;
    float heading;
};
void PrintTo(const HeadingCase& c, std::ostream* os) { *os << c.name; }

class HeadingTest : public testing::TestWithParam<HeadingCase> {};

TEST_P(HeadingTest, IsTheClockwiseAngleFromWorldUp) {
    EXPECT_NEAR(Angles::Heading(GetParam().direction), GetParam().heading, 1e-4f);
}

// The edge rows are straight down, which must come out as 180 and not -180, and the zero vector,
// which has no direction and gives 0.
INSTANTIATE_TEST_SUITE_P(Directions, HeadingTest,
                         testing::Values(HeadingCase{"Up", {0, 1}, 0}, HeadingCase{"Right", {1, 0}, 90},
                                         HeadingCase{"Left", {-1, 0}, -90}, HeadingCase{"Down", {0, -1}, 180},
                                         HeadingCase{"DownRight", {1, -1}, 135}, HeadingCase{"UpLeft", {-2, 2}, -45},
                                         HeadingCase{"Zero", {0, 0}, 0}, HeadingCase{"DepthIgnored", {1, 0, 5}, 90}),
                         [](const testing::TestParamInfo<HeadingCase>& param) { return std::string(param.param.name); });

TEST(Angles, UnsignedIsSymmetricAndSignedFollowsTheAxis) {
    EXPECT_NEAR(Angles::Unsigned(Vec2{1, 0}, Vec2{0, 1}), 90, 1e-4f);
    EXPECT_NEAR(Angles::Unsigned(Vec2{0, 1}, Vec2{1, 0}), 90, 1e-4f);
    EXPECT_NEAR(Angles::Unsigned(Vec3{1, 0, 0}, Vec3{0, 0, 3}), 90, 1e-4f);
    // The cosine is about -1 here; a NaN from rounding would fail the comparison.
    EXPECT_NEAR(Angles::Unsigned(Vec2{1, 0}, Vec2{-1, 1e-7f}), 180, 1e-3f);
    // Counterclockwise is positive in the screen plane, like node rotations.
    EXPECT_NEAR(Angles::Signed(Vec2{0, 1}, Vec2{-1, 0}), 90, 1e-4f);
    EXPECT_NEAR(Angles::Signed(Vec2{0, 1}, Vec2{1, 0}), -90, 1e-4f);
    // The opposite axis flips the sign: the same pair gave -90 above.
    EXPECT_NEAR(Angles::Signed(Vec3{0, 1}, Vec3{1, 0}, {0, 0, -1}), 90, 1e-4f);
    EXPECT_NEAR(Angles::Signed(Vec2{0, 1}, Vec2{0, -1}), 180, 1e-4f);
    // 270 - 360 = -90, while -180 turns into 180, so a half turn has one form.
    EXPECT_NEAR(Angles::Wrap(270), -90, 1e-4f);
    EXPECT_NEAR(Angles::Wrap(-180), 180, 1e-4f);
}

TEST(Angles, ARotationOfAHeadingGivesTheNodeThatHeading) {
    World world;
    Node* node = Node::Create("Bullet");
    for (float heading : {-170.0f, -90.0f, -30.0f, 0.0f, 45.0f, 120.0f}) {
        node->SetRotation(Angles::RotationOfHeading(heading));
        EXPECT_NEAR(Angles::Heading(node->Up()), heading, 1e-3f) << heading;
    }
    // Aiming: the signed angle from world up to a direction turns up onto it.
    const Vec3 toTarget{3, -4};
    // toTarget has length 5, so up must become (3/5, -4/5).
    node->SetRotation(Angles::Signed(Angles::WORLD_UP, toTarget, Angles::SCREEN_AXIS));
    EXPECT_NEAR(node->Up().x, 0.6f, 1e-4f);
    EXPECT_NEAR(node->Up().y, -0.8f, 1e-4f);
}

}  // namespace
