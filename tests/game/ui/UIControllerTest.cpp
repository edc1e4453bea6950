#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/ui/UIController.h"
#include "tests/engine/ui/UiTestSupport.h"

using namespace engine;
using namespace game;
using uitest::Box;

namespace {

// A target image over the lower half of the screen, a small panel drawn in front of
// it, and a tracker that records what its callbacks saw.
struct UIControllerTest : testing::Test {
    uitest::Bench bench;
    Node* canvas = uitest::Bench::MakeCanvas("Canvas");
    Node* target = uitest::Bench::MakeImage(canvas, "Target", Box{{0, 0}, {1, 0.5f}, {0.5f, 0.5f}, {0, 0}, {}});
    Node* front = uitest::Bench::MakeImage(canvas, "Front", Box{{0, 0}, {0, 0}, {0, 0}, {100, 100}, {}});
    UIController tracker;
    std::vector<std::string> calls;
    struct Seen {
        bool isTouch;
        Vec2 position, move, onTarget, old;
    };
    std::vector<Seen> seen;

    void SetUp() override {
        tracker.TouchInit(target);
        auto note = [this](const char* what) {
            return [this, what] {
                calls.push_back(what);
                seen.push_back({tracker.m_isTouch, tracker.m_touchPosition, tracker.m_touchMove,
                                tracker.m_touchPositionOnTarget, tracker.m_touchOldPosition});
            };
        };
        tracker.callBackDown += note("down");
        tracker.callBackMove += note("move");
        tracker.callBackUp += note("up");
        tracker.callBackCancel += note("cancel");
    }
    // Each step runs one frame with the event, then the tracker's update.
    void Down(float x, float y, int finger = 0) { bench.Down(x, y, finger), tracker.TouchUpdate(); }
    void Move(float x, float y, int finger = 0) { bench.Move(x, y, finger), tracker.TouchUpdate(); }
    void Up(float x, float y, int finger = 0) { bench.Up(x, y, finger), tracker.TouchUpdate(); }
    void Cancel(float x, float y, int finger = 0) { bench.Cancel(x, y, finger), tracker.TouchUpdate(); }
    void Frame() { bench.Frame(), tracker.TouchUpdate(); }
    Vec2 TargetAt() const { return {target->Position().x, target->Position().y}; }
};

TEST_F(UIControllerTest, AFollowedDragReportsDownMovesAndUpWithItsPositions) {
    Down(300, 200);
    EXPECT_TRUE(tracker.m_isTouch);
    EXPECT_EQ(tracker.m_fingerId, 0);
    EXPECT_EQ(tracker.m_touchPhese, 0);
    EXPECT_EQ(tracker.m_touchStartPosition, (Vec2{300, 200}));
    Move(320, 230);
    EXPECT_EQ(tracker.m_touchOldPosition, (Vec2{300, 200}));
    EXPECT_EQ(tracker.m_touchPosition, (Vec2{320, 230}));
    EXPECT_EQ(tracker.m_touchFlameMove, (Vec2{20, 30}));
    EXPECT_EQ(tracker.m_touchPhese, 1);
    Move(330, 250);
    EXPECT_EQ(tracker.m_touchMove, (Vec2{30, 50}));
    EXPECT_EQ(tracker.m_touchFlameMove, (Vec2{10, 20}));
    Up(340, 260);
    EXPECT_EQ(calls, (std::vector<std::string>{"down", "move", "move", "up"}));

    // Inside the up callback the finger is already let go, its last positions kept.
    const Seen& up = seen.back();
    EXPECT_FALSE(up.isTouch);
    EXPECT_EQ(up.position, (Vec2{340, 260}));
    EXPECT_EQ(up.old, (Vec2{330, 250}));
    EXPECT_EQ(up.move, (Vec2{40, 60}));
    EXPECT_EQ(up.onTarget, (Vec2{340, 260}) - TargetAt());
    // After the update they read zero, the phase 3 until the next frame.
    EXPECT_EQ(tracker.m_touchPosition, (Vec2{0, 0}));
    EXPECT_EQ(tracker.m_touchMove, (Vec2{0, 0}));
    EXPECT_EQ(tracker.m_touchPositionOnTarget, (Vec2{0, 0}));
    EXPECT_EQ(tracker.m_touchOldPosition, (Vec2{330, 250}));  // not cleared
    EXPECT_EQ(tracker.m_touchPhese, 3);
    EXPECT_EQ(tracker.m_fingerId, -1);
    Frame();  // the ended finger is gone: the first frame without touches clears
    EXPECT_EQ(tracker.m_touchPhese, -1);
    EXPECT_EQ(tracker.m_lastTouchCount, 0);
}

TEST_F(UIControllerTest, CancelReportsCancelAndPhaseFour) {
    Down(300, 200);
    Cancel(310, 200);
    EXPECT_EQ(calls, (std::vector<std::string>{"down", "cancel"}));
    EXPECT_FALSE(seen.back().isTouch);
    EXPECT_EQ(tracker.m_touchPhese, 4);
    EXPECT_FALSE(tracker.m_isTouch);
}

TEST_F(UIControllerTest, ADownBesideTheTargetOrOnAnElementInFrontIsNeverFollowed) {
    Down(300, 1000);  // above the target
    Move(300, 300);   // slides onto it
    Up(300, 300);
    Down(50, 50);  // on the panel in front
    Move(300, 300);
    Up(300, 300);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(tracker.m_fingerId, -1);
}

TEST_F(UIControllerTest, AChildOfTheTargetDoesNotCountAsTheTarget) {
    uitest::Bench::MakeImage(target, "Child", Box{.size = {100, 100}});
    Down(360, 320);  // the child sits at the centre of the target
    EXPECT_TRUE(calls.empty());
}

TEST_F(UIControllerTest, AFingerAlreadyDownIsNeverPickedUp) {
    bench.Down(300, 200);  // the tracker missed its began frame
    Move(310, 200);
    Move(320, 200);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(tracker.m_touchPhese, 1);
    EXPECT_EQ(tracker.m_lastTouchCount, 1);
}

TEST_F(UIControllerTest, AStationaryFingerFiresNothingAndMovesNothing) {
    Down(300, 200);
    Move(310, 210);
    Frame();
    EXPECT_EQ(tracker.m_touchPhese, 2);
    EXPECT_EQ(tracker.m_touchPosition, (Vec2{310, 210}));
    EXPECT_EQ(tracker.m_touchFlameMove, (Vec2{10, 10}));
    EXPECT_EQ(calls, (std::vector<std::string>{"down", "move"}));
}

TEST_F(UIControllerTest, TouchZeroBecomingAnotherFingerEndsTrackingSilently) {
    Down(300, 200, 1);
    Down(400, 200, 2);
    Up(300, 200, 1);  // the first finger's ended frame: still touch 0
    calls.clear();
    Frame();  // now finger 2 is touch 0
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(tracker.m_fingerId, -1);
    Move(450, 220, 2);
    EXPECT_TRUE(calls.empty());
}

TEST_F(UIControllerTest, OnlyTouchZeroCounts) {
    Down(300, 200, 1);
    Down(400, 200, 2);
    Move(500, 300, 2);
    EXPECT_EQ(calls, (std::vector<std::string>{"down"}));
    EXPECT_EQ(tracker.m_lastTouchCount, 2);
    EXPECT_TRUE(tracker.m_isTouch);
}

TEST_F(UIControllerTest, TheCountDroppingToZeroClearsOnceWithoutACallback) {
    Down(300, 200);
    tracker.m_touchOldPosition = {1, 2};
    // The finger's end is seen by the world but not by the tracker.
    bench.Up(300, 200);
    Frame();
    EXPECT_EQ(calls, (std::vector<std::string>{"down"}));
    EXPECT_FALSE(tracker.m_isTouch);
    EXPECT_EQ(tracker.m_fingerId, -1);
    EXPECT_EQ(tracker.m_touchPhese, -1);
    // Later empty frames change nothing.
    tracker.m_touchPhese = 7;
    Frame();
    EXPECT_EQ(tracker.m_touchPhese, 7);
}

TEST_F(UIControllerTest, WithoutATargetNothingIsFollowed) {
    tracker.TouchInit(nullptr);
    Down(300, 200);
    EXPECT_TRUE(calls.empty());
}

TEST_F(UIControllerTest, InitKeepsCallbacksAndTheRectFormStoresTheRect) {
    tracker.TouchInit(1, 2, 3, 4, target);
    EXPECT_EQ(tracker.m_rect.x, 1);
    EXPECT_EQ(tracker.m_rect.height, 4);
    Down(300, 200);
    EXPECT_EQ(calls, (std::vector<std::string>{"down"}));
}

TEST(UIControllerDelegate, HandlersRunInTheOrderAttached) {
    UIController tracker;
    std::string order;
    tracker.callBackUp += [&] { order += "a"; };
    tracker.callBackUp += [&] { order += "b"; };
    tracker.callBackUp();
    tracker.callBackMove();  // none attached: nothing
    EXPECT_EQ(order, "ab");
}

}  // namespace
