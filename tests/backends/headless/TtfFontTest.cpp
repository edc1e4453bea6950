// The shared font: decoding UTF-8 without reading past the text, measuring what is
// drawn, full-width Japanese, and the fixed-width stand-in while no font is open.
#include <gtest/gtest.h>

#include "backends/text/TtfFont.h"
#include "support/CaseNames.h"

using backends::TtfFont;

namespace {

// The input bytes and the code points expected from them, with U+FFFD in place of what cannot be
// decoded.
struct Utf8Case {
    std::string bytes;
    std::vector<char32_t> codepoints;
};
// Printed as hex, since several inputs are not valid UTF-8 and would garble the output.
void PrintTo(const Utf8Case& c, std::ostream* os) { *os << testsupport::HexName(c.bytes); }

class DecodeUtf8 : public testing::TestWithParam<Utf8Case> {};

TEST_P(DecodeUtf8, ReadsCodePointsAndReplacesBadBytes) {
    const std::string& text = GetParam().bytes;
    std::vector<char32_t> out;
    // The loop has no step of its own: DecodeUtf8 moves i past what it used.
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t before = i;
        out.push_back(TtfFont::DecodeUtf8(text, i));
        // These two must stop the test: a call that does not advance would loop for ever, and one
        // that passes the end has read too far.
        ASSERT_GT(i, before);
        ASSERT_LE(i, text.size());
    }
    EXPECT_EQ(out, GetParam().codepoints);
}

// E6 announces three bytes. If fewer are left, the rest becomes one U+FFFD; if they are there but
// do not continue it, only the lead is replaced and A and B are read normally. F4 90 80 80 would
// be 0x110000, one past the limit. The literal "\xE6" "a" is split because a hex escape would take
// the a as another digit.
INSTANTIATE_TEST_SUITE_P(
    Texts, DecodeUtf8,
    testing::Values(Utf8Case{"aZ", {U'a', U'Z'}}, Utf8Case{"日本", {U'日', U'本'}}, Utf8Case{"\xF0\x9F\x98\x80", {0x1F600}},
                    Utf8Case{"\xE6\x97", {0xFFFD}},              // cut short at the end
                    Utf8Case{"\xE6" "a", {0xFFFD}},              // cut short: the lead eats the rest
                    Utf8Case{"\xFF" "a", {0xFFFD, U'a'}},        // never a lead byte
                    Utf8Case{"\xE6\x41\x42", {0xFFFD, U'A', U'B'}},  // a continuation that is not one
                    Utf8Case{"\xF4\x90\x80\x80", {0xFFFD}}),     // beyond U+10FFFF
    [](const testing::TestParamInfo<Utf8Case>& c) { return testsupport::HexName(c.param.bytes); });

TEST(TtfFont, MeasuresLikeTheStandInUntilOpened) {
    TtfFont font;
    engine::FixedWidthFontMetrics fixed;
    EXPECT_FLOAT_EQ(font.MeasureWidth("ab日", 20), fixed.MeasureWidth("ab日", 20));
    EXPECT_EQ(font.GetGlyph(U'a', 20), nullptr);
    std::string error;
    EXPECT_FALSE(font.Open({"/no/such/font.ttf", 0}, error));
    EXPECT_NE(error.find("/no/such/font.ttf"), std::string::npos);
    // A failed Open leaves the font closed.
    EXPECT_FALSE(font.IsOpen());
}

TEST(TtfFont, JapaneseIsFullWidthAndMeasuresWhatIsDrawn) {
    const auto face = TtfFont::FindJapaneseFace();
    TtfFont font;
    std::string error;
    if (!face || !font.Open(*face, error)) GTEST_SKIP() << "no Japanese font installed";
    EXPECT_NEAR(font.MeasureWidth("日", 40), 40, 1) << "ideographs are one em wide";
    EXPECT_LT(font.MeasureWidth("i", 40), 20);
    EXPECT_FLOAT_EQ(font.MeasureWidth("日本\n", 40), font.MeasureWidth("日本", 40)) << "line breaks take no room";

    float advances = 0;
    int inked = 0;
    font.ForEachGlyph("顔A あ", 30, [&](const backends::Glyph& glyph, int pen) {
        // The pen is the sum of the advances before it, so drawing starts at 0 and adds nothing
        // between glyphs.
        EXPECT_EQ(static_cast<float>(pen), advances);
        advances += static_cast<float>(glyph.advance);
        inked += glyph.coverage.empty() ? 0 : 1;
        EXPECT_GE(glyph.top, -6) << "ink starts near the line's top";
        EXPECT_LE(glyph.top + glyph.height, 36) << "and ends near its bottom";
    });
    // The width used for layout has to equal the sum of the drawn advances, or text would not fit
    // the room measured for it.
    EXPECT_FLOAT_EQ(font.MeasureWidth("顔A あ", 30), advances);
    EXPECT_EQ(inked, 3) << "the space has no ink";
    // Compares pointers, not contents: the second call must return the same glyph object.
    EXPECT_EQ(font.GetGlyph(U'顔', 30), font.GetGlyph(U'顔', 30)) << "glyphs are cached";
    EXPECT_NE(font.GetGlyph(U'顔', 10000), nullptr) << "sizes are clamped, not refused";
}

}  // namespace
