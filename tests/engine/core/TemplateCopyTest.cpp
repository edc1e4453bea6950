// Instances of a template are copies of its prototype; they must be exactly what
// reading the template's file again would make.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/RecycledMemory.h"
#include "engine/core/World.h"
#include "engine/scene/NodeTemplate.h"
#include "engine/scene/SceneBuilder.h"
#include "engine/scene/TypeBuilder.h"
#include "support/AssetDirScope.h"

using namespace engine;

namespace {

std::vector<std::string>* g_steps = nullptr;

struct Order {
    static void Describe(TypeBuilder<Order>& t);
    std::string name;
    Ref<Node> m_at;
};

class StepRecorder : public Component {
public:
    static void Describe(TypeBuilder<StepRecorder>& t);
    std::string m_label;
    Ref<Node> m_wing;
    Ref<StepRecorder> m_wingRecorder;
    std::vector<Ref<Node>> m_list;
    // Lists with an allocator of their own are read, copied and remapped as any.
    std::vector<Order, RecyclingAllocator<Order>> m_orders;
    Order m_order;

    void OnCreate() override { Note("create"); }
    void OnStart() override { Note("start"); }
    void OnFrame() override {
        if (!m_framed) Note("frame");
        m_framed = true;
    }
    void OnEnabledChanged(bool enabled) override { Note(enabled ? "enable" : "disable"); }
    void OnDestroyed() override { Note("destroy"); }

private:
    void Note(const std::string& step) {
        // What a step sees of the fields tells whether they were set before it.
        if (g_steps) g_steps->push_back(m_label + ":" + step + (m_wing ? "+wing" : ""));
    }
    bool m_framed = false;
};

void Order::Describe(TypeBuilder<Order>& t) {
    t.Field("name", &Order::name);
    t.Field("m_at", &Order::m_at);
}

void StepRecorder::Describe(TypeBuilder<StepRecorder>& t) {
    t.Base<Component>();
    t.Field("m_label", &StepRecorder::m_label);
    t.Field("m_wing", &StepRecorder::m_wing);
    t.Field("m_wingRecorder", &StepRecorder::m_wingRecorder);
    t.Field("m_list", &StepRecorder::m_list);
    t.Field("m_orders", &StepRecorder::m_orders);
    t.Field("m_order", &StepRecorder::m_order);
}

[[maybe_unused]] const bool typesRegistered =
    (RegisterType<Order>("Order"), RegisterType<StepRecorder>("StepRecorder"), true);

// The tree as text: names, tags, layers, activity, transforms, components and the
// paths their references lead to (relative to the tree's root).
std::string Describe(const Node& node, const Node& root) {
    const auto where = [&root](const Node* target) {
        if (!target) return std::string("none");
        return target->IsChildOf(&root) ? target->Path().substr(root.Path().size()) : "OUTSIDE:" + target->Path();
    };
    std::string out = node.Name() + " " + node.Tag() + " " + std::to_string(node.Layer()) +
                      (node.IsActiveSelf() ? " on" : " off") + " p" + std::to_string(node.LocalPosition().x) + "," +
                      std::to_string(node.LocalPosition().y) + " r" + std::to_string(node.LocalRotation()) + " s" +
                      std::to_string(node.LocalScale().x) + "\n";
    node.ForEachComponent([&](Component& component) {
        auto* recorder = dynamic_cast<StepRecorder*>(&component);
        if (!recorder) return;
        out += "  " + recorder->m_label + (recorder->IsEnabled() ? "" : " disabled") + " wing=" +
               where(recorder->m_wing.Get()) + " wingRecorder=" +
               where(recorder->m_wingRecorder ? recorder->m_wingRecorder->GetNode() : nullptr) + " list=";
        for (const auto& entry : recorder->m_list) out += where(entry.Get()) + ";";
        out += " orders=";
        for (const auto& order : recorder->m_orders) out += order.name + "@" + where(order.m_at.Get()) + ";";
        out += " order=" + recorder->m_order.name + "@" + where(recorder->m_order.m_at.Get()) + "\n";
    });
    node.ForEachChild([&](const Node& child) { out += Describe(child, root); });
    return out;
}

struct TemplateCopyTest : testing::Test {
    World world;
    testsupport::AssetDirScope assets{testsupport::AssetDirScope::Fixture("core")};
    std::vector<std::string> steps;
    std::shared_ptr<NodeTemplate> squad = Resources::Load<NodeTemplate>("Prefab/Squad");
    void SetUp() override {
        ASSERT_TRUE(squad);
        // Built from the file once, before the steps are watched (its enabled switch
        // is set as it is read, like any tree's).
        ASSERT_TRUE(squad->Prototype());
        g_steps = &steps;
    }
    void TearDown() override { g_steps = nullptr; }

    // The same template read from its file as a tree of its own.
    Node* ReadFromFile(Node* parent) {
        Node* node = SceneBuilder::BuildTree(squad->Description(), parent, nullptr, "squad");
        node->SetName("Squad(Clone)");
        return node;
    }
    // Steps of a few frames after making a tree with `make`.
    template <class F>
    std::vector<std::string> StepsOf(F&& make) {
        steps.clear();
        Node* node = make();
        EXPECT_NE(node, nullptr);
        world.Step(0.02f);
        world.Step(0.02f);
        if (node) node->Find("Right")->SetActive(true);
        world.Step(0.02f);
        Destroy(node);
        world.Step(0.02f);
        return steps;
    }
};

}  // namespace

TEST_F(TemplateCopyTest, ACopyIsTheTreeTheFileDescribes) {
    Node* field = Node::Create("Field");
    Node* read = ReadFromFile(field);
    Node* copy = Instantiate(*squad, field);
    ASSERT_TRUE(copy);
    EXPECT_EQ(Describe(*copy, *copy), Describe(*read, *read));
    // References lead into the copy itself, never into the prototype.
    auto* lead = copy->GetComponent<StepRecorder>();
    EXPECT_EQ(lead->m_wing.Get(), copy->Find("Left/Gun"));
    EXPECT_EQ(lead->m_wingRecorder.Get(), copy->Find("Right")->GetComponent<StepRecorder>());
    EXPECT_EQ(lead->m_orders[0].m_at.Get(), copy->Find("Right"));
    EXPECT_EQ(copy->Find("Tail")->GetComponent<StepRecorder>()->m_order.m_at.Get(), copy->Find("Left"));
    // A second copy is a tree of its own, and the prototype is untouched.
    Node* second = Instantiate(*squad, Vec3{5, 5, 0}, 90, field);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->GetComponent<StepRecorder>()->m_wing.Get(), second->Find("Left/Gun"));
    EXPECT_EQ(second->Position(), Vec3(5, 5, 0));
    lead->m_list.clear();
    lead->m_label = "changed";
    const Node* prototype = squad->Prototype();
    EXPECT_EQ(prototype->GetComponent<StepRecorder>()->m_label, "lead");
    EXPECT_EQ(prototype->GetComponent<StepRecorder>()->m_list.size(), 3u);
    EXPECT_EQ(Describe(*second, *second).substr(Describe(*second, *second).find('\n')),
              Describe(*read, *read).substr(Describe(*read, *read).find('\n')))
        << "only the root's placement differs";
}

TEST_F(TemplateCopyTest, ACopyTakesItsStepsInTheOrderOfATreeReadFromTheFile) {
    const auto read = StepsOf([&] { return ReadFromFile(nullptr); });
    const auto copied = StepsOf([&] { return Instantiate(*squad); });
    EXPECT_EQ(copied, read);
    // Fields and references are set before the first creation step; the inactive
    // child waits; the disabled component gets no tick.
    ASSERT_FALSE(read.empty());
    EXPECT_EQ(read.front(), ":disable");
    EXPECT_EQ(read[1], "lead:create+wing");
    EXPECT_EQ(std::count(read.begin(), read.end(), "right:create"), 1);
    EXPECT_EQ(std::count(read.begin(), read.end(), "spare:frame"), 0);
    EXPECT_EQ(std::count(read.begin(), read.end(), ":disable"), 1) << "the switch is set before the fields";
}

TEST_F(TemplateCopyTest, CopiesMadeInsideABatchWaitForIt) {
    world.BeginCreationBatch();
    Node* a = Instantiate(*squad);
    Node* b = Instantiate(*squad);
    EXPECT_EQ(std::count(steps.begin(), steps.end(), "lead:create+wing"), 0);
    world.EndCreationBatch();
    ASSERT_TRUE(a && b);
    EXPECT_EQ(std::count(steps.begin(), steps.end(), "lead:create+wing"), 2);
}

TEST_F(TemplateCopyTest, CopiesShareTheirNamesUntilOneIsRenamed) {
    Node* a = Instantiate(*squad);
    Node* b = Instantiate(*squad);
    ASSERT_TRUE(a && b);
    const Node* prototype = squad->Prototype();
    EXPECT_EQ(a->SharedName(), b->SharedName());
    EXPECT_EQ(a->SharedName(), squad->CloneName()) << "the pools' key is the instances' name";
    EXPECT_EQ(a->Find("Left/Gun")->SharedName(), prototype->Find("Left/Gun")->SharedName());
    // A rename is the renamed node's own: the prototype and the other copy keep theirs.
    a->SetName("Leader");
    a->Find("Left")->SetName("Port");
    EXPECT_EQ(b->Name(), "Squad(Clone)");
    EXPECT_EQ(b->Find("Left")->Name(), "Left");
    EXPECT_EQ(prototype->Find("Left")->Name(), "Left");
    EXPECT_EQ(a->Find("Port/Gun"), a->Find("Port")->Find("Gun"));
    EXPECT_EQ(Instantiate(*squad)->Name(), "Squad(Clone)");
}
