#include "engine/anim/AnimatorSystem.h"

#include "engine/anim/Animator.h"
#include "engine/core/Guarded.h"

namespace engine {

void AnimatorSystem::Add(Animator& animator) {
    for (const auto& known : m_animators)
        if (known == &animator) return;
    m_animators.push_back(&animator);
}

void AnimatorSystem::Animate(float deltaTime) {
    // Animators made by an event or a behaviour during this pass start next frame.
    const std::size_t count = m_animators.size();
    bool anyGone = false;
    for (std::size_t i = 0; i < count; ++i) {
        Animator* animator = m_animators[i].Get();
        if (!animator) {
            anyGone = true;
            continue;
        }
        // State behaviours are game code.
        if (animator->IsActiveAndEnabled()) Guarded(*animator, "animation", [&] { animator->Advance(deltaTime); });
    }
    if (anyGone) std::erase_if(m_animators, [](const Ref<Animator>& a) { return !a; });
}

void AnimatorSystem::ComponentGone(Component& component) {
    auto* animator = dynamic_cast<Animator*>(&component);
    if (!animator || animator->IsDestroyed()) return;
    // Told for a disabled switch too; only leaving the hierarchy rewinds.
    if (animator->GetNode() && !animator->GetNode()->IsActiveInHierarchy()) animator->Rewind();
}

}  // namespace engine
