// The cost of a frame of 2,000 sprites at 720 x 1280: building its draw list and
// drawing it in software (the headless backend), and the desktop renderer's draw
// cost for the same list where a display is available (run under xvfb-run).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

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

// Build the draw list and draw it in software: one whole headless frame.
void HeadlessFrame(benchmark::State& state) {
    backends::HeadlessVideo video({720, 1280});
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

// The software drawing alone.
void SoftwareRasterize(benchmark::State& state) {
    SpriteField field;
    const DrawList list = field.List();
    backends::Framebuffer frame;
    frame.Resize(720, 1280);
    backends::SoftwareRasterizer rasterizer;
    for (auto _ : state) {
        rasterizer.Render(list, frame);
        benchmark::DoNotOptimize(frame.pixels.data());
    }
    // A fingerprint of the picture (32-bit FNV-1a), so a faster rasterizer can show
    // that it draws exactly the same pixels.
    std::uint32_t hash = 2166136261u;
    for (const Color32& p : frame.pixels)
        for (const unsigned char channel : {p.r, p.g, p.b, p.a}) hash = (hash ^ channel) * 16777619u;
    char label[32];
    std::snprintf(label, sizeof label, "picture %08x", static_cast<unsigned>(hash));
    state.SetLabel(label);
}
BENCHMARK(SoftwareRasterize)->Unit(benchmark::kMillisecond);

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
