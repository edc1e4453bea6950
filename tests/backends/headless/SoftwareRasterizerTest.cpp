// The software rasterizer on tiny draw lists: which pixels a quad covers, clipping,
// texture orientation (row 0 at the bottom), blending, shared edges, bad input, text.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

#include "backends/headless/SoftwareRasterizer.h"
#include "backends/text/TtfFont.h"
#include "engine/render/Texture.h"

using namespace engine;
using backends::Framebuffer;
using backends::SoftwareRasterizer;

namespace {

// What a pixel looks like when nothing was drawn on it: Canvas clears to the same colour.
constexpr Color32 BLACK{0, 0, 0, 255};

// Corners run top left, top right, bottom right, bottom left, since y grows downwards on the
// screen. The uv lists in the tests below follow the same order.
DrawCommand Rect(float x0, float y0, float x1, float y1, Color color = Color::White()) {
    DrawCommand command;
    command.corners = {Vec2{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    command.color = color;
    return command;
}

// A square of side `side` centred on (cx, cy), turned by `degrees`.
DrawCommand Turned(float cx, float cy, float side, float degrees, Color color) {
    // Rotates the four corners about the centre. At 0 degrees they come out in the order Rect
    // uses, so default texture coordinates fit both helpers.
    DrawCommand command;
    const float a = degrees * Mathf::Deg2Rad, h = side / 2;
    const Vec2 local[4] = {{-h, -h}, {h, -h}, {h, h}, {-h, h}};
    for (int i = 0; i < 4; ++i)
        command.corners[static_cast<std::size_t>(i)] = {cx + local[i].x * std::cos(a) - local[i].y * std::sin(a),
                                                        cy + local[i].x * std::sin(a) + local[i].y * std::cos(a)};
    command.color = color;
    return command;
}

// One frame, one draw list and one rasterizer. A test can replace list.commands and call Draw
// again on the same canvas, because a render starts over from clearColor.
struct Canvas {
    Framebuffer frame;
    DrawList list;
    SoftwareRasterizer rasterizer;

    // A font is needed only for text commands. The vectors argument lets a test run the same list
    // through a chosen instruction set.
    explicit Canvas(int w, int h, backends::TtfFont* font = nullptr, SoftwareRasterizer::Vectors vectors = SoftwareRasterizer::Vectors::Widest)
        : rasterizer(font, vectors) {
        frame.Resize(w, h);
        list.width = w;
        list.height = h;
        list.clearColor = Color::Black();
    }
    // Returns the canvas so that a count can be chained to it.
    Canvas& Draw() {
        rasterizer.Render(list, frame);
        return *this;
    }
    // Compares alpha as well, so a pixel with the right colour but another alpha counts as
    // different.
    int CountNot(Color32 colour) const {
        int n = 0;
        for (const auto& p : frame.pixels) n += p == colour ? 0 : 1;
        return n;
    }
};

TEST(SoftwareRasterizer, CoversThePixelsWhoseCentresAreInside) {
    Canvas canvas(5, 4);
    canvas.list.commands.push_back(Rect(0.4f, 0.4f, 2.6f, 1.6f, {1, 0, 0, 1}));
    canvas.Draw();
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x) {
            // Centres lie at 0.5, 1.5, 2.5 and so on. Between 0.4 and 2.6 that gives x = 0, 1, 2,
            // and between 0.4 and 1.6 it gives y = 0, 1.
            const bool inside = x <= 2 && y <= 1;
            EXPECT_EQ(canvas.frame.At(x, y), (inside ? Color32{255, 0, 0, 255} : BLACK)) << x << "," << y;
        }
}

TEST(SoftwareRasterizer, ClipsToTheClipRectangleAndTheTarget) {
    Canvas canvas(6, 6);
    DrawCommand big = Rect(-100, -100, 100, 100);
    big.clip = {2, 1, 3, 2};  // pixels x 2..4, y 1..2
    canvas.list.commands.push_back(big);
    canvas.Draw();
    // 3 x 2 pixels. The total, together with the two opposite corners below, fixes the rectangle:
    // the right count in a shifted place would fail.
    EXPECT_EQ(canvas.CountNot(BLACK), 6);
    EXPECT_EQ(canvas.frame.At(2, 1), (Color32{255, 255, 255, 255}));
    EXPECT_EQ(canvas.frame.At(4, 2), (Color32{255, 255, 255, 255}));
    EXPECT_EQ(canvas.frame.At(5, 2), BLACK);

    DrawCommand none = Rect(0, 0, 6, 6);
    none.clip = {0, 0, 0, 0};
    // Replaces the earlier quad, so what the first Draw left in the frame must be gone as well.
    canvas.list.commands = {none};
    EXPECT_EQ(canvas.Draw().CountNot(BLACK), 0) << "an empty clip rectangle shows nothing";
}

TEST(SoftwareRasterizer, TextureRowZeroIsTheBottomOfThePicture) {
    // Four different colours, so that a flip in either direction or a swap of the axes shows up in
    // the corners.
    Texture texture(2, 2);
    texture.SetPixel(0, 0, {255, 0, 0, 255});    // bottom left
    texture.SetPixel(1, 0, {0, 255, 0, 255});    // bottom right
    texture.SetPixel(0, 1, {0, 0, 255, 255});    // top left
    texture.SetPixel(1, 1, {255, 255, 0, 255});  // top right
    Canvas canvas(4, 4);
    DrawCommand quad = Rect(0, 0, 4, 4);
    quad.texture = &texture;
    canvas.list.commands.push_back(quad);
    canvas.Draw();
    EXPECT_EQ(canvas.frame.At(0, 0), (Color32{0, 0, 255, 255})) << "screen top left";
    EXPECT_EQ(canvas.frame.At(3, 0), (Color32{255, 255, 0, 255}));
    EXPECT_EQ(canvas.frame.At(0, 3), (Color32{255, 0, 0, 255})) << "screen bottom left";
    EXPECT_EQ(canvas.frame.At(3, 3), (Color32{0, 255, 0, 255}));

    // A horizontal flip is the engine's swapped texture coordinates.
    quad.uv = {Vec2{1, 1}, {0, 1}, {0, 0}, {1, 0}};
    // The top left corner now has u = 1, so the screen's top left shows the texture's top right
    // texel, yellow.
    canvas.list.commands = {quad};
    canvas.Draw();
    EXPECT_EQ(canvas.frame.At(0, 0), (Color32{255, 255, 0, 255}));
    EXPECT_EQ(canvas.frame.At(0, 3), (Color32{0, 255, 0, 255}));
}

TEST(SoftwareRasterizer, CoordinatesBeyondTheTextureRepeatItsEdgeTexels) {
    Texture texture(4, 1);
    for (int x = 0; x < 4; ++x) texture.SetPixel(x, 0, {static_cast<unsigned char>(10 + x), 0, 0, 255});
    // 8 pixels spanning texture coordinates -0.5..1.5: two pixels a texel, one texel
    // beyond each edge.
    for (const bool mirrored : {false, true}) {
        Canvas canvas(8, 1);
        DrawCommand quad = Rect(0, 0, 8, 1);
        quad.texture = &texture;
        quad.uv = mirrored ? std::array<Vec2, 4>{Vec2{1.5f, 1}, {-0.5f, 1}, {-0.5f, 0}, {1.5f, 0}}
                           : std::array<Vec2, 4>{Vec2{-0.5f, 1}, {1.5f, 1}, {1.5f, 0}, {-0.5f, 0}};
        canvas.list.commands = {quad};
        canvas.Draw();
        // Pixel x has its centre at u = -0.5 + (x + 0.5) / 4, which is texel position x - 1.5.
        // Pixels 0 and 1 fall left of the texture and take texel 0, pixel 2 is at 0.5 and takes
        // texel 0 itself, pixel 5 is at 3.5 and takes texel 3, and pixels 6 and 7 repeat it.
        const int want[8] = {10, 10, 10, 11, 12, 13, 13, 13};
        // The mirrored quad is read from the right, so both directions share one table and must
        // clamp alike.
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(canvas.frame.At(mirrored ? 7 - x : x, 0).r, want[x]) << "pixel " << x << (mirrored ? " mirrored" : "");
    }
}

TEST(SoftwareRasterizer, TintsAndBlendsWithStraightAlpha) {
    Texture texture(1, 1);
    texture.SetPixel(0, 0, {255, 255, 255, 255});
    Canvas canvas(2, 1);
    DrawCommand tinted = Rect(0, 0, 1, 1, {1, 0.5f, 0, 1});
    tinted.texture = &texture;
    DrawCommand half = Rect(1, 0, 2, 1, {1, 1, 1, 0.5f});
    canvas.list.commands = {tinted, half};
    canvas.Draw();
    // Tint 0.5 becomes the byte 128 (127.5 rounded up), and white times 128 over 255 is 128 again.
    EXPECT_EQ(canvas.frame.At(0, 0), (Color32{255, 128, 0, 255}));
    const Color32 blended = canvas.frame.At(1, 0);
    // Half white over black may round either way, so the colour has a tolerance of one. Alpha has
    // none: an opaque background has to stay opaque.
    EXPECT_NEAR(blended.r, 128, 1);
    EXPECT_EQ(blended.a, 255);

    canvas.list.commands = {Rect(0, 0, 2, 1, {1, 1, 1, 0})};
    EXPECT_EQ(canvas.Draw().CountNot(BLACK), 0) << "fully transparent draws nothing";
}

// Wide spans are blended several pixels at a time; every pixel must come out as the
// one-pixel formula gives it: texel times tint, then straight-alpha "source over"
// onto a half-transparent background, including the alpha-0 and alpha-255 texels.
TEST(SoftwareRasterizer, WideTexturedSpansBlendExactlyAsSinglePixels) {
    // Divides by 255 with rounding to nearest, without a division, for x from 0 to 255 * 255. For
    // 255 * 128 = 32640: 32768 >> 8 is 128, and (32768 + 128) >> 8 gives 128.
    const auto div255 = [](int x) { return (x + 128 + ((x + 128) >> 8)) >> 8; };
    // Seven values share no factor with groups of four or eight pixels, so from group to group an
    // alpha moves to another position.
    const std::vector<unsigned char> alphas{0, 1, 127, 128, 200, 254, 255};
    const std::vector<Color> tints{Color::White(), {0.5f, 1, 0.25f, 0.6f}, {1, 0.2f, 1, 1}};
    constexpr int W = 37;  // odd, so the last pixel of a row is left over
    Texture texture(W, 1);
    // The factors keep the colours within a byte up to x = 36: 252, 75 and 148 at the last texel.
    for (int x = 0; x < W; ++x)
        texture.SetPixel(x, 0, {static_cast<unsigned char>(x * 7), static_cast<unsigned char>(255 - x * 5),
                                static_cast<unsigned char>(x * 3 + 40), alphas[static_cast<std::size_t>(x) % alphas.size()]});
    for (const auto vectors : {SoftwareRasterizer::Vectors::Widest, SoftwareRasterizer::Vectors::Sse2Only})
    for (const Color& tint : tints) {
        Canvas canvas(W, 2, nullptr, vectors);
        // The byte form of the clearColor set below; the expected values start from it, so the two
        // must be changed together.
        const Color32 background{30, 200, 90, 140};
        // The quad is as wide as the texture, so pixel x samples texel x. Both screen rows read
        // the texture's single row.
        DrawCommand quad = Rect(0, 0, W, 2, tint);
        quad.texture = &texture;
        canvas.list.commands = {quad};
        canvas.list.clearColor = {30 / 255.0f, 200 / 255.0f, 90 / 255.0f, 140 / 255.0f};
        canvas.Draw();
        // Float colour to byte, rounded to nearest: 0.6 gives 153. Values of 1 and above are cut
        // off at 255.
        const auto byte = [](float c) { return c >= 1 ? 255 : static_cast<int>(c * 255.0f + 0.5f); };
        const int tr = byte(tint.r), tg = byte(tint.g), tb = byte(tint.b), ta = byte(tint.a);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < W; ++x) {
                const Color32 t = texture.Pixels()[static_cast<std::size_t>(x)];
                // Tinting is rounded on its own before blending, and joining the two steps could
                // change the last bit. With texel alpha 128 and tint alpha 153, a is 77 and keep
                // 178; the background's alpha 140 then leaves 98, so the result's alpha is 77 + 98
                // = 175.
                const int a = div255(t.a * ta), keep = 255 - a;
                const Color32 want{static_cast<unsigned char>(div255(div255(t.r * tr) * a + background.r * keep)),
                                   static_cast<unsigned char>(div255(div255(t.g * tg) * a + background.g * keep)),
                                   static_cast<unsigned char>(div255(div255(t.b * tb) * a + background.b * keep)),
                                   static_cast<unsigned char>(a + div255(background.a * keep))};
                ASSERT_EQ(canvas.frame.At(x, y), want) << "pixel " << x << ", " << y << " with tint alpha " << tint.a;
            }
    }
}

// Textured spans take several paths (groups of clear or opaque texels, tinted or
// not, samples beyond the texture clamped to its edge); whatever the path, every
// pixel must be the one-pixel formula applied to the texel it samples. Which texel
// that is comes from drawing the same quad with a texture whose texels name
// themselves; the real texture is then drawn over a varied, translucent background.
struct SpanCase {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores.
    const char* name;
    // Turns the quad, which changes where each row's span begins and ends and how it steps through
    // the texture.
    float degrees;
    Color tint;
    int clearRun;   // texels in a row of each alpha run: 0 cycles through many alphas
    // A begin larger than the end mirrors the quad; values outside 0..1 sample beyond the texture.
    float uvBegin;  // texture coordinates from uvBegin to uvEnd across the quad
    float uvEnd;
};
// Found by GoogleTest through the argument's namespace; without it a failure would print the
// struct as raw bytes.
void PrintTo(const SpanCase& c, std::ostream* os) { *os << c.name; }

using Vectors = SoftwareRasterizer::Vectors;

// Each case is paired with both vector settings, so a failure names the path that went wrong.
class TexturedSpans : public testing::TestWithParam<std::tuple<SpanCase, Vectors>> {};

TEST_P(TexturedSpans, EveryPixelIsTheFormulaOfTheTexelItSamples) {
    const SpanCase& param = std::get<0>(GetParam());
    // A square of side 30 reaches 21.3 pixels from its centre at most, and the centre is 24 from
    // each edge, so no angle is cut off by the frame.
    constexpr int SIDE = 24, CANVAS = 48;
    const auto div255 = [](int x) { return (x + 128 + ((x + 128) >> 8)) >> 8; };
    const auto byte = [](float c) { return c >= 1 ? 255 : static_cast<int>(c * 255.0f + 0.5f); };

    Texture named(SIDE, SIDE), picture(SIDE, SIDE), background(CANVAS, CANVAS);
    const std::vector<unsigned char> alphas{0, 1, 127, 128, 200, 254, 255};
    for (int y = 0; y < SIDE; ++y)
        for (int x = 0; x < SIDE; ++x) {
            // Red and green hold the texel's own x and y, which fit a byte as SIDE is 24. Alpha is
            // 255, so the picture drawn from this texture also tells covered pixels from bare
            // ones.
            named.SetPixel(x, y, {static_cast<unsigned char>(x), static_cast<unsigned char>(y), 0, 255});
            const int i = y * SIDE + x;
            // With clearRun 5, columns 0 to 4 are clear, 5 to 9 opaque and 10 to 14 translucent
            // (110 to 138), and column 15 starts over with clear. The largest value the last
            // branch can give is 40 + 23 * 7 = 201.
            const unsigned char alpha = param.clearRun == 0 ? alphas[static_cast<std::size_t>(i) % alphas.size()]
                                        : (x / param.clearRun) % 3 == 0 ? 0
                                        : (x / param.clearRun) % 3 == 1 ? 255
                                                                        : static_cast<unsigned char>(40 + x * 7);
            picture.SetPixel(x, y, {static_cast<unsigned char>(x * 11), static_cast<unsigned char>(255 - y * 9),
                                    static_cast<unsigned char>(i % 256), alpha});
        }
    for (int y = 0; y < CANVAS; ++y)
        for (int x = 0; x < CANVAS; ++x)
            background.SetPixel(x, y, {static_cast<unsigned char>(x * 5), static_cast<unsigned char>(y * 5),
                                       static_cast<unsigned char>((x + y) * 3), static_cast<unsigned char>(90 + x + y)});

    Canvas canvas(CANVAS, CANVAS, nullptr, std::get<1>(GetParam()));
    // Transparent, so that an alpha of 0 in the first render means that the quad did not touch the
    // pixel.
    canvas.list.clearColor = {0, 0, 0, 0};
    DrawCommand under = Rect(0, 0, CANVAS, CANVAS);
    under.texture = &background;
    const float a = param.uvBegin, b = param.uvEnd;
    // White here, so the texel names reach the frame unchanged; the case's tint is set only for
    // the last render.
    DrawCommand quad = Turned(CANVAS / 2.0f, CANVAS / 2.0f, 30, param.degrees, Color::White());
    // The left corners get a and the right ones b, while the top gets b and the bottom a. With 0
    // and 1 this is the upright picture.
    quad.uv = {Vec2{a, b}, {b, b}, {b, a}, {a, a}};
    quad.texture = &named;
    canvas.list.commands = {quad};
    canvas.Draw();
    // A copy, because the next Draw overwrites canvas.frame.
    const Framebuffer sampled = canvas.frame;
    canvas.list.commands = {under};
    canvas.Draw();
    // The background as it looks once rendered. It is itself blended onto the clear frame, so the
    // expected values start from these bytes and not from the texture's.
    const Framebuffer below = canvas.frame;
    quad.texture = &picture;
    quad.color = param.tint;
    // The same corners and coordinates as in the first render, so each pixel samples the texel
    // that was named there.
    canvas.list.commands = {under, quad};
    canvas.Draw();

    const int tr = byte(param.tint.r), tg = byte(param.tint.g), tb = byte(param.tint.b), ta = byte(param.tint.a);
    int covered = 0;
    for (int y = 0; y < CANVAS; ++y)
        for (int x = 0; x < CANVAS; ++x) {
            const Color32 at = sampled.At(x, y), dst = below.At(x, y);
            if (at.a == 0) {
                // Pixels the quad does not cover must keep the background to the bit, which
                // catches a span that writes past its end.
                ASSERT_EQ(canvas.frame.At(x, y), dst) << "outside the quad, at " << x << ", " << y;
                continue;
            }
            ++covered;
            // Red and green of the first render are the texel's coordinates.
            const Color32 t = picture.GetPixel(at.r, at.g);
            const int alpha = div255(t.a * ta), keep = 255 - alpha;
            const Color32 want{static_cast<unsigned char>(div255(div255(t.r * tr) * alpha + dst.r * keep)),
                               static_cast<unsigned char>(div255(div255(t.g * tg) * alpha + dst.g * keep)),
                               static_cast<unsigned char>(div255(div255(t.b * tb) * alpha + dst.b * keep)),
                               static_cast<unsigned char>(alpha + div255(dst.a * keep))};
            ASSERT_EQ(canvas.frame.At(x, y), want) << "pixel " << x << ", " << y << " sampling texel " << int(at.r) << ", " << int(at.g);
        }
    // Without this, a quad that was never drawn would pass, since each pixel would take the branch
    // for bare ones.
    EXPECT_NEAR(covered, 30 * 30, 60) << "the quad is there";
}

// Seven cases times two vector settings. The angles mix unturned quads with slanted ones, and two
// cases leave the 0..1 range, one of them mirrored.
INSTANTIATE_TEST_SUITE_P(
    Paths, TexturedSpans,
    testing::Combine(testing::Values(SpanCase{"WhiteTintRunsOfClearAndOpaque", 30, Color::White(), 5, 0, 1},
                                     SpanCase{"WhiteTintManyAlphas", 0, Color::White(), 0, 0, 1},
                                     SpanCase{"OpaqueTintRuns", 77, {0.4f, 1, 0.7f, 1}, 6, 0, 1},
                                     SpanCase{"TranslucentTintManyAlphas", 12, {1, 0.5f, 0.25f, 0.6f}, 0, 0, 1},
                                     SpanCase{"TranslucentTintRuns", 200, {0.9f, 0.8f, 1, 0.3f}, 4, 0, 1},
                                     SpanCase{"CoordinatesBeyondTheTextureClampToItsEdge", 15, {1, 0.6f, 1, 1}, 5, -0.4f, 1.3f},
                                     SpanCase{"MirroredCoordinatesBeyondTheTexture", 0, Color::White(), 3, 1.5f, -0.5f}),
                     testing::Values(Vectors::Widest, Vectors::Sse2Only)),
    [](const testing::TestParamInfo<std::tuple<SpanCase, Vectors>>& spanCase) {
        // The suffix keeps names apart when one case runs twice, as in
        // "WhiteTintManyAlphas_Sse2Only"; GoogleTest refuses duplicates.
        return std::string(std::get<0>(spanCase.param).name) + (std::get<1>(spanCase.param) == Vectors::Widest ? "_Widest" : "_Sse2Only");
    });

// The vector paths differ most in how they end a span and step through it; a busy
// frame of sprites of every size, turn, flip and tint, clipped and cut by the frame's
// edges (the last row included), must come out the same from each.
TEST(SoftwareRasterizer, EveryVectorPathDrawsTheSamePicture) {
    Texture art(40, 40);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            const int dx = x - 20, dy = y - 20;
            // An opaque disc with a thin translucent rim and clear corners, so a span across it
            // can meet all three kinds of texel.
            const unsigned char alpha = dx * dx + dy * dy < 300 ? 255 : dx * dx + dy * dy < 400 ? static_cast<unsigned char>(x * 6) : 0;
            art.SetPixel(x, y, {static_cast<unsigned char>(x * 6), static_cast<unsigned char>(y * 6), static_cast<unsigned char>(x * y), alpha});
        }
    DrawList list;
    list.width = 97;
    list.height = 61;
    list.clearColor = {0.1f, 0.2f, 0.3f, 0.5f};
    // A fixed seed makes the same sprites on each run, so a failure can be repeated.
    std::uint32_t seed = 12345;
    const auto next = [&seed](float low, float high) {
        // Unsigned arithmetic wraps at 32 bits by definition. The upper 24 bits fit a float
        // exactly, and dividing them by 2^24 gives a value from 0 up to but not including 1.
        seed = seed * 1664525u + 1013904223u;
        return low + (high - low) * static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    };
    for (int i = 0; i < 300; ++i) {
        // One sprite in five is at most 4 pixels wide, for spans too short to fill a wide group.
        const float side = i % 5 == 0 ? next(0.5f, 4) : next(4, 50);
        // Centres lie up to 10 pixels outside the frame. The order in which these arguments are
        // evaluated is up to the compiler, which does no harm as both renders share the finished
        // list.
        DrawCommand quad = Turned(next(-10, 107), next(-10, 71), side, next(0, 360),
                                  {next(0.3f, 1), i % 3 == 0 ? 1.0f : next(0, 1), 1, i % 4 == 0 ? next(0.1f, 1) : 1.0f});
        if (i % 2 == 0) quad.texture = &art;
        // Mirrored and beyond the texture on both axes. It shows only on textured sprites, that is
        // when i is also even.
        if (i % 7 == 0) quad.uv = {Vec2{1.2f, -0.1f}, {-0.3f, -0.1f}, {-0.3f, 1.1f}, {1.2f, 1.1f}};
        if (i % 11 == 0) quad.clip = {next(0, 50), next(0, 30), next(5, 60), next(5, 40)};
        list.commands.push_back(quad);
    }
    DrawCommand lastPixels = Rect(90, 55, 97, 61, {1, 0.5f, 1, 0.7f});  // spans ending at the frame's very end
    lastPixels.texture = &art;
    list.commands.push_back(lastPixels);
    Framebuffer widest, sse2;
    widest.Resize(97, 61);
    sse2.Resize(97, 61);
    SoftwareRasterizer wide(nullptr, Vectors::Widest);
    // Without wider vectors both renders would take the same path and the comparison would prove
    // nothing.
    if (!wide.DrawsWide()) GTEST_SKIP() << "this processor has no wider vectors than SSE2";
    wide.Render(list, widest);
    SoftwareRasterizer(nullptr, Vectors::Sse2Only).Render(list, sse2);
    for (int y = 0; y < 61; ++y)
        for (int x = 0; x < 97; ++x) ASSERT_EQ(widest.At(x, y), sse2.At(x, y)) << "pixel " << x << ", " << y;
}

TEST(SoftwareRasterizer, WideTranslucentColourSpansBlendExactlyAsSinglePixels) {
    const auto div255 = [](int x) { return (x + 128 + ((x + 128) >> 8)) >> 8; };
    constexpr int W = 37;
    Texture background(W, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < W; ++x)
            background.SetPixel(x, y, {static_cast<unsigned char>(x * 7), static_cast<unsigned char>(y * 90),
                                       static_cast<unsigned char>(255 - x * 3), static_cast<unsigned char>(x * 6 + y)});
    // As bytes these alphas are 102, 252 and 3: a middling one, one near opaque and one near
    // clear, but none at 0 or 255, where blending is trivial.
    for (const Color& colour : {Color{1, 0.5f, 0.2f, 0.4f}, Color{0, 0, 0, 0.99f}, Color{1, 1, 1, 0.01f}}) {
        Canvas canvas(W, 3);  // one path: solid spans have no wider code
        canvas.list.clearColor = {0, 0, 0, 0};
        DrawCommand under = Rect(0, 0, W, 3);
        under.texture = &background;
        canvas.list.commands = {under};
        canvas.Draw();
        const Framebuffer below = canvas.frame;
        // The background is drawn again below the colour, since each Draw begins with an empty
        // frame.
        canvas.list.commands = {under, Rect(0, 0, W, 3, colour)};
        canvas.Draw();
        // Needs no upper limit, as no channel above exceeds 1: 255.5 is cut to 255.
        const auto byte = [](float c) { return static_cast<int>(c * 255.0f + 0.5f); };
        const int r = byte(colour.r), g = byte(colour.g), b = byte(colour.b), a = byte(colour.a), keep = 255 - a;
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < W; ++x) {
                const Color32 dst = below.At(x, y);
                // With no texture to tint, the colour is itself the source, so each channel is
                // rounded once and not twice.
                const Color32 want{static_cast<unsigned char>(div255(r * a + dst.r * keep)), static_cast<unsigned char>(div255(g * a + dst.g * keep)),
                                   static_cast<unsigned char>(div255(b * a + dst.b * keep)), static_cast<unsigned char>(a + div255(dst.a * keep))};
                ASSERT_EQ(canvas.frame.At(x, y), want) << "pixel " << x << ", " << y << " under alpha " << colour.a;
            }
    }
}

TEST(SoftwareRasterizer, QuadsSharingAnEdgeBlendEachPixelOnce) {
    // Two turned squares side by side along a shared slanted edge, both half white:
    // a pixel hit by both would come out brighter.
    Canvas canvas(40, 40);
    const float side = 12, angle = 30;
    // One side length along the turned x axis, about (10.4, 6). The second square's left edge thus
    // lies on the first one's right edge.
    const float dx = side * std::cos(angle * Mathf::Deg2Rad), dy = side * std::sin(angle * Mathf::Deg2Rad);
    canvas.list.commands = {Turned(14, 16, side, angle, {1, 1, 1, 0.5f}), Turned(14 + dx, 16 + dy, side, angle, {1, 1, 1, 0.5f})};
    canvas.Draw();
    int covered = 0;
    for (const auto& p : canvas.frame.pixels) {
        // A pixel blended twice would be about 192: 128 plus half of what was left to white. The
        // tolerance of one leaves no room for that.
        ASSERT_TRUE(p == BLACK || std::abs(p.r - 128) <= 1) << int(p.r);
        covered += p == BLACK ? 0 : 1;
    }
    // Two squares of 144 pixels, give or take 12. A gap along the shared edge would lower the
    // count.
    EXPECT_NEAR(covered, 2 * side * side, side) << "both squares are there";
}

TEST(SoftwareRasterizer, TurnedQuadsCoverTheirArea) {
    Canvas canvas(30, 30);
    canvas.list.commands = {Turned(15, 15, 14, 45, {0, 1, 0, 1})};
    // Half the diagonal of a square of side 14 is 9.9, so the diamond's top is at y = 5.1. Pixel
    // (15, 6) is 0.5 + 8.5 = 9 from the centre, counted along both axes, and is inside; (15, 4)
    // and (9, 9) are both at 11 and outside.
    canvas.Draw();
    EXPECT_EQ(canvas.frame.At(15, 15), (Color32{0, 255, 0, 255}));
    EXPECT_EQ(canvas.frame.At(15, 6), (Color32{0, 255, 0, 255})) << "near the top corner of the diamond";
    EXPECT_EQ(canvas.frame.At(15, 4), BLACK) << "above it";
    EXPECT_EQ(canvas.frame.At(9, 9), BLACK) << "outside the diamond's edge";
    // Pixel centres (i + 0.5, j + 0.5) with |x - 15| + |y - 15| <= 9.9: 2 * (18 + 16 + ... + 2 + 0).
    EXPECT_EQ(canvas.CountNot(BLACK), 180);
}

TEST(SoftwareRasterizer, IgnoresBrokenCommands) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    Texture empty(0, 0);
    Canvas canvas(8, 8);
    DrawCommand withEmptyTexture = Rect(0, 0, 8, 8);
    withEmptyTexture.texture = &empty;
    DrawCommand badClip = Rect(0, 0, 8, 8);
    badClip.clip = {nan, 0, 4, 4};
    // A corner that is not a number, an infinite one, a quad without width, and one so large that
    // the product of two coordinates overflows a float. The last two commands have sound corners
    // but an empty texture or a broken clip. They share one list, so a single pixel drawn by one
    // of them fails the test.
    canvas.list.commands = {Rect(nan, 0, 4, 4), Rect(0, 0, inf, 4), Rect(2, 2, 2, 6), Rect(-1e30f, -1e30f, 1e30f, 1e30f),
                            withEmptyTexture, badClip};
    EXPECT_EQ(canvas.Draw().CountNot(BLACK), 0);
}

TEST(SoftwareRasterizer, DrawsJapaneseTextInItsColourInsideItsClip) {
    backends::TtfFont font;
    const auto face = backends::TtfFont::FindJapaneseFace();
    std::string error;
    // The face is tested first, because it is dereferenced for Open.
    if (!face || !font.Open(*face, error)) GTEST_SKIP() << "no Japanese font installed";
    Canvas canvas(200, 60, &font);
    DrawCommand text;
    text.kind = DrawCommand::Kind::Text;
    text.text = "日本語";
    text.position = {10, 10};
    text.fontSize = 32;
    text.color = {1, 0, 0, 1};
    canvas.list.commands = {text};
    canvas.Draw();
    int inked = 0, outside = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 200; ++x) {
            const Color32 p = canvas.frame.At(x, y);
            if (p == BLACK) continue;
            // Red blended onto black can add no green at any coverage, so soft glyph edges must
            // pass as well.
            EXPECT_EQ(p.g, 0) << "ink is the text's red";
            ++inked;
            const float width = font.MeasureWidth(text.text, 32);
            // The text starts at (10, 10). Ink may stray 2 pixels to the left of it or past the
            // measured width, and vertically it has to stay within 4 to 48.
            outside += (x < 8 || x > 12 + width || y < 4 || y > 48) ? 1 : 0;
        }
    // Keeps the check for stray ink from passing on an empty frame.
    EXPECT_GT(inked, 200);
    EXPECT_EQ(outside, 0) << "the ink stays in the line's box";

    text.clip = {0, 0, 26, 60};  // roughly the first character only
    canvas.list.commands = {text};
    canvas.Draw();
    // The clip spans columns 0 to 25, so column 26 is the first that must stay black. The text
    // starts at column 10, which leaves 16 columns for ink.
    for (int y = 0; y < 60; ++y)
        for (int x = 26; x < 200; ++x) ASSERT_EQ(canvas.frame.At(x, y), BLACK) << x << "," << y;
    EXPECT_GT(canvas.CountNot(BLACK), 20);
}

}  // namespace
