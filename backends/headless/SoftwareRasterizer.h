#pragma once
// Draws a DrawList into a Framebuffer on the CPU: the headless backend's picture, and
// the reference the desktop renderer is meant to match.
//
// Quads are convex (the engine sends rotated, scaled, flipped rectangles); each is
// filled span by span from its four edges, so two quads sharing an edge never blend
// a pixel twice. A pixel is covered when its centre is. Texture coordinates follow
// the affine map of corners 0, 1 and 3, sampled nearest with clamped edges; colours
// blend "source over" with straight alpha. Text is drawn from the shared glyph cache.
#include "backends/headless/Framebuffer.h"
#include "engine/render/DrawList.h"

namespace backends {

class TtfFont;

class SoftwareRasterizer {
public:
    // Without a font (or with one that is not open) text is not drawn.
    explicit SoftwareRasterizer(TtfFont* font = nullptr) : m_font(font) {}

    // Clears the target to the list's clear colour and draws every command in order.
    // The target keeps its size; what falls outside it is cut off.
    void Render(const engine::DrawList& list, Framebuffer& target);

    void DrawQuad(const engine::DrawCommand& command, Framebuffer& target);
    void DrawText(const engine::DrawCommand& command, Framebuffer& target);

private:
    TtfFont* m_font;
};

}  // namespace backends
