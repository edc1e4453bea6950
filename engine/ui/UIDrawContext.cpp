#include "engine/ui/UIDrawContext.h"

#include <algorithm>

#include "engine/core/Node.h"

namespace engine {

Rect UIDrawContext::ToPixelRect(Rect canvasRect) const {
    if (canvasRect.width < 0) return canvasRect;
    const Vec2 a = ToPixels({canvasRect.x, canvasRect.y});
    const Vec2 b = ToPixels({canvasRect.xMax(), canvasRect.yMax()});
    const Vec2 c = ToPixels({canvasRect.x, canvasRect.yMax()});
    const Vec2 d = ToPixels({canvasRect.xMax(), canvasRect.y});
    const float x0 = std::min({a.x, b.x, c.x, d.x}), x1 = std::max({a.x, b.x, c.x, d.x});
    const float y0 = std::min({a.y, b.y, c.y, d.y}), y1 = std::max({a.y, b.y, c.y, d.y});
    return {x0, y0, x1 - x0, y1 - y0};
}

void UIDrawContext::AddQuad(const Texture* texture, Rect r, Rect uv, Color color, Rect canvasClip, const Node& source) {
    DrawCommand command;
    command.kind = DrawCommand::Kind::Quad;
    command.texture = texture;
    command.corners = {ToPixels({r.x, r.yMax()}), ToPixels({r.xMax(), r.yMax()}), ToPixels({r.xMax(), r.y}),
                       ToPixels({r.x, r.y})};
    command.uv = {Vec2{uv.x, uv.yMax()}, Vec2{uv.xMax(), uv.yMax()}, Vec2{uv.xMax(), uv.y}, Vec2{uv.x, uv.y}};
    command.color = color;
    command.clip = ToPixelRect(canvasClip);
    command.source = "ui:" + source.Name();
    m_list.commands.push_back(std::move(command));
}

void UIDrawContext::AddText(std::string line, Vec2 topLeft, float pixelSize, Color color, Rect canvasClip,
                            const Node& source) {
    DrawCommand command;
    command.kind = DrawCommand::Kind::Text;
    command.text = std::move(line);
    command.position = topLeft;
    command.fontSize = pixelSize;
    command.color = color;
    command.clip = ToPixelRect(canvasClip);
    command.source = "ui:" + source.Name();
    m_list.commands.push_back(std::move(command));
}

}  // namespace engine
