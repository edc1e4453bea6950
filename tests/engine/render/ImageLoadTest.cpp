/*
 * Checks how PNG and SVG bytes become textures and sprites, and what happens when they cannot.
 * Tests go in by one of two doors: ImageLoader::Decode takes raw bytes and returns nothing usable
 * on bad input, while Resources::Load takes an asset path and returns a magenta placeholder
 * instead. The fixture points the asset folder at the render fixtures, so the short paths resolve.
 * Where log lines matter, a LogCapture is made before the load it watches.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "engine/platform/LogCapture.h"
#include "engine/render/ImageLoader.h"
#include "engine/render/Sprite.h"
#include "AssetFixture.h"

using namespace engine;

namespace {

using ImageLoad = rendertest::AssetFixture;

constexpr Color32 RED{255, 0, 0, 255}, GREEN{0, 255, 0, 255}, BLUE{0, 0, 255, 255}, WHITE{255, 255, 255, 255};
constexpr Color32 MAGENTA{255, 0, 255, 255};

// Reads in binary mode so that no byte is translated on the way. A file that cannot be opened
// gives an empty vector, not an error.
std::vector<std::uint8_t> ReadFixture(const std::string& name) {
    std::ifstream in(std::string(MUGSHOT_FIXTURE_DIR) + "/render/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every pixel must be magenta. The width check keeps an empty texture, whose loop finds nothing
// wrong, from passing.
bool IsPlaceholder(const Texture& texture) {
    for (const Color32& p : texture.Pixels())
        if (!(p == MAGENTA)) return false;
    return texture.Width() > 0;
}

}  // namespace

// quad.png is 3 x 2, drawn top row red, green, blue; bottom row white, half-clear
// black, clear. Row 0 of a texture is the picture's bottom row.
TEST_F(ImageLoad, PngPixelsArriveWithRowZeroAtTheBottom) {
    auto texture = Resources::Load<Texture>("Sprites/quad");
    ASSERT_TRUE(texture);
    ASSERT_EQ(texture->Width(), 3);
    ASSERT_EQ(texture->Height(), 2);
    EXPECT_EQ(texture->Format(), TextureFormat::RGBA32);
    EXPECT_EQ(texture->GetPixel(0, 0), WHITE);
    EXPECT_EQ(texture->GetPixel(1, 0), (Color32{0, 0, 0, 128}));
    EXPECT_EQ(texture->GetPixel(2, 0), (Color32{0, 0, 0, 0}));
    EXPECT_EQ(texture->GetPixel(0, 1), RED);
    EXPECT_EQ(texture->GetPixel(1, 1), GREEN);
    EXPECT_EQ(texture->GetPixel(2, 1), BLUE);
    // The same order through the pixel array and back.
    EXPECT_EQ(texture->Pixels()[3], RED);
    // Index 3 above is column 0 of row 1 in a picture 3 wide (1 * 3 + 0), so the array runs row by
    // row from the bottom. SetPixels has to take that same layout for the copy to match.
    Texture copy(3, 2);
    ASSERT_TRUE(copy.SetPixels(texture->Pixels()));
    EXPECT_EQ(copy.Pixels(), texture->Pixels());
}

TEST_F(ImageLoad, OpaquePngIsRgb24) {
    auto texture = Resources::Load<Texture>("Sprites/opaque");
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->Format(), TextureFormat::RGB24);
    // Magenta is this picture's own colour here; the differing pixel at (1, 1) shows that the
    // placeholder was not loaded.
    EXPECT_EQ(texture->GetPixel(0, 0), MAGENTA);  // bottom left of the picture
    EXPECT_EQ(texture->GetPixel(1, 1), (Color32{0, 255, 255, 255}));
}

// One-row pictures of every colour type that can carry transparency, read left to
// right; a tRNS colour key becomes alpha whatever the depth.
struct PngCase {
    const char* name;
    const char* file;
    TextureFormat format;
    // Expected pixels from left to right; the length is also the expected width.
    std::vector<Color32> row;
};
void PrintTo(const PngCase& c, std::ostream* os) { *os << c.name; }

// Takes the parameter through WithParamInterface because AssetFixture already derives from
// testing::Test, and TestWithParam would bring in a second copy of that base.
class PngColours : public rendertest::AssetFixture, public testing::WithParamInterface<PngCase> {};

TEST_P(PngColours, DecodeToTheirColoursAndAlpha) {
    LogCapture log;
    const auto texture = ImageLoader::Decode(ReadFixture(std::string("png/") + GetParam().file), GetParam().file);
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->Format(), GetParam().format);
    ASSERT_EQ(texture->Width(), static_cast<int>(GetParam().row.size()));
    ASSERT_EQ(texture->Height(), 1);
    for (int x = 0; x < texture->Width(); ++x)
        EXPECT_EQ(texture->GetPixel(x, 0), GetParam().row[static_cast<std::size_t>(x)]) << "pixel " << x;
    // A good picture must decode without a word in the log, so a needless warning fails the test
    // too.
    EXPECT_EQ(log.Lines().size(), 0u);
}

// A pixel that matches the key keeps its colour and only loses its alpha, as in {255, 255, 255,
// 0}. Four-bit grey widens to eight bits by a factor of 17, so 15 becomes 255 and 7 becomes 119.
// Plain grey has no transparency and is therefore expected as RGB24.
INSTANTIATE_TEST_SUITE_P(
    Kinds, PngColours,
    testing::Values(
        PngCase{"GreyWithKey", "grey_key.png", TextureFormat::RGBA32,
                {{119, 119, 119, 255}, {255, 255, 255, 0}, {0, 0, 0, 255}}},
        PngCase{"FourBitGreyWithKey", "grey4_key.png", TextureFormat::RGBA32, {{119, 119, 119, 255}, {255, 255, 255, 0}}},
        PngCase{"SixteenBitGreyWithKey", "grey16_key.png", TextureFormat::RGBA32,
                {{119, 119, 119, 255}, {255, 255, 255, 0}}},
        PngCase{"RgbWithKey", "rgb_key.png", TextureFormat::RGBA32, {{10, 20, 30, 255}, {1, 2, 3, 0}}},
        PngCase{"PaletteWithAlpha", "palette_alpha.png", TextureFormat::RGBA32,
                {{255, 0, 0, 0}, {0, 255, 0, 128}, {0, 0, 255, 255}}},
        PngCase{"Grey", "grey.png", TextureFormat::RGB24, {{119, 119, 119, 255}, {0, 0, 0, 255}}},
        PngCase{"GreyAndAlpha", "grey_alpha.png", TextureFormat::RGBA32, {{200, 200, 200, 64}}}),
    [](const testing::TestParamInfo<PngCase>& c) { return std::string(c.param.name); });

// Damage anywhere in the file is refused with one line naming it, even where the
// pixels themselves could be read.
TEST_F(ImageLoad, DamagedPngsAreRefusedAndLoggedAsDamaged) {
    for (const char* file : {"truncated.png", "no_end.png", "bad_checksum.png", "past_palette.png"}) {
        SCOPED_TRACE(file);
        LogCapture log;
        EXPECT_FALSE(ImageLoader::Decode(ReadFixture(std::string("png/") + file), file));
        // The two counts together say that the line naming the file is the only one written. The
        // capture is made anew for each file, so earlier files do not add to it.
        EXPECT_EQ(log.Count(std::string(file) + ": damaged PNG image"), 1);
        EXPECT_EQ(log.Lines().size(), 1u);
    }
}

TEST_F(ImageLoad, SvgIsDrawnAtItsDeclaredSize) {
    auto texture = Resources::Load<Texture>("Sprites/vector");
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->Width(), 16);
    EXPECT_EQ(texture->Height(), 8);
    EXPECT_EQ(texture->Format(), TextureFormat::RGBA32);
    // One pixel near each side, so a picture mirrored left to right would fail.
    EXPECT_EQ(texture->GetPixel(2, 4), RED);
    EXPECT_EQ(texture->GetPixel(13, 4), BLUE);
}

TEST_F(ImageLoad, HugeSvgIsDrawnWithinTheLimits) {
    LogCapture log;
    auto texture = ImageLoader::Decode(ReadFixture("Sprites/giant.svg"), "giant.svg");
    ASSERT_TRUE(texture);
    // Multiplied in 64 bits, since the product of two int sides could overflow. The next check
    // wants the 2 to 1 shape kept, with some room for rounding to whole pixels.
    EXPECT_LE(static_cast<std::int64_t>(texture->Width()) * texture->Height(), ImageLoader::MAX_PIXELS);
    EXPECT_NEAR(static_cast<float>(texture->Width()) / static_cast<float>(texture->Height()), 2.0f, 0.01f);
    EXPECT_TRUE(log.Contains("giant.svg"));
}

// Whatever is wrong with the file, the game gets a visible stand-in and the log names it.
TEST_F(ImageLoad, BadImagesBecomeAMagentaPlaceholderAndALogLine) {
    struct Case {
        const char* path;
        // Text the log must contain: the file name where a file exists, the requested path where
        // there is none to name.
        const char* logged;
    };
    for (const Case& c : {Case{"Sprites/broken", "broken.png"}, Case{"Sprites/notanimage", "notanimage.png"},
                          Case{"Sprites/huge", "huge.png"}, Case{"Sprites/nothere", "Sprites/nothere"}}) {
        SCOPED_TRACE(c.path);
        // Empties the cache so that what an earlier load left there does not answer for this path.
        Resources::ClearCache();
        LogCapture log;
        auto texture = Resources::Load<Texture>(c.path);
        ASSERT_TRUE(texture);
        EXPECT_TRUE(IsPlaceholder(*texture));
        EXPECT_TRUE(log.Contains(c.logged));
        // A sprite of the same bad path must also come back usable, wrapping a placeholder texture
        // rather than being null.
        auto sprite = Resources::Load<Sprite>(c.path);
        ASSERT_TRUE(sprite && sprite->GetTexture());
        EXPECT_TRUE(IsPlaceholder(*sprite->GetTexture()));
    }
}

TEST_F(ImageLoad, SvgWithoutAUsableSizeIsRefused) {
    LogCapture log;
    // In turn: no size at all, a percentage, a negative width that the view box does not rescue, a
    // view box of zero width, and a good outer size around a nested <svg> of zero width.
    for (std::string_view svg : {"<svg></svg>", "<svg width=\"50%\" height=\"10\"/>", "<svg width=\"-3\" viewBox=\"0 0 4 4\"/>",
                                 "<svg viewBox=\"0 0 0 4\"><rect width=\"1\" height=\"1\"/></svg>",
                                 "<svg width=\"4\" height=\"4\"><svg width=\"0\"/></svg>"}) {
        SCOPED_TRACE(svg);
        EXPECT_FALSE(ImageLoader::Decode(std::span(reinterpret_cast<const std::uint8_t*>(svg.data()), svg.size()), "odd.svg"));
    }
    EXPECT_EQ(log.Count("odd.svg"), 5);
    // The width attribute wins over the view box, but the missing height is taken from the box as
    // it is: 40 x 10, not scaled up to 40 x 20.
    const std::string_view boxed = "<svg viewBox=\"0 0 20 10\" width=\"40\"><rect width=\"20\" height=\"10\"/></svg>";
    auto texture = ImageLoader::Decode(std::span(reinterpret_cast<const std::uint8_t*>(boxed.data()), boxed.size()), "boxed.svg");
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->Width(), 40);
    EXPECT_EQ(texture->Height(), 10) << "a missing height is the view box's";
}

TEST_F(ImageLoad, OnlyARealSvgRootElementCounts) {
    LogCapture log;
    // The tag sits in a comment, inside another element, in an attribute value and after loose
    // text, so merely searching for "<svg" would accept all four.
    for (std::string_view svg : {"<!-- <svg width=\"4\" height=\"4\"> -->", "<g><svg width=\"4\" height=\"4\"/></g>",
                                 "<desc note='<svg width=\"4\" height=\"4\">'/>", "text <svg width=\"4\" height=\"4\"/>"}) {
        SCOPED_TRACE(svg);
        EXPECT_FALSE(ImageLoader::Decode(std::span(reinterpret_cast<const std::uint8_t*>(svg.data()), svg.size()), "fake.svg"));
    }
    EXPECT_EQ(log.Count("first element is not <svg>"), 4);
    // Everything allowed before the root has to be skipped: byte order mark, XML declaration,
    // comment and DOCTYPE. The DOCTYPE holds an entity with its own ">", so skipping only to the
    // first ">" would stop too early.
    const std::string_view prolog =
        "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<!-- art -->\n<!DOCTYPE svg [ <!ENTITY a \"b\"> ]>\n"
        "<svg width=\"4\" height=\"2\"><rect width=\"4\" height=\"2\"/></svg>";
    auto texture = ImageLoader::Decode(std::span(reinterpret_cast<const std::uint8_t*>(prolog.data()), prolog.size()), "ok.svg");
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->Width(), 4);
}

TEST_F(ImageLoad, SvgConstructsTheRendererIgnoresAreAContentWarning) {
    LogCapture log;
    const std::string_view styled =
        "<svg width=\"4\" height=\"4\"><style>.a{fill:red}</style><rect class=\"a\" width=\"4\" height=\"4\"/>"
        "<use href=\"#x\"/></svg>";
    EXPECT_TRUE(ImageLoader::Decode(std::span(reinterpret_cast<const std::uint8_t*>(styled.data()), styled.size()), "styled.svg"));
    EXPECT_TRUE(log.Contains("styled.svg: uses what the SVG renderer ignores (<style> sheets, classes, <use>)"));
    // Cleared so that the final count covers the plain picture alone. An inline style attribute,
    // unlike a <style> sheet, must not bring the warning.
    log.Clear();
    const std::string_view plain = "<svg width=\"4\" height=\"4\"><rect width=\"4\" height=\"4\" style=\"fill:red\"/></svg>";
    EXPECT_TRUE(ImageLoader::Decode(std::span(reinterpret_cast<const std::uint8_t*>(plain.data()), plain.size()), "plain.svg"));
    EXPECT_EQ(log.Lines().size(), 0u);
}

TEST_F(ImageLoad, TruncatedAndEmptyBytesAreRefused) {
    const auto good = ReadFixture("Sprites/quad.png");
    LogCapture log;
    // The cuts leave nothing, the 8-byte signature alone, part of the header chunk, and signature
    // plus whole header (8 + 25 = 33). The last one drops the 12-byte end chunk and one byte of
    // the chunk before it.
    for (std::size_t length : {std::size_t{0}, std::size_t{8}, std::size_t{23}, std::size_t{33}, good.size() - 13}) {
        SCOPED_TRACE(length);
        EXPECT_FALSE(ImageLoader::Decode(std::span(good.data(), length), "cut.png"));
    }
    EXPECT_TRUE(log.Contains("cut.png"));
    // The uncut bytes do decode, so the refusals above come from the cutting and not from the
    // file.
    EXPECT_TRUE(ImageLoader::Decode(good, "whole.png"));
}

TEST_F(ImageLoad, SpriteFileIsTheWholeImageCentredAtAHundredPixelsAUnit) {
    auto sprite = Resources::Load<Sprite>("Sprites/quad");
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->GetRect(), (Rect{0, 0, 3, 2}));
    EXPECT_EQ(sprite->Pivot(), (Vec2{0.5f, 0.5f}));
    EXPECT_FLOAT_EQ(sprite->PixelsPerUnit(), 100);
    // Bounds are in world units: 2 pixels / 100 pixels a unit = 0.02.
    EXPECT_FLOAT_EQ(sprite->GetBounds().size.y, 0.02f);
}
