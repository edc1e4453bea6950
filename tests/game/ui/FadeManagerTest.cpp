/*
 * Steps a World by hand and checks what FadeManager does to its overlay and when it reports to the
 * listener passed to FadeStart. A fade out leaves the overlay up and m_isFading set until a fade
 * in or clear() takes it down, so tests start the two directions as a pair or look at the held
 * state between them. Black fades write their first value inside FadeStart, while capture fades
 * wait for a frame and need a video device. The band layout is a static calculation and is tested
 * without a World.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "backends/headless/HeadlessVideo.h"
#include "engine/core/World.h"
#include "engine/platform/Devices.h"
#include "engine/ui/RawImage.h"
#include "game/GameTypes.h"
#include "game/ui/FadeManager.h"

using namespace engine;
using namespace game;

namespace {

// Keeps the reported states in order, so a test can check both how many ends came and what each
// one said.
class Recorder : public Component, public FadeManager::IListener {
public:
    void FadeEnd(FadeManager::FADE_STATE state) override { ends.push_back(state); }
    std::vector<FadeManager::FADE_STATE> ends;
};

struct FadeManagerTest : testing::Test {
    World world;
    FadeManager* fade = nullptr;
    Recorder* listener = nullptr;

    FadeManagerTest() {
        RegisterGameTypes();
        // The overlay field is filled in before the batch ends, and the first test then expects
        // the overlay to be hidden although no frame has run yet.
        world.BeginCreationBatch();
        Node* node = Node::Create("FadeManager");
        auto* image = Node::Create("Overlay", node)->AddComponent<RawImage>();
        fade = node->AddComponent<FadeManager>();
        fade->m_overlayImage = image;
        world.EndCreationBatch();
        listener = Node::Create("Listener")->AddComponent<Recorder>();
    }
    void Frame(float dt = 0.1f) { world.Step(dt); }
    bool OverlayShown() const { return fade->m_overlayImage->GetNode()->IsActiveSelf(); }
    // Frames until the listener has heard `count` ends (bounded).
    void RunUntilEnds(Recorder* who, std::size_t count) {
        // At most 100 frames, 10 seconds at the default step. If the end does not come, the loop
        // gives up and the caller's expectation fails instead of the test hanging.
        for (int i = 0; i < 100 && who->ends.size() < count; ++i) Frame();
    }
};

}  // namespace

TEST_F(FadeManagerTest, BlackOutHoldsThroughTheChangeAndTheFadeInStartsFromOne) {
    EXPECT_FALSE(OverlayShown());
    fade->FadeStart(listener, FadeManager::FADE_OUT, FadeManager::BLACK_OUT);
    EXPECT_FLOAT_EQ(fade->m_alpha, 0) << "the first step runs inside the call";
    RunUntilEnds(listener, 1);
    ASSERT_EQ(listener->ends, std::vector{FadeManager::FADE_OUT});
    const float held = fade->m_alpha;
    // A range, because the last value written before the end depends on where the 0.1 s steps fall
    // and need not be exactly 1.
    EXPECT_GT(held, 0.7f);
    EXPECT_LE(held, 1.0f);
    // The scene changes behind the overlay: it stays with the last step's alpha.
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_TRUE(OverlayShown());
    // A finished fade out still counts as fading, since the overlay covers the screen until
    // something takes it down.
    EXPECT_TRUE(fade->m_isFading);
    EXPECT_FLOAT_EQ(fade->m_alpha, held);
    EXPECT_FLOAT_EQ(fade->m_overlayImage->m_color.a, held);
    EXPECT_EQ(fade->m_overlayImage->m_color.r, 0);

    fade->FadeStart(listener, FadeManager::FADE_IN, FadeManager::BLACK_OUT);
    // The fade in starts from full cover and not from the held alpha, which may be a little lower.
    EXPECT_EQ(fade->m_alpha, 1.0f);
    RunUntilEnds(listener, 2);
    EXPECT_EQ(listener->ends.back(), FadeManager::FADE_IN);
    EXPECT_FALSE(OverlayShown()) << "hidden whatever alpha the last step left";
    EXPECT_FALSE(fade->m_isFading);
    EXPECT_EQ(fade->m_fadeState, FadeManager::WAIT);
}

TEST_F(FadeManagerTest, TheLastValueBelongsToTheLastTimeNotBeyondTheFade) {
    // 0.5 and 0.125 are exact in binary, so four steps add up to exactly 0.5 and the checks do not
    // hang on rounding.
    fade->DEFAULT_FADE_TIME = 0.5f;
    Frame(0.125f);  // the frame the fade starts in lasts 0.125 s as well
    fade->FadeStart(listener, FadeManager::FADE_OUT, FadeManager::BLACK_OUT);
    std::vector<float> alphas{fade->m_alpha};
    for (int i = 0; i < 10 && listener->ends.empty(); ++i) {
        Frame(0.125f);
        alphas.push_back(fade->m_alpha);
    }
    // Steps at t = 0, 0.125, ..., 0.5 write 0, 0.25, ..., 1; the next step ends.
    EXPECT_FLOAT_EQ(alphas[4], 1.0f);
    EXPECT_EQ(listener->ends.size(), 1u);
    // One value from the call, four from the frames that climb to 1, and one from the frame that
    // reports the end.
    EXPECT_EQ(alphas.size(), 6u);
}

TEST_F(FadeManagerTest, AtTimeScaleZeroAFadeNeverAdvances) {
    fade->FadeStart(listener, FadeManager::FADE_OUT, FadeManager::BLACK_OUT);
    // Set after FadeStart, so the step inside the call has already written 0; the 30 frames that
    // follow add no scaled time.
    world.SetTimeScale(0);
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_FLOAT_EQ(fade->m_alpha, 0);
    EXPECT_TRUE(listener->ends.empty());
}

// WAIT has no duration: the listener is called before FadeStart returns, and the overlay then
// stays up with m_isFading set.
TEST_F(FadeManagerTest, WaitReportsBeforeReturningAndLeavesTheOverlayUp) {
    fade->FadeStart(listener, FadeManager::WAIT, FadeManager::BLACK_OUT);
    EXPECT_EQ(listener->ends, std::vector{FadeManager::WAIT});
    EXPECT_TRUE(fade->m_isFading);
    Frame();
    EXPECT_TRUE(OverlayShown());
}

// A NaN compares false with everything, so a plain test for zero or less would let it through, and
// an infinite time would never run out. Both are treated like zero: the end value 1 is written and
// the listener is called inside FadeStart.
TEST_F(FadeManagerTest, ATimeOfZeroOrNoNumberEndsInsideTheCallWithTheEndValue) {
    for (const float time : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        listener->ends.clear();
        fade->DEFAULT_FADE_TIME = time;
        fade->FadeStart(listener, FadeManager::FADE_OUT, FadeManager::BLACK_OUT);
        EXPECT_EQ(listener->ends, std::vector{FadeManager::FADE_OUT}) << time;
        EXPECT_EQ(fade->m_alpha, 1.0f) << time;
    }
}

// Ten frames make one second, enough for the fade to finish. The end must still clear m_isFading
// when there is no listener left to tell.
TEST_F(FadeManagerTest, AListenerDestroyedBeforeTheEndIsNotCalled) {
    fade->FadeStart(listener, FadeManager::FADE_IN, FadeManager::BLACK_OUT);
    Destroy(listener->GetNode());
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_FALSE(fade->m_isFading) << "the fade itself still ends";
}

// A second FadeStart does not cancel the first. Both run to their own end but share m_fadeState,
// so the state a listener hears may not be the one its fade was started with.
TEST_F(FadeManagerTest, EachFadeReportsToTheListenerItWasStartedWith) {
    auto* second = Node::Create("Second")->AddComponent<Recorder>();
    fade->FadeStart(listener, FadeManager::FADE_OUT, FadeManager::BLACK_OUT);
    Frame();
    fade->FadeStart(second, FadeManager::FADE_IN, FadeManager::BLACK_OUT);
    for (int i = 0; i < 20; ++i) Frame();
    // Each hears its own end once, with the state read at that moment: the newer
    // start set FADE_IN, and the first end to read it reset it to WAIT.
    EXPECT_EQ(listener->ends, std::vector{FadeManager::FADE_IN});
    EXPECT_EQ(second->ends, std::vector{FadeManager::WAIT});
}

// The kind is replaced when the fade starts, so m_fadeType never holds the unknown 7 and the fade
// runs and reports like a black one.
TEST_F(FadeManagerTest, AnUnknownKindCountsAsBlack) {
    fade->FadeStart(listener, FadeManager::FADE_OUT, static_cast<FadeManager::FADE_TYPE>(7));
    EXPECT_EQ(fade->m_fadeType, FadeManager::BLACK_OUT);
    RunUntilEnds(listener, 1);
    EXPECT_GT(fade->m_alpha, 0.5f);
}

TEST_F(FadeManagerTest, TheFadeTextureIsMadeAtTheEndOfTheFirstFrameAndASecondServiceRemovesItself) {
    EXPECT_FALSE(fade->m_fadeTexture);
    Frame();
    ASSERT_TRUE(fade->m_fadeTexture);
    EXPECT_EQ(fade->m_fadeTexture->Width(), 32);
    EXPECT_EQ(fade->m_fadeTexture->Height(), 32);
    EXPECT_EQ(fade->m_fadeTexture->Format(), TextureFormat::RGB24);
    // The service sits in the persistent scene, so it is not tied to the scene it was created in.
    EXPECT_TRUE(fade->GetNode()->GetScene()->IsPersistent());

    Node* other = Node::Create("Other");
    // Held as a Ref because the second component is already gone when AddComponent returns; the
    // Ref then tests false, where a raw pointer would dangle.
    Ref<FadeManager> copy = other->AddComponent<FadeManager>();
    EXPECT_FALSE(copy);
    EXPECT_FALSE(Ref<Node>(other).Get() == nullptr) << "only the component goes";
    EXPECT_EQ(FadeManager::Instance(), fade);
}

TEST_F(FadeManagerTest, ClearHidesTheOverlayWithoutReporting) {
    fade->FadeStart(listener, FadeManager::WAIT, FadeManager::BLACK_OUT);
    fade->clear();
    Frame();
    EXPECT_FALSE(OverlayShown());
    EXPECT_EQ(fade->m_alpha, 0);
    // The one report came from the WAIT start; clear() and the frame after it add none.
    EXPECT_EQ(listener->ends.size(), 1u);
}

// The whole-number division gives four bands of 256 rows, 1024 together, and the last takes 1283 -
// 1024 = 259, so no row is lost. At progress 0.5 each band has moved half of 720, which is 360:
// even bands to the left, odd ones to the right.
TEST(FadeSliceBands, FiveBandsAlternateAndTheBottomOneTakesTheRemainder) {
    const int W = 720, H = 1283;  // 1283 / 5 = 256 rows, the last band 259
    const auto bands = FadeManager::SliceBands(W, H, 0.5f);
    ASSERT_EQ(bands.size(), 5u);
    const float xs[] = {-360, 360, -360, 360, -360};
    for (int k = 0; k < 5; ++k) {
        EXPECT_FLOAT_EQ(bands[k].screen.x, xs[k]) << k;
        EXPECT_FLOAT_EQ(bands[k].screen.y, 256.0f * k) << k;
        EXPECT_FLOAT_EQ(bands[k].screen.width, W) << k;
        EXPECT_FLOAT_EQ(bands[k].screen.height, k < 4 ? 256 : 259) << k;
    }
    // The top band shows the top rows of the capture (rows counted from the bottom).
    EXPECT_FLOAT_EQ(bands[0].texCoords.y * H, H - 256);
    // Screen y grows downwards while texture rows count upwards, so band 0 starts at row 1283 -
    // 256 = 1027 and band 4 at row 0.
    EXPECT_FLOAT_EQ(bands[0].texCoords.height * H, 256);
    EXPECT_FLOAT_EQ(bands[4].texCoords.y, 0);
    EXPECT_FLOAT_EQ(bands[4].texCoords.height * H, 259);
    // At progress 0 a band is in place; at 1 it has moved a full width and is off the screen.
    EXPECT_FLOAT_EQ(FadeManager::SliceBands(W, H, 0)[3].screen.x, 0);
    EXPECT_FLOAT_EQ(FadeManager::SliceBands(W, H, 1)[1].screen.x, W);
}

TEST_F(FadeManagerTest, CaptureFadesFreezeTheFrameAndDropItAfterTheFadeIn) {
    backends::HeadlessVideo video({90, 160});
    // The device is a local object, so the pointer is taken back at the end of the test, before
    // the object goes.
    Devices::SetVideo(&video);
    for (const auto kind : {FadeManager::CAPTURE, FadeManager::CAPTURE_SLICE}) {
        listener->ends.clear();
        fade->FadeStart(listener, FadeManager::FADE_OUT, kind);
        // Unlike a black fade out, nothing is reported inside the call; one frame then both takes
        // the picture and reports the end.
        EXPECT_TRUE(listener->ends.empty()) << "the capture waits for the end of the frame";
        Frame();
        ASSERT_TRUE(fade->m_captureTexture) << kind;
        EXPECT_EQ(fade->m_captureTexture->Width(), 90);
        EXPECT_EQ(fade->m_captureTexture->Height(), 160);
        EXPECT_EQ(listener->ends, std::vector{FadeManager::FADE_OUT});
        fade->FadeStart(listener, FadeManager::FADE_IN, kind);
        Frame();
        EXPECT_EQ(OverlayShown(), kind == FadeManager::CAPTURE) << "bands are drawn in the overlay pass";
        RunUntilEnds(listener, 2);
        // The end of the fade in drops the captured picture, so the second kind starts without one
        // left over from the first.
        EXPECT_FALSE(fade->m_captureTexture) << kind;
        EXPECT_FALSE(OverlayShown());
    }
    Devices::SetVideo(nullptr);
}
