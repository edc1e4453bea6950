#pragma once
// The headless screen: a picture in memory of a fixed size, drawn in software with
// the game's font, so a screenshot shows what the window would show.
#include <vector>

#include "backends/headless/Framebuffer.h"
#include "backends/headless/SoftwareRasterizer.h"
#include "backends/text/TtfFont.h"
#include "engine/platform/VideoDevice.h"

namespace backends {

class HeadlessVideo final : public engine::VideoDevice {
public:
    static constexpr int MAX_SIDE = 8192;

    // The size is clamped to 1..MAX_SIDE. Call OpenFont to draw text.
    explicit HeadlessVideo(engine::ScreenSize size = {});

    // Opens the Japanese-capable system font; false (with the reason) if there is none,
    // and text is then measured with fixed widths and not drawn.
    bool OpenFont(std::string& error);

    engine::ScreenSize Size() const override { return m_size; }
    void Present(const engine::DrawList& list) override;
    bool ReadPixels(std::vector<engine::Color32>& pixels, int& width, int& height) override;
    engine::FontMetrics& Fonts() override { return m_font; }

    // Drawing on demand: Present only remembers the list, and the picture is drawn
    // when it is first read (ReadPixels, Frame). Long headless runs that take a few
    // screenshots skip the drawing of every other frame. The list holds plain
    // pointers to textures, so an undrawn frame must be read within its own frame
    // (an end-of-frame screen capture); a caller reading after the frame has ended
    // switches drawing on demand off for that frame first.
    void SetDrawOnDemand(bool onDemand);

    // The last presented frame, rows top-down.
    const Framebuffer& Frame();
    int PresentCount() const { return m_presents; }
    int DrawCount() const { return m_draws; }

private:
    engine::ScreenSize m_size;
    TtfFont m_font;
    SoftwareRasterizer m_rasterizer{&m_font};
    Framebuffer m_frame;
    const engine::DrawList* m_pending = nullptr;
    bool m_onDemand = false;
    int m_presents = 0;
    int m_draws = 0;

    void DrawPending();
};

}  // namespace backends
