// The ship steered by a drag on the touch surface and by keys or a stick.
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/input/Input.h"
#include "engine/platform/Devices.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "game/combat/CharaControl.h"
#include "game/combat/CharaKeySteering.h"
#include "game/combat/MainScreenTouch.h"
#include "game/frame/GlobalScript.h"
#include "game/frame/MainScene.h"
#include "game/ui/PauseKey.h"
#include "tests/engine/ui/UiTestSupport.h"

using namespace engine;
using namespace game;
using uitest::Box;

namespace {

// A 720 x 1280 screen showing the play field (0, 0)-(720, 1280) one unit a pixel,
// a touch surface over the lower part of it, and the ship in the middle.
struct SteeringFixture : testing::Test {
    // Comes before the canvas and the ship, since members are initialised in declaration order and
    // those below create nodes and components at once.
    uitest::Bench bench;
    GlobalScript* global = Node::Create("GlobalObject")->AddComponent<GlobalScript>();
    Node* canvas = uitest::Bench::MakeCanvas("Canvas");
    // Anchored from (0, 0) to (1, 0.75), so it covers the full width and the lower 960 of the 1280
    // pixels.
    Node* surface = uitest::Bench::MakeImage(canvas, "MainScreenTouch", Box{{0, 0}, {1, 0.75f}, {0.5f, 0.5f}, {0, 0}, {}});
    Node* shipNode = Node::Create("Chara");
    CharaControl* chara = nullptr;
    Animator* animator = shipNode->AddComponent<Animator>();

    // Puts together the least the steering needs: a play field to stay within, a camera to turn
    // pixels into world units, and an animator that knows moveSpeedX. One frame runs at the end so
    // the components have started before a test sends input.
    void SetUp() override {
        MainScene::Instance()->m_screenRect = Rect{0, 0, 720, 1280};
        Node* cameraNode = Node::Create("Main Camera");
        cameraNode->SetPosition({360, 640, -10});
        cameraNode->AddComponent<Camera>()->SetOrthographicSize(640);
        animator->SetController(AnimatorController::Parse(nlohmann::json::parse(R"({
            "parameters": [ { "name": "moveSpeedX", "type": "float" } ],
            "defaultState": "Idle", "states": [ { "name": "Idle" } ] })"), "chara.controller.json"));
        shipNode->SetPosition({360, 640, 0});
        chara = shipNode->AddComponent<CharaControl>();
        chara->m_hpMax = 3;
        surface->AddComponent<MainScreenTouch>();
        // Key events are queued outside the fixture, so any left over from an earlier test are
        // thrown away before the first frame can read them.
        Devices::TakeKeyEvents();
        bench.Frame();
    }
    // The field rectangle and the stick outlive the fixture, and a stick left tilted would steer
    // the ship in the next test.
    void TearDown() override {
        MainScene::Instance()->m_screenRect = {};
        Devices::SetStick({});
    }
    Vec3 At() const { return shipNode->Position(); }
};

// At one unit a pixel, going from (300, 300) to (340, 320) adds 40 and 20 to the ship's (360,
// 640). Going on to (330, 300) takes off 10 and 20, so each move counts from the last finger
// position and not from where the drag began.
TEST_F(SteeringFixture, ADragOnTheSurfaceMovesTheShipByTheSameWorldDistance) {
    bench.Down(300, 300);
    bench.Move(340, 320);
    EXPECT_EQ(At(), (Vec3{400, 660, 0}));
    EXPECT_GT(animator->GetFloat("moveSpeedX"), 0);
    bench.Frame();  // a finger held still moves nothing
    EXPECT_EQ(At(), (Vec3{400, 660, 0}));
    bench.Move(330, 300);
    bench.Up(330, 300);
    EXPECT_EQ(At(), (Vec3{390, 640, 0}));
    EXPECT_EQ(animator->GetFloat("moveSpeedX"), 0);  // stopped on lifting
}

TEST_F(SteeringFixture, ADragThatBeginsOffTheSurfaceIsIgnored) {
    // Above the surface's top edge at 960. The finger then slides onto the surface, but a drag
    // belongs to where it was pressed.
    bench.Down(300, 1100);
    bench.Move(340, 300);
    bench.Up(340, 300);
    EXPECT_EQ(At(), (Vec3{360, 640, 0}));
}

TEST_F(SteeringFixture, WithoutTheShipTheHandlersDoNothing) {
    // The surface and its handlers stay behind, so all three touch events reach MainScreenTouch
    // with no ship to move. Getting to the end without a crash is the whole check.
    Destroy(shipNode);
    bench.Down(300, 300);
    bench.Move(340, 320);
    bench.Up(340, 320);
    SUCCEED();
}

TEST_F(SteeringFixture, AHeldArrowKeyMovesAtTheTunedSpeedAndStopsAtTheMargin) {
    auto* steering = shipNode->AddComponent<CharaKeySteering>();
    steering->m_speed = 600;
    chara->m_movePitch = 2;  // the drag factor does not change the key speed
    Devices::PushKeyEvent({Key::Left, true});
    bench.Frame();
    // 600 units a second over a 60th of a second is 10 units, so one frame takes x from 360 to
    // 350.
    EXPECT_NEAR(At().x, 360 - 600.0f / 60, 1e-3f);
    EXPECT_EQ(At().y, 640);
    // Sixty more frames would carry the ship 600 units, far past the left edge at 0. It must come
    // to rest exactly CHARA_SIZE inside the edge, without overshooting.
    for (int i = 0; i < 60; ++i) bench.Frame();
    EXPECT_EQ(At().x, CharaControl::CHARA_SIZE);
    Devices::PushKeyEvent({Key::Left, false});
    bench.Frame();
    EXPECT_EQ(animator->GetFloat("moveSpeedX"), 0);
}

TEST_F(SteeringFixture, DiagonalKeysKeepTheSpeedAndTheStickScalesIt) {
    shipNode->AddComponent<CharaKeySteering>()->m_speed = 600;
    Devices::PushKeyEvent({Key::W, true});
    Devices::PushKeyEvent({Key::D, true});
    bench.Frame();
    // Two keys at once must not add up to a faster ship: the 10 units of a frame are split as
    // about 7.07 on each axis.
    const float step = 600.0f / 60 / std::sqrt(2.0f);
    EXPECT_NEAR(At().x, 360 + step, 1e-3f);
    EXPECT_NEAR(At().y, 640 + step, 1e-3f);
    Devices::PushKeyEvent({Key::W, false});
    Devices::PushKeyEvent({Key::D, false});
    // Lets the key releases take effect, so the movement measured next comes from the stick alone.
    // Half a tilt down gives half of 10 units, hence the 5.
    bench.Frame();
    const Vec3 before = At();
    Devices::SetStick({0, -0.5f});
    bench.Frame();
    EXPECT_NEAR(At().y, before.y - 5, 1e-3f);
}

TEST_F(SteeringFixture, KeysMoveNothingWhilePaused) {
    shipNode->AddComponent<CharaKeySteering>();
    global->m_pause = true;
    Devices::PushKeyEvent({Key::Right, true});
    bench.Frame();
    bench.Frame();
    EXPECT_EQ(At(), (Vec3{360, 640, 0}));
    Devices::PushKeyEvent({Key::Right, false});
}

// Gives the button something to call. A MethodCall names its type and method as strings, so Count
// has to be described here and the class registered before a click can reach it.
class Counter : public Component {
public:
    static void Describe(TypeBuilder<Counter>& t) { t.Method("Count", &Counter::Count); }
    int clicks = 0;
    void Count() { ++clicks; }
};

TEST_F(SteeringFixture, EscapeAndStartPressThePauseButtonWhileItCanBeClicked) {
    // Must be the same name as in the MethodCall below, since that is how the button finds the
    // method.
    RegisterType<Counter>("SteeringTestCounter");
    Node* pause = uitest::Bench::MakeImage(canvas, "PauseButton", Box{});
    Counter* counter = pause->AddComponent<Counter>();
    Button* button = pause->AddComponent<Button>();
    button->m_onClick.push_back(MethodCall{pause, "SteeringTestCounter", "Count", {}});
    pause->AddComponent<PauseKey>();
    Devices::PushKeyEvent({Key::Escape, true});
    bench.Frame();
    bench.Frame();  // held: no second press
    EXPECT_EQ(counter->clicks, 1);
    Devices::PushKeyEvent({Key::Escape, false});
    // Escape's release and Start's press arrive in the same frame, and the new press still counts.
    Devices::PushKeyEvent({Key::Start, true});
    bench.Frame();
    EXPECT_EQ(counter->clicks, 2);
    // The key goes through the button and not around it, so a button that cannot be clicked also
    // blocks the fresh Escape press below.
    button->SetInteractable(false);
    Devices::PushKeyEvent({Key::Start, false});
    Devices::PushKeyEvent({Key::Escape, true});
    bench.Frame();
    EXPECT_EQ(counter->clicks, 2);
    Devices::PushKeyEvent({Key::Escape, false});
}

}  // namespace
