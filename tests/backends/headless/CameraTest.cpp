// The headless cameras behind a live feed: the scripted camera's timing, failures
// and permission answers, and the image-file camera.
#include <gtest/gtest.h>

#include "backends/headless/ImageFileCamera.h"
#include "backends/headless/PngFile.h"
#include "backends/headless/ScriptedCamera.h"
#include "engine/core/World.h"
#include "engine/platform/Devices.h"
#include "engine/platform/LogCapture.h"
#include "engine/render/CameraFeed.h"
#include "support/TempDir.h"

#include <fstream>

namespace backends {
namespace {

using Answer = ScriptedCamera::Answer;
using Permission = engine::CameraService::Permission;

// Registers a camera for the length of a block. Only its address is handed over, so declare the
// scope after the camera: locals are destroyed in reverse order, and the registration is then
// cleared while the camera still exists.
class CameraScope {
public:
    explicit CameraScope(engine::CameraService& camera) { engine::Devices::SetCamera(&camera); }
    ~CameraScope() { engine::Devices::SetCamera(nullptr); }
};

// The base script that tests adjust before building a camera. Width and height differ, so swapping
// them would show up in the size and pixel checks.
ScriptedCamera::Script OneDevice() {
    ScriptedCamera::Script s;
    s.devices = {{"back", false}};
    s.frameWidth = 8;
    s.frameHeight = 6;
    return s;
}

TEST(ScriptedCamera, AnswersThePermissionAfterItsDelay) {
    engine::World world;
    for (Answer answer : {Answer::GRANT, Answer::DENY, Answer::NEVER}) {
        auto script = OneDevice();
        script.answer = answer;
        script.answerAfterFrames = 3;
        // A fresh camera for each answer, so every round starts at NOT_ASKED although the world is
        // shared.
        ScriptedCamera camera(script);
        EXPECT_EQ(camera.PermissionState(engine::CAMERA_PERMISSION), Permission::NOT_ASKED);
        camera.RequestPermission(engine::CAMERA_PERMISSION);
        // Two steps stay below the delay of three; the third one below reaches it. With NEVER the
        // state remains ASKING even then.
        for (int i = 0; i < 2; ++i) world.Step(0.016f);
        EXPECT_EQ(camera.PermissionState(engine::CAMERA_PERMISSION), Permission::ASKING);
        world.Step(0.016f);
        const Permission expected = answer == Answer::GRANT  ? Permission::GRANTED
                                    : answer == Answer::DENY ? Permission::DENIED
                                                             : Permission::ASKING;
        EXPECT_EQ(camera.PermissionState(engine::CAMERA_PERMISSION), expected);
        // A permission other than the camera's is denied whatever the script answers.
        EXPECT_EQ(camera.PermissionState("android.permission.OTHER"), Permission::DENIED);
    }
}

TEST(CameraFeed, DeliversFramesAfterTheFirstFrameDelay) {
    engine::World world;
    auto script = OneDevice();
    script.firstFrameDelay = 2;
    ScriptedCamera camera(script);
    CameraScope scope(camera);
    // The 1000 by 1000 passed here does not set the frame size: the feed later reports the
    // device's own 8 by 6.
    auto feed = engine::CameraFeed::Open("back", 1000, 1000);
    std::vector<engine::Color32> pixels;
    feed->Play();
    EXPECT_TRUE(feed->IsPlaying());
    // With a delay of 2 the first two steps bring nothing, and the size stays 0 until a frame
    // arrives. The third step delivers it.
    for (int i = 0; i < 2; ++i) {
        world.Step(0.016f);
        EXPECT_FALSE(feed->DidUpdateThisFrame());
        EXPECT_FALSE(feed->GetPixels(pixels));
        EXPECT_EQ(feed->Width(), 0);
    }
    world.Step(0.016f);
    EXPECT_TRUE(feed->DidUpdateThisFrame());
    ASSERT_TRUE(feed->GetPixels(pixels));
    EXPECT_EQ(feed->Width(), 8);
    EXPECT_EQ(feed->Height(), 6);
    // Pixels are stored row by row, so row 1, column 7 is index 8 * 1 + 7 = 15.
    EXPECT_EQ(pixels[8 * 1 + 7], ScriptedCamera::PatternPixel(7, 1)) << "row 1, column 7 of an 8-wide frame";
    EXPECT_EQ(feed->GetTexture()->GetPixel(3, 4), ScriptedCamera::PatternPixel(3, 4));

    feed->Stop();
    EXPECT_EQ(camera.Streaming(), 0);
    world.Step(0.016f);
    EXPECT_FALSE(feed->DidUpdateThisFrame());
    EXPECT_TRUE(feed->GetPixels(pixels)) << "the last frame stays readable";
}

TEST(CameraFeed, StopsWithOneLogLineWhenTheDeviceFails) {
    engine::World world;
    engine::LogCapture log;
    auto script = OneDevice();
    script.failAfterFrames = 2;
    ScriptedCamera camera(script);
    CameraScope scope(camera);
    auto feed = engine::CameraFeed::Open("back", 1000, 1000);
    feed->Play();
    // Six steps go well past the failure after two frames. The frame count must stay at 2, and the
    // four extra steps must not repeat the log line.
    for (int i = 0; i < 6; ++i) world.Step(0.016f);
    EXPECT_FALSE(feed->IsPlaying());
    EXPECT_EQ(feed->FramesSincePlay(), 2u);
    EXPECT_EQ(log.Count("stopped delivering frames"), 1);
    feed->Play();
    EXPECT_FALSE(feed->IsPlaying()) << "a failed device does not start again";
}

TEST(CameraFeed, UnknownDevicesAndDroppedFeedsLeaveNothingRunning) {
    engine::World world;
    engine::LogCapture log;
    ScriptedCamera camera(OneDevice());
    CameraScope scope(camera);
    // Opening an unknown name still returns a feed; the failure appears only when it is played.
    auto missing = engine::CameraFeed::Open("front", 1000, 1000);
    missing->Play();
    EXPECT_FALSE(missing->IsPlaying());
    EXPECT_TRUE(log.Contains("cannot open 'front'"));

    auto feed = engine::CameraFeed::Open("back", 1000, 1000);
    feed->Play();
    world.Step(0.016f);
    EXPECT_EQ(camera.Streaming(), 1);
    // Dropping the feed without calling Stop must also end the stream.
    feed.reset();
    EXPECT_EQ(camera.Streaming(), 0);
    // One more step after the feed is gone, to show that the world can go on without it.
    world.Step(0.016f);
}

TEST(ImageFileCamera, IsOneBackCameraWithTheTurnedImageAtThirtyFramesASecond) {
    testsupport::TempDir dir;
    std::vector<engine::Color32> upright;
    // Each pixel's value comes from its position, so a turn or mirror can be detected. Row 0 is
    // the picture's bottom row, which makes (0, 602) its top-left corner.
    for (int y = 0; y < 603; ++y)
        for (int x = 0; x < 500; ++x) upright.push_back(ScriptedCamera::PatternPixel(x, y));
    std::string error;
    ASSERT_TRUE(WritePng(dir.Path() / "face.png", upright, 500, 603, error)) << error;
    auto camera = ImageFileCamera::Load(dir.Path() / "face.png", error);
    ASSERT_TRUE(camera) << error;
    const auto devices = camera->Devices();
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_EQ(devices[0].name, "face.png");
    EXPECT_FALSE(devices[0].isFrontFacing);

    engine::World world;
    CameraScope scope(*camera);
    auto feed = engine::CameraFeed::Open("face.png", 1000, 1000);
    feed->Play();
    int updates = 0;
    // Sixty steps of 1/60 s make one second, so about every other step brings a new frame. The
    // tolerance of 1 allows for where the first frame falls and for rounding.
    for (int i = 0; i < 60; ++i) {
        world.Step(1.0f / 60.0f);
        updates += feed->DidUpdateThisFrame() ? 1 : 0;
    }
    EXPECT_NEAR(updates, 30, 1);
    // The quarter turn swaps the sides: 500 by 603 becomes 603 by 500. Frame pixel (u, v) holds
    // picture pixel (v, 602 - u), so (602, 499) holds (499, 0).
    ASSERT_EQ(feed->Width(), 603);
    ASSERT_EQ(feed->Height(), 500);
    // Back camera: the picture's top-left corner is the frame's bottom-left.
    EXPECT_EQ(feed->GetTexture()->GetPixel(0, 0), ScriptedCamera::PatternPixel(0, 602));
    EXPECT_EQ(feed->GetTexture()->GetPixel(602, 499), ScriptedCamera::PatternPixel(499, 0));

    // No step is needed here, unlike with the scripted camera: the answer is there at once, and a
    // later refusal overrides the grant.
    camera->RequestPermission(engine::CAMERA_PERMISSION);
    EXPECT_EQ(camera->PermissionState(engine::CAMERA_PERMISSION), Permission::GRANTED);
    camera->SetRefusePermission(true);
    EXPECT_EQ(camera->PermissionState(engine::CAMERA_PERMISSION), Permission::DENIED);
}

TEST(ImageFileCamera, RefusesFilesThatAreNoImage) {
    testsupport::TempDir dir;
    {
        // The inner block closes the stream, so the text is on disk before Load reads it.
        std::ofstream out(dir.Path() / "notes.png");
        out << "not a picture";
    }
    engine::LogCapture log;
    std::string error;
    // Three different failures share one error string: content that is no image, a missing file
    // and a folder. Each Load has to replace the previous message for the checks to hold.
    EXPECT_FALSE(ImageFileCamera::Load(dir.Path() / "notes.png", error));
    EXPECT_NE(error.find("not a usable image"), std::string::npos) << error;
    EXPECT_FALSE(ImageFileCamera::Load(dir.Path() / "absent.png", error));
    EXPECT_NE(error.find("absent.png"), std::string::npos) << error;
    EXPECT_FALSE(ImageFileCamera::Load(dir.Path(), error));
    EXPECT_NE(error.find("it is a folder"), std::string::npos) << error;
}

}  // namespace
}  // namespace backends
