// Rectangles through anchors, pivots, sizes, positions and scales; canvas scaling to a
// reference resolution; the vertical layout group and the scroll view over it.
#include <gtest/gtest.h>

#include <functional>

#include "engine/ui/ScrollView.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "tests/engine/ui/UiTestSupport.h"
#include "support/CaseNames.h"

using namespace engine;
using uitest::Box;

namespace {

// The tolerance leaves room for float rounding at coordinates of up to about a thousand units.
void ExpectRect(Rect actual, Rect expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
    EXPECT_NEAR(actual.width, expected.width, 1e-3f);
    EXPECT_NEAR(actual.height, expected.height, 1e-3f);
}

// The tree is built by a function because the cases are created when tests are registered, before
// the fixture's bench exists. The test calls it once the canvas is there.
struct LayoutCase {
    const char* name;
    // Builds under the canvas and returns the element to measure.
    std::function<Node*(Node* canvas)> build;
    Rect expected;  // canvas units, from the bottom left
};
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

class UiLayoutTest : public testing::TestWithParam<LayoutCase> {
protected:
    uitest::Bench bench;
};

TEST_P(UiLayoutTest, PlacesTheRectangle) {
    Node* canvas = uitest::Bench::MakeCanvas("Canvas");
    // The element's rectangle is read straight after building, with no frame run, so it has to be
    // worked out from the nodes on request.
    Node* element = GetParam().build(canvas);
    ExpectRect(element->GetComponent<RectTransform>()->CanvasRect(), GetParam().expected);
}

// The canvas is 720 x 1280 at scale 1. A centred 100 x 50 box starts at 360 - 50 = 310 and 640 -
// 25 = 615. A negative width is treated as 0 before the pivot is applied, so that box sits at x =
// 360 exactly.
INSTANTIATE_TEST_SUITE_P(
    Cases, UiLayoutTest,
    testing::Values(
        LayoutCase{"CentredByDefault",
                   [](Node* c) { return uitest::Bench::MakeRect(c, "A", Box{.size = {100, 50}}); },
                   {310, 615, 100, 50}},
        LayoutCase{"TopLeftCornerWithOffset",
                   [](Node* c) {
                       // Anchor and pivot are both the top left corner, so the offset puts the top
                       // edge at 1280 - 20 = 1260 and the bottom at 1260 - 50 = 1210.
                       return uitest::Bench::MakeRect(
                           c, "A", Box{{0, 1}, {0, 1}, {0, 1}, {200, 50}, {10, -20}});
                   },
                   {10, 1210, 200, 50}},
        LayoutCase{"StretchedWithMargins",
                   [](Node* c) {
                       // When the anchors are apart, the size is added to the span between them:
                       // 720 - 40 = 680 wide, which leaves 20 on each side around the centred
                       // pivot.
                       return uitest::Bench::MakeRect(c, "A", Box{{0, 0}, {1, 1}, {0.5f, 0.5f}, {-40, -40}, {}});
                   },
                   {20, 20, 680, 1240}},
        LayoutCase{"ScaledAboutItsPivot",
                   [](Node* c) {
                       Node* n = uitest::Bench::MakeRect(c, "A", Box{.size = {100, 50}});
                       // The scale works outwards from the pivot at (360, 640), so the width of
                       // 100 becomes 200 and the left edge moves from 310 to 260.
                       n->SetLocalScale({2, 2, 1});
                       return n;
                   },
                   {260, 590, 200, 100}},
        LayoutCase{"ChildOfAScaledParentAtItsTopRight",
                   [](Node* c) {
                       Node* parent = uitest::Bench::MakeRect(c, "P", Box{.size = {100, 100}, .position = {0, 0}});
                       parent->SetLocalScale({2, 2, 1});
                       // The child's top right corner is at the parent's, (460, 740), less 5 * 2 =
                       // 10 in x, so its right edge is at 450. Its size of 10 doubles to 20,
                       // giving a left edge of 430 and a bottom of 720.
                       return uitest::Bench::MakeRect(parent, "A", Box{{1, 1}, {1, 1}, {1, 1}, {10, 10}, {-5, 0}});
                   },
                   // parent (260, 540)-(460, 740); the offset of -5 is in the parent's units
                   {430, 720, 20, 20}},
        LayoutCase{"UnderANodeWithoutRectangleWhichFillsItsParent",
                   [](Node* c) {
                       // The group has no RectTransform. The child's anchors then refer to the
                       // whole canvas, and its bottom right corner lands at (720, 0).
                       Node* group = Node::Create("Group", c);
                       return uitest::Bench::MakeRect(group, "A", Box{{1, 0}, {1, 0}, {1, 0}, {50, 50}, {}});
                   },
                   {670, 0, 50, 50}},
        LayoutCase{"NegativeSizeCollapsesToNothing",
                   [](Node* c) { return uitest::Bench::MakeRect(c, "A", Box{.size = {-30, 20}}); },
                   {360, 630, 0, 20}}),
    [](const testing::TestParamInfo<LayoutCase>& c) { return std::string(c.param.name); });

// A match of 0 follows the screen's width, 1 follows its height, and values between blend the two.
struct ScaleCase {
    ScreenSize screen;
    float match;
    float expected;
};
std::string CaseName(const ScaleCase& c) {
    return "Screen" + std::to_string(c.screen.width) + "x" + std::to_string(c.screen.height) + "Match" +
           testsupport::CaseName(c.match);
}
void PrintTo(const ScaleCase& c, std::ostream* os) { *os << CaseName(c); }

class CanvasScaleTest : public testing::TestWithParam<ScaleCase> {};

TEST_P(CanvasScaleTest, ScalesToTheReferenceResolution) {
    uitest::Bench bench;
    // The screen gets its size before the canvas is made, so the canvas is measured against the
    // new size from the start.
    bench.screen.Resize(GetParam().screen);
    Node* canvasNode = uitest::Bench::MakeCanvas("Canvas");
    auto* canvas = canvasNode->GetComponent<Canvas>();
    canvas->m_matchWidthOrHeight = GetParam().match;
    EXPECT_NEAR(canvas->ScaleFactor(), GetParam().expected, 1e-4f);
    // An element of the reference size shows at that scale on screen.
    Node* element = uitest::Bench::MakeRect(canvasNode, "A", Box{.size = {100, 100}});
    EXPECT_NEAR(element->GetComponent<RectTransform>()->ScreenRect().width, 100 * GetParam().expected, 1e-3f);
}

// The reference is 720 x 1280, so 1080 / 720 = 1.5 by width and 1600 / 1280 = 1.25 by height. For
// 1440 x 1280 the ratios are 2 and 1, and the blend is 2^0.5 * 1^0.5 = 1.414, not the plain
// average of 1.5. An empty screen gives 1, not 0.
INSTANTIATE_TEST_SUITE_P(Screens, CanvasScaleTest,
                         testing::Values(ScaleCase{{720, 1280}, 0, 1}, ScaleCase{{1080, 1920}, 0, 1.5f},
                                         ScaleCase{{720, 1600}, 0, 1},  // a tall screen, width matched
                                         ScaleCase{{720, 1600}, 1, 1.25f},
                                         ScaleCase{{1440, 1280}, 0.5f, 1.41421356f},  // halfway in log space
                                         ScaleCase{{0, 0}, 0, 1}),
                         [](const testing::TestParamInfo<ScaleCase>& c) { return CaseName(c.param); });

TEST(CanvasScale, ConstantPixelSizeAndBadReferenceFallBackSafely) {
    uitest::Bench bench;
    auto* canvas = uitest::Bench::MakeCanvas("Canvas")->GetComponent<Canvas>();
    canvas->m_scaleMode = Canvas::ScaleMode::ConstantPixelSize;
    canvas->m_scaleFactor = 2;
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 2);
    // A factor of zero would shrink the canvas to nothing, so 1 is used instead.
    canvas->m_scaleFactor = 0;
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 1);
    canvas->m_scaleMode = Canvas::ScaleMode::ScaleWithScreenSize;
    // A zero reference width would be a division by zero, and again the result is 1.
    canvas->m_referenceResolution = {0, 1280};
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 1);
}

// A 300 x 200 scroll view whose content is a layout group of three entries.
struct ScrollFixture : testing::Test {
    // The bench and then each parent must be declared before what is built under it, as the
    // initialisers below use the earlier members.
    uitest::Bench bench;
    Node* canvas = uitest::Bench::MakeCanvas("Canvas");
    Node* view = uitest::Bench::MakeImage(canvas, "Scroll", Box{.size = {300, 200}});
    // With no rectangle of its own, the viewport takes the view's area, (210, 540)-(510, 740).
    Node* viewport = Node::Create("Viewport", view);
    // The content spans the viewport's width and hangs from its top edge by a pivot at the top.
    // Its height starts at 0 and is supplied by the layout group.
    Node* content = uitest::Bench::MakeRect(viewport, "Content", Box{{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {}});
    VerticalLayoutGroup* group = content->AddComponent<VerticalLayoutGroup>();
    ScrollView* scroll = view->AddComponent<ScrollView>();
    std::vector<Node*> entries;

    void SetUp() override {
        group->m_paddingTop = 10;
        group->m_paddingBottom = 20;
        group->m_spacing = 5;
        // The group overrides the entries' positions, so 999 must not show up in any result. Their
        // heights are kept.
        for (float h : {100.0f, 50.0f, 100.0f})
            entries.push_back(uitest::Bench::MakeImage(content, "Entry", Box{.size = {80, h}, .position = {999, 999}}));
        scroll->m_content = content->GetComponent<RectTransform>();
    }
    // Rectangles are in canvas units from the bottom left, so a higher y is further up the screen.
    Rect RectOf(Node* n) { return n->GetComponent<RectTransform>()->CanvasRect(); }
};

TEST_F(ScrollFixture, LayoutGroupStacksEntriesTopDownAndFitsItsHeight) {
    // View (210, 540)-(510, 740); content height 10 + 100 + 5 + 50 + 5 + 100 + 20.
    EXPECT_FLOAT_EQ(group->ContentHeight(), 290);
    // The content's top is at 740, so its bottom is 740 - 290 = 450, below the viewport. The first
    // entry starts under the padding at 730 and ends at 630, and the next starts 5 lower at 625.
    ExpectRect(RectOf(content), {210, 450, 300, 290});
    ExpectRect(RectOf(entries[0]), {210, 630, 300, 100});
    ExpectRect(RectOf(entries[1]), {210, 575, 300, 50});
    ExpectRect(RectOf(entries[2]), {210, 470, 300, 100});

    // Without the forced width an entry keeps its own 80 and starts after the left padding, at 210
    // + 7 = 217.
    group->m_childForceExpandWidth = false;
    entries[1]->SetActive(false);  // inactive entries take no room
    group->m_paddingLeft = 7;
    // The hidden entry takes its spacing with it: 10 + 100 + 5 + 100 + 20 = 235. The third entry
    // now spans 625 down to 525.
    EXPECT_FLOAT_EQ(group->ContentHeight(), 235);
    ExpectRect(RectOf(entries[2]), {217, 525, 80, 100});
}

TEST_F(ScrollFixture, AGroupInsideTheGroupTakesTheHeightOfItsOwnContent) {
    // The height of 999 is ignored because the section's own group supplies one: 30 + 4 + 30 = 64.
    Node* section = uitest::Bench::MakeRect(content, "Section", Box{.size = {0, 999}});
    section->AddComponent<VerticalLayoutGroup>()->m_spacing = 4;
    Node* row = uitest::Bench::MakeImage(section, "Row", Box{.size = {0, 30}});
    uitest::Bench::MakeImage(section, "Row2", Box{.size = {0, 30}});
    EXPECT_FLOAT_EQ(group->ContentHeight(), 290 + 5 + 64);
    // Below the third entry (bottom 470) and the spacing of 5.
    ExpectRect(RectOf(section), {210, 401, 300, 64});
    // The row starts at the section's top, 401 + 64 = 465, and is 30 high. Its width of 0 is
    // stretched to the section's 300.
    ExpectRect(RectOf(row), {210, 435, 300, 30});
}

TEST_F(ScrollFixture, NormalisedPositionRunsFromTopToBottomAndIsClamped) {
    EXPECT_FLOAT_EQ(scroll->VerticalNormalizedPosition(), 1);
    // The content can travel 290 - 200 = 90 units. Position 1 is the top, with the content's
    // bottom at 450, and 0 lifts it by the full 90 to 540. Halfway is 450 + 45 = 495.
    scroll->SetVerticalNormalizedPosition(0);
    ExpectRect(RectOf(content), {210, 540, 300, 290});  // bottom edges meet
    EXPECT_FLOAT_EQ(scroll->VerticalNormalizedPosition(), 0);
    scroll->SetVerticalNormalizedPosition(0.5f);
    EXPECT_NEAR(RectOf(content).y, 495, 1e-3f);
    scroll->SetVerticalNormalizedPosition(7);
    EXPECT_FLOAT_EQ(scroll->VerticalNormalizedPosition(), 1);
    // A positive amount moves towards the end of the content and stops there. Going back 30 of the
    // 90 units then gives a position of 30 / 90.
    scroll->ScrollBy(1000);
    EXPECT_FLOAT_EQ(scroll->VerticalNormalizedPosition(), 0);
    scroll->ScrollBy(-30);
    EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 30.0f / 90.0f, 1e-4f);
    // NaN leaves the position as it was; clamping alone would not dependably catch it.
    scroll->SetVerticalNormalizedPosition(std::nanf(""));
    EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 30.0f / 90.0f, 1e-4f);
}

TEST_F(ScrollFixture, ContentShorterThanTheViewportDoesNotMove) {
    // Only the middle entry is left, so the content is 10 + 50 + 20 = 80 high in a viewport of
    // 200. There is no distance to scroll, and the position reads 1 with no division by a zero or
    // negative range.
    entries[0]->SetActive(false);
    entries[2]->SetActive(false);
    const Rect before = RectOf(content);
    scroll->ScrollBy(50);
    scroll->SetVerticalNormalizedPosition(0);
    ExpectRect(RectOf(content), before);
    EXPECT_FLOAT_EQ(scroll->VerticalNormalizedPosition(), 1);
    scroll->m_content = nullptr;
    scroll->ScrollBy(50);  // nothing to move, nothing breaks
}

}  // namespace
