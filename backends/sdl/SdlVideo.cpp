/*
 * Draws the engine's DrawList with SDL's renderer and shows it in a window. StartSdl comes first,
 * then Open; each Present calls Draw, which batches quads and text lines as triangles into an
 * off-screen texture of the viewport's size, and then copies that texture to the window, with
 * black bars where the shapes differ. Engine textures and finished text lines are cached as SDL
 * textures, stamped with m_frame on use and dropped by Evict when long unused. ReadPixels reads
 * the off-screen texture, so its picture has no bars.
 */
#include "backends/sdl/SdlVideo.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "engine/platform/Log.h"
#include "engine/render/Texture.h"

namespace backends {
namespace {

Uint8 ToByte(float channel) {
    // The negated test sends NaN to 0 as well, since converting it to an integer would be
    // undefined. Other values round to the nearest byte: 0.5 gives 128.
    if (!(channel > 0)) return 0;
    return channel >= 1 ? 255 : static_cast<Uint8>(channel * 255.0f + 0.5f);
}

SDL_Color ToSdl(const engine::Color& color) { return {ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a)}; }

// Wayland's client connects to WAYLAND_DISPLAY (or "wayland-0") in XDG_RUNTIME_DIR,
// or to an absolute WAYLAND_DISPLAY.
bool WaylandReachable() {
    const char* display = SDL_getenv("WAYLAND_DISPLAY");
    const std::string name = display && *display ? display : "wayland-0";
    // An absolute name is accepted without looking for its socket, so a failure there shows up
    // only in SDL_Init.
    if (name.front() == '/') return true;
    const char* runtime = SDL_getenv("XDG_RUNTIME_DIR");
    std::error_code error;
    // With the error_code, a lookup that fails counts as not reachable instead of throwing.
    return runtime && *runtime && std::filesystem::exists(std::filesystem::path(runtime) / name, error);
}

// SDL's drivers in its order of preference, less those that cannot reach a display
// here and those that draw nowhere.
std::string DisplayDrivers() {
    std::string drivers;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const std::string driver = SDL_GetVideoDriver(i) ? SDL_GetVideoDriver(i) : "";
        if (driver.empty() || driver == "offscreen" || driver == "dummy" || driver == "evdev") continue;
        if (driver == "wayland" && !WaylandReachable()) continue;
        if (driver == "x11" && !SDL_getenv("DISPLAY")) continue;
        drivers += (drivers.empty() ? "" : ",") + driver;
    }
    return drivers;
}

}  // namespace

bool SdlVideo::StartSdl(std::string& error) {
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    // A driver named in the environment is used unfiltered, and if it fails the caller gets SDL's
    // own message.
    if (!asked || !*asked) {
        const std::string drivers = DisplayDrivers();
        if (drivers.empty()) {
            error = "no display found";
            return false;
        }
        // SDL tries the comma-separated names in turn, as in wayland,x11. The hint must be set
        // before SDL_Init, which picks the driver.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = asked && *asked ? SDL_GetError() : "no display found";
        return false;
    }
    return true;
}

std::unique_ptr<SdlVideo> SdlVideo::Open(const std::string& title, std::string& error) {
    // The window starts at the design size, scaled down to fit the usable display.
    float scale = 1;
    // If the bounds cannot be read, the scale stays 1. It never goes above 1, and 0.92 leaves some
    // room around the window.
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0)
        scale = std::min({1.0f, 0.92f * static_cast<float>(usable.w) / DESIGN_WIDTH, 0.92f * static_cast<float>(usable.h) / DESIGN_HEIGHT});
    const int width = std::max(90, static_cast<int>(DESIGN_WIDTH * scale));
    const int height = std::max(160, static_cast<int>(DESIGN_HEIGHT * scale));

    std::unique_ptr<SdlVideo> video(new SdlVideo());
    // With high DPI allowed, the drawable area may have more pixels than the window has units,
    // which is why WindowToScreen converts between them.
    video->m_window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                       SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!video->m_window) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    SDL_SetWindowMinimumSize(video->m_window, 90, 160);
    // Asks for linear filtering. SDL reads this hint when a texture is created, so it is set
    // before the first one.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    video->m_renderer = SDL_CreateRenderer(video->m_window, -1,
                                           SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE);
    // Falls back to drawing on the CPU. Both attempts ask for render targets, because Draw works
    // in an off-screen texture.
    if (!video->m_renderer) video->m_renderer = SDL_CreateRenderer(video->m_window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    if (!video->m_renderer) {
        // Returning destroys the half-built object, whose destructor releases the window already
        // made.
        error = std::string("cannot create a renderer for the window: ") + SDL_GetError();
        return nullptr;
    }
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(video->m_renderer, &info) == 0 && info.name) video->m_rendererName = info.name;

    std::string fontError;
    // A missing font does not stop the window from opening: LineFor returns null while the font is
    // closed, and Draw then skips the text.
    const auto face = TtfFont::FindJapaneseFace();
    if (!face)
        engine::Log::Warning("video: no font with Japanese found through fontconfig (install fonts-noto-cjk); text is not drawn");
    else if (!video->m_font.Open(*face, fontError))
        engine::Log::Warning("video: " + fontError + "; text is not drawn");
    return video;
}

SdlVideo::~SdlVideo() {
    // Textures belong to the renderer and go before it, since destroying the renderer frees them
    // too; the window it draws to goes last.
    for (auto& [id, cached] : m_textures) SDL_DestroyTexture(cached.texture);
    for (auto& [key, line] : m_lines)
        if (line.texture) SDL_DestroyTexture(line.texture);
    if (m_target) SDL_DestroyTexture(m_target);
    if (m_renderer) SDL_DestroyRenderer(m_renderer);
    if (m_window) SDL_DestroyWindow(m_window);
}

SDL_Rect SdlVideo::Viewport() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(m_renderer, &w, &h);
    // Never zero, so that the sizes and textures derived from the viewport stay valid even if the
    // query fails.
    w = std::max(w, 1);
    h = std::max(h, 1);
    // Wider than portrait 9:16: bars left and right.
    if (static_cast<long long>(w) * DESIGN_HEIGHT > static_cast<long long>(h) * DESIGN_WIDTH) {
        // At 9:16, an output of 1600 by 900 gives a view 506 wide (900 * 9 / 16, rounded down)
        // with its left edge at (1600 - 506) / 2 = 547.
        const int viewW = std::max(1, static_cast<int>(static_cast<long long>(h) * DESIGN_WIDTH / DESIGN_HEIGHT));
        return {(w - viewW) / 2, 0, viewW, h};
    }
    // Narrower or taller than the design: there are no bars, and the engine learns of the extra
    // height through Size.
    return {0, 0, w, h};
}

engine::ScreenSize SdlVideo::Size() const {
    const SDL_Rect view = Viewport();
    return {view.w, view.h};
}

SDL_FPoint SdlVideo::WindowToScreen(float x, float y) const {
    int windowW = 1, windowH = 1, drawW = 1, drawH = 1;
    SDL_GetWindowSize(m_window, &windowW, &windowH);
    SDL_GetRendererOutputSize(m_renderer, &drawW, &drawH);
    // From window units to drawable pixels: where a window of 400 units has 800 pixels, x = 100
    // becomes 200.
    const float px = x * static_cast<float>(drawW) / static_cast<float>(std::max(windowW, 1));
    const float py = y * static_cast<float>(drawH) / static_cast<float>(std::max(windowH, 1));
    const SDL_Rect view = Viewport();
    // Measures from the viewport's corner and turns y upwards: in a view 800 high with no offset,
    // py = 100 becomes 700. Points on the side bars are not clamped, so they come out negative or
    // beyond the view's width.
    return {px - static_cast<float>(view.x), static_cast<float>(view.h) - (py - static_cast<float>(view.y))};
}

bool SdlVideo::EnsureTarget() {
    const SDL_Rect view = Viewport();
    // The target is kept until the viewport changes size, as after a resize or a switch to full
    // screen.
    if (m_target && m_targetWidth == view.w && m_targetHeight == view.h) return true;
    if (m_target) SDL_DestroyTexture(m_target);
    m_target = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, view.w, view.h);
    // After a failure the sizes are zeroed along with the null target, so the next Draw tries
    // again.
    m_targetWidth = m_target ? view.w : 0;
    m_targetHeight = m_target ? view.h : 0;
    if (!m_target) engine::Log::Error(std::string("video: cannot create the frame texture: ") + SDL_GetError());
    return m_target != nullptr;
}

SDL_Texture* SdlVideo::TextureFor(const engine::Texture& texture) {
    if (texture.Width() == 0 || texture.Height() == 0) return nullptr;
    // Adds an empty entry for an id not seen before; it is taken out again below if no SDL texture
    // can be created.
    CachedTexture& cached = m_textures[texture.Id()];
    cached.lastUsed = m_frame;
    if (cached.texture && cached.version == texture.Version()) return cached.texture;
    // A new version of the same size reuses the SDL texture and only replaces its pixels; a new
    // size needs a new texture.
    if (cached.texture && (cached.width != texture.Width() || cached.height != texture.Height())) {
        SDL_DestroyTexture(cached.texture);
        cached.texture = nullptr;
    }
    if (!cached.texture) {
        cached.texture =
            SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, texture.Width(), texture.Height());
        if (!cached.texture) {
            m_textures.erase(texture.Id());
            return nullptr;
        }
        SDL_SetTextureBlendMode(cached.texture, SDL_BLENDMODE_BLEND);
        cached.width = texture.Width();
        cached.height = texture.Height();
    }
    // The last argument is the length of a row in bytes, at 4 bytes a pixel with no padding.
    SDL_UpdateTexture(cached.texture, nullptr, texture.Pixels().data(), texture.Width() * 4);
    cached.version = texture.Version();
    return cached.texture;
}

const SdlVideo::CachedLine* SdlVideo::LineFor(const std::string& text, float fontSize) {
    if (!m_font.IsOpen()) return nullptr;
    const int size = TtfFont::PixelSize(fontSize);
    // The size is already in whole pixels, so font sizes that come to the same pixel size share a
    // line. The newline ends the number: without it, size 12 with the text 3x and size 1 with the
    // text 23x would both give 123x.
    const std::string key = std::to_string(size) + '\n' + text;
    if (auto it = m_lines.find(key); it != m_lines.end()) {
        it->second.lastUsed = m_frame;
        return &it->second;
    }
    // The line's inked box, then its glyphs into one white bitmap whose alpha is the ink.
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool any = false;
    m_font.ForEachGlyph(text, static_cast<float>(size), [&](const Glyph& glyph, int pen) {
        // A glyph without ink, such as a space, does not widen the box.
        if (glyph.coverage.empty()) return;
        const int gx = pen + glyph.left;
        // The first inked glyph sets the box and later ones widen it. Starting from the zeros
        // instead would stretch it to the origin: ink from 5 to 12 must give 5..12, not 0..12.
        x0 = any ? std::min(x0, gx) : gx;
        y0 = any ? std::min(y0, glyph.top) : glyph.top;
        x1 = any ? std::max(x1, gx + glyph.width) : gx + glyph.width;
        y1 = any ? std::max(y1, glyph.top + glyph.height) : glyph.top + glyph.height;
        any = true;
    });
    CachedLine line;
    line.lastUsed = m_frame;
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(m_renderer, &info);
    const int maxSide = info.max_texture_width > 0 ? info.max_texture_width : 8192;
    // A line wider than the renderer's largest texture is cut off at its right end.
    x1 = std::min(x1, x0 + maxSide);
    if (any && x1 > x0 && y1 > y0) {
        line.left = x0, line.top = y0, line.width = x1 - x0, line.height = y1 - y0;
        std::vector<engine::Color32> pixels(static_cast<std::size_t>(line.width) * static_cast<std::size_t>(line.height),
                                            engine::Color32{255, 255, 255, 0});
        // The same text and size as in the first pass, so each glyph lands inside the box measured
        // there.
        m_font.ForEachGlyph(text, static_cast<float>(size), [&](const Glyph& glyph, int pen) {
            for (int y = 0; y < glyph.height; ++y)
                for (int x = 0; x < glyph.width; ++x) {
                    const int px = pen + glyph.left + x - x0, py = glyph.top + y - y0;
                    // Only the width was cut, so only px can leave the bitmap; py lies within the
                    // measured box.
                    if (px < 0 || px >= line.width) continue;
                    auto& out = pixels[static_cast<std::size_t>(py * line.width + px)];
                    // Where glyph boxes overlap the stronger ink wins. Plain assignment would let
                    // the empty corner of one glyph erase part of its neighbour.
                    out.a = std::max(out.a, glyph.coverage[static_cast<std::size_t>(y * glyph.width + x)]);
                }
        });
        line.texture = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, line.width, line.height);
        if (line.texture) {
            SDL_SetTextureBlendMode(line.texture, SDL_BLENDMODE_BLEND);
            SDL_UpdateTexture(line.texture, nullptr, pixels.data(), line.width * 4);
        }
    }
    // A line with no ink, or whose texture could not be created, is cached with a null texture, so
    // it is not rasterized again each frame; Draw skips it.
    return &m_lines.emplace(key, line).first->second;
}

void SdlVideo::Flush() {
    if (!m_indices.empty())
        SDL_RenderGeometry(m_renderer, m_batchTexture, m_vertices.data(), static_cast<int>(m_vertices.size()), m_indices.data(),
                           static_cast<int>(m_indices.size()));
    // Vertices and indices are emptied together, because the indices count from the start of the
    // current batch.
    m_vertices.clear();
    m_indices.clear();
}

void SdlVideo::SetClip(const engine::Rect& clip) {
    m_clip = clip;
    // A negative width stands for no clipping.
    if (clip.width < 0) {
        SDL_RenderSetClipRect(m_renderer, nullptr);
        return;
    }
    const SDL_Rect rect{static_cast<int>(std::lround(clip.x)), static_cast<int>(std::lround(clip.y)),
                        static_cast<int>(std::lround(clip.width)), static_cast<int>(std::lround(clip.height))};
    SDL_RenderSetClipRect(m_renderer, &rect);
}

void SdlVideo::Draw(const engine::DrawList& list) {
    ++m_frame;
    if (!EnsureTarget()) return;
    SDL_SetRenderTarget(m_renderer, m_target);
    // Records the unclipped state set on the next line, so that the first command with a different
    // clip is seen as a change.
    m_clip = {0, 0, -1, -1};
    SDL_RenderSetClipRect(m_renderer, nullptr);
    const SDL_Color clear = ToSdl(list.clearColor);
    SDL_SetRenderDrawColor(m_renderer, clear.r, clear.g, clear.b, clear.a);
    SDL_RenderClear(m_renderer);
    // Plain quads blend by the renderer's draw mode (textured ones by their texture's).
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
    m_batchTexture = nullptr;

    constexpr float LIMIT = 1.0e6f;
    for (const auto& command : list.commands) {
        const engine::Rect& clip = command.clip;
        // An empty clip lets nothing through, so the command is skipped; the negated tests catch a
        // NaN height too.
        if (clip.width >= 0 && (!(clip.width > 0) || !(clip.height > 0))) continue;
        if (clip.width >= 0 && !(std::abs(clip.x) < LIMIT && std::abs(clip.y) < LIMIT && clip.width < LIMIT && clip.height < LIMIT))
            continue;
        std::array<engine::Vec2, 4> corners = command.corners;
        std::array<engine::Vec2, 4> uv = command.uv;
        SDL_Texture* texture = nullptr;
        if (command.kind == engine::DrawCommand::Kind::Quad) {
            // A quad without a texture keeps the null and is filled with its plain colour; one
            // whose texture cannot be had is skipped.
            if (command.texture && !(texture = TextureFor(*command.texture))) continue;
        } else {
            const CachedLine* line = LineFor(command.text, command.fontSize);
            if (!line || !line->texture) continue;
            if (!std::isfinite(command.position.x) || !std::isfinite(command.position.y)) continue;
            texture = line->texture;
            // Rounded to whole pixels so that the line's bitmap falls exactly on the target's
            // pixels; linear filtering would blur it in between.
            const float x = std::round(command.position.x) + static_cast<float>(line->left);
            const float y = std::round(command.position.y) + static_cast<float>(line->top);
            const float w = static_cast<float>(line->width), h = static_cast<float>(line->height);
            corners = {engine::Vec2{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
            uv = {engine::Vec2{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        }
        bool finite = true;
        for (const auto& p : corners) finite = finite && std::isfinite(p.x) && std::isfinite(p.y) && std::abs(p.x) < LIMIT && std::abs(p.y) < LIMIT;
        // One corner that is NaN, infinite or out of range drops the whole quad, since its shape
        // could not be kept.
        if (!finite) continue;
        if (texture != m_batchTexture || !(clip == m_clip)) {
            // The pending quads must be drawn with the texture and clip they were queued under, so
            // the flush comes before either changes. Commands are never reordered to make batches
            // longer, which keeps later ones on top.
            Flush();
            m_batchTexture = texture;
            if (!(clip == m_clip)) SetClip(clip);
        }
        const SDL_Color color = ToSdl(command.color);
        const int base = static_cast<int>(m_vertices.size());
        for (int i = 0; i < 4; ++i)
            m_vertices.push_back({SDL_FPoint{corners[static_cast<std::size_t>(i)].x, corners[static_cast<std::size_t>(i)].y}, color,
                                  SDL_FPoint{uv[static_cast<std::size_t>(i)].x, uv[static_cast<std::size_t>(i)].y}});
        // Two triangles that share the diagonal from corner 0 to corner 2. For the second quad of
        // a batch, base is 4 and the indices are 4, 5, 6 and 4, 6, 7.
        for (int index : {0, 1, 2, 0, 2, 3}) m_indices.push_back(base + index);
    }
    Flush();
    // Only after the last flush, as the queued quads still refer to cached textures.
    Evict();
}

void SdlVideo::Present(const engine::DrawList& list) {
    Draw(list);
    // A null target is the window. Its whole area is cleared to black first, which is what makes
    // the bars.
    SDL_SetRenderTarget(m_renderer, nullptr);
    SDL_RenderSetClipRect(m_renderer, nullptr);
    SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
    SDL_RenderClear(m_renderer);
    const SDL_Rect view = Viewport();
    if (m_target) SDL_RenderCopy(m_renderer, m_target, nullptr, &view);
    SDL_RenderPresent(m_renderer);
}

bool SdlVideo::ReadPixels(std::vector<engine::Color32>& pixels, int& width, int& height) {
    if (!m_target) return false;
    std::vector<engine::Color32> topDown(static_cast<std::size_t>(m_targetWidth) * static_cast<std::size_t>(m_targetHeight));
    // SDL reads from the current target, so the off-screen texture is bound for the read and the
    // window put back even when it fails.
    SDL_SetRenderTarget(m_renderer, m_target);
    const int result = SDL_RenderReadPixels(m_renderer, nullptr, SDL_PIXELFORMAT_RGBA32, topDown.data(), m_targetWidth * 4);
    SDL_SetRenderTarget(m_renderer, nullptr);
    // On failure the caller's pixels, width and height are left as they were.
    if (result != 0) return false;
    width = m_targetWidth;
    height = m_targetHeight;
    pixels.resize(topDown.size());
    const auto w = static_cast<std::size_t>(width);
    // SDL delivers the top row first and the result starts with the bottom row, so the rows are
    // swapped over: in a picture 4 high, row 0 goes to row 3.
    for (int y = 0; y < height; ++y)
        std::copy_n(topDown.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y) * w), w,
                    pixels.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(height - 1 - y) * w));
    return true;
}

void SdlVideo::ToggleFullscreen() {
    // The state is asked of SDL instead of being kept here. The viewport is worked out anew for
    // each frame, so the picture follows the new size by itself.
    const bool full = (SDL_GetWindowFlags(m_window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(m_window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void SdlVideo::Evict() {
    // The caches are searched on every 60th frame only, so an entry can outlast EVICT_AFTER_FRAMES
    // by up to about 60 frames.
    if (m_frame % 60 != 0) return;
    for (auto it = m_textures.begin(); it != m_textures.end();)
        if (it->second.lastUsed + EVICT_AFTER_FRAMES < m_frame) {
            SDL_DestroyTexture(it->second.texture);
            // erase returns the next entry, so the loop steps forward itself only when it keeps
            // one. A dropped texture is uploaded again by TextureFor if it is drawn later.
            it = m_textures.erase(it);
        } else {
            ++it;
        }
    for (auto it = m_lines.begin(); it != m_lines.end();)
        if (it->second.lastUsed + EVICT_AFTER_FRAMES < m_frame) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = m_lines.erase(it);
        } else {
            ++it;
        }
}

}  // namespace backends
