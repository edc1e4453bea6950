/*
 * Rescales the orthographic size of the node's camera once, on creation, from the ratio of the
 * design shape to the screen shape.
 */
#include "game/ui/CameraAspect.h"

#include <cmath>

#include "engine/core/Node.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/platform/Devices.h"
#include "engine/platform/Log.h"
#include "engine/render/Camera.h"

namespace game {

using namespace engine;

namespace {
// Turns down zero, negative, infinite and NaN values; the default design size of 0 fails here too.
bool Usable(float value) { return std::isfinite(value) && value > 0; }
}  // namespace

void CameraAspect::OnCreate() {
    Camera* camera = GetComponent<Camera>();
    if (!camera) {
        Log::Error("CameraAspect on " + GetNode()->Name() + " : no camera on the node");
        return;
    }
    const ScreenSize screen = Devices::Screen();
    const float w = static_cast<float>(screen.width), h = static_cast<float>(screen.height);
    if (!Usable(m_width) || !Usable(m_height) || !Usable(w) || !Usable(h)) {
        Log::Error("CameraAspect on " + GetNode()->Name() + " : cannot fit a design of " + std::to_string(m_width) +
                   " x " + std::to_string(m_height) + " to a screen of " + std::to_string(screen.width) + " x " +
                   std::to_string(screen.height) + "; the camera is left as it is");
        return;
    }
    // A size of 5 with a 1080 x 1920 design on a 1080 x 2400 screen gives 5 * 0.5625 / 0.45 =
    // 6.25; width stays 5.625 world units on each side of size times ratio.
    const float size = camera->OrthographicSize() * (m_width / m_height) / (w / h);
    if (Usable(size)) camera->SetOrthographicSize(size);
}

void CameraAspect::Describe(TypeBuilder<CameraAspect>& t) {
    t.Field("m_width", &CameraAspect::m_width);
    t.Field("m_height", &CameraAspect::m_height);
}

}  // namespace game
