// The camera's fit to the screen and the list scroller.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "engine/platform/LogCapture.h"
#include "engine/render/Camera.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "game/ui/CameraAspect.h"
#include "game/ui/ScrollController.h"
#include "tests/engine/ui/UiTestSupport.h"

using namespace engine;
using namespace game;
using uitest::Box;

namespace {

// A screen and a design size with the camera size they should lead to. When the input cannot be
// used, the size stays at 640 and a log entry is expected.
struct AspectCase {
    const char* name;
    ScreenSize screen;
    float width, height;
    float expected;  // orthographic size, from 640
    bool logged;
};
void PrintTo(const AspectCase& c, std::ostream* os) { *os << c.name; }

class CameraAspectFit : public testing::TestWithParam<AspectCase> {};

TEST_P(CameraAspectFit, KeepsTheDesignWidthVisible) {
    const AspectCase& c = GetParam();
    // The screen must have its size before the component is attached, because the fit is worked
    // out from it at that moment.
    uitest::Screen screen(c.screen);
    World world;
    LogCapture log;
    Node* node = Node::Create("Main Camera");
    Camera* camera = node->AddComponent<Camera>();
    // The fit scales the size the camera already has, so 640 has to be in place first.
    camera->SetOrthographicSize(640);
    // Fields are set before the creation step, as a scene file does.
    auto aspect = std::make_unique<CameraAspect>();
    aspect->m_width = c.width;
    aspect->m_height = c.height;
    node->AttachComponent(std::move(aspect));
    // No frame has run: the fit is done by the time AttachComponent returns.
    EXPECT_NEAR(camera->OrthographicSize(), c.expected, 1e-3f);
    EXPECT_EQ(log.Contains("CameraAspect"), c.logged);
}

// The size is multiplied by the design ratio over the screen ratio. On 720 x 1560 that is 640 *
// 1560 / 1280 = 780, so more height is shown; on 960 x 1280 it is 640 * 0.5625 / 0.75 = 480. A
// zero height, a NaN or a screen of 0 x 0 gives no usable ratio, so the camera is left alone.
INSTANTIATE_TEST_SUITE_P(
    Screens, CameraAspectFit,
    testing::Values(AspectCase{"DesignRatio", {720, 1280}, 720, 1280, 640, false},
                    AspectCase{"DesignRatioLarger", {1080, 1920}, 720, 1280, 640, false},
                    AspectCase{"Narrower", {720, 1560}, 720, 1280, 780, false},
                    AspectCase{"Wider", {960, 1280}, 720, 1280, 480, false},
                    AspectCase{"ZeroHeight", {720, 1280}, 720, 0, 640, true},
                    AspectCase{"NotANumber", {720, 1280}, std::numeric_limits<float>::quiet_NaN(), 1280, 640, true},
                    AspectCase{"NoScreen", {0, 0}, 720, 1280, 640, true}),
    [](const testing::TestParamInfo<AspectCase>& caseInfo) { return std::string(caseInfo.param.name); });

// A viewport 300 high over ten entries of 100 with spacing 10 and margins 5 and 15:
// content 5 + 1000 + 90 + 15 = 1110, scrollable 810.
struct ScrollFixture : testing::Test {
    // These initializers run in the order of declaration, so the bench must come first and each
    // parent before its child.
    uitest::Bench bench;
    Node* canvas = uitest::Bench::MakeCanvas("Canvas");
    Node* viewport = uitest::Bench::MakeImage(canvas, "Viewport", Box{.size = {400, 300}});
    Node* content = uitest::Bench::MakeRect(viewport, "Content", Box{{0, 1}, {1, 1}, {0.5f, 1}, {0, 1110}, {}});
    ScrollController* controller = nullptr;
    ScrollView* view = nullptr;

    void SetUp() override {
        auto* layout = content->AddComponent<VerticalLayoutGroup>();
        layout->m_spacing = 10;
        layout->m_paddingTop = 5;
        layout->m_paddingBottom = 15;
        for (int i = 0; i < 10; ++i)
            uitest::Bench::MakeImage(content, "Entry" + std::to_string(i), Box{.size = {400, 100}});
        view = viewport->AddComponent<ScrollView>();
        view->m_content = content->GetComponent<RectTransform>();
        controller = viewport->AddComponent<ScrollController>();
        controller->m_scrollRect = view;
        controller->m_viewportRect = viewport->GetComponent<RectTransform>();
        controller->m_contentTransform = content;
        controller->m_verticalLayoutGroup = layout;
        // The layout gets one frame before a test asks for a scroll position.
        bench.Frame();
    }
};

// m_moveTargetPos runs from 0 at the top to 1 at the bottom, while the view's own position runs
// the other way, hence the 1 minus. Index 25 would lie at 2500 + 240 = 2740 of 810 and is cut to
// 1.
TEST_F(ScrollFixture, IndexZeroIsTheTopAndAnIndexPastTheEndAtMostTheBottom) {
    controller->setScrollPosFromIndex(3, false);
    EXPECT_NEAR(controller->m_moveTargetPos, 320.0f / 810, 1e-5f);  // 3 entries, the 2 spacings between them
    EXPECT_NEAR(view->VerticalNormalizedPosition(), 1 - 320.0f / 810, 1e-4f);
    controller->setScrollPosFromIndex(0, false);
    EXPECT_EQ(controller->m_moveTargetPos, 0);
    EXPECT_NEAR(view->VerticalNormalizedPosition(), 1, 1e-5f);
    controller->setScrollPosFromIndex(25, false);
    EXPECT_EQ(controller->m_moveTargetPos, 1);
    EXPECT_NEAR(view->VerticalNormalizedPosition(), 0, 1e-5f);
}

TEST_F(ScrollFixture, AnAnimatedScrollMovesFiveUnitsAFrameAndLandsOnTheTarget) {
    controller->setScrollPosFromIndex(1, true);  // 100 of 810
    EXPECT_TRUE(controller->m_moveFlg);
    // The speed is kept as a share of the scrollable height, so 5 units become 5 / 810 and the
    // pace on screen does not depend on the length of the list.
    EXPECT_NEAR(controller->m_moveSpeed, 5.0f / 810, 1e-7f);
    int frames = 0;
    while (controller->m_moveFlg && frames < 100) bench.Frame(), ++frames;
    EXPECT_GE(frames, 20);  // 100 / 5, give or take the rounding of the steps
    EXPECT_LE(frames, 21);
    // Whatever the rounding of the steps, the last one has to land on the target and not stop
    // short of it or beyond.
    EXPECT_NEAR(view->VerticalNormalizedPosition(), 1 - 100.0f / 810, 1e-4f);
}

// Here 1 means the top, on the view's scale, which is where the list already stands. The move flag
// is still set by the call and needs one frame to clear.
TEST_F(ScrollFixture, AScrollToWhereItIsEndsInTheNextFrameWithoutMoving) {
    controller->setScrollPos(1, true);
    EXPECT_TRUE(controller->m_moveFlg);
    bench.Frame();
    EXPECT_FALSE(controller->m_moveFlg);
    EXPECT_NEAR(view->VerticalNormalizedPosition(), 1, 1e-6f);
}

TEST_F(ScrollFixture, AListThatDoesNotScrollStaysWhereItIs) {
    // Going from the last entry down keeps the remaining indexes valid. One entry is left, so the
    // content is 5 + 100 + 15 = 120 high in a viewport of 300 and nothing can scroll.
    for (int i = 9; i >= 1; --i) Destroy(content->GetChild(i));
    bench.Frame();
    controller->setScrollPosFromIndex(0, true);
    // Although an animated scroll was asked for, no move may start: with no scrollable height
    // there is nothing to divide the distance or the speed by.
    EXPECT_FALSE(controller->m_moveFlg);
    EXPECT_NEAR(view->VerticalNormalizedPosition(), 1, 1e-6f);
}

}  // namespace
