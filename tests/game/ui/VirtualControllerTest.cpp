/*
 * Plays touches on an on-screen stick and button and checks what a listener component hears. A
 * press on the stick becomes a vector from its centre, scaled by its radius, which the cursor
 * component passes to the manager; a click on the button passes its number the same way. The
 * manager forwards both to the listener on the node it was given. The parts are wired by node
 * references and need one frame to measure and find each other before any touch is sent. A last
 * test repeats the path on a loaded scene.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventTrigger.h"
#include "game/ui/IVCManagerListener.h"
#include "game/ui/VCButton.h"
#include "game/ui/VCCursor.h"
#include "game/ui/VCManager.h"
#include "tests/engine/ui/UiTestSupport.h"

using namespace engine;
using namespace game;
using uitest::Box;

namespace {

// Keeps each report in order of arrival, so tests can count reports as well as read the latest.
class Listener : public Component, public IVCManagerListener {
public:
    std::vector<Vec2> cursor;
    std::vector<int> buttons;
    void VCInputCursor(Vec2 value) override { cursor.push_back(value); }
    void VCInputButton(int buttonId) override { buttons.push_back(buttonId); }
};

// A stick of radius 100 centred at (150, 150) on a 720-wide canvas over a 720-pixel
// screen (one canvas unit a pixel), a numbered button, and a listener node.
struct VirtualController : testing::Test {
    // Declared first, since the initialisers below run in this order and build their nodes on it,
    // each parent before its children.
    uitest::Bench bench;
    Node* canvas = uitest::Bench::MakeCanvas("Canvas");
    Node* hub = uitest::Bench::MakeRect(canvas, "Controller", Box{{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {}});
    Node* stick = uitest::Bench::MakeImage(hub, "Stick", Box{{0, 0}, {0, 0}, {0.5f, 0.5f}, {200, 200}, {150, 150}});
    Node* handle = uitest::Bench::MakeImage(stick, "Handle", Box{.size = {60, 60}});
    // Anchored to the bottom right corner: 100 wide and 20 in from the edges, it covers x 600 to
    // 700 and y 20 to 120, so its centre is (650, 70), where the tests tap.
    Node* buttonNode = uitest::Bench::MakeImage(hub, "ButtonA", Box{{1, 0}, {1, 0}, {1, 0}, {100, 100}, {-20, 20}});
    Node* listenerNode = Node::Create("Listener");
    Listener* listener = listenerNode->AddComponent<Listener>();
    VCManager* manager = nullptr;
    VCCursor* cursor = nullptr;

    void SetUp() override {
        manager = hub->AddComponent<VCManager>();
        manager->m_listenerObject = listenerNode;
        stick->AddComponent<EventTrigger>();
        cursor = stick->AddComponent<VCCursor>();
        cursor->m_canvasRect = canvas->GetComponent<RectTransform>();
        cursor->m_vcManagerObject = hub;
        cursor->m_handleObject = handle;
        Button* button = buttonNode->AddComponent<Button>();
        VCButton* vcButton = buttonNode->AddComponent<VCButton>();
        vcButton->m_vcManagerObject = hub;
        vcButton->m_buttonId = 7;
        // The click handler is found by component and method name, so renaming either breaks the
        // button without a compile error.
        button->m_onClick.push_back(MethodCall{});
        button->m_onClick.back().m_target = buttonNode;
        button->m_onClick.back().m_component = "VCButton";
        button->m_onClick.back().m_method = "OnClick";
        // The components' first run happens in this frame, so all references must be set by now.
        bench.Frame();
    }
    static float Length(Vec2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }
};

TEST_F(VirtualController, FirstRunMeasuresTheStick) {
    EXPECT_FLOAT_EQ(cursor->m_r, 100);
    EXPECT_EQ(cursor->m_center, (Vec2{150, 150}));
    EXPECT_FLOAT_EQ(cursor->m_canvasRate, 1);
    EXPECT_EQ(manager->m_cursor, cursor);
    EXPECT_EQ(manager->m_buttons.size(), 1u);
}

TEST_F(VirtualController, TheDeadZoneTheLinearRangeAndTheRim) {
    // The offset (3, 4) has length 5, so the dead zone includes its own edge.
    EXPECT_EQ(cursor->GetInputParam({153, 154}), (Vec2{0, 0}));  // exactly 5 away
    // 50 of 100 gives 0.5: the range is measured from the centre, not from the edge of the dead
    // zone.
    EXPECT_EQ(cursor->GetInputParam({200, 150}), (Vec2{0.5f, 0}));
    EXPECT_EQ(cursor->GetInputParam({150, 250}), (Vec2{0, 1}));
    // The offset (600, 800) has length 1000; past the rim only the direction counts, giving (0.6,
    // 0.8).
    const Vec2 far = cursor->GetInputParam({750, 950});
    EXPECT_NEAR(Length(far), 1, 1e-6f);
    EXPECT_NEAR(far.x, 0.6f, 1e-6f);
    EXPECT_NEAR(far.y, 0.8f, 1e-6f);
}

TEST_F(VirtualController, APressInTheDeadZoneReportsNothing) {
    bench.Down(152, 151);
    bench.Frame();
    EXPECT_TRUE(listener->cursor.empty());
}

TEST_F(VirtualController, AHeldStickReportsEveryFrameAndReleaseReportsZeroOnce) {
    bench.Down(200, 150);  // the press itself reports in this frame's tick or the next
    bench.Frame();
    bench.Frame();
    const std::size_t held = listener->cursor.size();
    ASSERT_GE(held, 2u);
    for (Vec2 v : listener->cursor) EXPECT_EQ(v, (Vec2{0.5f, 0}));
    // The handle moves by the input times the radius: 0.5 * 100 = 50.
    EXPECT_EQ(handle->LocalPosition(), (Vec3{50, 0, 0}));
    bench.Move(600, 150);  // dragged far outside: length 1
    bench.Frame();
    EXPECT_EQ(listener->cursor.back(), (Vec2{1, 0}));
    bench.Up(600, 150);
    // Several frames follow the release so that a zero sent more than once would be counted below.
    bench.Frame();
    bench.Frame();
    bench.Frame();
    ASSERT_FALSE(listener->cursor.empty());
    EXPECT_EQ(listener->cursor.back(), (Vec2{0, 0}));
    int zeros = 0;
    for (Vec2 v : listener->cursor) zeros += v == Vec2{0, 0} ? 1 : 0;
    EXPECT_EQ(zeros, 1);
    EXPECT_EQ(handle->LocalPosition(), (Vec3{0, 0, 0}));
}

TEST_F(VirtualController, ADisabledStickStillTracksButReportsNothing) {
    // Disabling holds back the reports and the handle but not the tracking, so after enabling, the
    // finger still held down reports on the next frame without a new press.
    manager->EnableItems(false);
    bench.Down(200, 150);
    bench.Frame();
    EXPECT_EQ(cursor->m_inputParam, (Vec2{0.5f, 0}));
    EXPECT_TRUE(listener->cursor.empty());
    EXPECT_EQ(handle->LocalPosition(), (Vec3{0, 0, 0}));
    manager->EnableItems(true);
    bench.Frame();
    EXPECT_EQ(listener->cursor.size(), 1u);
    EXPECT_EQ(handle->LocalPosition(), (Vec3{50, 0, 0}));
}

TEST_F(VirtualController, AButtonReportsItsNumber) {
    bench.Tap(650, 70);
    EXPECT_EQ(listener->buttons, std::vector<int>{7});
}

TEST_F(VirtualController, WithoutAListenerReportsAreDropped) {
    // The fixture's listener pointer must not be read after this; the touches below only exercise
    // the stick and button paths with nobody to report to.
    Destroy(listenerNode);
    bench.Frame();
    bench.Down(200, 150);
    bench.Frame();
    bench.Tap(650, 70);
    EXPECT_EQ(manager->Listener(), nullptr);
}

}  // namespace

namespace {

// The shipped sample scene, heard by a listener given to its hub.
TEST(VirtualControllerScene, TheSampleStickAndButtonsReachAListener) {
    uitest::Bench bench;
    ASSERT_NE(SceneManager::LoadScene("VCTestScene"), nullptr);
    Node* hub = FindNode("VirtualController");
    ASSERT_TRUE(hub);
    Node* listenerNode = Node::Create("Listener");
    Listener* listener = listenerNode->AddComponent<Listener>();
    hub->GetComponent<VCManager>()->m_listenerObject = listenerNode;
    bench.Frame();
    bench.Down(170, 200);  // the stick's centre: nothing
    // The drag has to begin on the stick; once held, it is followed outside and the result is
    // limited to length 1.
    bench.Move(170 + 240, 200);  // far right, beyond the rim
    bench.Frame();
    ASSERT_FALSE(listener->cursor.empty());
    EXPECT_NEAR(listener->cursor.back().x, 1, 1e-5f);
    EXPECT_NEAR(listener->cursor.back().y, 0, 1e-5f);
    bench.Up(410, 200);
    bench.Frame();
    EXPECT_EQ(listener->cursor.back(), (Vec2{0, 0}));
    bench.Tap(720 - 110, 140);
    EXPECT_EQ(listener->buttons, std::vector<int>{1});
}

}  // namespace
