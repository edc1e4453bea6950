#pragma once
// Draws a DrawList into a Framebuffer on the CPU: the headless backend's picture, and
// the reference the desktop renderer is meant to match.
//
// Quads are convex (the engine sends rotated, scaled, flipped rectangles); each is
// filled span by span from its four edges, so two quads sharing an edge never blend
// a pixel twice. A pixel is covered when its centre is. Texture coordinates follow
// the affine map of corners 0, 1 and 3, sampled nearest with clamped edges; colours
// blend "source over" with straight alpha. Text is drawn from the shared glyph cache.
//
// Spans are drawn with the processor's vector instructions (AVX2 where it has them,
// else SSE2 on x86-64, portable code elsewhere); every path gives the same pixels.
#include "backends/headless/Framebuffer.h"
#include "engine/platform/DrawList.h"

namespace backends {

class TtfFont;

class SoftwareRasterizer {
public:
    // Widest: the widest vector instructions the processor has. Sse2Only keeps to
    // SSE2, so tests and the bench can hold the two paths side by side (off x86-64
    // both use the portable code).
    enum class Vectors { Widest, Sse2Only };

    // Without a font (or with one that is not open) text is not drawn.
    explicit SoftwareRasterizer(TtfFont* font = nullptr, Vectors vectors = Vectors::Widest);

    // Clears the target to the list's clear colour and draws every command in order.
    // The target keeps its size; what falls outside it is cut off.
    void Render(const engine::DrawList& list, Framebuffer& target);

    // True when spans are drawn eight pixels at a time (AVX2).
    bool DrawsWide() const { return m_wide; }

private:
    void DrawQuad(const engine::DrawCommand& command, Framebuffer& target);
    void DrawText(const engine::DrawCommand& command, Framebuffer& target);

    TtfFont* m_font;
    bool m_wide;
};

}  // namespace backends
