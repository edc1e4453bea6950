#pragma once
// The desktop screen: a resizable portrait window drawn with SDL's renderer.
//
// Design note. The window opens at the 720 x 1280 design size scaled to fit the
// display. The picture is drawn into a target texture the size of the viewport (the
// drawable, letterboxed to portrait 9:16 when the window is wider than that; taller
// windows use the whole drawable) and then copied to the window. The game sees the
// viewport in drawable pixels; reading back a frame reads the target, which is still
// whole after the window was presented. Textures are uploaded as they are in memory
// (row 0 first), so the engine's texture coordinates are SDL's as they stand.
// Consecutive commands with the same texture and clip go to the GPU in one batch.
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "backends/text/TtfFont.h"
#include "engine/platform/VideoDevice.h"

namespace backends {

class SdlVideo final : public engine::VideoDevice {
public:
    static constexpr int DESIGN_WIDTH = 720;
    static constexpr int DESIGN_HEIGHT = 1280;
    // Cached textures and text lines unused for this many frames are dropped.
    static constexpr std::uint64_t EVICT_AFTER_FRAMES = 120;

    // Starts SDL's events and video on a driver that reaches a display; false with the
    // reason in `error` when none does. Unless SDL_VIDEODRIVER names one, drivers that
    // cannot reach a display are never tried (Wayland's client library prints its own
    // complaint about a missing runtime folder), nor those that draw nowhere.
    static bool StartSdl(std::string& error);
    // Opens the window (SDL video must be initialised); null with the reason in `error`.
    static std::unique_ptr<SdlVideo> Open(const std::string& title, std::string& error);
    ~SdlVideo() override;
    SdlVideo(const SdlVideo&) = delete;
    SdlVideo& operator=(const SdlVideo&) = delete;

    engine::ScreenSize Size() const override;
    void Present(const engine::DrawList& list) override;
    bool ReadPixels(std::vector<engine::Color32>& pixels, int& width, int& height) override;
    engine::FontMetrics& Fonts() override { return m_font; }

    // Draws the list into the frame without showing it (the benchmark's draw cost).
    void Draw(const engine::DrawList& list);
    void ToggleFullscreen();
    // A window position (SDL's logical coordinates from the top left) in screen pixels
    // with the origin at the bottom left.
    SDL_FPoint WindowToScreen(float x, float y) const;
    SDL_Window* Window() const { return m_window; }
    const char* RendererName() const { return m_rendererName.c_str(); }

private:
    struct CachedTexture {
        SDL_Texture* texture = nullptr;
        std::uint64_t version = 0;
        int width = 0, height = 0;
        std::uint64_t lastUsed = 0;
    };
    struct CachedLine {
        SDL_Texture* texture = nullptr;
        int left = 0, top = 0, width = 0, height = 0;
        std::uint64_t lastUsed = 0;
    };

    SdlVideo() = default;
    SDL_Rect Viewport() const;
    bool EnsureTarget();
    SDL_Texture* TextureFor(const engine::Texture& texture);
    const CachedLine* LineFor(const std::string& text, float fontSize);
    void Flush();
    void SetClip(const engine::Rect& clip);
    void Evict();

    SDL_Window* m_window = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    SDL_Texture* m_target = nullptr;
    int m_targetWidth = 0, m_targetHeight = 0;
    std::string m_rendererName;
    TtfFont m_font;
    std::unordered_map<std::uint64_t, CachedTexture> m_textures;
    std::unordered_map<std::string, CachedLine> m_lines;
    std::uint64_t m_frame = 0;

    // The batch being built.
    SDL_Texture* m_batchTexture = nullptr;
    std::vector<SDL_Vertex> m_vertices;
    std::vector<int> m_indices;
    engine::Rect m_clip{0, 0, -1, -1};
};

}  // namespace backends
