// Text: line breaking (explicit, wrapped at spaces or between Japanese characters,
// broken UTF-8) and where each line is drawn.
#include <gtest/gtest.h>

#include "engine/platform/FontMetrics.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextLayout.h"
#include "tests/engine/ui/UiTestSupport.h"

using namespace engine;
using uitest::Box;

namespace {

struct BreakCase {
    const char* name;
    std::string text;
    float maxWidth;  // pixels at size 10: ASCII 5 wide, Japanese 10
    std::vector<std::string> lines;
};
void PrintTo(const BreakCase& c, std::ostream* os) { *os << c.name; }

class LineBreaks : public testing::TestWithParam<BreakCase> {};

TEST_P(LineBreaks, BreaksAsExpected) {
    FixedWidthFontMetrics fonts;
    // The list starts with a stale line, so the comparison fails if BreakLines adds to its output
    // instead of replacing it.
    std::vector<std::string_view> lines{"left over from the last text"};
    TextLayout::BreakLines(GetParam().text, GetParam().maxWidth, 10, fonts, lines);
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.end()), GetParam().lines);
}

// Text that exactly fills the width still fits: "abcd" is 4 x 5 = 20 pixels in a width of 20.
// "hello big" takes 45 of 50 and the "w" after the space would reach 55, so the break goes back to
// that space, which neither line keeps. A line takes at least one character even at width 1, so
// breaking always moves forward. The bytes E3 81, the start of a three-byte sequence, count as one
// character each.
INSTANTIATE_TEST_SUITE_P(
    Cases, LineBreaks,
    testing::Values(
        BreakCase{"ExplicitBreakInJapanese", "サウンド\nON", -1, {"サウンド", "ON"}},
        BreakCase{"ExplicitBreaksKeepEmptyLinesAndDropCarriageReturns", "a\r\n\nb\n", -1, {"a", "", "b", ""}},
        BreakCase{"JapaneseWrapsBetweenCharacters", "もういちど撮影する", 35, {"もうい", "ちど撮", "影する"}},
        BreakCase{"WordsWrapAtTheLastSpace", "hello big world", 50, {"hello big", "world"}},
        BreakCase{"ASpaceThatDoesNotFitEndsTheLine", "abcd efgh", 20, {"abcd", "efgh"}},
        BreakCase{"AWordLongerThanTheLineIsCut", "abcdefgh ij", 20, {"abcd", "efgh", "ij"}},
        BreakCase{"ABoxNarrowerThanACharacterStillShowsEachOne", "AB", 1, {"A", "B"}},
        BreakCase{"NoWrappingWithoutAWidth", "hello big world", -1, {"hello big world"}},
        BreakCase{"BrokenUtf8IsKeptByteByByte", "a\xE3\x81", 5, {"a", "\xE3", "\x81"}},
        BreakCase{"EmptyText", "", 50, {""}}),
    [](const testing::TestParamInfo<BreakCase>& c) { return std::string(c.param.name); });

// A 200 x 100 text box at (260, 590)-(460, 690): pixels from the top left (260, 590).
struct TextFixture : testing::Test {
    uitest::Bench bench;
    Node* canvas = uitest::Bench::MakeCanvas("Canvas");
    Text* text = uitest::Bench::MakeRect(canvas, "Label", Box{.size = {200, 100}})->AddComponent<Text>();
    void SetUp() override {
        text->m_fontSize = 20;  // ASCII 10 pixels wide, lines 24 apart
        text->m_color = {0, 1, 0, 1};
    }
    // Runs one frame before it reads the draw commands, so a change to the text shows at the next
    // call. Each drawn line is one command.
    std::vector<DrawCommand> Lines() {
        bench.Frame();
        return bench.CommandsOf("ui:Label");
    }
};

struct AlignCase {
    Text::Alignment alignment;
    Vec2 firstLine;  // top-left of the line "AB" in pixels
};
std::string CaseName(const AlignCase& c) {
    switch (c.alignment) {
        case Text::Alignment::UpperLeft: return "UpperLeft";
        case Text::Alignment::MiddleCenter: return "MiddleCenter";
        case Text::Alignment::LowerRight: return "LowerRight";
        // gtest wants unique parameter names, so an alignment not named above gets its number
        // instead of a shared word.
        default: return "Alignment" + std::to_string(static_cast<int>(c.alignment));
    }
}
void PrintTo(const AlignCase& c, std::ostream* os) { *os << CaseName(c); }

class TextAlignment : public TextFixture, public testing::WithParamInterface<AlignCase> {};

TEST_P(TextAlignment, PlacesEachLineInTheBox) {
    text->m_text = "AB\nABCD";
    text->m_alignment = GetParam().alignment;
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].kind, DrawCommand::Kind::Text);
    EXPECT_EQ(lines[0].text, "AB");
    EXPECT_EQ(lines[1].text, "ABCD");
    EXPECT_FLOAT_EQ(lines[0].fontSize, 20);
    EXPECT_EQ(lines[0].color, (Color{0, 1, 0, 1}));
    EXPECT_NEAR(lines[0].position.x, GetParam().firstLine.x, 1e-3f);
    EXPECT_NEAR(lines[0].position.y, GetParam().firstLine.y, 1e-3f);
    EXPECT_NEAR(lines[1].position.y - lines[0].position.y, 24, 1e-3f);
}

// Two lines of 24 make a block 48 high, and "AB" is 20 wide. In the middle that gives x = 260 +
// (200 - 20) / 2 = 350 and y = 590 + (100 - 48) / 2 = 616; at the lower right x = 460 - 20 = 440
// and y = 690 - 48 = 642.
INSTANTIATE_TEST_SUITE_P(Alignments, TextAlignment,
                         testing::Values(AlignCase{Text::Alignment::UpperLeft, {260, 590}},
                                         AlignCase{Text::Alignment::MiddleCenter, {350, 616}},
                                         AlignCase{Text::Alignment::LowerRight, {440, 642}}),
                         [](const testing::TestParamInfo<AlignCase>& c) { return CaseName(c.param); });

TEST_F(TextFixture, WrapsAtTheBoxWidthAndScalesWithTheCanvas) {
    text->m_text = "とても長いタイトルの文字列です";  // 15 characters of 20 pixels in a 200 box
    auto lines = Lines();
    // Ten characters of 20 pixels fill the 200 exactly, which leaves five for the second line.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, "とても長いタイトルの");
    text->m_wrap = false;
    EXPECT_EQ(Lines().size(), 1u);

    bench.screen.Resize({1080, 1920});  // a canvas scale of 1.5
    text->m_text = "AB";
    lines = Lines();
    ASSERT_EQ(lines.size(), 1u);
    // The canvas scale applies to the font, 20 x 1.5, and to the box, which becomes 200 x 1.5 =
    // 300 wide.
    EXPECT_FLOAT_EQ(lines[0].fontSize, 30);
    EXPECT_NEAR(lines[0].position.x, 390, 1e-3f);  // (1080 - 300) / 2
}

TEST_F(TextFixture, NothingIsDrawnForEmptyTextOrANonPositiveSize) {
    // The label's text has not been set yet, so this covers the empty default; the later calls
    // have text and draw nothing because of the size alone.
    EXPECT_TRUE(Lines().empty());
    text->m_text = "x";
    text->m_fontSize = 0;
    EXPECT_TRUE(Lines().empty());
    text->m_fontSize = -3;
    EXPECT_TRUE(Lines().empty());
}

}  // namespace
