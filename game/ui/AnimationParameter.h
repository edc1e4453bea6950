#pragma once
// Holds an animator's integer parameter at a set value, every frame.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/TypeBuilderFwd.h"

namespace engine {
class Animator;
}

namespace game {

class AnimationParameter : public engine::Component {
public:
    static void Describe(engine::TypeBuilder<AnimationParameter>& t);

    void OnFrame() override;

    engine::Ref<engine::Animator> m_animator;
    std::string m_parameterName;
    int m_parameter = 0;
};

}  // namespace game
