/*
 * Checks how a camera maps screen pixels to world points and back, and which camera counts as the
 * main one. Each test makes a World before its first node and then puts cameras on nodes. Screen
 * sizes are mostly passed in by hand; a fake video device supplies one where the camera has to
 * find the size itself.
 */
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "FakeVideo.h"

using namespace engine;

namespace {

// Allows an absolute error per component, since the projections run in floats and need not hit the
// exact value.
void ExpectNear(Vec3 actual, Vec3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

struct ScreenCase {
    const char* name;
    ScreenSize screen;
    float size;
    // Its z is -10 in the cases below, because screen depth 0 is the camera's own plane and the
    // test puts the camera at z -10.
    Vec3 lowerLeft;  // world point of screen pixel (0, 0)
};
void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.name; }

class ScreenToWorld : public testing::TestWithParam<ScreenCase> {};

}  // namespace

// The play field is computed from the world point of the screen's lower-left corner:
// half the visible height is the orthographic size, the width follows the aspect.
TEST_P(ScreenToWorld, LowerLeftCornerAndRoundTrip) {
    const ScreenCase& c = GetParam();
    World world;
    Node* node = Node::Create("Camera");
    node->SetPosition({0, 0, -10});
    auto* camera = node->AddComponent<Camera>();
    camera->SetOrthographicSize(c.size);

    ExpectNear(camera->ScreenToWorldPoint({0, 0, 0}, c.screen), c.lowerLeft);
    // Depth 10 in front of a camera at z -10 is world z 0. The camera stands at x 0, y 0, so the
    // top right is the lower left with both signs turned.
    const Vec3 topRight = camera->ScreenToWorldPoint(
        {static_cast<float>(c.screen.width), static_cast<float>(c.screen.height), 10}, c.screen);
    ExpectNear(topRight, {-c.lowerLeft.x, -c.lowerLeft.y, 0});
    ExpectNear(camera->ScreenToWorldPoint({c.screen.width / 2.0f, c.screen.height / 2.0f, 0}, c.screen), {0, 0, -10});
    for (Vec3 world3 : {Vec3{1.25f, -3.5f, 0}, Vec3{-2, 4, 0}}) {
        const Vec3 screen = camera->WorldToScreenPoint(world3, c.screen);
        ExpectNear(camera->ScreenToWorldPoint(screen, c.screen), world3);
    }

    // Without explicit size the camera asks the device.
    rendertest::FakeVideo video(c.screen);
    ExpectNear(camera->ScreenToWorldPoint({0, 0, 0}), c.lowerLeft);
}

// The left edge is -size * width / height: 5 * 720 / 1280 = 2.8125 and 5 * 1080 / 2400 = 2.25.
INSTANTIATE_TEST_SUITE_P(
    Screens, ScreenToWorld,
    testing::Values(ScreenCase{"Portrait720x1280", {720, 1280}, 5, {-2.8125f, -5, -10}},
                    ScreenCase{"Tall1080x2400", {1080, 2400}, 5, {-2.25f, -5, -10}},
                    ScreenCase{"TallSmallSize", {720, 1560}, 6.4f, {-6.4f * 720 / 1560, -6.4f, -10}},
                    ScreenCase{"Landscape", {1280, 720}, 5, {-5 * 1280.0f / 720, -5, -10}}),
    [](const testing::TestParamInfo<ScreenCase>& param) { return param.param.name; });

TEST(Camera, FollowsItsNodesPositionAndRotation) {
    World world;
    Node* node = Node::Create("Camera");
    node->SetPosition({3, 1, -10});
    node->SetRotation(90);
    auto* camera = node->AddComponent<Camera>();
    // Pixel x 70 is 20 right of the centre at 50, which is one unit, and the turn makes it one
    // unit up: (3, 1) becomes (3, 2).
    const ScreenSize screen{100, 200};  // 20 screen pixels per unit at size 5
    // Screen right is world up when the camera is turned a quarter to the left.
    ExpectNear(camera->ScreenToWorldPoint({70, 100, 0}, screen), {3, 2, -10});
    ExpectNear(camera->WorldToScreenPoint({3, 2, 0}, screen), {70, 100, 10});
}

TEST(Camera, RefusesADegenerateSizeAndSurvivesAnEmptyScreen) {
    World world;
    auto* camera = Node::Create("Camera")->AddComponent<Camera>();
    // Zero only has to end up as some positive size, while NaN has to give exactly the default.
    camera->SetOrthographicSize(0);
    EXPECT_GT(camera->OrthographicSize(), 0);
    camera->SetOrthographicSize(std::nanf(""));
    EXPECT_EQ(camera->OrthographicSize(), Camera::DEFAULT_ORTHOGRAPHIC_SIZE);
    // A 0 x 0 screen has no aspect ratio, so a plain width / height would give NaN here.
    const Vec3 p = camera->ScreenToWorldPoint({0, 0, 0}, ScreenSize{0, 0});
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
}

// Both switches count, the component's own and its node's. The two cameras made first are each
// ruled out by one of them, and once the third goes too there is no main camera at all.
TEST(Camera, MainIsTheFirstActiveEnabledCamera) {
    World world;
    auto* off = Node::Create("Off")->AddComponent<Camera>();
    off->SetEnabled(false);
    Node* inactive = Node::Create("Inactive");
    inactive->AddComponent<Camera>();
    inactive->SetActive(false);
    auto* on = Node::Create("On")->AddComponent<Camera>();
    EXPECT_EQ(Camera::Main(), on);
    on->GetNode()->SetActive(false);
    EXPECT_EQ(Camera::Main(), nullptr);
}
