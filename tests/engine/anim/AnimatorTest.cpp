#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/StateMachineBehaviour.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/platform/LogCapture.h"
#include "engine/platform/Platform.h"
#include "engine/resources/Resources.h"
#include "engine/scene/SceneBuilder.h"
#include "support/AssetDirScope.h"

using namespace engine;

namespace {

// Receives animation events on the animated node.
class Receiver : public Component {
public:
    static void Describe(TypeBuilder<Receiver>& t);
    std::vector<std::string> calls;
    Animator* playOnPing = nullptr;  // Play("Hit") on it from the first Ping
    bool destroyOnPing = false;
    void Ping(int value) {
        calls.push_back("Ping:" + std::to_string(value));
        if (playOnPing) playOnPing->Play("Hit");
        if (destroyOnPing) Destroy(GetNode());
    }
    void Note(std::string text) { calls.push_back("Note:" + text); }
};

// A second receiver of one of the same methods, to show every component is called.
class Echo : public Component {
public:
    static void Describe(TypeBuilder<Echo>& t);
    std::vector<float> values;
    void Ping(float value) { values.push_back(value); }
};

// Something with a colour, as a sprite renderer has.
class Tinted : public Component {
public:
    static void Describe(TypeBuilder<Tinted>& t);
    Color m_color = Color::White();
};

class Switch : public Component {
public:
    static void Describe(TypeBuilder<Switch>& t);
};

// Pulls the node to a target between two normalised times, as a boss waits.
class MatchBehaviour : public StateMachineBehaviour {
public:
    static void Describe(TypeBuilder<MatchBehaviour>& t);
    float start = 0, end = 1;
    Vec3 target;
    float rotation = 0;
    Animator::MatchTargetWeightMask weightMask;
    static inline int entered = 0, updated = 0, exited = 0;
    void OnStateEnter(Animator&, const AnimatorStateInfo&) override { ++entered; }
    void OnStateUpdate(Animator& animator, const AnimatorStateInfo&) override {
        ++updated;
        animator.MatchTarget(target, rotation, weightMask, start, end);
    }
    void OnStateExit(Animator&, const AnimatorStateInfo&) override { ++exited; }
};
void MatchBehaviour::Describe(TypeBuilder<MatchBehaviour>& t) {
    t.Field("start", &MatchBehaviour::start);
    t.Field("end", &MatchBehaviour::end);
    t.Field("target", &MatchBehaviour::target);
    t.Field("rotation", &MatchBehaviour::rotation);
    t.Field("weightMask", &MatchBehaviour::weightMask);
}

// A world whose assets are the fixture files, and an enemy-like node tree:
// Enemy (Animator, Receiver, Switch) / Body / Face (Tinted).
struct AnimatorTest : testing::Test {
    testsupport::AssetDirScope assets{testsupport::AssetDirScope::Fixture("anim")};
    World world;
    Node* enemy = nullptr;
    Node* body = nullptr;
    Node* face = nullptr;
    Animator* animator = nullptr;
    Receiver* receiver = nullptr;

    void SetUp() override {
        enemy = Node::Create("Enemy");
        body = Node::Create("Body", enemy);
        face = Node::Create("Face", body);
        face->AddComponent<Tinted>();
        receiver = enemy->AddComponent<Receiver>();
        enemy->AddComponent<Switch>();
        animator = enemy->AddComponent<Animator>();
    }
    void Use(const std::string& controller) {
        auto asset = Resources::Load<AnimatorController>(controller);
        ASSERT_TRUE(asset) << controller;
        animator->SetController(asset);
    }
    void Run(float seconds, float frame = 0.05f) {
        for (float t = 0; t < seconds - 1e-4f; t += frame) world.Step(frame);
    }
    std::string State() const { return animator->GetCurrentStateInfo().name; }
    float Normalized() const { return animator->GetCurrentStateInfo().normalizedTime; }
};

void Receiver::Describe(TypeBuilder<Receiver>& t) {
    t.Base<Component>();
    t.Method("Ping", &Receiver::Ping);
    t.Method("Note", &Receiver::Note);
}

void Echo::Describe(TypeBuilder<Echo>& t) {
    t.Base<Component>();
    t.Method("Ping", &Echo::Ping);
}

void Tinted::Describe(TypeBuilder<Tinted>& t) {
    t.Base<Component>();
    t.Field("m_color", &Tinted::m_color);
}

void Switch::Describe(TypeBuilder<Switch>& t) {
    t.Base<Component>();
}

// This program's own types, registered as it starts.
[[maybe_unused]] const bool typesRegistered = (RegisterType<Receiver>("AnimTestReceiver"), RegisterType<Echo>("AnimTestEcho"), RegisterType<Tinted>("AnimTestTinted"), RegisterType<Switch>("AnimTestSwitch"), RegisterStateMachineBehaviour<MatchBehaviour>("AnimTestMatch"), true);

}  // namespace

// ---- states and transitions ---------------------------------------------------

TEST_F(AnimatorTest, ExitTimeLeadsOnOnceTheClipHasPlayedAndNormalisedTimeReachesOne) {
    Use("Anim/Enemy");
    EXPECT_EQ(State(), "Intro");
    Run(0.4f);
    EXPECT_EQ(State(), "Intro");
    EXPECT_NEAR(Normalized(), 0.8f, 1e-3f);
    EXPECT_NEAR(enemy->LocalPosition().y, 4.0f, 1e-3f);  // the intro's curve
    Run(0.1f);
    // At 0.5 s the clip is over: the transition fires in that update, and the new
    // state starts from 0.
    EXPECT_EQ(State(), "Idle");
    EXPECT_FLOAT_EQ(Normalized(), 0.0f);
    EXPECT_EQ(receiver->calls, std::vector<std::string>{"Note:intro done"});
}

TEST_F(AnimatorTest, NormalisedTimeOfAStateWithoutWayOutKeepsGrowingPastOne) {
    auto controller = AnimatorController::Parse(
        nlohmann::json::parse(R"({"states": [{"name": "Once", "clip": "Anim/Clips/Intro"}]})"), "once");
    animator->SetController(controller);
    float last = -1;
    int framesToOne = 0;
    while (Normalized() < 1 && framesToOne < 100) {
        world.Step(0.05f);
        EXPECT_GT(Normalized(), last);
        last = Normalized();
        ++framesToOne;
    }
    EXPECT_EQ(framesToOne, 10);  // 0.5 s of clip
    Run(0.5f);
    EXPECT_NEAR(Normalized(), 2.0f, 1e-3f);
    EXPECT_NEAR(enemy->LocalPosition().y, 5.0f, 1e-4f);  // holds the last key
    EXPECT_EQ(receiver->calls.size(), 1u);               // the end event fired once
}

TEST_F(AnimatorTest, TriggerFiresItsTransitionOnceAndIsUsedUp) {
    Use("Anim/Enemy");
    Run(0.5f);
    ASSERT_EQ(State(), "Idle");
    animator->SetTrigger("hit");
    world.Step(0.05f);
    EXPECT_EQ(State(), "Hit");
    // Hit has speed 2 on a 0.5 s clip: back to Idle after 0.25 s, and the used
    // trigger does not send it to Hit again.
    Run(0.25f);
    EXPECT_EQ(State(), "Idle");
    Run(0.5f);
    EXPECT_EQ(State(), "Idle");
}

TEST_F(AnimatorTest, ResetTriggerCancelsAPendingTrigger) {
    Use("Anim/Enemy");
    animator->SetTrigger("hit");  // set during the intro, which has no use for it
    animator->ResetTrigger("hit");
    Run(0.6f);
    EXPECT_EQ(State(), "Idle");
}

TEST_F(AnimatorTest, AllConditionsMustHoldAndAnyStateTransitionsWin) {
    Use("Anim/Enemy");
    Run(0.5f);
    animator->SetBool("open", true);
    Run(0.1f);
    EXPECT_EQ(State(), "Idle");  // moveSpeedX is not above 0.5 yet
    animator->SetFloat("moveSpeedX", 0.75f);
    world.Step(0.05f);
    EXPECT_EQ(State(), "Open");
    animator->SetInteger("hp", 0);
    world.Step(0.05f);
    EXPECT_EQ(State(), "Dead");
    // The any-state transition does not lead back into Dead on every update.
    Run(0.2f);
    EXPECT_EQ(State(), "Dead");
    EXPECT_GT(Normalized(), 0.1f);
}

TEST_F(AnimatorTest, PlaySwitchesAtOnceAndAnUnknownStateChangesNothing) {
    Use("Anim/Enemy");
    Run(0.2f);
    animator->Play("Hit");
    EXPECT_EQ(State(), "Hit");
    EXPECT_FLOAT_EQ(Normalized(), 0.0f);
    LogCapture log;
    animator->Play("Nowhere");
    EXPECT_EQ(State(), "Hit");
    EXPECT_TRUE(log.Contains("Nowhere"));
}

// ---- parameters ---------------------------------------------------------------

TEST_F(AnimatorTest, ParameterListAndTypeCheckedSetters) {
    Use("Anim/Enemy");
    const auto& parameters = animator->Parameters();
    ASSERT_EQ(parameters.size(), 4u);
    EXPECT_EQ(parameters[0].name, "hp");
    EXPECT_EQ(parameters[0].type, AnimatorController::ParameterType::Int);
    EXPECT_EQ(parameters[1].type, AnimatorController::ParameterType::Trigger);
    EXPECT_EQ(animator->GetInteger("hp"), 3);  // the file's default

    LogCapture log;
    animator->SetInteger("nothing", 1);
    animator->SetFloat("hp", 0.5f);  // hp is an int: refused, not converted
    EXPECT_EQ(animator->GetInteger("hp"), 3);
    EXPECT_EQ(log.Count("nothing"), 1);
    EXPECT_TRUE(log.Contains("not a float"));
    Run(0.2f);
    EXPECT_EQ(State(), "Intro");  // nothing fired by the refused writes
}

TEST_F(AnimatorTest, NoControllerIsHarmless) {
    LogCapture log;
    EXPECT_TRUE(animator->Parameters().empty());
    animator->SetTrigger("hit");
    animator->Play("Idle");
    Run(0.1f);
    EXPECT_EQ(animator->GetCurrentStateInfo().name, "");
    EXPECT_GE(log.Lines().size(), 2u);
}

// ---- enabled switch, speed, deactivation --------------------------------------

TEST_F(AnimatorTest, DisabledAnimatorStandsStillAndKeepsItsTime) {
    Use("Anim/Enemy");
    Run(0.2f);
    const float before = Normalized();
    animator->SetEnabled(false);
    enemy->SetLocalPosition({7, 7, 0});
    Run(1.0f);
    EXPECT_FLOAT_EQ(Normalized(), before);
    EXPECT_EQ(State(), "Intro");
    EXPECT_EQ(enemy->LocalPosition(), Vec3(7, 7, 0));  // curves are not written either
    animator->SetEnabled(true);
    world.Step(0.05f);
    EXPECT_NEAR(Normalized(), before + 0.1f, 1e-4f);
}

TEST_F(AnimatorTest, SpeedScalesPlaybackAndZeroTimeScaleStopsIt) {
    Use("Anim/Enemy");
    animator->SetSpeed(2);
    Run(0.1f);
    EXPECT_NEAR(Normalized(), 0.4f, 1e-4f);
    animator->SetSpeed(-1);  // counts as 0
    Run(0.1f);
    EXPECT_NEAR(Normalized(), 0.4f, 1e-4f);
    animator->SetSpeed(1);
    world.SetTimeScale(0);
    Run(0.5f);
    EXPECT_NEAR(Normalized(), 0.4f, 1e-4f);
}

TEST_F(AnimatorTest, DeactivatingTheNodeRewindsToTheDefaultState) {
    Use("Anim/Enemy");
    Run(0.5f);
    animator->SetInteger("hp", 2);
    ASSERT_EQ(State(), "Idle");
    enemy->SetActive(false);
    Run(0.2f);
    enemy->SetActive(true);
    EXPECT_EQ(State(), "Intro");
    EXPECT_FLOAT_EQ(Normalized(), 0.0f);
    EXPECT_EQ(animator->GetInteger("hp"), 3);
    // Disabling the component only is no rewind.
    Run(0.5f);
    animator->SetEnabled(false);
    animator->SetEnabled(true);
    EXPECT_EQ(State(), "Idle");
}

// ---- events -------------------------------------------------------------------

TEST_F(AnimatorTest, EventsCallEveryComponentThatHasTheMethodWithTheArgumentConverted) {
    auto* echo = enemy->AddComponent<Echo>();
    Use("Anim/Enemy");
    animator->Play("Idle");
    Run(0.5f);
    EXPECT_EQ(receiver->calls, std::vector<std::string>{"Ping:1"});
    EXPECT_EQ(echo->values, std::vector<float>{1.0f});
}

TEST_F(AnimatorTest, EventsFireOnceEachAlsoWhenAFrameJumpsOverSeveral) {
    Use("Anim/Enemy");
    animator->Play("Idle");
    world.Step(2.1f);  // two whole loops and a bit: four events, in time order
    EXPECT_EQ(receiver->calls, (std::vector<std::string>{"Ping:1", "Ping:2", "Ping:1", "Ping:2"}));
    receiver->calls.clear();
    Run(0.1f, 0.02f);  // 2.1 .. 2.2: nothing
    EXPECT_TRUE(receiver->calls.empty());
    Run(0.1f, 0.02f);  // passes 2.25
    EXPECT_EQ(receiver->calls, std::vector<std::string>{"Ping:1"});
}

TEST_F(AnimatorTest, AnEventNamingNoMethodIsALogLineOnce) {
    auto controller = AnimatorController::Parse(
        nlohmann::json::parse(R"({"states": [{"name": "Idle", "clip": "Anim/Clips/Idle"}]})"), "idle");
    Node* other = Node::Create("Bare");
    auto* bare = other->AddComponent<Animator>();
    bare->SetController(controller);
    LogCapture log;
    Run(3.0f);
    EXPECT_EQ(log.Count("\"Ping\""), 1);
    EXPECT_TRUE(log.Contains("Bare"));
    EXPECT_GT(bare->GetCurrentStateInfo().normalizedTime, 2.9f);
}

TEST_F(AnimatorTest, EventThatPlaysAnotherStateStopsTheOldStatesEvents) {
    Use("Anim/Enemy");
    animator->Play("Idle");
    receiver->playOnPing = animator;
    world.Step(1.0f);  // passes 0.25 (Play("Hit")) and would pass 0.75
    EXPECT_EQ(receiver->calls, std::vector<std::string>{"Ping:1"});
    EXPECT_EQ(State(), "Hit");
}

TEST_F(AnimatorTest, EventThatDestroysItsNodeEndsTheUpdateSafely) {
    Use("Anim/Enemy");
    animator->Play("Idle");
    receiver->destroyOnPing = true;
    Ref<Animator> ref = animator;
    world.Step(1.0f);
    EXPECT_FALSE(ref);
    world.Step(1.0f);
}

// ---- curves -------------------------------------------------------------------

TEST_F(AnimatorTest, CurvesDriveChildrenColourActiveFlagAndComponentSwitch) {
    Use("Anim/Enemy");
    LogCapture log;
    animator->Play("Hit");  // 0.25 s at speed 2
    auto* tint = face->GetComponent<Tinted>();
    auto* toggle = enemy->GetComponent<Switch>();
    world.Step(0.05f);  // clip time 0.1
    EXPECT_NEAR(tint->m_color.a, 0.84f, 1e-4f);
    EXPECT_EQ(tint->m_color.r, 1.0f);  // alpha only
    EXPECT_TRUE(face->IsActiveSelf());
    EXPECT_FALSE(toggle->IsEnabled());
    world.Step(0.1f);  // clip time 0.3: the face is hidden
    EXPECT_FALSE(face->IsActiveSelf());
    // The curve on a path that does not exist was skipped with a line naming the
    // file and the curve; the others work.
    EXPECT_EQ(log.Count("Missing/Node"), 1);
    EXPECT_TRUE(log.Contains("Hit.anim.json"));
    EXPECT_TRUE(log.Contains("curves[2]"));
    world.Step(0.1f);  // clip end: shown again, switch on, back to Idle
    EXPECT_TRUE(face->IsActiveSelf());
    EXPECT_TRUE(toggle->IsEnabled());
    EXPECT_EQ(State(), "Idle");
    EXPECT_EQ(receiver->calls.back(), "Note:hit end");
}

TEST_F(AnimatorTest, LoopingCurveWrapsAndScaleAxisCurveKeepsTheOtherAxes) {
    Use("Anim/Enemy");
    body->SetLocalScale({1, 3, 1});
    Run(0.25f);
    EXPECT_NEAR(body->LocalScale().x, 1.5f, 1e-4f);
    EXPECT_FLOAT_EQ(body->LocalScale().y, 3.0f);
    animator->Play("Idle");
    Run(1.5f);
    EXPECT_NEAR(body->LocalRotation(), 45.0f, 1e-3f);
}

// ---- state behaviours and target matching -------------------------------------

TEST_F(AnimatorTest, BehaviourWithFileFieldsMatchesTheTargetBetweenItsTimes) {
    MatchBehaviour::entered = MatchBehaviour::updated = 0;
    enemy->SetPosition({2, 4, 0});
    Use("Anim/Boss");
    world.Step(0.1f);
    EXPECT_EQ(MatchBehaviour::entered, 1);
    EXPECT_EQ(MatchBehaviour::updated, 1);
    Run(0.4f, 0.1f);  // normalised 0.25: matching starts from here
    EXPECT_NEAR(enemy->Position().x, 2.0f, 1e-4f);
    EXPECT_NEAR(enemy->Position().y, 4.0f, 1e-4f);
    EXPECT_TRUE(animator->IsMatchingTarget());
    Run(0.5f, 0.1f);  // halfway through the window
    EXPECT_NEAR(enemy->Position().x, 6.0f, 1e-3f);
    EXPECT_NEAR(enemy->Position().y, 4.0f + 16.0f * 0.5f * 0.5f, 1e-3f);  // y weighed by 0.5
    EXPECT_NEAR(enemy->Rotation(), 45.0f, 1e-3f);
    Run(0.7f, 0.1f);  // past the end: there, and left alone
    EXPECT_NEAR(enemy->Position().x, 10.0f, 1e-3f);
    EXPECT_NEAR(enemy->Position().y, 12.0f, 1e-3f);
    EXPECT_NEAR(enemy->Rotation(), 90.0f, 1e-3f);
    EXPECT_FALSE(animator->IsMatchingTarget());
    enemy->SetPosition({0, 0, 0});
    Run(0.2f, 0.1f);
    EXPECT_EQ(enemy->Position(), Vec3(0, 0, 0));
    EXPECT_EQ(MatchBehaviour::entered, 1);
}

// ---- scene files --------------------------------------------------------------

TEST_F(AnimatorTest, SceneFilesGiveAnAnimatorItsControllerAndSpeed) {
    const auto description = nlohmann::json::parse(R"({
        "name": "FromFile",
        "components": [ { "type": "AnimTestReceiver" },
                        { "type": "Animator", "m_controller": "Anim/Enemy", "m_speed": 0.5 } ] })");
    Node* node = SceneBuilder::BuildTree(description, nullptr, world.ActiveScene(), "test scene");
    auto* fromFile = node->GetComponent<Animator>();
    ASSERT_TRUE(fromFile && fromFile->Controller());
    world.Step(0.1f);
    EXPECT_NEAR(fromFile->GetCurrentStateInfo().normalizedTime, 0.1f, 1e-4f);
}

// Where the animator's node is known (a scene file, a template), every event of its
// controller's clips must reach a method on that node, or the file does not load.
namespace {
struct EventCheckCase {
    const char* name;
    const char* tree;
    const char* refusal;  // the message's start after the file name; nullptr: it loads
    const char* clipAndEvent = "";  // and what it says after the clip's folder
};
void PrintTo(const EventCheckCase& c, std::ostream* os) { *os << c.name; }

const EventCheckCase EVENT_CHECK_CASES[] = {
    {"ARightNameLoads",
     R"({"name": "Enemy", "components": [{"type": "AnimTestReceiver"}, {"type": "Animator", "m_controller": "Anim/Enemy"}]})",
     nullptr},
    {"TheReceiverMayComeAfterTheAnimator",
     R"({"name": "Enemy", "components": [{"type": "Animator", "m_controller": "Anim/Enemy"}, {"type": "AnimTestReceiver"}]})",
     nullptr},
    {"AMisspeltEventIsRefused",
     R"({"name": "Enemy", "components": [{"type": "AnimTestReceiver"}, {"type": "Animator", "m_controller": "Anim/Misspelt"}]})",
     "components[1]: on \"Enemy\": ", "Clips/Misspelt.anim.json: event \"Pnig\" at 0.500000 s: no component on this node"},
    {"AReceiverOnAChildDoesNotCount",
     R"({"name": "Enemy", "components": [{"type": "Animator", "m_controller": "Anim/Enemy"}],
         "children": [{"name": "Body", "components": [{"type": "AnimTestReceiver"}]}]})",
     "components[0]: on \"Enemy\": ", "Clips/Intro.anim.json: event \"Note\""},
    {"AnAnimatorDownTheTreeIsNamedByItsPath",
     R"({"name": "Enemy", "children": [{"name": "Body",
         "components": [{"type": "Animator", "m_controller": "Anim/Misspelt"}, {"type": "AnimTestReceiver"}]}]})",
     "children[0].components[0]: on \"Enemy/Body\": ", "Clips/Misspelt.anim.json: event \"Pnig\""},
};

class AnimatorEventCheck : public AnimatorTest, public testing::WithParamInterface<EventCheckCase> {};
}  // namespace

TEST_P(AnimatorEventCheck, RefusesEventsNoComponentOfTheNodeReceives) {
    Scene& scene = world.CreateScene("events");
    const auto tree = nlohmann::json::parse(GetParam().tree);
    LogCapture log;
    if (!GetParam().refusal) {
        EXPECT_NO_THROW(SceneBuilder::BuildTree(tree, nullptr, &scene, "Scenes/Events.json"));
        EXPECT_EQ(scene.RootCount(), 1);
        return;
    }
    try {
        SceneBuilder::BuildTree(tree, nullptr, &scene, "Scenes/Events.json");
        ADD_FAILURE() << "loaded";
    } catch (const ContentError& error) {
        const std::string message = error.what();
        EXPECT_EQ(message.rfind(std::string("Scenes/Events.json: ") + GetParam().refusal, 0), 0u) << message;
        EXPECT_NE(message.find(GetParam().clipAndEvent), std::string::npos) << message;
    }
    world.Step(0.02f);
    EXPECT_EQ(scene.RootCount(), 0) << "the partial tree is removed";
}

INSTANTIATE_TEST_SUITE_P(Trees, AnimatorEventCheck, testing::ValuesIn(EVENT_CHECK_CASES),
                         [](const testing::TestParamInfo<EventCheckCase>& p) { return std::string(p.param.name); });

// A controller read on its own has no node to check against: it loads, and a
// misspelt event shows when it first fires, as one log line however often it loops.
TEST_F(AnimatorTest, WithoutANodeAMisspeltEventLoadsAndIsALogLineWhenItFires) {
    LogCapture log;
    Use("Anim/Misspelt");
    EXPECT_TRUE(log.Lines().empty());
    Run(2.5f);
    EXPECT_EQ(log.Count("\"Pnig\""), 1);
    EXPECT_EQ(receiver->calls, std::vector<std::string>{});
}
