#pragma once
// Freezes one object that takes part in play (placed on the root of its template).
// On pause it disables the enabled behaviours of its node and active descendants
// (game scripts, animators, colliders, audio sources, UI elements), stops their
// simulated rigid bodies and pauses their playing particle systems; on resume it
// restores exactly what it changed. Renderers stay on, so frozen objects stay seen.
//
// Every list holds weak handles: an object destroyed while paused is skipped.
#include <optional>
#include <vector>

#include "engine/core/TypeBuilderFwd.h"
#include "engine/core/Component.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/RigidBody.h"

namespace game {

class Pauser : public engine::Component {
public:
    static void Describe(engine::TypeBuilder<Pauser>& t);

    void OnStart() override;
    void OnDestroyed() override;

    // Every live pauser, in list order.
    static void Pause();
    static void Resume();

    void OnPause();
    void OnResume();
    bool IsPaused() const { return m_pauseBehavs.has_value(); }

    // The live pausers, in the order they first ran (destroyed ones dropped).
    static std::vector<engine::Ref<Pauser>>& Targets();

    inline static std::vector<engine::Ref<Pauser>> m_targets;
    // Shared by all pausers: the first to resume restarts every one of them.
    inline static std::vector<engine::Ref<engine::RigidBody>> m_frozenBodies;

    std::optional<std::vector<engine::Ref<engine::Component>>> m_pauseBehavs;
    std::optional<std::vector<engine::Ref<engine::ParticleSystem>>> m_pauseParticleSystem;
};

}  // namespace game
