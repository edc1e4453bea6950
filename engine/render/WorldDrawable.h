#pragma once
// The hook for everything drawn in the world, sorted among the sprites.
//
// A component that draws in the world (sprite renderers, particle systems,
// world-space canvases) also derives from WorldDrawable:
//
//     class Sparks : public Component, public WorldDrawable {
//         int SortingLayerIndex() const override { return SortingLayers::IndexOf(m_layer); }
//         int SortingOrder() const override { return m_order; }
//         void DrawWorld(WorldDrawContext& context) override { context.AddQuad(...); }
//     };
//
// Nothing to register: every frame the render system finds the active, enabled
// components of the loaded scenes that are WorldDrawables, sorts them by sorting
// layer, then order (ties keep scene tree order), and asks each to append its quads
// through the camera.
#include <array>
#include <string>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/platform/DrawList.h"
#include "engine/platform/VideoDevice.h"
#include "engine/render/CameraProjection.h"

namespace engine {

class Camera;

// Projects world points through the camera into the frame's draw list.
class WorldDrawContext {
public:
    WorldDrawContext(DrawList& list, const Camera& camera, ScreenSize screen);

    // World point to draw-list pixels (from the top left).
    Vec2 ToScreen(Vec3 world) const;
    // Screen pixels per world unit.
    float PixelsPerUnit() const { return m_pixelsPerUnit; }
    // A quad from its four world corners as seen: top-left, top-right, bottom-right,
    // bottom-left; `uv` for the same corners (see DrawCommand). A null texture is a
    // plain coloured quad. Its source is `kind` + ":" + `name` ("sprite:Enemy").
    void AddQuad(const Texture* texture, const std::array<Vec3, 4>& corners, const std::array<Vec2, 4>& uv,
                 Color color, std::string_view kind, std::string_view name);
    DrawList& List() { return m_list; }
    const Camera& GetCamera() const { return m_camera; }

private:
    DrawList& m_list;
    const Camera& m_camera;
    ScreenSize m_screen;
    CameraProjection m_projection;
    float m_pixelsPerUnit;
};

class WorldDrawable {
public:
    virtual ~WorldDrawable() = default;
    // Position of the sorting layer in SortingLayers::Names(); lower is further back.
    virtual int SortingLayerIndex() const = 0;
    // Within a layer, lower is further back.
    virtual int SortingOrder() const = 0;
    virtual void DrawWorld(WorldDrawContext& context) = 0;
};

}  // namespace engine
