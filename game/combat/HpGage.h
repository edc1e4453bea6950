#pragma once
// The ship's hit-point gauge: every frame the gauge image's fill shows the ship's
// hit-point rate (the image keeps it within 0..1, so a ship below 0 shows empty).
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/TypeBuilderFwd.h"

namespace engine {
class Image;
}

namespace game {

class CharaControl;

class HpGage : public engine::Component {
public:
    static void Describe(engine::TypeBuilder<HpGage>& t);

    void OnFrame() override;

    engine::Ref<engine::Image> m_gage;
    engine::Ref<CharaControl> m_charaControl;

private:
    bool m_reported = false;  // a missing reference is told once
};

}  // namespace game
