/*
 * Feeds raw touch events to a TouchTracker frame by frame and checks the phase, position and
 * movement it shows for each finger. The tracker shows one phase per finger and frame, so events
 * that would need two phases in one frame are spread over later frames. The last test takes the
 * whole path, from the queue in Devices through World::Step to Input.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/TouchTracker.h"
#include "engine/platform/Devices.h"

using namespace engine;

namespace {

using Type = RawTouchEvent::Type;
using Phase = Touch::Phase;

RawTouchEvent Down(int finger, float x, float y) { return {Type::Down, finger, x, y}; }
RawTouchEvent Move(int finger, float x, float y) { return {Type::Move, finger, x, y}; }
RawTouchEvent Up(int finger, float x, float y) { return {Type::Up, finger, x, y}; }
// A cancel carries no place of its own, so the coordinates are filled with zeros.
RawTouchEvent Cancel(int finger) { return {Type::Cancel, finger, 0, 0}; }

const char* Name(Phase phase) {
    switch (phase) {
    case Phase::Began: return "B";
    case Phase::Moved: return "M";
    case Phase::Stationary: return "S";
    case Phase::Ended: return "E";
    case Phase::Canceled: return "C";
    }
    return "?";
}

// Runs frames of events and writes each frame's touches as "finger:phase" joined by
// spaces, frames joined by " | ".
std::string RunFrames(const std::vector<std::vector<RawTouchEvent>>& frames) {
    // One tracker serves all the frames, since held fingers and postponed events must carry over
    // from one frame to the next.
    TouchTracker tracker;
    std::string out;
    for (const auto& events : frames) {
        tracker.NextFrame(events);
        if (!out.empty()) out += " | ";
        std::string frame;
        for (const Touch& t : tracker.Touches()) frame += (frame.empty() ? "" : " ") + std::to_string(t.fingerId) + ":" + Name(t.phase);
        out += frame.empty() ? "-" : frame;
    }
    return out;
}

}  // namespace

TEST(TouchPhases, AcrossFrames) {
    struct Case {
        const char* what;
        std::vector<std::vector<RawTouchEvent>> frames;
        const char* expected;
    };
    // In the tap case both events arrive in frame one, which shows B; the release waits and shows
    // E in frame two, though that frame brings no events. A second press of a held finger likewise
    // shows C first and B a frame later. With two fingers, the order follows the presses and not
    // the events, so finger 0 stays first although its move is queued after finger 1's press.
    const Case cases[] = {
        {"press, drag, hold, release",
         {{Down(0, 10, 10)}, {Move(0, 20, 10)}, {}, {Move(0, 20, 10)}, {Up(0, 20, 10)}, {}},
         "0:B | 0:M | 0:S | 0:S | 0:E | -"},
        {"a tap inside one frame still shows both phases", {{Down(0, 5, 5), Up(0, 5, 5)}, {}, {}}, "0:B | 0:E | -"},
        {"a press lost without its release: cancelled, then a new press",
         {{Down(0, 1, 1)}, {Down(0, 50, 50)}, {}, {Up(0, 50, 50)}}, "0:B | 0:C | 0:B | 0:E"},
        {"a cancel ends the touch", {{Down(3, 1, 1)}, {Cancel(3)}, {}}, "3:B | 3:C | -"},
        {"two fingers keep their order", {{Down(0, 1, 1)}, {Down(1, 2, 2), Move(0, 3, 3)}, {Up(0, 3, 3)}, {}},
         "0:B | 0:M 1:B | 0:E 1:S | 1:S"},
        {"a release and a new press in one frame", {{Down(0, 1, 1)}, {Up(0, 1, 1), Down(0, 9, 9)}, {}},
         "0:B | 0:E | 0:B"},
        {"hover and stray releases are ignored", {{Move(0, 1, 1), Up(2, 1, 1)}, {Move(0, 2, 2)}}, "- | -"},
    };
    for (const Case& c : cases) EXPECT_EQ(RunFrames(c.frames), c.expected) << c.what;
}

TEST(TouchPhases, PositionsAndDeltasArePerFrame) {
    TouchTracker tracker;
    // A press and a move in one frame stay a Began touch at the moved place, with no delta because
    // no earlier frame showed the finger.
    tracker.NextFrame({Down(0, 100, 200), Move(0, 110, 200)});
    ASSERT_EQ(tracker.Touches().size(), 1u);
    EXPECT_EQ(tracker.Touches()[0].position, (Vec2{110, 200}));
    EXPECT_EQ(tracker.Touches()[0].deltaPosition, (Vec2{}));
    tracker.NextFrame({Move(0, 120, 190), Move(0, 130, 180)});
    EXPECT_EQ(tracker.Touches()[0].position, (Vec2{130, 180}));
    // Measured from the place the last frame showed, over both moves: 130 - 110 and 180 - 200.
    EXPECT_EQ(tracker.Touches()[0].deltaPosition, (Vec2{20, -20}));
    tracker.NextFrame({});
    EXPECT_EQ(tracker.Touches()[0].deltaPosition, (Vec2{}));
    tracker.NextFrame({Up(0, 135, 180)});
    EXPECT_EQ(tracker.Touches()[0].deltaPosition, (Vec2{5, 0}));
}

TEST(TouchPhases, AFloodOfTapsNeitherGrowsWithoutBoundNorLosesTheLastPress) {
    TouchTracker tracker;
    std::vector<RawTouchEvent> flood;
    for (int i = 0; i < 200; ++i) flood.push_back(Down(0, 1, 1)), flood.push_back(Up(0, 1, 1));
    flood.push_back(Down(0, 7, 7));
    tracker.NextFrame(flood);
    // The flood holds 401 events, far more than one frame can show. These empty frames let the
    // kept ones play out, with a few to spare so that the final press gets past Began and rests as
    // Stationary.
    for (int frame = 0; frame < int(TouchTracker::MAX_PENDING) + 4; ++frame) tracker.NextFrame({});
    ASSERT_EQ(tracker.Touches().size(), 1u);
    EXPECT_EQ(tracker.Touches()[0].phase, Phase::Stationary);
    EXPECT_EQ(tracker.Touches()[0].position, (Vec2{7, 7}));
}

TEST(Input, TouchesComeFromTheDeviceQueueEachFrame) {
    World world;
    Devices::TakeTouchEvents();
    Devices::PushTouchEvent(Down(0, 10, 20));
    EXPECT_EQ(Input::TouchCount(), 1) << "the first question sees what was queued";
    EXPECT_EQ(Input::GetTouch(0).phase, Phase::Began);
    world.Step(0.016f);
    EXPECT_EQ(Input::GetTouch(0).phase, Phase::Stationary);
    Devices::PushTouchEvent(Up(0, 10, 20));
    world.Step(0.016f);
    EXPECT_EQ(Input::GetTouch(0).phase, Phase::Ended);
    // An index past the touches gives a touch with finger -1, so callers can ask without checking
    // the count.
    EXPECT_EQ(Input::GetTouch(5).fingerId, -1);
    world.Step(0.016f);
    EXPECT_EQ(Input::TouchCount(), 0);
}
