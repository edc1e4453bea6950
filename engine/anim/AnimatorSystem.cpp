#include "engine/anim/AnimatorSystem.h"

#include "engine/anim/Animator.h"
#include "engine/core/Guarded.h"

namespace engine {

void AnimatorSystem::Add(Animator& animator) {
    if (!m_animators.Contains(animator)) m_animators.Add(animator);
}

void AnimatorSystem::Animate(float deltaTime) {
    // Animators made by an event or a behaviour during this pass start next frame.
    m_animators.ForEach([&](Animator& animator) {
        // State behaviours are game code.
        if (animator.IsActiveAndEnabled()) Guarded(animator, "animation", [&] { animator.Advance(deltaTime); });
    });
}

void AnimatorSystem::ComponentGone(Component& component) {
    auto* animator = dynamic_cast<Animator*>(&component);
    if (!animator || animator->IsDestroyed()) return;
    // Told for a disabled switch too; only leaving the hierarchy rewinds.
    if (animator->GetNode() && !animator->GetNode()->IsActiveInHierarchy()) animator->Rewind();
}

}  // namespace engine
