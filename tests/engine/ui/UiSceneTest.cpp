// A screen built from a scene file: its draw list lists the world's sprites (with a
// world-space canvas among them on its sorting layer), then the screen canvases by
// sort order, then the overlay; its button calls the method bound by name.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/scene/TypeBuilder.h"
#include "engine/platform/LogCapture.h"
#include "engine/platform/Platform.h"
#include "engine/render/Overlay.h"
#include "engine/render/SortingLayers.h"
#include "engine/scene/SceneManager.h"
#include "tests/engine/ui/UiTestSupport.h"
#include "support/AssetDirScope.h"

using namespace engine;

namespace {

class UiSceneController : public Component {
public:
    static void Describe(TypeBuilder<UiSceneController>& t);
    std::vector<int> clicked;
    void Clicked(int id) { clicked.push_back(id); }
    void OnOverlay() override { Overlay::Label({0, 0, 200, 50}, "FPS : 60", 30, Color{1, 0, 0, 1}); }
};

struct UiSceneTest : testing::Test {
    uitest::Bench bench;
    testsupport::AssetDirScope assets{testsupport::AssetDirScope::Fixture("ui")};
    void SetUp() override { SortingLayers::SetNames({"Default", "Canvas", "Front"}); }
    void TearDown() override { SortingLayers::SetNames({}); }
    // The draw list's sources with repeats folded.
    std::vector<std::string> Sources() {
        std::vector<std::string> out;
        for (const auto& command : bench.Drawn().commands)
            if (out.empty() || out.back() != command.source) out.push_back(command.source);
        return out;
    }
};

TEST_F(UiSceneTest, DrawListListsSpritesThenCanvasesBySortOrderThenTheOverlay) {
    ASSERT_NE(SceneManager::LoadScene("UiScreen"), nullptr);
    bench.Frame();
    EXPECT_EQ(Sources(), (std::vector<std::string>{"sprite:Ship", "ui:Field", "sprite:Cloud",  // world, by layer
                                                   "ui:Gauge", "ui:Sound", "ui:Text",          // sort order 0
                                                   "ui:Dialog", "ui:Message",                  // sort order 10
                                                   "overlay"}));

    // The world-space canvas is 4 x 2 world units at the origin: 128 pixels a unit.
    const auto field = bench.CommandsOf("ui:Field");
    ASSERT_EQ(field.size(), 1u);
    EXPECT_EQ(field[0].corners[0], (Vec2{104, 512}));
    EXPECT_EQ(field[0].corners[2], (Vec2{616, 768}));
    EXPECT_EQ(field[0].color, (Color{0, 0, 1, 0.5f}));

    // The half-filled gauge, the two-line centred label of the button.
    const auto gauge = bench.CommandsOf("ui:Gauge");
    ASSERT_EQ(gauge.size(), 1u);
    EXPECT_EQ(gauge[0].corners[0], (Vec2{160, 120}));
    EXPECT_EQ(gauge[0].corners[2], (Vec2{360, 160}));
    const auto label = bench.CommandsOf("ui:Text");
    ASSERT_EQ(label.size(), 2u);
    EXPECT_EQ(label[0].text, "サウンド");
    EXPECT_EQ(label[1].text, "ON");
    EXPECT_FLOAT_EQ(label[1].position.x, 360 - 12);
}

TEST_F(UiSceneTest, TheButtonCallsTheMethodBoundInTheFile) {
    ASSERT_NE(SceneManager::LoadScene("UiScreen"), nullptr);
    auto* controller = FindObjectOfType<UiSceneController>();
    ASSERT_NE(controller, nullptr);
    bench.Tap(360, 640);  // on the dialog: no button there
    bench.Tap(360, 140);  // the sound button, 500 below the centre
    EXPECT_EQ(controller->clicked, std::vector<int>{1});
}

TEST_F(UiSceneTest, ABindingToAMissingNodeIsAnErrorNamingTheFileAndPlace) {
    LogCapture log;
    EXPECT_EQ(SceneManager::LoadScene("UiBadBinding"), nullptr);
    EXPECT_TRUE(log.Contains("UiBadBinding"));
    EXPECT_TRUE(log.Contains("m_onClick[0].m_target"));
    EXPECT_TRUE(log.Contains("Canvas/Missing"));
}

void UiSceneController::Describe(TypeBuilder<UiSceneController>& t) {
    t.Base<Component>();
    t.Method("Clicked", &UiSceneController::Clicked);
}

// This program's own types, registered as it starts.
[[maybe_unused]] const bool typesRegistered = (RegisterType<UiSceneController>("UiSceneController"), true);

}  // namespace
