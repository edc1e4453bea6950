#pragma once
// The orthographic camera: it looks down the z axis at the x/y plane from its node's
// position (rotation about z included). Its orthographic size is half the visible
// height in world units; the visible width follows the screen's aspect.
//
// Screen points are in pixels with the origin at the BOTTOM left (like touches); the
// draw list's top-left pixels are made from them by the render system.
#include "engine/core/Component.h"
#include "engine/core/TypeBuilderFwd.h"
#include "engine/core/Math.h"
#include "engine/platform/VideoDevice.h"
#include "engine/render/CameraProjection.h"

namespace engine {

class Camera : public Component {
public:
    bool IsBehaviour() const override { return false; }
    static void Describe(TypeBuilder<Camera>& t);
    static constexpr float DEFAULT_ORTHOGRAPHIC_SIZE = 5;

    // Half the visible height in world units; kept above zero.
    float OrthographicSize() const { return m_orthographicSize; }
    void SetOrthographicSize(float size);
    Color BackgroundColor() const { return m_backgroundColor; }
    void SetBackgroundColor(Color color) { m_backgroundColor = color; }

    // Screen pixel (origin bottom left; z = distance in front of the camera) to a world
    // point, for the current screen (Devices::Screen()) or a given one.
    Vec3 ScreenToWorldPoint(Vec3 screen) const;
    Vec3 ScreenToWorldPoint(Vec3 screen, ScreenSize size) const;
    // World point to screen pixel (origin bottom left; z = distance in front).
    Vec3 WorldToScreenPoint(Vec3 world) const;
    Vec3 WorldToScreenPoint(Vec3 world, ScreenSize size) const;
    // Screen pixels per world unit at this size.
    float PixelsPerUnit(ScreenSize size) const;
    // The world-to-screen mapping above for a given screen, as it stands now.
    CameraProjection Projection(ScreenSize size) const;

    // The camera the world is drawn through: the first active, enabled camera in the
    // loaded scenes (tree order), or null.
    static Camera* Main();

    void OnCreate() override;

private:
    float m_orthographicSize = DEFAULT_ORTHOGRAPHIC_SIZE;
    Color m_backgroundColor = Color::Black();
};

}  // namespace engine
