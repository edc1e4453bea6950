/*
 * Converts between screen pixels and world units for a camera that may be moved and rotated by its
 * node. Both directions share PixelsPerUnit and the screen's centre, and must stay exact inverses
 * of each other. The size setter keeps the scale finite, and Main picks the camera to draw
 * through.
 */
#include "engine/render/Camera.h"

#include <cmath>

#include "engine/scene/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/platform/Devices.h"
#include "engine/platform/Log.h"
#include "engine/render/RenderSystem.h"

namespace engine {

void Camera::Describe(TypeBuilder<Camera>& t) {
    t.Base<Component>();
    t.Field("m_orthographicSize", &Camera::m_orthographicSize);
    t.Field("m_backgroundColor", &Camera::m_backgroundColor);
}

namespace {

// These limits keep the division in PixelsPerUnit away from zero and its result in a usable range.
constexpr float MIN_SIZE = 1e-4f;
constexpr float MAX_SIZE = 1e6f;

// A screen without pixels would divide by zero; it counts as one pixel.
float Side(int pixels) { return pixels > 0 ? static_cast<float>(pixels) : 1.0f; }

// Counter-clockwise for positive degrees: (0, 5) turned by 90 becomes (-5, 0).
Vec2 Rotate(Vec2 v, float degrees) {
    const float r = degrees * Mathf::Deg2Rad;
    const float c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}
}  // namespace

void Camera::SetOrthographicSize(float size) {
    if (!std::isfinite(size) || size < MIN_SIZE || size > MAX_SIZE) {
        // Clamp cannot repair NaN, so non-finite sizes take the default; 0 becomes MIN_SIZE.
        const float fixed = std::isfinite(size) ? Mathf::Clamp(size, MIN_SIZE, MAX_SIZE) : DEFAULT_ORTHOGRAPHIC_SIZE;
        Log::Warning("Camera: orthographic size " + std::to_string(size) + " is out of range; using " +
                     std::to_string(fixed));
        size = fixed;
    }
    m_orthographicSize = size;
}

void Camera::OnCreate() {
    // Describe binds the field directly, so a value written that way has not passed the setter's
    // check. Running it through here applies the limits.
    SetOrthographicSize(m_orthographicSize);
    World::Current().System<RenderSystem>();
}

// A height of 1280 with size 5 gives 1280 / 10 = 128 pixels per unit. Width plays no part, so a
// wider screen shows more world.
float Camera::PixelsPerUnit(ScreenSize size) const { return Side(size.height) / (2 * m_orthographicSize); }

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const { return ScreenToWorldPoint(screen, Devices::Screen()); }
Vec3 Camera::WorldToScreenPoint(Vec3 world) const { return WorldToScreenPoint(world, Devices::Screen()); }

Vec3 Camera::ScreenToWorldPoint(Vec3 screen, ScreenSize size) const {
    const float ppu = PixelsPerUnit(size);
    // Measured from the screen's centre: on 720 x 1280 at size 5, pixel (360, 1280) becomes (0,
    // 5).
    const Vec2 local{(screen.x - Side(size.width) / 2) / ppu, (screen.y - Side(size.height) / 2) / ppu};
    const Node* node = GetNode();
    const Vec3 eye = node ? node->Position() : Vec3{};
    // Rotation comes before the move, since the offset is relative to the camera. Without a node
    // the camera sits unrotated at the origin.
    const Vec2 world = Rotate(local, node ? node->Rotation() : 0) + eye.XY();
    return {world.x, world.y, eye.z + screen.z};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world, ScreenSize size) const { return Projection(size).WorldToScreen(world); }

CameraProjection Camera::Projection(ScreenSize size) const {
    CameraProjection p;
    const Node* node = GetNode();
    p.eye = node ? node->Position() : Vec3{};
    // Negated because world to screen undoes the node's rotation. The result is a snapshot and
    // does not follow later camera moves.
    const float r = (node ? -node->Rotation() : 0) * Mathf::Deg2Rad;
    p.cos = std::cos(r);
    p.sin = std::sin(r);
    p.pixelsPerUnit = PixelsPerUnit(size);
    p.halfWidth = Side(size.width) / 2;
    p.halfHeight = Side(size.height) / 2;
    return p;
}

Camera* Camera::Main() {
    if (!World::HasCurrent()) return nullptr;
    Camera* found = nullptr;
    World::Current().WalkComponents(false, [&](Component& c) {
        auto* camera = dynamic_cast<Camera*>(&c);
        if (camera && camera->IsActiveAndEnabled()) found = camera;
        // True ends the walk, so a later camera cannot replace the first match.
        return found != nullptr;
    });
    return found;
}

}  // namespace engine
