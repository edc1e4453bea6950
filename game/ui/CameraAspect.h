#pragma once
// Fits the camera on its node to the screen so that the visible world width is the
// design width whatever the screen's shape: a narrower screen shows more height, a
// wider one less.
#include "engine/core/Component.h"
#include "engine/core/TypeBuilderFwd.h"

namespace game {

class CameraAspect : public engine::Component {
public:
    static void Describe(engine::TypeBuilder<CameraAspect>& t);

    void OnCreate() override;

    // The design width and height whose ratio the camera is fitted to.
    float m_width = 0;
    float m_height = 0;
};

}  // namespace game
