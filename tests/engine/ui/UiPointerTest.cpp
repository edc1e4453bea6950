// Pointer events (down, drag, up) to code, and dragging a scroll view.
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "tests/engine/ui/UiTestSupport.h"

using namespace engine;
using uitest::Box;

namespace {

class StickProbe : public Component {
public:
    std::vector<std::string> events;
    std::vector<PointerEvent> data;
    void Listen(EventTrigger& trigger) {
        trigger.AddListener(EventTrigger::EventType::PointerDown, this, [this](const PointerEvent& e) { Note("down", e); });
        trigger.AddListener(EventTrigger::EventType::Drag, this, [this](const PointerEvent& e) { Note("drag", e); });
        trigger.AddListener(EventTrigger::EventType::PointerUp, this, [this](const PointerEvent& e) { Note("up", e); });
    }
    void Note(const char* what, const PointerEvent& e) {
        events.push_back(what);
        data.push_back(e);
    }
};

// A stick (an image with an event trigger) at the lower left, (0, 0)-(200, 200), with
// its handle as a child; the listener lives on another node.
struct PointerFixture : testing::Test {
    uitest::Bench bench;
    Node* canvas = uitest::Bench::MakeCanvas("Canvas");
    Node* stick = uitest::Bench::MakeImage(canvas, "Stick", Box{{0, 0}, {0, 0}, {0, 0}, {200, 200}, {}});
    Node* handle = uitest::Bench::MakeImage(stick, "Handle", Box{.size = {50, 50}});
    EventTrigger* trigger = stick->AddComponent<EventTrigger>();
    Node* owner = Node::Create("Owner");
    StickProbe* probe = owner->AddComponent<StickProbe>();
    void SetUp() override { probe->Listen(*trigger); }
};

TEST_F(PointerFixture, DownDragsAndUpCarryTheScreenPosition) {
    bench.Down(100, 100);  // on the handle: the trigger is found walking up
    bench.Move(104, 100);  // under the drag threshold
    bench.Move(130, 90);
    bench.Move(400, 600);  // a drag keeps going off the element
    bench.Up(400, 600);
    EXPECT_EQ(probe->events, (std::vector<std::string>{"down", "drag", "drag", "up"}));
    EXPECT_EQ(probe->data[0].position, (Vec2{100, 100}));
    EXPECT_EQ(probe->data[1].position, (Vec2{130, 90}));
    EXPECT_EQ(probe->data[1].delta, (Vec2{30, -10}));
    EXPECT_EQ(probe->data[2].delta, (Vec2{270, 510}));
    EXPECT_EQ(probe->data[3].position, (Vec2{400, 600}));
    EXPECT_EQ(probe->data[3].pressPosition, (Vec2{100, 100}));
}

TEST_F(PointerFixture, TheUiTakesTheFramesTouchesFromTheWorldsInputSystem) {
    // The first canvas brings the UI, and the UI the input it reads: a press queued
    // before the first frame is the first frame's touch, for the tracker and the UI alike.
    const InputSystem* input = World::Current().FindSystem<InputSystem>();
    ASSERT_NE(input, nullptr);
    Devices::PushTouchEvent({RawTouchEvent::Type::Down, 2, 120, 80});
    Devices::PushTouchEvent({RawTouchEvent::Type::Down, 4, 600, 900});  // off the stick
    bench.Frame();
    ASSERT_EQ(input->Tracker().Touches().size(), 2u);
    EXPECT_EQ(probe->events, (std::vector<std::string>{"down"}));
    EXPECT_EQ(probe->data[0].fingerId, 2);
    EXPECT_EQ(probe->data[0].position, (Vec2{120, 80}));
    bench.Up(120, 80, 2);
    EXPECT_EQ(probe->events, (std::vector<std::string>{"down", "up"}));
}

TEST_F(PointerFixture, ALostFingerStillEndsWithUpAndAPressElsewhereSendsNothing) {
    bench.Down(300, 300);
    bench.Up(300, 300);
    EXPECT_TRUE(probe->events.empty());
    bench.Down(50, 50);
    bench.Down(60, 60);  // the same finger down again: its end was lost
    bench.Frame();
    bench.Up(60, 60);
    EXPECT_EQ(probe->events, (std::vector<std::string>{"down", "up", "down", "up"}));
    // A finger that simply stops being reported is let go too.
    probe->events.clear();
    const Touch press[] = {Touch{3, {10, 10}, {}, Touch::Phase::Began}};
    World::Current().System<UISystem>().Dispatch(press);
    World::Current().System<UISystem>().Dispatch({});
    EXPECT_EQ(probe->events, (std::vector<std::string>{"down", "up"}));
}

TEST_F(PointerFixture, ListenersOfADestroyedOwnerAndADisabledTriggerAreSkipped) {
    trigger->SetEnabled(false);
    bench.Tap(100, 100);
    EXPECT_TRUE(probe->events.empty());
    trigger->SetEnabled(true);
    Destroy(owner);
    bench.Tap(100, 100);  // would call into a reclaimed component
    EXPECT_FALSE(trigger->HasListener(EventTrigger::EventType::PointerDown));
}

class UiScrollRecorder : public Component {
public:
    static void Describe(TypeBuilder<UiScrollRecorder>& t);
    int clicks = 0;
    void Hit() { ++clicks; }
};

// A 300 x 200 scroll view with ten 60-high buttons in a layout group.
struct ScrollDragFixture : testing::Test {
    uitest::Bench bench;
    Node* canvas = uitest::Bench::MakeCanvas("Canvas");
    Node* view = uitest::Bench::MakeImage(canvas, "Scroll", Box{.size = {300, 200}});
    Node* content = uitest::Bench::MakeRect(view, "Content", Box{{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {}});
    ScrollView* scroll = view->AddComponent<ScrollView>();
    Node* recorderNode = Node::Create("Recorder");
    UiScrollRecorder* recorder = recorderNode->AddComponent<UiScrollRecorder>();

    void SetUp() override {
        content->AddComponent<VerticalLayoutGroup>();
        scroll->m_content = content->GetComponent<RectTransform>();
        for (int i = 0; i < 10; ++i)
            uitest::Bench::MakeImage(content, "Entry" + std::to_string(i), Box{.size = {300, 60}})->AddComponent<Button>();
    }
    float ContentTop() { return content->GetComponent<RectTransform>()->CanvasRect().yMax(); }
};

TEST_F(ScrollDragFixture, DraggingMovesTheContentWithTheFingerWithinItsBounds) {
    // View (210, 540)-(510, 740), content 600 high: 400 hidden.
    EXPECT_FLOAT_EQ(ContentTop(), 740);
    bench.Down(360, 700);
    bench.Move(360, 705);  // under the threshold: nothing moves yet
    EXPECT_FLOAT_EQ(ContentTop(), 740);
    bench.Move(360, 760);
    EXPECT_FLOAT_EQ(ContentTop(), 800) << "once dragging, the content follows from the press point";
    bench.Move(360, 1260);
    EXPECT_FLOAT_EQ(ContentTop(), 1140) << "stops at the bottom of the list";
    EXPECT_FLOAT_EQ(scroll->VerticalNormalizedPosition(), 0);
    bench.Up(360, 1260);
    bench.Down(360, 600);
    bench.Move(360, 50);
    bench.Up(360, 50);
    EXPECT_FLOAT_EQ(ContentTop(), 740) << "and at the top";
}

TEST_F(ScrollDragFixture, ADragThatScrollsIsNoClickButATapIs) {
    content->Find("Entry0")->GetComponent<Button>()->m_onClick = {MethodCall{recorderNode, "UiScrollRecorder", "Hit", {}}};
    bench.Down(360, 720);
    bench.Move(360, 740);
    bench.Up(360, 740);
    EXPECT_FLOAT_EQ(ContentTop(), 760);
    EXPECT_EQ(recorder->clicks, 0) << "the drag took the finger from the button";
    bench.Tap(360, 730);
    EXPECT_EQ(recorder->clicks, 1);
}

TEST_F(ScrollDragFixture, EntriesScrolledOutOfTheViewportAreClippedAndCannotBePressed) {
    content->Find("Entry0")->GetComponent<Button>()->m_onClick = {MethodCall{recorderNode, "UiScrollRecorder", "Hit", {}}};
    scroll->SetVerticalNormalizedPosition(0);  // Entry0 lies at (210, 1080)-(510, 1140) now
    bench.Tap(360, 1100);
    EXPECT_EQ(recorder->clicks, 0);
    EXPECT_TRUE(bench.CommandsOf("ui:Entry0").empty()) << "wholly outside the viewport: not drawn";
    const auto quads = bench.CommandsOf("ui:Entry6");  // (720, 780): partly inside
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].clip, (Rect{210, 540, 300, 200})) << "the viewport, in pixels from the top left";
    EXPECT_EQ(bench.CommandsOf("ui:Scroll")[0].clip.width, -1) << "the view itself is not clipped";
}

void UiScrollRecorder::Describe(TypeBuilder<UiScrollRecorder>& t) {
    t.Base<Component>();
    t.Method("Hit", &UiScrollRecorder::Hit);
}

// This program's own types, registered as it starts.
[[maybe_unused]] const bool typesRegistered = (RegisterType<UiScrollRecorder>("UiScrollRecorder"), true);

}  // namespace
