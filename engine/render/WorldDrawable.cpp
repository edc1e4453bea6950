/*
 * Converts world-space quads to screen pixels and appends them to a draw list. The projection is
 * taken once at construction, while the list and camera are held by reference and must outlive the
 * context.
 */
#include "engine/render/WorldDrawable.h"

#include "engine/render/Camera.h"

namespace engine {

WorldDrawContext::WorldDrawContext(DrawList& list, const Camera& camera, ScreenSize screen)
    : m_list(list),
      m_camera(camera),
      m_screen(screen),
      m_projection(camera.Projection(screen)),
      m_pixelsPerUnit(camera.PixelsPerUnit(screen)) {}

Vec2 WorldDrawContext::ToScreen(Vec3 world) const {
    const Vec3 p = m_projection.WorldToScreen(world);
    // The projection counts y from the bottom, the draw list from the top: at height 600, y 100
    // becomes 500.
    return {p.x, static_cast<float>(m_screen.height) - p.y};
}

void WorldDrawContext::AddQuad(const Texture* texture, const std::array<Vec3, 4>& corners,
                               const std::array<Vec2, 4>& uv, Color color, std::string_view kind,
                               std::string_view name) {
    DrawCommand& command = m_list.Add();
    command.kind = DrawCommand::Kind::Quad;
    command.texture = texture;
    for (std::size_t i = 0; i < 4; ++i) command.corners[i] = ToScreen(corners[i]);
    command.uv = uv;
    command.color = color;
    command.source.append(kind).append(":").append(name);
}

}  // namespace engine
