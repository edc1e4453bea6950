#pragma once
// Advances every animator once a frame (phase 6), in the order they came into being.
#include "engine/core/LiveList.h"
#include "engine/core/World.h"

namespace engine {

class Animator;

class AnimatorSystem : public WorldSystem {
public:
    static constexpr SystemSlot SLOT = SystemSlot::Animators;
    void Animate(float deltaTime) override;
    void ComponentGone(Component& component) override;

    void Add(Animator& animator);

private:
    LiveList<Animator> m_animators;
};

}  // namespace engine
