// Clicks: only a press and a release on the same enabled, interactable button; the
// look of a button that is not interactable; bindings by name.
#include <gtest/gtest.h>

#include "engine/scene/TypeBuilder.h"
#include "engine/platform/LogCapture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiTestSupport.h"

using namespace engine;
using uitest::Box;

namespace {

// Bindings reach this component by its registered type name and the method names given in
// Describe. Tests read the counters back through the fixture's pointer.
class UiClickRecorder : public Component {
public:
    static void Describe(TypeBuilder<UiClickRecorder>& t);
    int clicks = 0;
    std::vector<int> values;
    void Hit() { ++clicks; }
    void HitWith(int value) { values.push_back(value); }
    // The count goes up before the node, and this component with it, is given up for destruction.
    void DestroyNode() { ++clicks; Destroy(GetNode()); }
};

// A 200 x 100 button in the middle of the screen, (260, 590)-(460, 690), with a label,
// bound to a recorder elsewhere in the scene; a plain image beside it.
struct ButtonFixture : testing::Test {
    // Members are initialised in declaration order, so the bench must stay first, and a parent or
    // owning node must stand above whatever is built on it.
    uitest::Bench bench;
    Node* canvas = uitest::Bench::MakeCanvas("Canvas");
    Node* buttonNode = uitest::Bench::MakeImage(canvas, "Start", Box{.size = {200, 100}});
    // Anchors at (0, 0) and (1, 1) with no extra size stretch the label over the whole button, so
    // a tap in the middle lands on the label as well.
    Node* label = uitest::Bench::MakeRect(buttonNode, "Text", Box{{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {}});
    // Centred 300 below the middle of the screen, this covers (310, 290)-(410, 390), clear of the
    // button.
    Node* other = uitest::Bench::MakeImage(canvas, "Other", Box{.size = {100, 100}, .position = {0, -300}});
    Node* controller = Node::Create("Controller");
    UiClickRecorder* recorder = controller->AddComponent<UiClickRecorder>();
    Button* button = buttonNode->AddComponent<Button>();

    void SetUp() override {
        label->AddComponent<Text>()->m_text = "START";
        // The binding holds a node, a component type name and a method name, not a pointer to the
        // recorder, so the lookup can fail when the click runs.
        button->m_onClick.push_back(MethodCall{controller, "UiClickRecorder", "Hit", {}});
    }
};

struct SwitchCase {
    bool enabled;
    bool interactable;
    int clicks;
};
std::string CaseName(const SwitchCase& c) {
    return std::string(c.enabled ? "Enabled" : "Disabled") + (c.interactable ? "Interactable" : "NotInteractable");
}
// GoogleTest finds this by argument-dependent lookup and prints the case by name when a test
// fails.
void PrintTo(const SwitchCase& c, std::ostream* os) { *os << CaseName(c); }

// ButtonFixture already derives from testing::Test, so the parameter comes in through
// WithParamInterface. TestWithParam would bring in a second Test base.
class ButtonSwitches : public ButtonFixture, public testing::WithParamInterface<SwitchCase> {};

TEST_P(ButtonSwitches, ClicksOnlyWhenEnabledAndInteractable) {
    button->SetEnabled(GetParam().enabled);
    button->SetInteractable(GetParam().interactable);
    bench.Tap(360, 640);
    EXPECT_EQ(recorder->clicks, GetParam().clicks);
}

INSTANTIATE_TEST_SUITE_P(Switches, ButtonSwitches,
                         testing::Values(SwitchCase{true, true, 1}, SwitchCase{false, true, 0},
                                         SwitchCase{true, false, 0}, SwitchCase{false, false, 0}),
                         [](const testing::TestParamInfo<SwitchCase>& c) { return CaseName(c.param); });

TEST_F(ButtonFixture, APressAndAReleaseMustBothBeOnTheButton) {
    bench.Down(360, 640);
    EXPECT_EQ(recorder->clicks, 0) << "a press alone is no click";
    bench.Move(300, 620);  // moving about on the button is fine
    bench.Up(300, 620);
    EXPECT_EQ(recorder->clicks, 1) << "the label on the button presses it";

    // None of these four gestures may add to the count, which stays at the 1 reached above: they
    // leave the button, arrive from elsewhere, are cancelled, or touch empty canvas.
    bench.Down(360, 640);
    bench.Move(360, 340);
    bench.Up(360, 340);  // released on the other image
    bench.Down(360, 340);
    bench.Move(360, 640);
    bench.Up(360, 640);  // pressed elsewhere
    bench.Down(360, 640);
    bench.Cancel(360, 640);  // the system took the finger
    bench.Down(50, 50);
    bench.Up(50, 50);  // nothing there at all
    EXPECT_EQ(recorder->clicks, 1);
}

TEST_F(ButtonFixture, AButtonCoveredByAnotherElementIsNotPressed) {
    // The cover is a later sibling of the button and so lies over it, at (335, 615)-(385, 665). It
    // has no Button of its own, yet it takes the press. The tap at (270, 600) is on the button but
    // outside the cover.
    uitest::Bench::MakeImage(canvas, "Cover", Box{.size = {50, 50}});
    bench.Tap(360, 640);
    EXPECT_EQ(recorder->clicks, 0);
    bench.Tap(270, 600);
    EXPECT_EQ(recorder->clicks, 1);
}

TEST_F(ButtonFixture, TwoFingersEachClickTheirOwnButton) {
    Node* second = uitest::Bench::MakeImage(canvas, "Second", Box{.size = {100, 100}, .position = {0, 300}});
    second->AddComponent<Button>()->m_onClick.push_back(MethodCall{controller, "UiClickRecorder", "HitWith", 7});
    // The last argument is the finger. The second finger goes down and up while the first is still
    // held, so each press has to be remembered per finger.
    bench.Down(360, 640, 0);
    bench.Down(360, 940, 1);
    bench.Up(360, 940, 1);
    EXPECT_EQ(recorder->values, std::vector<int>{7});
    EXPECT_EQ(recorder->clicks, 0);
    bench.Up(360, 640, 0);
    EXPECT_EQ(recorder->clicks, 1);
}

TEST_F(ButtonFixture, ADisabledButtonStaysVisibleAndOneNotInteractableIsDimmed) {
    auto colorOf = [&] {
        // A frame is run before the commands are read, so the colour reflects the latest change to
        // the button. Anything but exactly one quad gives a negative colour, which fails the
        // comparisons with white.
        bench.Frame();
        const auto quads = bench.CommandsOf("ui:Start");
        return quads.size() == 1 ? quads[0].color : Color{-1, -1, -1, -1};
    };
    EXPECT_EQ(colorOf(), Color::White());
    button->SetEnabled(false);
    EXPECT_EQ(colorOf(), Color::White());
    EXPECT_EQ(bench.CommandsOf("ui:Text").size(), 1u);
    button->SetEnabled(true);
    button->SetInteractable(false);
    const Color dimmed = colorOf();
    EXPECT_LT(dimmed.a, 1);
    EXPECT_LT(dimmed.r, 1);
    // Writing the field directly must work as the setter does, with the look following on the next
    // frame.
    button->m_interactable = true;
    EXPECT_EQ(colorOf(), Color::White());
}

TEST_F(ButtonFixture, BrokenBindingsAreLoggedAndTheRestStillRun) {
    LogCapture log;
    // The four broken entries are an unknown method, an unknown type, a node without the component
    // and no node. The working one stands last, so its click shows that the earlier failures did
    // not end the loop.
    button->m_onClick = {
        MethodCall{controller, "UiClickRecorder", "NoSuchMethod", {}},
        MethodCall{controller, "NoSuchType", "Hit", {}},
        MethodCall{other, "UiClickRecorder", "Hit", {}},
        MethodCall{nullptr, "UiClickRecorder", "Hit", {}},
        MethodCall{controller, "UiClickRecorder", "Hit", {}},
    };
    bench.Tap(360, 640);
    EXPECT_EQ(recorder->clicks, 1);
    EXPECT_TRUE(log.Contains("NoSuchMethod"));
    EXPECT_TRUE(log.Contains("NoSuchType"));
    EXPECT_TRUE(log.Contains("\"Other\" has no UiClickRecorder"));
    // One line for each broken binding, naming the button by its node.
    EXPECT_EQ(log.Count("Button \"Start\""), 4);
}

TEST_F(ButtonFixture, AHandlerMayDestroyTheButtonItRunsFor) {
    // This second recorder lives on the button's node and keeps its own count. Only the two Hit
    // calls on the controller reach the count checked below.
    buttonNode->AddComponent<UiClickRecorder>();
    button->m_onClick = {MethodCall{controller, "UiClickRecorder", "Hit", {}},
                         MethodCall{buttonNode, "UiClickRecorder", "DestroyNode", {}},
                         MethodCall{controller, "UiClickRecorder", "Hit", {}}};
    bench.Tap(360, 640);
    EXPECT_EQ(recorder->clicks, 2) << "the list runs to its end";
    bench.Tap(360, 640);
    EXPECT_EQ(recorder->clicks, 2) << "the button is gone";
}

void UiClickRecorder::Describe(TypeBuilder<UiClickRecorder>& t) {
    t.Base<Component>();
    // The string is what a binding is matched against, so it must stay in step with the names used
    // in the tests above.
    t.Method("Hit", &UiClickRecorder::Hit);
    t.Method("HitWith", &UiClickRecorder::HitWith);
    t.Method("DestroyNode", &UiClickRecorder::DestroyNode);
}

// This program's own types, registered as it starts.
[[maybe_unused]] const bool typesRegistered = (RegisterType<UiClickRecorder>("UiClickRecorder"), true);

}  // namespace
