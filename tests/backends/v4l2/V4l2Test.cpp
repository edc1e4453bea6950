// The webcam layer: its pure parts always (size choice, capture filtering, facing,
// RGB to RGBA with the row flip), the device path only where a webcam exists.
#include <gtest/gtest.h>

#include <linux/videodev2.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "backends/v4l2/V4l2Camera.h"
#include "backends/v4l2/V4l2Formats.h"
#include "engine/core/World.h"
#include "engine/platform/Devices.h"
#include "engine/render/CameraFeed.h"

namespace backends::v4l2 {
namespace {

struct SizeCase {
    const char* name;
    std::vector<FrameSize> supported;
    std::optional<FrameSize> expected;
};
void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.name; }

class SizeChoice : public testing::TestWithParam<SizeCase> {};

TEST_P(SizeChoice, IsNearestTheRequestAmongSizesThatHoldThePicture) {
    EXPECT_EQ(ChooseCaptureSize(GetParam().supported, {1000, 1000}), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cameras, SizeChoice,
    testing::Values(
        // 640 x 480 cannot hold a 603-row picture; 1280 x 720 is nearer than 1920 x 1080.
        SizeCase{"TypicalWebcam", {{640, 480}, {1280, 720}, {1920, 1080}}, FrameSize{1280, 720}},
        SizeCase{"NearestWins", {{800, 600}, {1024, 768}, {1280, 960}}, FrameSize{1024, 768}},
        SizeCase{"TooSmallTakesTheLargest", {{320, 240}, {640, 480}, {352, 288}}, FrameSize{640, 480}},
        SizeCase{"JustEnough", {{500, 603}, {320, 240}}, FrameSize{500, 603}},
        SizeCase{"Nothing", {}, std::nullopt}),
    [](const testing::TestParamInfo<SizeCase>& param) { return std::string(param.param.name); });

TEST(V4l2Formats, PicksCaptureNodesAndFacing) {
    const std::uint32_t camera = V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_STREAMING;
    EXPECT_TRUE(IsCaptureDevice(camera, 0));
    EXPECT_TRUE(IsCaptureDevice(camera | V4L2_CAP_META_CAPTURE | V4L2_CAP_DEVICE_CAPS, camera));
    EXPECT_FALSE(IsCaptureDevice(camera | V4L2_CAP_META_CAPTURE | V4L2_CAP_DEVICE_CAPS, V4L2_CAP_META_CAPTURE | V4L2_CAP_STREAMING))
        << "a webcam's metadata node";
    EXPECT_FALSE(IsCaptureDevice(V4L2_CAP_VIDEO_CAPTURE, 0)) << "no streaming";
    EXPECT_FALSE(IsCaptureDevice(V4L2_CAP_VIDEO_OUTPUT | V4L2_CAP_STREAMING, 0));

    EXPECT_TRUE(IsFrontFacing(std::nullopt));
    EXPECT_TRUE(IsFrontFacing(V4L2_CAMERA_ORIENTATION_FRONT));
    EXPECT_TRUE(IsFrontFacing(V4L2_CAMERA_ORIENTATION_EXTERNAL));
    EXPECT_FALSE(IsFrontFacing(V4L2_CAMERA_ORIENTATION_BACK));
}

TEST(V4l2Formats, RgbRowsBecomeRgbaWithRowZeroAtTheBottom) {
    // 2 x 2, rows padded to 8 bytes; the top row first.
    const std::vector<std::uint8_t> rgb{1, 2, 3, 4, 5, 6, 0, 0,  // top
                                        7, 8, 9, 10, 11, 12, 0, 0};
    std::vector<engine::Color32> out;
    ASSERT_TRUE(RgbToRgba(rgb.data(), rgb.size(), 2, 2, 8, out));
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out[0], (engine::Color32{7, 8, 9, 255})) << "row 0 is the bottom row";
    EXPECT_EQ(out[3], (engine::Color32{4, 5, 6, 255}));
    EXPECT_FALSE(RgbToRgba(rgb.data(), rgb.size() - 3, 2, 2, 8, out)) << "a short buffer";
    EXPECT_FALSE(RgbToRgba(rgb.data(), rgb.size(), 2, 2, 5, out)) << "a stride below the row";
}

bool HasVideoNodes() {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/dev", error))
        if (entry.path().filename().string().rfind("video", 0) == 0) return true;
    return false;
}

TEST(V4l2Camera, StreamsFromARealWebcam) {
    if (!HasVideoNodes()) GTEST_SKIP() << "no /dev/video* on this machine";
    V4l2Camera camera("", false);
    camera.RequestPermission(engine::CAMERA_PERMISSION);
    const auto devices = camera.Devices();
    if (devices.empty()) GTEST_SKIP() << "no capture device can be opened here";
    engine::World world;
    engine::Devices::SetCamera(&camera);
    auto feed = engine::CameraFeed::Open(devices[0].name, 1000, 1000);
    feed->Play();
    for (int i = 0; i < 300 && feed->FramesSincePlay() == 0; ++i) {
        world.Step(1.0f / 60.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_GT(feed->FramesSincePlay(), 0u);
    EXPECT_GT(feed->Width(), 0);
    feed->Stop();
    engine::Devices::SetCamera(nullptr);
}

}  // namespace
}  // namespace backends::v4l2
