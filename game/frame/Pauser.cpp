/*
 * Keeps a shared list of pausers and freezes or restores the node tree of each. A pauser joins the
 * list in its first-run step and leaves it when destroyed; the static Pause and Resume walk a copy
 * and call OnPause and OnResume. A set m_pauseBehavs marks a pauser as frozen, which makes a
 * repeated pause or resume of it do nothing.
 */
#include "game/frame/Pauser.h"

#include <algorithm>

#include "engine/core/Node.h"
#include "engine/scene/TypeBuilder.h"

namespace game {

using namespace engine;


std::vector<Ref<Pauser>>& Pauser::Targets() {
    std::erase_if(m_targets, [](const Ref<Pauser>& p) { return !p; });
    return m_targets;
}

void Pauser::OnStart() {
    Targets().push_back(this);
}

void Pauser::OnDestroyed() {
    std::erase_if(m_targets, [this](const Ref<Pauser>& p) { return !p || p.Get() == this; });
}

void Pauser::Pause() {
    // A copy: a pauser's step may destroy or add pausers.
    const std::vector<Ref<Pauser>> targets = Targets();
    for (const Ref<Pauser>& p : targets)
        if (p) p->OnPause();
}

void Pauser::Resume() {
    const std::vector<Ref<Pauser>> targets = Targets();
    for (const Ref<Pauser>& p : targets)
        if (p) p->OnResume();
}

void Pauser::OnPause() {
    if (m_pauseBehavs) return;
    Node* node = GetNode();
    if (!node) return;
    // Collected first and disabled afterwards: disabling one component may run code that destroys
    // another, whose weak handle then reads as empty.
    std::vector<Ref<Component>> behavs;
    for (Component* c : node->GetComponentsInChildren<Component>())
        if (c->IsBehaviour() && c->IsEnabled()) behavs.emplace_back(c);
    for (const Ref<Component>& ref : behavs) {
        Component* c = ref.Get();
        if (!c) continue;
        c->SetEnabled(false);
        // Several behaviours on one node reach the same body. The first stops it, so the
        // IsSimulated test fails for the others and the body is listed once. A body that was
        // already stopped is not listed, so resume leaves it stopped.
        if (RigidBody* body = c->GetComponent<RigidBody>(); body && body->IsSimulated()) {
            body->SetSimulated(false);
            m_frozenBodies.emplace_back(body);
        }
    }
    // Even an empty list counts as frozen, because the optional then holds a value.
    m_pauseBehavs = std::move(behavs);

    std::vector<Ref<ParticleSystem>> systems;
    for (ParticleSystem* ps : node->GetComponentsInChildren<ParticleSystem>())
        if (ps->IsPlaying()) systems.emplace_back(ps);
    for (const Ref<ParticleSystem>& ps : systems)
        if (ps) ps->Pause(true);
    m_pauseParticleSystem = std::move(systems);
}

void Pauser::OnResume() {
    if (!m_pauseBehavs) return;
    for (const Ref<Component>& c : *m_pauseBehavs)
        if (c) c->SetEnabled(true);
    for (const Ref<RigidBody>& body : m_frozenBodies)
        if (body) body->SetSimulated(true);
    if (m_pauseParticleSystem)
        for (const Ref<ParticleSystem>& ps : *m_pauseParticleSystem)
            if (ps) ps->Play(true);
    m_pauseBehavs.reset();
    m_frozenBodies.clear();
    m_pauseParticleSystem.reset();
}

void Pauser::Describe(TypeBuilder<Pauser>&) {}

}  // namespace game
