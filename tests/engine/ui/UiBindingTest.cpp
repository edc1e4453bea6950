// Button bindings are checked as their file loads: a misspelt one is a load error
// naming the file, the place in it and the button's node, and nothing of the tree
// stays. A good one keeps the component it found, and finds it again when code
// replaces that component.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/ContentError.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/platform/LogCapture.h"
#include "engine/scene/NodeTemplate.h"
#include "engine/scene/SceneBuilder.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/Button.h"

using namespace engine;

namespace {

class BindingTarget : public Component {
public:
    static void Describe(TypeBuilder<BindingTarget>& t);
    std::vector<int> clicked;
    void Clicked(int id) { clicked.push_back(id); }
};

// A canvas with a button bound by `binding`, and a target node with a BindingTarget.
nlohmann::json SceneWith(const nlohmann::json& binding) {
    return {{"nodes",
             {{{"name", "Canvas"},
               {"children",
                {{{"name", "Button"}, {"components", {{{"type", "Button"}, {"m_onClick", {binding}}}}}},
                 {{"name", "Target"}, {"components", {{{"type", "UiBindingTarget"}}}}}}}}}}};
}

nlohmann::json Binding(nlohmann::json target, const std::string& component, const std::string& method) {
    return {{"m_target", std::move(target)}, {"m_component", component}, {"m_method", method}, {"m_argument", 7}};
}

struct BadBinding {
    const char* name;
    nlohmann::json binding;
    const char* problem;
};

std::ostream& operator<<(std::ostream& out, const BadBinding& c) { return out << c.name; }

const BadBinding BAD_BINDINGS[] = {
    {"MisspeltMethod", Binding("Canvas/Target", "UiBindingTarget", "Clickd"),
     "UiBindingTarget on \"Target\" has no method \"Clickd\""},
    {"UnknownComponentType", Binding("Canvas/Target", "UiBindingTargt", "Clicked"),
     "no component type named \"UiBindingTargt\""},
    {"TargetWithoutTheComponent", Binding("Canvas", "UiBindingTarget", "Clicked"), "\"Canvas\" has no UiBindingTarget"},
    {"NoTarget", Binding(nullptr, "UiBindingTarget", "Clicked"), "never set"},
    {"TargetPathNowhere", Binding("Canvas/Nowhere", "UiBindingTarget", "Clicked"), "no node at \"Canvas/Nowhere\""},
};

struct BadBindingTest : testing::TestWithParam<BadBinding> {
    World world;
};

TEST_P(BadBindingTest, IsRefusedAtLoadNamingFileNodeAndPlace) {
    Scene& scene = world.CreateScene("Bindings");
    try {
        SceneBuilder::BuildScene(SceneWith(GetParam().binding), scene, "Scenes/Bindings.json");
        FAIL() << "the scene loaded";
    } catch (const ContentError& error) {
        const std::string message = error.what();
        EXPECT_NE(message.find("Scenes/Bindings.json: "), std::string::npos) << message;
        EXPECT_NE(message.find("components[0].m_onClick[0]"), std::string::npos) << message;
        EXPECT_NE(message.find(GetParam().problem), std::string::npos) << message;
        // The place the binding was read names its button (a missing node is reported
        // by the reference itself, before any binding is looked at).
        if (std::string(GetParam().name) != "TargetPathNowhere") {
            EXPECT_NE(message.find("on \"Canvas/Button\""), std::string::npos) << message;
        }
    }
    world.Step(1.0f / 60);
    EXPECT_EQ(scene.RootCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Bindings, BadBindingTest, testing::ValuesIn(BAD_BINDINGS),
                         [](const testing::TestParamInfo<BadBinding>& param) { return std::string(param.param.name); });

TEST(BindingTest, ABadBindingInATemplateLeavesNoInstanceAndNamesTheTemplate) {
    World world;
    world.CreateScene("Main");
    NodeTemplate dialog;
    dialog.SetPath("Prefab/Dialog");
    dialog.file = "Prefab/Dialog.json";
    dialog.SetDescription({{"name", "Dialog"},
                           {"components", {{{"type", "UiBindingTarget"}}}},
                           {"children",
                            {{{"name", "Close"},
                              {"components",
                               {{{"type", "Button"}, {"m_onClick", {Binding("", "UiBindingTarget", "Close")}}}}}}}}});
    LogCapture log;
    EXPECT_EQ(Instantiate(dialog), nullptr);
    EXPECT_TRUE(log.Contains("Prefab/Dialog.json: "));
    EXPECT_TRUE(log.Contains("on \"Dialog(Clone)/Close\""));
    EXPECT_TRUE(log.Contains("has no method \"Close\""));
    world.Step(1.0f / 60);
    EXPECT_EQ(world.ActiveScene()->RootCount(), 0);
}

TEST(BindingTest, AGoodBindingCallsItsComponentAndFindsAReplacementOne) {
    World world;
    Scene& scene = world.CreateScene("Bindings");
    const auto roots =
        SceneBuilder::BuildScene(SceneWith(Binding("Canvas/Target", "UiBindingTarget", "Clicked")), scene, "b.json");
    ASSERT_EQ(roots.size(), 1u);
    Node* target = roots[0]->Find("Target");
    auto* button = roots[0]->Find("Button")->GetComponent<Button>();
    ASSERT_TRUE(target && button);
    EXPECT_TRUE(button->Click());
    EXPECT_EQ(target->GetComponent<BindingTarget>()->clicked, std::vector<int>{7});

    // Code swaps the component; the binding follows its target node, not the old one.
    Destroy(target->GetComponent<BindingTarget>());
    world.Step(1.0f / 60);
    auto* replacement = target->AddComponent<BindingTarget>();
    EXPECT_TRUE(button->Click());
    EXPECT_EQ(replacement->clicked, std::vector<int>{7});
}

void BindingTarget::Describe(TypeBuilder<BindingTarget>& t) {
    t.Base<Component>();
    t.Method("Clicked", &BindingTarget::Clicked);
}

// This program's own types, registered as it starts.
[[maybe_unused]] const bool typesRegistered = (RegisterType<BindingTarget>("UiBindingTarget"), true);

}  // namespace
