#pragma once
// What a UI element draws with: the mapping from its canvas's units to draw-list
// pixels (from the top left), the fonts, and the frame's draw list.
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/platform/DrawList.h"
#include "engine/platform/FontMetrics.h"

namespace engine {

class Node;
class Texture;

class UIDrawContext {
public:
    // Canvas units to draw-list pixels.
    using Mapping = std::function<Vec2(Vec2)>;

    UIDrawContext(DrawList& list, Mapping toPixels, float pixelsPerUnit, FontMetrics& fonts)
        : m_list(list), m_toPixels(std::move(toPixels)), m_pixelsPerUnit(pixelsPerUnit), m_fonts(fonts) {}

    Vec2 ToPixels(Vec2 canvasPoint) const { return m_toPixels(canvasPoint); }
    // Pixels per canvas unit (vertical).
    float PixelsPerUnit() const { return m_pixelsPerUnit; }
    FontMetrics& Fonts() { return m_fonts; }
    DrawList& List() { return m_list; }

    // A canvas rectangle as draw-list pixels (x, y of the top-left corner, size);
    // a clip with a width below 0 stays "no clipping".
    Rect ToPixelRect(Rect canvasRect) const;
    // A quad over a canvas rectangle showing `uv` (texture coordinates from the bottom
    // left) of the texture; a null texture is a plain quad of the colour.
    void AddQuad(const Texture* texture, Rect canvasRect, Rect uv, Color color, Rect canvasClip, const Node& source);
    // One line of text with its box's top-left corner at `topLeft` (pixels).
    void AddText(std::string_view line, Vec2 topLeft, float pixelSize, Color color, Rect canvasClip, const Node& source);

private:
    DrawList& m_list;
    Mapping m_toPixels;
    float m_pixelsPerUnit;
    FontMetrics& m_fonts;
};

}  // namespace engine
