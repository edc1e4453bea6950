// The camera capture: where each picture pixel comes from, the mask, saving exactly
// once into the chosen slot, refusing captures without a frame, device changes and
// the live view's turn and mirroring.
#include <gtest/gtest.h>

#include "engine/platform/LogCapture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RawImage.h"
#include "engine/resources/Resources.h"
#include "engine/ui/RectTransform.h"
#include "game/photo/CameraController.h"
#include "game/photo/PhotoTestSupport.h"

namespace game {
namespace {

using backends::ScriptedCamera;
using engine::Color32;

struct SourceCase {
    const char* name;
    int r, c;
    bool back;
    int x, y;
};
void PrintTo(const SourceCase& c, std::ostream* os) { *os << c.name; }

class CaptureSources : public testing::TestWithParam<SourceCase> {};

// A 1280 x 720 feed: the picture is the centred 603 x 500 region, turned.
TEST_P(CaptureSources, FollowTheQuarterTurn) {
    const SourceCase& k = GetParam();
    // Maps a row and column of the finished picture back to the feed pixel it is taken from.
    const auto source = CameraController::CaptureSource(k.r, k.c, 1280, 720, k.back);
    EXPECT_EQ(source.x, k.x);
    EXPECT_EQ(source.y, k.y);
}

// The region is centred in the feed: (1280 - 603) / 2 puts its x range at 339 to 941, and (720 -
// 500) / 2 puts its y range at 110 to 609. Picture rows run along x and columns along y. For a
// back camera x falls with the row, 941 - 602 = 339 in the last one, while for a front camera it
// rises from 339 to 941. The column is added to 110 in both cases.
INSTANTIATE_TEST_SUITE_P(Feed1280x720, CaptureSources,
                         testing::Values(SourceCase{"BackFirstRow", 0, 0, true, 941, 110},
                                         SourceCase{"BackFirstRowLastColumn", 0, 499, true, 941, 609},
                                         SourceCase{"BackLastRow", 602, 0, true, 339, 110},
                                         SourceCase{"FrontFirstRow", 0, 0, false, 339, 110},
                                         SourceCase{"FrontLastRow", 602, 499, false, 941, 609}),
                         [](const testing::TestParamInfo<SourceCase>& param) { return std::string(param.param.name); });

TEST(CameraMask, IsInvertedAndRefusedUnlessItFitsThePicture) {
    // The size must match the picture exactly, 500 wide and 603 high, which makes 301,500 values.
    // The colour of the pixels plays no part, only their alpha.
    engine::Texture mask(500, 603);
    mask.SetPixel(0, 0, {9, 9, 9, 255});
    mask.SetPixel(1, 0, {9, 9, 9, 0});
    mask.SetPixel(0, 1, {9, 9, 9, 128});
    const auto alphas = CameraController::MaskAlphas(&mask);
    ASSERT_EQ(alphas.size(), 301'500u);
    EXPECT_EQ(alphas[0], 0);
    EXPECT_EQ(alphas[1], 255);
    // Index 500 is the first pixel of the second row, the one set at (0, 1). Its alpha of 128
    // turns into 255 - 128 = 127.
    EXPECT_EQ(alphas[500], 127);

    // This mask is half the size and the next one has no alpha channel. Both are refused with an
    // empty result, the same as for no mask at all, instead of being stretched or filled in.
    engine::Texture small(250, 301);
    engine::Texture opaque(500, 603, engine::TextureFormat::RGB24);
    EXPECT_TRUE(CameraController::MaskAlphas(&small).empty());
    EXPECT_TRUE(CameraController::MaskAlphas(&opaque).empty());
    EXPECT_TRUE(CameraController::MaskAlphas(nullptr).empty());
}

TEST(CameraMask, TheShippedMaskHasAnOvalWindow) {
    engine::World world;
    const auto mask = engine::Resources::Load<engine::Texture>("Sprites/mask");
    const auto alphas = CameraController::MaskAlphas(mask.get());
    ASSERT_EQ(alphas.size(), 301'500u);
    EXPECT_EQ(alphas[0], 0) << "a corner is cut away";
    // Row 301, column 250 of a picture with 603 rows and 500 columns, so its centre.
    EXPECT_EQ(alphas[301 * 500 + 250], 255) << "the middle is kept";
}

struct CameraFixture : testing::Test {
    phototest::Bench bench;
    CameraController* controller = nullptr;
    engine::RawImage* copy = nullptr;
    engine::Node* view = nullptr;

    // Called by the tests and not run as SetUp, because each of them first has to choose how its
    // camera behaves. The camera and the copy image are in place before the controller's first
    // frame.
    void Start(ScriptedCamera::Script script) {
        bench.UseCamera(std::move(script));
        engine::Node* canvas = engine::Node::Create("Canvas");
        canvas->AddComponent<engine::RectTransform>();
        canvas->AddComponent<engine::Canvas>();
        view = engine::Node::Create("View", canvas);
        view->AddComponent<engine::RectTransform>();
        view->AddComponent<engine::RawImage>();
        controller = view->AddComponent<CameraController>();
        copy = engine::Node::Create("Copy", canvas)->AddComponent<engine::RawImage>();
        controller->m_copyImage = copy;
        bench.Frames(1);
    }
    // For use after Start, which gives the bench its camera.
    ScriptedCamera& Camera() { return *bench.camera; }
};

TEST_F(CameraFixture, CaptureSavesTheTurnedMaskedCentreOnceIntoTheChosenSlot) {
    Start(phototest::Devices({{"back", false}}));
    // Picks the slot that the capture is saved into. Tests that leave it alone find their file
    // under NOMAL_FILE_NAME.
    bench.global->m_selectPhotoType = PhotoData::DAMAGE;
    bench.Frames(15);
    // Set once a feed picture has arrived; before that cameraStop would refuse to capture.
    ASSERT_TRUE(controller->m_copyDraw);
    ASSERT_TRUE(controller->cameraStop(true));
    EXPECT_FALSE(controller->m_isStarted);
    EXPECT_EQ(Camera().Streaming(), 0) << "capturing stops the feed";

    const auto& pixels = controller->m_copyPixels;
    ASSERT_EQ(pixels.size(), 301'500u);
    // Alpha is cleared on both sides because it comes from the mask and not from the feed; it is
    // compared on its own below.
    const auto rgb = [](Color32 c) { return Color32{c.r, c.g, c.b, 0}; };
    EXPECT_EQ(rgb(pixels[0]), rgb(ScriptedCamera::PatternPixel(941, 110)));
    // The last pixel of the picture: row 602 gives x = 941 - 602 = 339, and column 499 gives y =
    // 110 + 499 = 609.
    EXPECT_EQ(rgb(pixels[602 * 500 + 499]), rgb(ScriptedCamera::PatternPixel(339, 609)));
    // Checks a corner, which the mask may cut away, and index 150,250, which is row 300, column
    // 250, near the middle.
    for (std::size_t i : {std::size_t{0}, std::size_t{150'250}}) EXPECT_EQ(pixels[i].a, controller->m_masks[i]);
    EXPECT_EQ(copy->m_texture, controller->m_copyTexture);

    EXPECT_TRUE(std::filesystem::exists(bench.Cache(PhotoData::DAMAGE_FILE_NAME)));
    EXPECT_FALSE(std::filesystem::exists(bench.Cache(PhotoData::NOMAL_FILE_NAME)));
    // The picture is also kept in memory in the chosen slot, with the same pixels as the captured
    // copy.
    EXPECT_EQ(PhotoData::Instance()->m_damagePhotoTextureData.m_pixels, pixels);
    // The file is deleted so that a second save would show up as a new one.
    std::filesystem::remove(bench.Cache(PhotoData::DAMAGE_FILE_NAME));
    EXPECT_FALSE(controller->cameraStop(true)) << "a stopped camera captures nothing";
    EXPECT_FALSE(std::filesystem::exists(bench.Cache(PhotoData::DAMAGE_FILE_NAME)));
}

TEST_F(CameraFixture, AFrontCameraMirrorsTheViewAndThePicture) {
    Start(phototest::Devices({{"front", true}}));
    bench.Frames(15);
    EXPECT_FLOAT_EQ(view->LocalRotation(), -90);
    EXPECT_FLOAT_EQ(view->LocalScale().x, -1);
    ASSERT_TRUE(controller->cameraStop(true));
    const Color32 first = controller->m_copyPixels[0];
    // The front camera's first row starts at x = 339, the opposite end of the region from the back
    // camera's 941, which mirrors the picture in the same way as the view.
    const Color32 expected = ScriptedCamera::PatternPixel(339, 110);
    EXPECT_EQ((Color32{first.r, first.g, first.b, 0}), (Color32{expected.r, expected.g, expected.b, 0}));

    // A retake starts the same way: nothing adds up.
    controller->cameraStart();
    // Rotation and scale must be set and not added to: a second turn would give -180, and a second
    // flip would bring the scale back to 1.
    EXPECT_FLOAT_EQ(view->LocalRotation(), -90);
    EXPECT_FLOAT_EQ(view->LocalScale().x, -1);
}

TEST_F(CameraFixture, ACaptureBeforeTheFirstFrameIsRefusedAndTheCameraRunsOn) {
    auto script = phototest::Devices({{"back", false}});
    // The feed's first picture comes much later than the 20 frames after which the test tries to
    // capture.
    script.firstFrameDelay = 60;
    Start(script);
    engine::LogCapture log;
    bench.Frames(20);
    EXPECT_FALSE(controller->cameraStop(true));
    EXPECT_TRUE(log.Contains("nothing is captured"));
    // A refused capture must leave the feed running, or the second attempt below could never get a
    // picture.
    EXPECT_TRUE(controller->m_isStarted);
    EXPECT_EQ(Camera().Streaming(), 1);
    EXPECT_FALSE(std::filesystem::exists(bench.Cache(PhotoData::NOMAL_FILE_NAME)));

    // Takes the total past the delay, so the same call now succeeds without a restart.
    bench.Frames(60);
    EXPECT_TRUE(controller->cameraStop(true));
    EXPECT_TRUE(std::filesystem::exists(bench.Cache(PhotoData::NOMAL_FILE_NAME)));
}

TEST_F(CameraFixture, ASmallFeedIsScaledUpBeforeTheCapture) {
    auto script = phototest::Devices({{"back", false}});
    // 320 x 240 is smaller than the 603 x 500 region in both directions, so without scaling the
    // capture would read outside the feed. The stored picture must still have its full size.
    script.frameWidth = 320;
    script.frameHeight = 240;
    Start(script);
    bench.Frames(15);
    ASSERT_TRUE(controller->cameraStop(true));
    EXPECT_EQ(PhotoData::Instance()->m_nomalPhotoTextureData.m_width, 500);
    EXPECT_EQ(PhotoData::Instance()->m_nomalPhotoTextureData.m_height, 603);
}

TEST_F(CameraFixture, CameraChangeCyclesThroughEveryDevice) {
    engine::LogCapture log;
    Start(phototest::Devices({{"a", false}, {"b", true}, {"c", false}}));
    EXPECT_TRUE(controller->CanCameraChange());
    std::vector<int> visited;
    // Four changes from index 0 with three devices give 1, 2, 0, 1, so the index wraps after the
    // last one.
    for (int i = 0; i < 4; ++i) {
        controller->CameraChange();
        visited.push_back(controller->m_cameraIndex);
    }
    EXPECT_EQ(visited, (std::vector<int>{1, 2, 0, 1}));
    // Five names for four changes: Start opens "a" first, and coming back to a device opens it
    // again.
    EXPECT_EQ(Camera().OpenedNames(), (std::vector<std::string>{"a", "b", "c", "a", "b"}));
    EXPECT_TRUE(log.Contains("index:1  name:b"));
    EXPECT_EQ(Camera().Streaming(), 1) << "only the current feed runs";
    EXPECT_FLOAT_EQ(view->LocalScale().x, -1) << "b faces the user";
}

TEST_F(CameraFixture, OneDeviceCannotChange) {
    Start(phototest::Devices({{"only", false}}));
    EXPECT_FALSE(controller->CanCameraChange());
}

TEST_F(CameraFixture, ThePermissionWaitEndsWhenThePlatformAnswers) {
    auto script = phototest::Devices({{"back", false}});
    // The controller must wait for as long as the answer takes: nothing is open after 60 frames,
    // and the feed opens once the answer at 120 has come, without another call.
    script.answerAfterFrames = 120;  // two seconds of a user reading the prompt
    Start(script);
    bench.Frames(60);
    EXPECT_EQ(Camera().Opened(), 0);
    bench.Frames(70);
    EXPECT_EQ(Camera().Opened(), 1);
}

TEST_F(CameraFixture, ARefusedPermissionOpensNoFeed) {
    auto denied = phototest::Devices({{"back", false}});
    denied.answer = ScriptedCamera::Answer::DENY;
    Start(denied);
    bench.Frames(5);
    EXPECT_EQ(Camera().Opened(), 0);
}

TEST_F(CameraFixture, AFeedThatNeverDeliversIsReportedOnceAndLeavingStopsIt) {
    auto script = phototest::Devices({{"back", false}});
    script.neverDeliver = true;
    engine::LogCapture log;
    Start(script);
    // Six seconds without a picture. The count of one below shows that the warning is not repeated
    // while the wait goes on.
    bench.Frames(6 * 60);
    EXPECT_EQ(log.Count("no picture from 'back' yet"), 1);
    EXPECT_FALSE(controller->m_copyDraw);
    // Neither cameraStop nor a frame step follows, so destroying the node has to stop the feed by
    // itself and at once.
    engine::Destroy(view);
    EXPECT_EQ(Camera().Streaming(), 0);
}

}  // namespace
}  // namespace game
