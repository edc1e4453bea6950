/*
 * Turns canvas geometry into draw commands, filled in place in the shared draw list. Quads arrive
 * in canvas units, may be turned about the element's pivot and then go through the mapping to
 * pixels. Text arrives already in pixels and is not turned; only its clip is mapped.
 */
#include "engine/ui/UIDrawContext.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/Node.h"
#include "engine/ui/RectTransform.h"

namespace engine {

Rect UIDrawContext::ToPixelRect(Rect canvasRect) const {
    if (canvasRect.width < 0) return canvasRect;
    const Vec2 a = ToPixels({canvasRect.x, canvasRect.y});
    const Vec2 b = ToPixels({canvasRect.xMax(), canvasRect.yMax()});
    const Vec2 c = ToPixels({canvasRect.x, canvasRect.yMax()});
    const Vec2 d = ToPixels({canvasRect.xMax(), canvasRect.y});
    // The mapping may flip or turn the rectangle, so no corner can be assumed to be the top left;
    // the extremes of all four give the upright box around them.
    const float x0 = std::min({a.x, b.x, c.x, d.x}), x1 = std::max({a.x, b.x, c.x, d.x});
    const float y0 = std::min({a.y, b.y, c.y, d.y}), y1 = std::max({a.y, b.y, c.y, d.y});
    return {x0, y0, x1 - x0, y1 - y0};
}

void UIDrawContext::AddQuad(const Texture* texture, Rect r, Rect uv, Color color, Rect canvasClip, const Node& source) {
    DrawCommand& command = m_list.Add();
    command.kind = DrawCommand::Kind::Quad;
    command.texture = texture;
    // Top left, top right, bottom right, bottom left. The uv list below must keep the same order,
    // or the texture would be twisted.
    std::array<Vec2, 4> corners{Vec2{r.x, r.yMax()}, Vec2{r.xMax(), r.yMax()}, Vec2{r.xMax(), r.y}, Vec2{r.x, r.y}};
    // The element's own rotation and mirroring turn the quad about its pivot (the
    // layout keeps the unturned rectangle, as hit tests see it).
    const float degrees = source.LocalRotation();
    // The layout has already applied the size of the scale to r, so only its signs matter here.
    const Vec3 scale = source.LocalScale();
    if (degrees != 0 || scale.x < 0 || scale.y < 0) {
        const auto* rect = source.GetComponent<RectTransform>();
        const Vec2 pivot = rect ? rect->m_pivot : Vec2{0.5f, 0.5f};
        const Vec2 p{r.x + pivot.x * r.width, r.y + pivot.y * r.height};
        const float radians = degrees * 3.14159265358979f / 180.0f;
        const float c = std::cos(radians), s = std::sin(radians);
        for (Vec2& corner : corners) {
            Vec2 d{corner.x - p.x, corner.y - p.y};
            if (scale.x < 0) d.x = -d.x;
            if (scale.y < 0) d.y = -d.y;
            // The turn is done before mapping to pixels, with y up: at 90 degrees a corner 10 to
            // the right of the pivot ends up 10 above it.
            corner = {p.x + d.x * c - d.y * s, p.y + d.x * s + d.y * c};
        }
    }
    for (std::size_t i = 0; i < corners.size(); ++i) command.corners[i] = ToPixels(corners[i]);
    command.uv = {Vec2{uv.x, uv.yMax()}, Vec2{uv.xMax(), uv.yMax()}, Vec2{uv.xMax(), uv.y}, Vec2{uv.x, uv.y}};
    command.color = color;
    command.clip = ToPixelRect(canvasClip);
    command.source.assign("ui:").append(source.Name());
}

void UIDrawContext::AddText(std::string_view line, Vec2 topLeft, float pixelSize, Color color, Rect canvasClip,
                            const Node& source) {
    // Added in place, so the list's kept string buffers serve again.
    DrawCommand& command = m_list.Add();
    command.kind = DrawCommand::Kind::Text;
    command.text.assign(line);
    command.position = topLeft;
    command.fontSize = pixelSize;
    command.color = color;
    command.clip = ToPixelRect(canvasClip);
    command.source.assign("ui:").append(source.Name());
}

}  // namespace engine
