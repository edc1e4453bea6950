/*
 * Passes a stored integer to an animator parameter through MyUtil on each frame.
 */
#include "game/ui/AnimationParameter.h"

#include "engine/anim/Animator.h"
#include "engine/scene/TypeBuilder.h"
#include "game/ui/MyUtil.h"

namespace game {

using namespace engine;

// m_parameter is read afresh on each call, so a change shows at the next frame; without an
// animator or a name nothing is written.
void AnimationParameter::OnFrame() {
    if (m_animator && !m_parameterName.empty())
        MyUtil::SetAnimatorInteger(m_animator.Get(), m_parameterName, m_parameter);
}

void AnimationParameter::Describe(TypeBuilder<AnimationParameter>& t) {
    t.Field("m_animator", &AnimationParameter::m_animator);
    t.Field("m_parameterName", &AnimationParameter::m_parameterName);
    t.Field("m_parameter", &AnimationParameter::m_parameter);
}

}  // namespace game
