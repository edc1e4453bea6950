// Images: fill amount clamping and what a filled image draws; raw images.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/render/Sprite.h"
#include "engine/ui/RawImage.h"
#include "tests/engine/ui/UiTestSupport.h"
#include "support/CaseNames.h"

using namespace engine;
using uitest::Box;

namespace {

struct ClampCase {
    float stored;
    float expected;
};
void PrintTo(const ClampCase& c, std::ostream* os) { *os << c.stored; }

class FillClamp : public testing::TestWithParam<ClampCase> {};

// The range is enforced twice: the setter clamps what it stores, and the getter clamps what it
// reads, because the field is public and can be written past the setter.
TEST_P(FillClamp, FillAmountIsKeptWithinZeroAndOne) {
    Image image;
    image.SetFillAmount(GetParam().stored);
    EXPECT_FLOAT_EQ(image.m_fillAmount, GetParam().expected);
    image.m_fillAmount = GetParam().stored;  // as a scene file or a script may store it
    EXPECT_FLOAT_EQ(image.FillAmount(), GetParam().expected);
}

// NaN counts as empty, while the infinities clamp to the nearer end. Test names come from the
// stored value, so two cases with the same value would clash.
INSTANTIATE_TEST_SUITE_P(Values, FillClamp,
                         testing::Values(ClampCase{-0.5f, 0}, ClampCase{0, 0}, ClampCase{0.25f, 0.25f},
                                         ClampCase{1, 1}, ClampCase{1.7f, 1}, ClampCase{std::nanf(""), 0},
                                         ClampCase{std::numeric_limits<float>::infinity(), 1},
                                         ClampCase{-std::numeric_limits<float>::infinity(), 0}),
                         [](const testing::TestParamInfo<ClampCase>& c) { return testsupport::CaseName(c.param.stored); });

// A 200 x 100 gauge at (260, 590)-(460, 690), showing the right half of a 64 x 32 texture.
struct GaugeFixture : testing::Test {
    uitest::Bench bench;
    Node* canvas = uitest::Bench::MakeCanvas("Canvas");
    Node* gaugeNode = uitest::Bench::MakeImage(canvas, "Gauge", Box{.size = {200, 100}});
    Image* gauge = gaugeNode->GetComponent<Image>();
    std::shared_ptr<Texture> texture = std::make_shared<Texture>(64, 32);

    void SetUp() override {
        // The rect starts at pixel 32 of 64, so the sprite spans u from 0.5 to 1.
        gauge->m_sprite = Sprite::Create(texture, {32, 0, 32, 32}, {0.5f, 0.5f});
        // The fill amount only matters for this type; a Simple image ignores it.
        gauge->m_type = Image::Type::Filled;
        gauge->m_color = {1, 0, 0, 1};
    }
    // Each call runs a frame first, so a test can change the gauge and call this again to see the
    // effect. An empty result means that nothing was drawn.
    std::vector<DrawCommand> Quads() {
        bench.Frame();
        return bench.CommandsOf("ui:Gauge");
    }
};

// Corners run clockwise from the top left, so 0 and 2 are opposite and fix an upright rectangle.
// They are in pixels from the top left, with y growing downwards.
void ExpectCorners(const DrawCommand& c, Vec2 topLeft, Vec2 bottomRight) {
    EXPECT_EQ(c.corners[0], topLeft);
    EXPECT_EQ(c.corners[2], bottomRight);
}

TEST_F(GaugeFixture, AHorizontalFillShowsThatPartOfTheRectangleAndOfTheSprite) {
    // A quarter of the 200 pixel width is 50, so the quad ends at 260 + 50 = 310. The texture is
    // cut by the same share rather than squeezed: 0.5 + 0.25 * 0.5 = 0.625.
    gauge->SetFillAmount(0.25f);
    auto quads = Quads();
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].texture, texture.get());
    EXPECT_EQ(quads[0].color, (Color{1, 0, 0, 1}));
    // Pixels from the top left: the rectangle's top is at 1280 - 690.
    ExpectCorners(quads[0], {260, 590}, {310, 690});
    EXPECT_NEAR(quads[0].uv[0].x, 0.5f, 1e-6f);     // the sprite starts halfway into the texture
    EXPECT_NEAR(quads[0].uv[1].x, 0.625f, 1e-6f);   // and a quarter of its width is shown
    // v grows upwards, unlike the corners' y, so the top edge has v = 1.
    EXPECT_NEAR(quads[0].uv[0].y, 1, 1e-6f);

    // The same 50 pixels now end at the right edge: 460 - 50 = 410.
    gauge->m_fillOrigin = Image::FillOrigin::RightOrTop;
    ExpectCorners(Quads()[0], {410, 590}, {460, 690});
}

TEST_F(GaugeFixture, AVerticalFillGrowsFromTheBottomOrTheTop) {
    gauge->m_fillMethod = Image::FillMethod::Vertical;
    gauge->SetFillAmount(0.5f);
    // Half of 100 is 50. The bottom half is y 640 to 690 here, since y is counted from the top.
    ExpectCorners(Quads()[0], {260, 640}, {460, 690});
    gauge->m_fillOrigin = Image::FillOrigin::RightOrTop;
    ExpectCorners(Quads()[0], {260, 590}, {460, 640});
}

TEST_F(GaugeFixture, OutOfRangeAmountsDrawFullOrNothingAndSimpleImagesIgnoreThem) {
    // Written to the field directly, so drawing must clamp the amount itself.
    gauge->m_fillAmount = 3;
    ExpectCorners(Quads()[0], {260, 590}, {460, 690});
    gauge->m_fillAmount = -0.2f;  // a negative hit-point rate: an empty gauge
    EXPECT_TRUE(Quads().empty());
    // The amount is still -0.2, yet the whole rectangle is drawn again.
    gauge->m_type = Image::Type::Simple;
    ExpectCorners(Quads()[0], {260, 590}, {460, 690});
    // Without a sprite the quad is still drawn, only with no texture.
    gauge->m_sprite = nullptr;  // a plain colour
    EXPECT_EQ(Quads()[0].texture, nullptr);
}

TEST(RawImageDraw, ShowsItsTextureThroughItsUvRectOrAPlainColourWithout) {
    uitest::Bench bench;
    Node* canvas = uitest::Bench::MakeCanvas("Canvas");
    auto* raw = uitest::Bench::MakeRect(canvas, "Face", Box{{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {}})
                    ->AddComponent<RawImage>();
    auto texture = std::make_shared<Texture>(8, 8);
    raw->m_texture = texture;
    // This shows the left half of the texture at full height, stretched over the whole 720 x 1280
    // canvas. The top right corner therefore gets u = 0.5, and the bottom left corner stays at (0,
    // 0).
    raw->m_uvRect = {0, 0, 0.5f, 1};
    bench.Frame();
    auto quads = bench.CommandsOf("ui:Face");
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].texture, texture.get());
    ExpectCorners(quads[0], {0, 0}, {720, 1280});
    EXPECT_EQ(quads[0].uv[1], (Vec2{0.5f, 1}));
    EXPECT_EQ(quads[0].uv[3], (Vec2{0, 0}));
    // As with an image, losing the texture leaves a quad in the plain colour.
    raw->m_texture = nullptr;
    bench.Frame();
    EXPECT_EQ(bench.CommandsOf("ui:Face")[0].texture, nullptr);
}

// A live camera view: turned a quarter clockwise about its pivot, and mirrored.
TEST(RawImageDraw, TurnsAndMirrorsWithItsNode) {
    uitest::Bench bench;
    Node* canvas = uitest::Bench::MakeCanvas("Canvas");
    Node* node = uitest::Bench::MakeRect(canvas, "Live", Box{.size = {200, 100}});
    node->AddComponent<RawImage>()->m_texture = std::make_shared<Texture>(2, 2);
    struct Case {
        Vec3 scale;
        Vec2 topLeftCorner;  // where the texture's top-left corner lands, pixels from the top left
    };
    // Unturned, the rectangle spans (260, 590)-(460, 690) on screen.
    for (const Case& c : {Case{{1, 1, 1}, {410, 540}}, Case{{-1, 1, 1}, {410, 740}}}) {
        // From the centre (360, 640), with y up, the top left corner is at (-100, 50). A clockwise
        // quarter turn takes (x, y) to (y, -x), giving (50, 100), which is (410, 540) from the top
        // left. Mirroring comes before the turn: (100, 50) becomes (50, -100), which is (410,
        // 740).
        node->SetLocalRotation(-90);
        node->SetLocalScale(c.scale);
        bench.Frame();
        const auto quads = bench.CommandsOf("ui:Live");
        ASSERT_EQ(quads.size(), 1u);
        EXPECT_NEAR(quads[0].corners[0].x, c.topLeftCorner.x, 0.01f);
        EXPECT_NEAR(quads[0].corners[0].y, c.topLeftCorner.y, 0.01f);
        // The uv stays tied to the corner's index, so turning or mirroring moves the corners and
        // leaves the texture coordinates alone.
        EXPECT_EQ(quads[0].uv[0], (Vec2{0, 1})) << "the texture turns with the corners";
    }
}

}  // namespace
