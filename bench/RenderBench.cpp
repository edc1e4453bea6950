// The cost of a frame of 2,000 sprites at 720 x 1280: building its draw list and
// drawing it in software (the headless backend), the same list drawn by SDL2's
// software renderer and by pixman side by side with ours, and the desktop renderer's
// draw cost where a display is available (run under xvfb-run).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "backends/headless/Framebuffer.h"
#include "backends/headless/HeadlessVideo.h"
#include "backends/headless/SoftwareRasterizer.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/platform/Devices.h"
#include "engine/platform/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"

#if MUGSHOT_HAS_SDL
#include <SDL.h>

#include "backends/sdl/SdlVideo.h"
#endif

#if MUGSHOT_HAS_PIXMAN
#include <pixman.h>
#endif

using namespace engine;

namespace {

constexpr int SPRITES = 2000;
constexpr int SPRITE_PIXELS = 64;

// A world of 2,000 turned, tinted, partly transparent 64 x 64 sprites over a portrait screen.
struct SpriteField {
    World world;
    std::shared_ptr<Texture> texture = std::make_shared<Texture>(SPRITE_PIXELS, SPRITE_PIXELS);

    SpriteField() {
        for (int y = 0; y < SPRITE_PIXELS; ++y)
            for (int x = 0; x < SPRITE_PIXELS; ++x) {
                const int dx = x - SPRITE_PIXELS / 2, dy = y - SPRITE_PIXELS / 2;
                const bool inside = dx * dx + dy * dy < (SPRITE_PIXELS / 2) * (SPRITE_PIXELS / 2);
                texture->SetPixel(x, y, inside ? Color32{255, static_cast<unsigned char>(x * 4), 80, 255} : Color32{});
            }
        auto sprite = Sprite::Create(texture, {0, 0, SPRITE_PIXELS, SPRITE_PIXELS}, {0.5f, 0.5f});
        Node* camera = Node::Create("Camera");
        camera->SetLocalPosition({0, 0, -10});
        camera->AddComponent<Camera>()->SetOrthographicSize(6.4f);
        Random random(7);
        for (int i = 0; i < SPRITES; ++i) {
            Node* node = Node::Create("Sprite");
            node->SetLocalPosition({random.Range(-3.6f, 3.6f), random.Range(-6.4f, 6.4f), 0});
            node->SetLocalRotation(random.Range(0.0f, 360.0f));
            auto* renderer = node->AddComponent<SpriteRenderer>();
            renderer->m_sprite = sprite;
            renderer->m_color = {1, random.Range(0.5f, 1.0f), 1, i % 4 == 0 ? 0.6f : 1.0f};
            renderer->m_sortingOrder = i % 8;
        }
        world.Step(1.0f / 60);
    }
    const DrawList& List() { return world.System<RenderSystem>().LastFrame(); }
};

constexpr int WIDTH = 720, HEIGHT = 1280;

// A fingerprint of a picture (32-bit FNV-1a over its bytes), so a faster rasterizer
// can show that it draws exactly the same pixels.
std::uint32_t Fingerprint(const std::vector<Color32>& pixels) {
    std::uint32_t hash = 2166136261u;
    for (const Color32& p : pixels)
        for (const unsigned char channel : {p.r, p.g, p.b, p.a}) hash = (hash ^ channel) * 16777619u;
    return hash;
}

// Our picture of the list, for checking that a peer draws the same frame.
std::vector<Color32> OurPicture(const DrawList& list) {
    backends::Framebuffer frame;
    frame.Resize(WIDTH, HEIGHT);
    backends::SoftwareRasterizer().Render(list, frame);
    return frame.pixels;
}

// The share of pixels where a peer's picture is visibly different from ours (a
// channel off by more than 8): near zero says it did the same work.
[[maybe_unused]] void LabelDifference(benchmark::State& state, const std::vector<Color32>& ours, const std::vector<Color32>& theirs) {
    std::size_t differing = 0;
    for (std::size_t i = 0; i < ours.size(); ++i) {
        const Color32 a = ours[i], b = theirs[i];
        const auto off = [](unsigned char x, unsigned char y) { return std::abs(int{x} - int{y}) > 8; };
        differing += off(a.r, b.r) || off(a.g, b.g) || off(a.b, b.b) || off(a.a, b.a) ? 1 : 0;
    }
    char label[64];
    std::snprintf(label, sizeof label, "%.2f%% of pixels differ from ours", 100.0 * static_cast<double>(differing) / static_cast<double>(ours.size()));
    state.SetLabel(label);
}

// Build the draw list and draw it in software: one whole headless frame.
void HeadlessFrame(benchmark::State& state) {
    backends::HeadlessVideo video({WIDTH, HEIGHT});
    std::string error;
    video.OpenFont(error);
    Devices::SetVideo(&video);
    {
        SpriteField field;
        for (auto _ : state) field.world.Step(1.0f / 60);
        state.counters["commands"] = static_cast<double>(field.List().commands.size());
    }
    Devices::SetVideo(nullptr);
}
BENCHMARK(HeadlessFrame)->Unit(benchmark::kMillisecond);

// The software drawing alone, with the widest vectors the processor has and with
// SSE2 alone (what a processor without AVX2 runs).
void SoftwareRasterize(benchmark::State& state, backends::SoftwareRasterizer::Vectors vectors) {
    SpriteField field;
    const DrawList list = field.List();
    backends::Framebuffer frame;
    frame.Resize(WIDTH, HEIGHT);
    backends::SoftwareRasterizer rasterizer(nullptr, vectors);
    for (auto _ : state) {
        rasterizer.Render(list, frame);
        benchmark::DoNotOptimize(frame.pixels.data());
    }
    char label[48];
    std::snprintf(label, sizeof label, "%s picture %08x", rasterizer.DrawsWide() ? "AVX2" : "no AVX2", static_cast<unsigned>(Fingerprint(frame.pixels)));
    state.SetLabel(label);
}
BENCHMARK_CAPTURE(SoftwareRasterize, widest, backends::SoftwareRasterizer::Vectors::Widest)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SoftwareRasterize, sse2_only, backends::SoftwareRasterizer::Vectors::Sse2Only)->Unit(benchmark::kMillisecond);

#if MUGSHOT_HAS_SDL
// SDL2's software renderer drawing the same quads (two triangles each, the same
// corners, texture coordinates and tints) into a memory surface: no display needed.
void SdlSoftwareRender(benchmark::State& state) {
    SpriteField field;
    const DrawList list = field.List();
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, WIDTH, HEIGHT, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    const Texture& sprite = *field.texture;
    SDL_Texture* texture = renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, sprite.Width(), sprite.Height())
                                    : nullptr;
    if (!texture) {
        state.SkipWithError(SDL_GetError());
    } else {
        // The texture's first row in memory is row 0, as in ours, so texture
        // coordinates carry over as they are.
        SDL_UpdateTexture(texture, nullptr, sprite.Pixels().data(), sprite.Width() * 4);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        std::vector<SDL_Vertex> vertices;
        std::vector<int> indices;
        for (const DrawCommand& command : list.commands) {
            if (command.kind != DrawCommand::Kind::Quad || command.texture != &sprite) continue;
            const auto byte = [](float c) { return static_cast<Uint8>(std::lround(std::clamp(c, 0.0f, 1.0f) * 255)); };
            const SDL_Color tint{byte(command.color.r), byte(command.color.g), byte(command.color.b), byte(command.color.a)};
            const int first = static_cast<int>(vertices.size());
            for (std::size_t i = 0; i < 4; ++i)
                vertices.push_back({{command.corners[i].x, command.corners[i].y}, tint, {command.uv[i].x, command.uv[i].y}});
            for (const int i : {0, 1, 2, 0, 2, 3}) indices.push_back(first + i);
        }
        const Color32 clear{0, 0, 0, 255};
        for (auto _ : state) {
            SDL_SetRenderDrawColor(renderer, clear.r, clear.g, clear.b, clear.a);
            SDL_RenderClear(renderer);
            SDL_RenderGeometry(renderer, texture, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                               static_cast<int>(indices.size()));
            SDL_RenderFlush(renderer);
            benchmark::DoNotOptimize(surface->pixels);
        }
        std::vector<Color32> theirs(static_cast<std::size_t>(WIDTH) * HEIGHT);
        for (int y = 0; y < HEIGHT; ++y)
            std::memcpy(&theirs[static_cast<std::size_t>(y) * WIDTH], static_cast<const Uint8*>(surface->pixels) + y * surface->pitch, WIDTH * 4);
        LabelDifference(state, OurPicture(list), theirs);
    }
    if (texture) SDL_DestroyTexture(texture);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (surface) SDL_FreeSurface(surface);
}
BENCHMARK(SdlSoftwareRender)->Unit(benchmark::kMillisecond);
#endif

#if MUGSHOT_HAS_PIXMAN
// pixman compositing the same sprites "over" the frame, each through the inverse of
// its quad's affine map, nearest sampling. pixman works in premultiplied alpha and
// has no tint: each sprite is first drawn into a scratch picture through a solid
// component-alpha mask of the tint ("source" times the mask, channel by channel),
// which is the tinted sprite, and that is composited over the frame.
void PixmanComposite(benchmark::State& state) {
    SpriteField field;
    const DrawList list = field.List();
    const Texture& sprite = *field.texture;
    std::vector<std::uint32_t> source(sprite.Pixels().size());
    for (std::size_t i = 0; i < source.size(); ++i) {
        const Color32 p = sprite.Pixels()[i];
        const auto premultiplied = [&](unsigned char c) { return static_cast<std::uint32_t>((c * p.a + 127) / 255); };
        source[i] = premultiplied(p.r) | premultiplied(p.g) << 8 | premultiplied(p.b) << 16 | std::uint32_t{p.a} << 24;
    }
    std::vector<Color32> pixels(static_cast<std::size_t>(WIDTH) * HEIGHT);
    pixman_image_t* target = pixman_image_create_bits(PIXMAN_a8b8g8r8, WIDTH, HEIGHT, reinterpret_cast<std::uint32_t*>(pixels.data()), WIDTH * 4);
    pixman_image_t* texture =
        pixman_image_create_bits(PIXMAN_a8b8g8r8, sprite.Width(), sprite.Height(), source.data(), sprite.Width() * 4);
    pixman_image_set_filter(texture, PIXMAN_FILTER_NEAREST, nullptr, 0);
    pixman_image_set_repeat(texture, PIXMAN_REPEAT_NONE);

    struct Placed {
        pixman_transform_t toTexture;
        pixman_image_t* tint;
        int x, y, width, height;
    };
    std::vector<Placed> sprites;
    int scratchWidth = 1, scratchHeight = 1;
    for (const DrawCommand& command : list.commands) {
        if (command.kind != DrawCommand::Kind::Quad || command.texture != &sprite) continue;
        // Screen -> texel: the inverse of corner 0 plus s along edge 0->1 and t along 0->3.
        const auto& c = command.corners;
        const Vec2 e1 = c[1] - c[0], e2 = c[3] - c[0];
        const double det = double{e1.x} * e2.y - double{e1.y} * e2.x;
        const double w = sprite.Width(), h = sprite.Height();
        const Vec2 uv0 = command.uv[0], du1 = command.uv[1] - command.uv[0], du3 = command.uv[3] - command.uv[0];
        // s = (e2.y * dx - e2.x * dy) / det, t = (-e1.y * dx + e1.x * dy) / det.
        const double sx = e2.y / det, sy = -e2.x / det, tx = -e1.y / det, ty = e1.x / det;
        pixman_f_transform_t f{};
        f.m[0][0] = w * (du1.x * sx + du3.x * tx);
        f.m[0][1] = w * (du1.x * sy + du3.x * ty);
        f.m[1][0] = h * (du1.y * sx + du3.y * tx);
        f.m[1][1] = h * (du1.y * sy + du3.y * ty);
        f.m[0][2] = w * uv0.x - f.m[0][0] * c[0].x - f.m[0][1] * c[0].y;
        f.m[1][2] = h * uv0.y - f.m[1][0] * c[0].x - f.m[1][1] * c[0].y;
        f.m[2][2] = 1;
        Placed s{};
        pixman_transform_from_pixman_f_transform(&s.toTexture, &f);
        const auto channel = [](float v) { return static_cast<std::uint16_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 65535)); };
        const pixman_color_t tint{channel(command.color.r), channel(command.color.g), channel(command.color.b), channel(command.color.a)};
        s.tint = pixman_image_create_solid_fill(&tint);
        pixman_image_set_component_alpha(s.tint, 1);
        float minX = c[0].x, maxX = c[0].x, minY = c[0].y, maxY = c[0].y;
        for (const Vec2& p : c) minX = std::min(minX, p.x), maxX = std::max(maxX, p.x), minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
        s.x = std::max(0, static_cast<int>(std::floor(minX)));
        s.y = std::max(0, static_cast<int>(std::floor(minY)));
        s.width = std::min(WIDTH, static_cast<int>(std::ceil(maxX))) - s.x;
        s.height = std::min(HEIGHT, static_cast<int>(std::ceil(maxY))) - s.y;
        if (s.width > 0 && s.height > 0) {
            sprites.push_back(s);
            scratchWidth = std::max(scratchWidth, s.width);
            scratchHeight = std::max(scratchHeight, s.height);
        } else {
            pixman_image_unref(s.tint);
        }
    }
    pixman_image_t* scratch = pixman_image_create_bits(PIXMAN_a8b8g8r8, scratchWidth, scratchHeight, nullptr, 0);
    const pixman_color_t black{0, 0, 0, 0xFFFF};
    const pixman_box32_t whole{0, 0, WIDTH, HEIGHT};
    for (auto _ : state) {
        pixman_image_fill_boxes(PIXMAN_OP_SRC, target, &black, 1, &whole);
        for (const Placed& s : sprites) {
            pixman_image_set_transform(texture, &s.toTexture);
            // Source coordinates are the target's: the transform maps screen pixels.
            pixman_image_composite32(PIXMAN_OP_SRC, texture, s.tint, scratch, s.x, s.y, 0, 0, 0, 0, s.width, s.height);
            pixman_image_composite32(PIXMAN_OP_OVER, scratch, nullptr, target, 0, 0, 0, 0, s.x, s.y, s.width, s.height);
        }
        benchmark::DoNotOptimize(pixels.data());
    }
    LabelDifference(state, OurPicture(list), pixels);
    for (const Placed& s : sprites) pixman_image_unref(s.tint);
    pixman_image_unref(scratch);
    pixman_image_unref(texture);
    pixman_image_unref(target);
}
BENCHMARK(PixmanComposite)->Unit(benchmark::kMillisecond);
#endif

#if MUGSHOT_HAS_SDL
// The desktop renderer drawing the same list into its frame, flushed to the GPU.
void SdlDraw(benchmark::State& state) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        state.SkipWithError("no display (run under xvfb-run -a)");
        return;
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    std::string error;
    auto video = backends::SdlVideo::Open("bench", error);
    if (!video) {
        state.SkipWithError(error.c_str());
        SDL_Quit();
        return;
    }
    {
        SpriteField field;
        DrawList list = field.List();
        // The list was laid out for 720 x 1280; the window's viewport may be smaller,
        // which only shrinks the pixels, not the commands.
        std::vector<Color32> pixels;
        int w = 0, h = 0;
        for (auto _ : state) {
            video->Draw(list);
            SDL_RenderFlush(SDL_GetRenderer(video->Window()));
        }
        // One read-back at the end makes sure the GPU really did the work.
        video->ReadPixels(pixels, w, h);
        state.SetLabel(video->RendererName());
    }
    video.reset();
    SDL_Quit();
}
BENCHMARK(SdlDraw)->Unit(benchmark::kMillisecond);
#endif

}  // namespace
