// Upright frames turned as a phone's portrait sensor delivers them: the centred
// portrait region, and which way it is turned for back and front cameras.
#include <gtest/gtest.h>

#include "engine/platform/PortraitFrame.h"

namespace engine {
namespace {

struct RegionCase {
    const char* name;
    int width, height;
    PortraitRegion expected;
};
void PrintTo(const RegionCase& c, std::ostream* os) { *os << c.name; }

class PortraitRegions : public testing::TestWithParam<RegionCase> {};

TEST_P(PortraitRegions, AreCentredWithThePictureProportions) {
    const RegionCase& c = GetParam();
    const PortraitRegion r = CentredPortraitRegion(c.width, c.height);
    EXPECT_EQ(r.x, c.expected.x);
    EXPECT_EQ(r.y, c.expected.y);
    EXPECT_EQ(r.width, c.expected.width);
    EXPECT_EQ(r.height, c.expected.height);
}

INSTANTIATE_TEST_SUITE_P(
    Frames, PortraitRegions,
    testing::Values(RegionCase{"Webcam1280x720", 1280, 720, {341, 0, 597, 720}},
                    RegionCase{"ExactPicture", 500, 603, {0, 0, 500, 603}},
                    RegionCase{"Square1000", 1000, 1000, {85, 0, 829, 1000}},
                    RegionCase{"TallAndNarrow", 400, 1000, {0, 259, 400, 482}},
                    RegionCase{"Empty", 0, 0, {0, 0, 0, 0}}, RegionCase{"Negative", -5, 10, {0, 0, 0, 0}}),
    [](const testing::TestParamInfo<RegionCase>& param) { return std::string(param.param.name); });

// An upright test card: every pixel tells its position.
CameraFrame Card(int width, int height) {
    CameraFrame f;
    f.width = width;
    f.height = height;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            f.pixels.push_back({static_cast<unsigned char>(x), static_cast<unsigned char>(y), 0, 255});
    return f;
}

Color32 At(const CameraFrame& f, int x, int y) { return f.pixels[static_cast<std::size_t>(y * f.width + x)]; }
Color32 CardAt(int x, int y) { return {static_cast<unsigned char>(x), static_cast<unsigned char>(y), 0, 255}; }

TEST(PortraitSensorFrame, BackCameraTurnsCounterClockwise) {
    // 10 x 12: the region is 9 x 12 at x 0 (the picture's proportions), so the frame is 12 x 9.
    const CameraFrame f = PortraitSensorFrame(Card(10, 12), false);
    ASSERT_EQ(f.width, 12);
    ASSERT_EQ(f.height, 9);
    // The picture's top-left corner is the frame's bottom-left, its top-right the
    // frame's top-left: turning the frame a quarter clockwise stands it upright.
    EXPECT_EQ(At(f, 0, 0), CardAt(0, 11));
    EXPECT_EQ(At(f, 0, 8), CardAt(8, 11));
    EXPECT_EQ(At(f, 11, 0), CardAt(0, 0));
    EXPECT_EQ(At(f, 11, 8), CardAt(8, 0));
}

TEST(PortraitSensorFrame, FrontCameraTurnsClockwise) {
    const CameraFrame f = PortraitSensorFrame(Card(10, 12), true);
    ASSERT_EQ(f.width, 12);
    ASSERT_EQ(f.height, 9);
    // Mirrored and turned a quarter clockwise, the frame shows the picture mirrored.
    EXPECT_EQ(At(f, 11, 8), CardAt(0, 11));
    EXPECT_EQ(At(f, 11, 0), CardAt(8, 11));
    EXPECT_EQ(At(f, 0, 8), CardAt(0, 0));
    EXPECT_EQ(At(f, 0, 0), CardAt(8, 0));
}

TEST(PortraitSensorFrame, CutsTheCentreOfAWideFrame) {
    const CameraFrame f = PortraitSensorFrame(Card(20, 12), false);
    ASSERT_EQ(f.height, 9);
    EXPECT_EQ(At(f, 11, 0), CardAt(5, 0)) << "region x = (20 - 9) / 2";
}

TEST(PortraitSensorFrame, RefusesInconsistentFrames) {
    CameraFrame bad = Card(10, 12);
    bad.pixels.pop_back();
    EXPECT_EQ(PortraitSensorFrame(bad, false).width, 0);
    EXPECT_TRUE(PortraitSensorFrame(CameraFrame{}, true).pixels.empty());
}

}  // namespace
}  // namespace engine
