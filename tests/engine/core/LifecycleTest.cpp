/*
 * Drives a World step by step and checks what nodes and components go through: creation, first
 * run, ticks, deactivation and destruction, and what handles to them report meanwhile. Recorder
 * components append "label:step" to the vector behind g_events, which the fixture owns, so a test
 * reads the order of calls from one list. Destroy empties handles at once, while the next world
 * step finishes the removal, which is why many tests step once more after destroying. The later
 * tests cover transforms, lookups, persistent roots and seeded random numbers.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/platform/LogCapture.h"

using namespace engine;

namespace {

// Null outside the LifecycleTest fixture, so a Recorder in a plain test logs nothing.
std::vector<std::string>* g_events = nullptr;

class Recorder : public Component {
public:
    std::string label = "r";
    void OnCreate() override { Log("create"); }
    void OnStart() override { Log("start"); }
    void OnFrame() override { Log("frame"); }
    void OnPhysics() override { Log("physics"); }
    void OnDestroyed() override { Log("destroy"); }
    void Log(const std::string& what) {
        if (g_events) g_events->push_back(label + ":" + what);
    }
};

struct LifecycleTest : testing::Test {
    World world;
    std::vector<std::string> events;
    void SetUp() override { g_events = &events; }
    // Members are destroyed in reverse order, so events goes before world. Clearing the pointer
    // here keeps components that go down with the world from writing into a dead vector.
    void TearDown() override { g_events = nullptr; }
    // Matches whole entries, so the label belongs to the argument: "r:physics", not "physics".
    int Count(const std::string& what) const { return static_cast<int>(std::count(events.begin(), events.end(), what)); }
};

}  // namespace

TEST(Handles, ReadAsNoneOnceDestroyedAndMemoryLivesToTheFrameEnd) {
    World world;
    Node* node = Node::Create("a");
    Ref<Node> ref = node;
    EXPECT_EQ(ref.Get(), node);
    Destroy(node);
    EXPECT_FALSE(ref);
    EXPECT_TRUE(node->IsDestroyed());  // still readable during this frame
    EXPECT_EQ(node->Name(), "a");
    world.Step(0.016f);
    EXPECT_FALSE(ref);
    // A new object in the reused slot is not reachable through the old handle.
    Node* other = Node::Create("b");
    EXPECT_FALSE(ref);
    EXPECT_EQ(Ref<Node>(other).Get(), other);
}

TEST(Handles, DestroyingANodeDestroysItsSubtreeAndComponents) {
    World world;
    Node* parent = Node::Create("p");
    Node* child = Node::Create("c", parent);
    auto* component = child->AddComponent<Recorder>();
    Ref<Node> childRef = child;
    Ref<Recorder> componentRef = component;
    // Only the parent is named, yet both handles below it must read as none before any step has
    // run.
    Destroy(parent);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(componentRef);
    world.Step(0.016f);
    EXPECT_EQ(world.ActiveScene()->RootCount(), 0);
}

TEST_F(LifecycleTest, StepsRunInOrderAndFirstRunComesBeforeTheFirstTick) {
    Node* node = Node::Create("n");
    node->AddComponent<Recorder>();
    EXPECT_EQ(events, std::vector<std::string>({"r:create"}));
    // 0.02 s makes one fixed step, which puts a single physics entry between the start and the
    // frame entry.
    world.Step(0.02f);
    // Ends the test if entries are missing, because the indexing below would run past the end.
    ASSERT_GE(events.size(), 4u);
    EXPECT_EQ(events[1], "r:start");
    EXPECT_EQ(events[2], "r:physics");
    EXPECT_EQ(events[3], "r:frame");
}

TEST_F(LifecycleTest, FixedStepsFollowScaledTime) {
    Node::Create("n")->AddComponent<Recorder>();
    world.Step(0.1f);  // five fixed steps
    EXPECT_EQ(Count("r:physics"), 5);
    // At scale 0 no game time passes and no fixed step falls due, but the frame tick still comes
    // once.
    world.SetTimeScale(0);
    events.clear();
    world.Step(0.1f);
    EXPECT_EQ(Count("r:physics"), 0);
    EXPECT_EQ(Count("r:frame"), 1);
    world.SetTimeScale(0.5f);
    events.clear();
    world.Step(0.08f);  // 0.04 s of game time
    // 0.04 s at 0.02 s for a fixed step gives two.
    EXPECT_EQ(Count("r:physics"), 2);
    // A hitch is capped rather than simulated in full.
    events.clear();
    world.SetTimeScale(1);
    world.Step(10.0f);
    // 10 s would be 500 fixed steps of 0.02 s; the world stops at its limit instead.
    EXPECT_EQ(Count("r:physics"), World::MAX_PHYSICS_STEPS);
}

TEST_F(LifecycleTest, InactiveNodesGetNoStepsUntilActivated) {
    Node* parent = Node::Create("p");
    parent->SetActive(false);
    Node* child = Node::Create("c", parent);
    auto* r = child->AddComponent<Recorder>();
    world.Step(0.02f);
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(child->IsActiveInHierarchy());
    // The creation step was held back while the parent was inactive. It comes inside this call,
    // without waiting for a world step, whereas the start step waits for the next one.
    parent->SetActive(true);
    EXPECT_EQ(events, std::vector<std::string>({"r:create"}));
    world.Step(0.02f);
    EXPECT_EQ(Count("r:start"), 1);
    // Disabled: no ticks, no second first-run step when enabled again.
    r->SetEnabled(false);
    events.clear();
    world.Step(0.02f);
    EXPECT_TRUE(events.empty());
    r->SetEnabled(true);
    world.Step(0.02f);
    // The list was cleared after the first start, so 0 here means that enabling did not bring a
    // second one.
    EXPECT_EQ(Count("r:start"), 0);
    EXPECT_EQ(Count("r:frame"), 1);
}

// The world drops a component from a tick's list once that tick turns out to be the
// do-nothing base one; components with the step, also through a base class of their
// own, keep getting it, in start order, after pauses of any length.
class PhysicsOnly : public Component {
public:
    void OnPhysics() override {
        if (g_events) g_events->push_back("p:physics");
    }
};
class QuietRecorder : public Recorder {};  // every step through its base
class OverlayOnly : public Component {
public:
    void OnOverlay() override {
        if (g_events) g_events->push_back("o:overlay");
    }
};

TEST_F(LifecycleTest, EachTickReachesOnlyAndAllComponentsThatHaveIt) {
    Node* node = Node::Create("n");
    node->AddComponent<PhysicsOnly>();
    auto* quiet = node->AddComponent<QuietRecorder>();
    quiet->label = "q";
    node->AddComponent<OverlayOnly>();
    node->AddComponent<Component>();  // none of them
    for (int frame = 0; frame < 3; ++frame) {
        // In the first round this also drops the "r:create" entry, logged before the label was
        // changed to "q".
        events.clear();
        world.Step(0.02f);
        world.RunOverlayPass();  // the render system's part, which this program lacks
        // Entries are grouped by tick and not by component: physics for both, then frame, then
        // overlay. The first frame alone has the start step in front.
        const std::vector<std::string> steps = frame == 0 ? std::vector<std::string>{"q:start", "p:physics", "q:physics", "q:frame", "o:overlay"}
                                                          : std::vector<std::string>{"p:physics", "q:physics", "q:frame", "o:overlay"};
        EXPECT_EQ(events, steps) << "frame " << frame;
    }
    // Inactive for a while, then back: every step again.
    node->SetActive(false);
    world.Step(0.02f);
    node->SetActive(true);
    events.clear();
    world.Step(0.02f);
    world.RunOverlayPass();
    // The component had its start step before the pause, so the list equals that of the later
    // frames, with no "q:start".
    EXPECT_EQ(events, std::vector<std::string>({"p:physics", "q:physics", "q:frame", "o:overlay"}));
}

TEST_F(LifecycleTest, DestructionStepRunsOnceAndOnlyForCreatedComponents) {
    Node* active = Node::Create("a");
    active->AddComponent<Recorder>()->label = "a";
    Node* hidden = Node::Create("h");
    hidden->SetActive(false);
    // Added under an inactive node, this one never gets its creation step and so is owed no
    // destruction step.
    hidden->AddComponent<Recorder>()->label = "h";
    Destroy(active);
    // The second call finds the node already destroyed and must not lead to a second destruction
    // step.
    Destroy(active);
    Destroy(hidden);
    world.Step(0.02f);
    EXPECT_EQ(Count("a:destroy"), 1);
    EXPECT_EQ(Count("h:destroy"), 0);
}

TEST_F(LifecycleTest, AComponentParkedInactiveGetsItsDestructionStepWhenItsSceneGoes) {
    // A pooled object: created while active, parked inactive, then its scene unloads.
    Scene& scene = world.CreateScene("Pool");
    Node* parked = Node::CreateRoot("parked", scene);
    parked->AddComponent<Recorder>()->label = "p";
    Node* child = Node::Create("child", parked);
    child->AddComponent<Recorder>()->label = "c";
    parked->SetActive(false);
    world.UnloadSceneNow(scene);
    world.Step(0.02f);
    EXPECT_EQ(Count("p:destroy"), 1);
    // The child was switched off only through its parent, and it is owed the step just the same.
    EXPECT_EQ(Count("c:destroy"), 1);
}

namespace {
// Throws from the step named by `throwIn`, logs every step it reaches.
class Thrower : public Recorder {
public:
    std::string throwIn;
    void OnCreate() override { Step("create"); }
    void OnStart() override { Step("start"); }
    void OnFrame() override { Step("frame"); }
    void OnPhysics() override { Step("physics"); }
    void OnOverlay() override { Step("overlay"); }
    void OnDestroyed() override { Step("destroy"); }
    void Boom() { Step("method"); }
    // Makes Boom callable by name, which the "method" case needs, as the test reaches it through
    // the registry.
    static void Describe(TypeBuilder<Thrower>& t) { t.Method("Boom", &Thrower::Boom); }

private:
    void Step(const std::string& what) {
        // Logged before the throw, so a step that breaks still leaves its entry. The count of
        // "t:destroy" relies on this when the destruction step itself throws.
        Log(what);
        if (what == throwIn) throw std::runtime_error("broken " + what);
    }
};
}  // namespace

// LifecycleTest already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class ThrowingStepTest : public LifecycleTest, public testing::WithParamInterface<std::string> {};

TEST_P(ThrowingStepTest, IsLoggedWithTypeAndPathAndTheFrameGoesOn) {
    // The registry can still hold the type from an earlier parameter's run in the same process, so
    // it is registered only when not found.
    if (!TypeRegistry::Get().Find("ThrowerForTest")) RegisterType<Thrower>("ThrowerForTest");
    LogCapture log;
    Node* parent = Node::Create("Enemies");
    Node* node = Node::Create("Fish", parent);
    node->SetActive(false);  // so that its creation step comes after the set-up
    auto* thrower = node->AddComponent<Thrower>();
    thrower->throwIn = GetParam();
    thrower->label = "t";
    node->SetActive(true);
    auto* after = Node::Create("After")->AddComponent<Recorder>();
    after->label = "after";
    world.Step(0.02f);
    // The overlay pass and the registered method are not part of Step. Both are called by hand so
    // that their parameters get a chance to throw.
    world.RunOverlayPass();
    TypeRegistry::Get().CallMethod(*thrower, "Boom", {});
    Destroy(node);
    world.Step(0.02f);

    // The node is destroyed before the second world step, so each of its ticks runs once and one
    // parameter gives exactly one logged exception.
    EXPECT_EQ(log.Count("ended by an exception"), 1);
    EXPECT_TRUE(log.Contains("ThrowerForTest on \"Enemies/Fish\""));
    EXPECT_TRUE(log.Contains("broken " + GetParam()));
    // The others and the thrower's later steps still ran.
    EXPECT_EQ(Count("after:frame"), 2);
    EXPECT_EQ(Count("t:destroy"), 1);
}

INSTANTIATE_TEST_SUITE_P(Steps, ThrowingStepTest,
                         testing::Values("create", "start", "frame", "physics", "overlay", "method", "destroy"),
                         [](const testing::TestParamInfo<std::string>& param) { return param.param; });

TEST_F(LifecycleTest, AComponentDestroyingItselfInItsTickIsSafe) {
    struct SelfDestroyer : Component {
        int ticks = 0;
        void OnFrame() override {
            ++ticks;
            // The owning node goes while this component's own tick is still on the stack.
            Destroy(GetNode());
        }
    };
    auto* s = Node::Create("s")->AddComponent<SelfDestroyer>();
    Ref<SelfDestroyer> ref = s;
    world.Step(0.02f);
    EXPECT_FALSE(ref);
    world.Step(0.02f);
    EXPECT_EQ(world.ActiveScene()->RootCount(), 0);
}

TEST_F(LifecycleTest, TicksAndBackgroundNotificationsKeepStartOrderAsComponentsComeAndGo) {
    struct Listener : Recorder {
        void OnBackground(bool) override { Log("background"); }
    };
    // Handles and not plain pointers, because most of these nodes are destroyed along the way.
    std::vector<Ref<Node>> nodes;
    // Runs on across calls of make, so a label equals the node's index in nodes: the second batch
    // gets 40, 41 and 42.
    int made = 0;
    const auto make = [&](int count) {
        for (int i = 0; i < count; ++i, ++made) {
            Node* node = Node::Create("n");
            node->AddComponent<Listener>()->label = std::to_string(made);
            nodes.push_back(node);
        }
    };
    // Picks the labels of one kind of step in the order logged. For "frame", the entry "13:frame"
    // has 8 characters, and 8 - 5 - 1 = 2 leaves "13".
    const auto order = [&](const std::string& what) {
        std::vector<std::string> labels;
        for (const std::string& event : events)
            if (event.size() > what.size() && event.ends_with(":" + what)) labels.push_back(event.substr(0, event.size() - what.size() - 1));
        return labels;
    };
    make(40);
    world.Step(0.02f);
    // Most go (in the middle and at both ends), some come, and more go the next frame:
    // the lists close their holes and the order holds throughout.
    for (int i = 0; i < 40; ++i)
        if (i % 4 != 1) Destroy(nodes[static_cast<std::size_t>(i)].Get());
    world.Step(0.02f);
    make(3);
    // The first round left 1, 5, 9 and so on up to 37, ten of the 40. Taking out 5 and adding the
    // three new ones gives the twelve labels expected below.
    Destroy(nodes[5].Get());
    world.Step(0.02f);
    // The new components had their start step in the frame before, so what follows is one plain
    // frame of ticks.
    events.clear();
    world.Step(0.02f);
    world.SendBackground(true);
    const std::vector<std::string> expected = {"1", "9", "13", "17", "21", "25", "29", "33", "37", "40", "41", "42"};
    EXPECT_EQ(order("frame"), expected);
    EXPECT_EQ(order("physics"), expected);
    EXPECT_EQ(order("background"), expected);
}

// Background notifications follow start order, not tree order; components on
// inactive nodes and those still waiting to start hear nothing.
TEST_F(LifecycleTest, BackgroundNotificationsFollowStartOrderNotTheTree) {
    struct Listener : Recorder {
        void OnBackground(bool) override { Log("background"); }
    };
    const auto make = [](const std::string& label, Node* parent) {
        Node* node = Node::Create("n", parent);
        node->AddComponent<Listener>()->label = label;
        return node;
    };
    Node* first = make("first", nullptr);
    // The steps between the creations fix the start order: first, then second together with child,
    // in the order they were made.
    world.Step(0.02f);
    Node* second = make("second", nullptr);
    make("child", first);  // before "second" in the tree, started after it
    world.Step(0.02f);
    // Puts "second" ahead of "first" among the roots. If notifications followed the tree, it would
    // now be heard first.
    second->SetSiblingIndex(0);
    make("sleeper", nullptr)->SetActive(false);
    make("waiting", nullptr);  // not started yet
    events.clear();
    world.SendBackground(true);
    EXPECT_EQ(events, (std::vector<std::string>{"first:background", "second:background", "child:background"}));
}

TEST_F(LifecycleTest, AComponentDestroyedByAnEarlierOnesTickGetsNoTick) {
    struct Killer : Recorder {
        Ref<Node> victim;
        void OnFrame() override {
            Recorder::OnFrame();
            // The victim handle is empty in the first frame and reads as none again after the
            // kill, so Destroy is given null in both. Only the middle frame removes a node.
            Destroy(victim.Get());
        }
    };
    // Made first, so its tick comes before the victim's within the same frame.
    Node* a = Node::Create("a");
    auto* killer = a->AddComponent<Killer>();
    killer->label = "killer";
    Node* b = Node::Create("b");
    b->AddComponent<Recorder>()->label = "victim";
    world.Step(0.02f);
    events.clear();
    killer->victim = b;
    world.Step(0.02f);
    EXPECT_EQ(Count("victim:frame"), 0);
    EXPECT_EQ(Count("victim:destroy"), 1);
    world.Step(0.02f);
    // The list was cleared after the first frame, so the two frames since then are counted.
    EXPECT_EQ(Count("killer:frame"), 2);
}

TEST(Transform, WorldValuesComposeThroughParents) {
    World world;
    Node* parent = Node::Create("p");
    parent->SetLocalPosition({10, 0, 0});
    parent->SetLocalRotation(90);
    parent->SetLocalScale({2, 2, 1});
    Node* child = Node::Create("c", parent);
    child->SetLocalPosition({1, 0, 5});
    // Scale, rotation and offset apply in that order: (1, 0) doubled is (2, 0), turned by 90
    // degrees it is (0, 2), and moved by 10 it is (10, 2). Depth is 5 * 1 + 0 = 5.
    const Vec3 p = child->Position();
    EXPECT_NEAR(p.x, 10, 1e-4);
    EXPECT_NEAR(p.y, 2, 1e-4);
    EXPECT_NEAR(p.z, 5, 1e-4);
    // The parent's quarter turn carries up from (0, 1) to (-1, 0).
    EXPECT_NEAR(child->Up().x, -1, 1e-5);
    // Takes a world position, so the local one has to be worked out back through the parent's
    // offset, rotation and scale.
    child->SetPosition({0, 0, 0});
    EXPECT_NEAR(child->Position().x, 0, 1e-4);
    EXPECT_NEAR(child->Position().y, 0, 1e-4);
    // Re-parenting keeps the world position.
    Node* other = Node::Create("o");
    other->SetLocalPosition({-3, 4, 0});
    child->SetPosition({1, 1, 0});
    child->SetParent(other);
    EXPECT_NEAR(child->Position().x, 1, 1e-4);
    EXPECT_NEAR(child->Position().y, 1, 1e-4);
    EXPECT_EQ(child->Parent(), other);
    EXPECT_EQ(parent->ChildCount(), 0);
}

TEST(Find, NodesByNameSkipInactiveAndComponentsByType) {
    World world;
    Node* a = Node::Create("Target");
    a->SetActive(false);
    Node* holder = Node::Create("holder");
    Node* b = Node::Create("Target", holder);
    b->AddComponent<Recorder>();
    // The inactive node of the same name was made first and must be passed over.
    EXPECT_EQ(FindNode("Target"), b);
    EXPECT_EQ(holder->Find("Target"), b);
    EXPECT_NE(world.FindObjectOfType<Recorder>(), nullptr);
    // Hides b through its parent, without touching b's own active setting.
    holder->SetActive(false);
    EXPECT_EQ(FindNode("Target"), nullptr);
    EXPECT_EQ(world.FindObjectOfType<Recorder>(), nullptr);
    // With true, the search also takes in components on inactive nodes.
    EXPECT_NE(world.FindObjectOfType<Recorder>(true), nullptr);
}

TEST(Persistence, MarkedRootsSurviveTheirSceneBeingUnloaded) {
    World world;
    Scene& first = world.CreateScene("first");
    Node* keep = Node::CreateRoot("keep", first);
    Node* child = Node::Create("child", keep);
    Node* lose = Node::CreateRoot("lose", first);
    DontDestroyOnLoad(child);  // moves the root
    Ref<Node> keepRef = keep, loseRef = lose;
    world.UnloadSceneNow(first);
    world.Step(0.02f);
    EXPECT_TRUE(keepRef);
    EXPECT_FALSE(loseRef);
    EXPECT_TRUE(keep->GetScene()->IsPersistent());
    // The persistent scene does not step in as the active one, so code that runs after an unload
    // can meet null here.
    EXPECT_EQ(world.ActiveScene(), nullptr);
}

#include "engine/core/Random.h"

TEST(Random, SeededDrawsRepeatAndStayInRange) {
    // Both generators start from one seed and must be drawn from in step. An extra draw from one
    // of them would shift all its later values.
    Random a(42), b(42);
    for (int i = 0; i < 1000; ++i) {
        // Whole-number draws leave the upper end out, giving 3 to 6 here, while the float draws
        // below may reach theirs.
        const int pick = a.Range(3, 7);
        EXPECT_EQ(pick, b.Range(3, 7));
        EXPECT_GE(pick, 3);
        EXPECT_LT(pick, 7);
        const float f = a.Range(-1.0f, 1.0f);
        EXPECT_EQ(f, b.Range(-1.0f, 1.0f));
        EXPECT_GE(f, -1.0f);
        EXPECT_LE(f, 1.0f);
    }
    // An empty or reversed range gives the lower argument instead of failing: Range(5, 2) is 5.
    EXPECT_EQ(a.Range(5, 5), 5);
    EXPECT_EQ(a.Range(5, 2), 5);
}
