/*
 * Registers the animator and its weight mask record under their scene names, then adds the loaders
 * for clips and controllers.
 */
#include "engine/EngineTypes.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/scene/TypeBuilder.h"

namespace engine {

void RegisterAnimTypes() {
    RegisterType<Animator>("Animator");
    RegisterType<Animator::MatchTargetWeightMask>("MatchTargetWeightMask");
    RegisterAnimationClipLoader();
    RegisterAnimatorControllerLoader();
}

}  // namespace engine
