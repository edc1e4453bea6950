/*
 * Tests the move from one scene to the next, using recording controllers in small fixture scenes.
 * NextSceneLoad starts a load that reports its progress over several frames, and NextScene
 * releases a load that was told to wait. Once the new scene is live, the old controller is told
 * about the new one, and a frame later the old scene is unloaded. The tests step frame by frame to
 * look at those stages in order, and the last ones check the rule for controller node names and
 * the progress text.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/scene/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/platform/LogCapture.h"
#include "engine/platform/Platform.h"
#include "engine/scene/SceneManager.h"
#include "game/frame/GlobalScript.h"
#include "game/frame/SceneObjectBase.h"
#include "support/AssetDirScope.h"

using namespace engine;
using namespace game;

namespace {

// Keeps the progress values in the order they arrive, so a test can check the first, the last and
// that none falls below the one before.
class RecordingReadout : public SceneObjectProgressBase {
public:
    static void Describe(TypeBuilder<RecordingReadout>& t);
    void SetSceneLoadProgress(float progress) override { m_values.push_back(progress); }
    std::vector<float> m_values;
};

class RecordingController : public SceneObjectBase {
public:
    static void Describe(TypeBuilder<RecordingController>& t);
    // Keeps the bare pointer for comparison. The old controller that holds this list is itself
    // destroyed soon after the call.
    void SceneChanged(SceneObjectBase* next) override {
        m_changedTo.push_back(next);
        ++m_changedCalls;
    }
    std::vector<SceneObjectBase*> m_changedTo;
    int m_changedCalls = 0;
};

struct SceneChangeTest : testing::Test {
    World world;
    // Scene names in these tests are looked up in the "frame" fixture folder while this object
    // lives.
    testsupport::AssetDirScope assets{testsupport::AssetDirScope::Fixture("frame")};
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Step(1.0f / 60);
    }
    // Gives null when the node or its controller is missing, so a test can assert on it before
    // use.
    RecordingController* Controller(const std::string& node) {
        Node* n = FindNode(node);
        return n ? n->GetComponent<RecordingController>() : nullptr;
    }
};

void RecordingReadout::Describe(TypeBuilder<RecordingReadout>& t) {
    t.Base<SceneObjectProgressBase>();
}

void RecordingController::Describe(TypeBuilder<RecordingController>& t) {
    t.Base<SceneObjectBase>();
}

// This program's own types, registered as it starts.
[[maybe_unused]] const bool typesRegistered = (RegisterType<RecordingReadout>("RecordingReadout"), RegisterType<RecordingController>("RecordingController"), true);

}  // namespace

TEST_F(SceneChangeTest, HeldActivationHoldsAt90PercentUntilNextScene) {
    ASSERT_NE(SceneManager::LoadScene("FirstScene"), nullptr);
    Frames(1);
    RecordingController* first = Controller("FirstSceneObject");
    ASSERT_NE(first, nullptr);
    Ref<Node> readoutNode = FindNode("Readout");
    EXPECT_FALSE(readoutNode) << "the read-out is hidden when the controller first runs";
    Ref<RecordingController> firstRef = first;
    // A mark to recognise the run state by: the next scene brings its own GlobalScript, and a 0 at
    // the end would mean that the wrong copy stayed.
    GlobalScript::Instance()->m_point = 7;

    // With false the load does not go live by itself but waits for NextScene.
    first->NextSceneLoad("SecondScene", false);
    // FindNode gave nothing while the read-out was hidden, so it is looked up by type once
    // NextSceneLoad has shown it.
    Node* readout = world.FindObjectOfType<RecordingReadout>()->GetNode();
    EXPECT_TRUE(readout->IsActiveSelf());
    Frames(12);
    // A reference into the read-out, which belongs to the old scene, so it must not be used after
    // that scene is unloaded.
    const auto& values = readout->GetComponent<RecordingReadout>()->m_values;
    ASSERT_GE(values.size(), 5u);
    EXPECT_EQ(values.front(), 0.0f);
    EXPECT_FLOAT_EQ(values.back(), 0.9f);
    for (std::size_t i = 1; i < values.size(); ++i) EXPECT_GE(values[i], values[i - 1]);
    EXPECT_EQ(SceneManager::GetSceneByName("SecondScene"), nullptr) << "not live while held";
    EXPECT_EQ(first->m_changedCalls, 0);

    first->NextScene();
    // The change takes two frames. In this one the new scene goes live and SceneChanged is called
    // while the old controller still exists, so reading through first is valid here but no longer
    // after the next frame.
    Frames(1);
    ASSERT_NE(SceneManager::GetSceneByName("SecondScene"), nullptr);
    ASSERT_EQ(first->m_changedCalls, 1);
    EXPECT_EQ(first->m_changedTo[0], Controller("SecondSceneObject"));
    Frames(1);
    EXPECT_FALSE(firstRef) << "the old scene is unloaded with its controller";
    EXPECT_EQ(SceneManager::GetSceneByName("FirstScene"), nullptr);
    EXPECT_EQ(SceneManager::GetActiveScene()->Name(), "SecondScene");
    // The run state survived; the newcomer's copy removed itself.
    ASSERT_NE(GlobalScript::Instance(), nullptr);
    EXPECT_EQ(GlobalScript::Instance()->m_point, 7);
    EXPECT_EQ(world.FindObjectsOfType<GlobalScript>().size(), 1u);
}

TEST_F(SceneChangeTest, NextSceneWithoutALoadDoesNothing) {
    ASSERT_NE(SceneManager::LoadScene("FirstScene"), nullptr);
    Frames(1);
    // No load was started, so there is nothing to release. Three frames give a wrongly started
    // change time to show.
    Controller("FirstSceneObject")->NextScene();
    Frames(3);
    EXPECT_EQ(SceneManager::SceneCount(), 1);
}

TEST_F(SceneChangeTest, AControllerNamedExactlySceneObjectIsNotHandedOverButTheOldSceneGoes) {
    ASSERT_NE(SceneManager::LoadScene("FirstScene"), nullptr);
    Frames(1);
    RecordingController* first = Controller("FirstSceneObject");
    Ref<RecordingController> firstRef = first;
    first->NextSceneLoad("BareScene", true);
    // Stops at the very frame in which the new scene appears. The old scene is unloaded one frame
    // later, so stepping further would destroy the controller that the next checks read.
    for (int i = 0; i < 10 && !SceneManager::GetSceneByName("BareScene"); ++i) Frames(1);
    ASSERT_NE(SceneManager::GetSceneByName("BareScene"), nullptr);
    ASSERT_TRUE(firstRef) << "the old scene goes on the frame after";
    // A node called just SceneObject fails the name rule, so there is no controller to hand over
    // to. Unloading the old scene must not depend on that handover.
    EXPECT_EQ(first->m_changedCalls, 0);
    Frames(1);
    EXPECT_FALSE(firstRef);
    EXPECT_EQ(SceneManager::GetSceneByName("FirstScene"), nullptr);
}

TEST_F(SceneChangeTest, AMissingSceneIsLoggedAndNothingElseHappens) {
    ASSERT_NE(SceneManager::LoadScene("FirstScene"), nullptr);
    Frames(1);
    // Starts after the first load, so a match can only come from the failed one.
    LogCapture log;
    Controller("FirstSceneObject")->NextSceneLoad("NoSuchScene", false);
    Frames(3);
    EXPECT_TRUE(log.Contains("NoSuchScene"));
    EXPECT_NE(SceneManager::GetSceneByName("FirstScene"), nullptr);
}

TEST(ControllerNodeName, SceneObjectMustFollowAnotherCharacter) {
    struct Case {
        const char* name;
        bool matches;
    };
    // "XSceneObject" shows that one character in front is enough. "SceneObjectSceneObject" is
    // refused although its second half has text before it, so a plain test of the ending would be
    // wrong: the occurrence at the very start decides.
    const Case cases[] = {{"TitleSceneObject", true}, {"MainSceneObject", true}, {"XSceneObject", true},
                          {"SceneObject", false},      {"SceneObjectMain", false}, {"Title", false},
                          {"SceneObjectSceneObject", false}, {"sceneobject", false}};
    for (const auto& c : cases) EXPECT_EQ(SceneObjectBase::IsControllerNodeName(c.name), c.matches) << c.name;
}

#include "engine/ui/Text.h"
#include "game/frame/SceneObjectProgress.h"

TEST(SceneObjectProgress, ShowsTheHeldLoadAsAHundredPercent) {
    struct Case {
        float progress;
        const char* text;
    };
    // A held load stops at 0.9, so the figure shown is the progress divided by 0.9: 0.45 gives 50%
    // and 0.9 gives 100%. The last two cases pin the digits, as the same sum in double precision
    // would end in 33.33333.
    const Case cases[] = {{0.0f, "LOADING : 0%"},
                          {0.45f, "LOADING : 50%"},
                          {0.9f, "LOADING : 100%"},
                          {0.5f, "LOADING : 55.55556%"},
                          {0.3f, "LOADING : 33.33334%"}};  // single precision, as shown
    World world;
    Node* node = Node::Create("Readout");
    auto* text = node->AddComponent<Text>();
    auto* readout = node->AddComponent<SceneObjectProgress>();
    readout->m_text = text;
    for (const auto& c : cases) {
        EXPECT_EQ(SceneObjectProgress::ProgressText(c.progress), c.text);
        readout->SetSceneLoadProgress(c.progress);
        EXPECT_EQ(text->GetText(), c.text);
    }
    readout->m_text = nullptr;
    readout->SetSceneLoadProgress(0.2f);  // no text element: nothing to show, no crash
}
