/*
 * Checks how JSON scenes and node templates become live nodes, with a component of the test's own
 * as the probe. The Describe functions tie JSON keys to members, and registering both types at
 * program start lets the content name them. Templates are loaded from the "core" fixture folder
 * and copied with Instantiate or read through Prototype, while the bad content cases hand JSON
 * text straight to SceneBuilder. The tests then look at fields, references, scenes and creation
 * state, often before any Step, because much of the promise is about what is ready at once.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/scene/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/platform/LogCapture.h"
#include "engine/platform/Platform.h"
#include "engine/scene/NodeTemplate.h"
#include "engine/scene/SceneBuilder.h"
#include "engine/scene/SceneManager.h"
#include "support/AssetDirScope.h"

using namespace engine;

namespace {

// Used by Probe both as a single nested object and as a list element, so the reader has to descend
// into described types in both places.
struct ProbeInfo {
    static void Describe(TypeBuilder<ProbeInfo>& t);
    std::string name;
    int kind = 0;
};

class Probe : public Component {
public:
    static void Describe(TypeBuilder<Probe>& t);
    float m_speed = 0;
    std::string m_label;
    Ref<Node> m_target;
    std::vector<int> m_points;
    ProbeInfo m_info;
    std::vector<ProbeInfo> m_infos;
    // Set from inside OnCreate, since looking at the fields after Instantiate could not tell
    // whether they were filled before or after the creation step.
    bool createdWithFields = false;
    void OnCreate() override { createdWithFields = m_target || !m_label.empty() || m_speed != 0; }
};

struct SceneFileTest : testing::Test {
    World world;
    testsupport::AssetDirScope assets{testsupport::AssetDirScope::Fixture("core")};
};

// The strings are the keys the JSON must use. A key not described here is refused, as the "nom"
// case below shows, so renaming one means changing the fixtures as well.
void ProbeInfo::Describe(TypeBuilder<ProbeInfo>& t) {
    t.Field("name", &ProbeInfo::name);
    t.Field("kind", &ProbeInfo::kind);
}

// m_target is written in JSON as a node path and m_info as an object. createdWithFields is left
// out because it is a result of the test and not content.
void Probe::Describe(TypeBuilder<Probe>& t) {
    t.Field("m_speed", &Probe::m_speed);
    t.Field("m_label", &Probe::m_label);
    t.Field("m_target", &Probe::m_target);
    t.Field("m_points", &Probe::m_points);
    t.Field("m_info", &Probe::m_info);
    t.Field("m_infos", &Probe::m_infos);
}

// This program's own types, registered as it starts.
[[maybe_unused]] const bool typesRegistered = (RegisterType<ProbeInfo>("ProbeInfo"), RegisterType<Probe>("Probe"), true);

}  // namespace

TEST_F(SceneFileTest, TemplateCopiesAreClonesWhoseReferencesPointIntoTheCopy) {
    auto turret = Resources::Load<NodeTemplate>("Prefab/Turret");
    ASSERT_TRUE(turret);
    Node* a = Instantiate(*turret, Vec3{3, 4, 0}, 0);
    Node* b = Instantiate(*turret);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->Name(), "Turret(Clone)");
    EXPECT_EQ(a->Tag(), "Enemy");
    EXPECT_EQ(a->Position(), Vec3(3, 4, 0));
    auto* probeA = a->GetComponent<Probe>();
    EXPECT_FLOAT_EQ(probeA->m_speed, 2.5f);
    EXPECT_EQ(probeA->m_points, std::vector<int>({1, 2, 3}));
    // Each copy is compared with its own Barrel. A reference still aimed at the prototype, or at
    // the other copy's Barrel, would fail one of these two checks.
    EXPECT_EQ(probeA->m_target.Get(), a->Find("Barrel"));
    EXPECT_EQ(b->GetComponent<Probe>()->m_target.Get(), b->Find("Barrel"));
    EXPECT_TRUE(probeA->createdWithFields) << "fields and references are set before the creation step";
}

TEST_F(SceneFileTest, APrototypeIsReadableButNeverLive) {
    auto turret = Resources::Load<NodeTemplate>("Prefab/Turret");
    ASSERT_TRUE(turret);
    const Node* prototype = turret->Prototype();
    ASSERT_TRUE(prototype);
    EXPECT_EQ(turret->Prototype(), prototype) << "built once";
    EXPECT_EQ(prototype->Name(), "Turret");
    const Probe* probe = prototype->GetComponent<Probe>();
    ASSERT_TRUE(probe);
    EXPECT_FLOAT_EQ(probe->m_speed, 2.5f);
    EXPECT_EQ(probe->m_target.Get(), prototype->Find("Barrel"));
    // Checked both before and after a Step: the prototype must neither run creation when it is
    // built nor be started by the frame that follows.
    EXPECT_FALSE(probe->HasRunCreation());
    world.Step(0.02f);
    EXPECT_FALSE(probe->HasStarted());
    EXPECT_FALSE(prototype->IsActiveInHierarchy());
    EXPECT_EQ(FindNode("Turret"), nullptr);
    // Passing true widens the search to inactive nodes, so the prototype stays hidden even from
    // the search that finds the inactive Holder further down.
    EXPECT_EQ(FindObjectOfType<Probe>(true), nullptr);
    // Instances are unaffected and may be made alongside.
    Node* copy = Instantiate(*turret);
    ASSERT_TRUE(copy);
    EXPECT_EQ(FindObjectOfType<Probe>(), copy->GetComponent<Probe>());
}

TEST_F(SceneFileTest, APrototypeBelongsToItsWorldAndABrokenTemplateHasNone) {
    auto turret = Resources::Load<NodeTemplate>("Prefab/Turret");
    ASSERT_TRUE(turret);
    {
        // Prototype is asked for while this world is alive, so that the template holds a copy
        // whose world then ends at the closing brace.
        World inner;
        ASSERT_TRUE(turret->Prototype());
    }
    // The inner world's copy went with it; this world builds its own.
    const Node* prototype = turret->Prototype();
    ASSERT_TRUE(prototype);
    // Reads the list's contents and not just the pointer, so the component itself has to be whole
    // in the new copy.
    EXPECT_EQ(prototype->GetComponent<Probe>()->m_points, std::vector<int>({1, 2, 3}));

    auto loop = Resources::Load<NodeTemplate>("Prefab/Loop");
    ASSERT_TRUE(loop);
    // Capturing starts after the load, so the count covers just the two Prototype calls. The
    // second must give null again without repeating the message.
    LogCapture log;
    EXPECT_EQ(loop->Prototype(), nullptr);
    EXPECT_EQ(loop->Prototype(), nullptr);
    EXPECT_EQ(log.Count("Loop"), 1) << "logged once";
}

TEST_F(SceneFileTest, AnInstanceCanBeARootOfAChosenScene) {
    auto turret = Resources::Load<NodeTemplate>("Prefab/Turret");
    ASSERT_TRUE(turret);
    // A second scene gives a wrongly placed copy somewhere else to land. The root count of 2 on
    // "Next" then confirms that both copies are roots there and not children.
    world.CreateScene("Old");
    Scene& next = world.CreateScene("Next");
    Node* a = Instantiate(*turret, next);
    Node* b = Instantiate(*turret, Vec3{1, 2, 0}, 90, next);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->GetScene(), &next);
    EXPECT_EQ(b->GetScene(), &next);
    EXPECT_EQ(b->Position(), Vec3(1, 2, 0));
    EXPECT_FLOAT_EQ(b->Rotation(), 90);
    EXPECT_EQ(next.RootCount(), 2);
    // No Step has run yet, so creation must have happened inside Instantiate itself.
    EXPECT_TRUE(a->GetComponent<Probe>()->HasRunCreation());
}

TEST_F(SceneFileTest, SceneInstancesTakeOverridesAndRecordsAndInactiveNodesWait) {
    ASSERT_NE(SceneManager::LoadScene("Base"), nullptr);
    Node* left = FindNode("Left");
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->Find("Barrel")->GetComponent<Probe>()->m_label, "left barrel");
    EXPECT_EQ(left->Position(), Vec3(-2, 0, 0));
    auto* holder = world.FindObjectOfType<Probe>(true);
    holder = nullptr;
    // The search includes inactive nodes because Holder has not run its creation step, and it goes
    // by node name because the turret's parts carry Probes too.
    for (Probe* p : world.FindObjectsOfType<Probe>(true))
        if (p->GetNode()->Name() == "Holder") holder = p;
    ASSERT_NE(holder, nullptr);
    // The reference starts at a node of the scene and ends inside a template instance, so it can
    // be resolved only once that instance has been built.
    EXPECT_EQ(holder->m_target.Get(), left->Find("Barrel"));
    EXPECT_EQ(holder->m_info.name, "boss");
    EXPECT_EQ(holder->m_info.kind, 1);
    ASSERT_EQ(holder->m_infos.size(), 2u);
    EXPECT_EQ(holder->m_infos[1].kind, 2);
    // The fields above are already filled although creation has not run: loading the data and
    // bringing a component to life are separate steps.
    EXPECT_FALSE(holder->HasRunCreation());
}

TEST_F(SceneFileTest, BadContentIsRefusedWithFileAndPlace) {
    struct Case {
        const char* json;
        const char* expected;
    };
    // Each pair holds a document and a fragment its error must contain. Places count from zero:
    // with an empty first child and a bad second one, the error names
    // children[1].components[0].m_points. When adding a check to the builder, add a pair here.
    const Case cases[] = {
        {R"({"name": "a", "components": [{"type": "Nope"}]})", "components[0]: unknown component type \"Nope\""},
        {R"({"name": "a", "components": [{"type": "Probe", "m_sped": 1}]})", "has no field \"m_sped\""},
        {R"({"name": "a", "components": [{"type": "Probe", "m_speed": "fast"}]})", "components[0].m_speed: expected a number"},
        {R"({"name": "a", "components": [{"type": "Probe", "m_target": "Missing"}]})", "m_target: no node at \"Missing\""},
        {R"({"name": "a", "children": [{"template": "Prefab/Absent"}]})", "no template \"Prefab/Absent\""},
        {R"({"name": "a", "children": [{"template": "Prefab/Loop"}]})", "nest too deep"},
        {R"({"name": "a", "layer": "Nowhere"})", "unknown layer"},
        {R"({"name": "a", "colour": 1})", "unknown node key \"colour\""},
        {R"({"name": "a", "components": [{"type": "Probe", "m_points": [1, 2.5]}]})", "m_points[1]: expected a whole number"},
        {R"({"name": "a", "components": [{"type": "Probe", "m_info": {"nom": 1}}]})", "m_info.nom"},
        {R"({"name": "a", "children": [{"template": "../../etc/passwd"}]})", "no template"},
        {R"([1, 2])", "expected a node object"},
        {R"({"name": "a", "components": {"type": "Probe"}})", "fixture.json: components: expected a list of components, found an object"},
        {R"({"name": "a", "children": [{}, {"components": [{"type": "Probe", "m_points": 3}]}]})",
         "fixture.json: children[1].components[0].m_points: expected a list, found a whole number"},
        {R"({"name": "a", "children": [{"template": "Prefab/Turret", "overrides": "none"}]})",
         "children[0].overrides: expected a list of overrides, found a string"},
    };
    for (const auto& c : cases) {
        LogCapture log;
        const auto document = nlohmann::json::parse(c.json);
        try {
            // The last argument serves as the file name in messages, since the JSON comes from a
            // string. Each case gets a scene of its own, so leftovers can be looked for
            // afterwards.
            SceneBuilder::BuildTree(document, nullptr, &world.CreateScene("s"), "fixture.json");
            // Records the failure without leaving the test, so the remaining cases still run.
            ADD_FAILURE() << "accepted: " << c.json;
        } catch (const ContentError& error) {
            const std::string message = error.what();
            EXPECT_NE(message.find("fixture.json"), std::string::npos) << message;
            EXPECT_NE(message.find(c.expected), std::string::npos) << message;
        }
    }
    // Destroyed nodes stay until the frame's end, so one Step has to pass before the roots are
    // counted.
    world.Step(0.02f);
    for (Scene* scene : world.Scenes()) EXPECT_EQ(scene->RootCount(), 0) << "partial trees are removed";
}

TEST_F(SceneFileTest, UnknownScenesAndBrokenFilesFailTheLoadNotTheGame) {
    LogCapture log;
    EXPECT_EQ(SceneManager::LoadSceneAsync("NoSuchScene"), nullptr);
    EXPECT_TRUE(log.Contains("NoSuchScene"));
    EXPECT_EQ(SceneManager::LoadScene("../Scenes/Base"), nullptr);
    // This path would lead back to the Base scene that loads by its plain name above, so the
    // answer must come from the form of the name.
    EXPECT_FALSE(SceneManager::SceneExists("../core/Scenes/Base"));
}

// Needs no asset folder, as the JSON is given inline and names no template.
TEST(SceneBuilder, ATreeWithoutParentOrSceneBecomesARootOfTheActiveScene) {
    World world;
    Node* node = SceneBuilder::BuildTree(nlohmann::json::parse(R"({"name": "lonely"})"), nullptr, nullptr, "inline");
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->GetScene(), world.ActiveScene());
}
