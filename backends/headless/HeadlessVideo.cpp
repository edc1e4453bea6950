/*
 * Draws presented lists into a memory picture, either at once or when the picture is first read.
 * Present stores the list, and DrawPending renders it and forgets it, so reading the same frame
 * twice draws once.
 */
#include "backends/headless/HeadlessVideo.h"

#include <algorithm>

namespace backends {

// A size of 0x9000 becomes 1x8192, so the picture has at least one pixel.
HeadlessVideo::HeadlessVideo(engine::ScreenSize size)
    : m_size{std::clamp(size.width, 1, MAX_SIDE), std::clamp(size.height, 1, MAX_SIDE)} {
    m_frame.Resize(m_size.width, m_size.height);
}

bool HeadlessVideo::OpenFont(std::string& error) {
    const auto face = TtfFont::FindJapaneseFace();
    if (!face) {
        error = "no font with Japanese found through fontconfig (install fonts-noto-cjk)";
        return false;
    }
    return m_font.Open(*face, error);
}

void HeadlessVideo::Present(const engine::DrawList& list) {
    ++m_presents;
    // Only the address is kept, so the list must stay alive until it is drawn.
    m_pending = &list;
    if (!m_onDemand) DrawPending();
}

void HeadlessVideo::SetDrawOnDemand(bool onDemand) {
    m_onDemand = onDemand;
    // What was kept must not outlive the frame it belongs to.
    if (!onDemand) m_pending = nullptr;
}

void HeadlessVideo::DrawPending() {
    if (!m_pending) return;
    m_rasterizer.Render(*m_pending, m_frame);
    m_pending = nullptr;
    ++m_draws;
}

const Framebuffer& HeadlessVideo::Frame() {
    DrawPending();
    return m_frame;
}

bool HeadlessVideo::ReadPixels(std::vector<engine::Color32>& pixels, int& width, int& height) {
    DrawPending();
    pixels = m_frame.BottomUp();
    width = m_frame.width;
    height = m_frame.height;
    return true;
}

}  // namespace backends
