/*
 * Silences a death effect in advance, plays it on demand and tells the owner when to stop waiting.
 * Prepare must come first, since Start and Finished work on the node it stored, and Start sets the
 * limit that Finished counts towards.
 */
#include "game/combat/DeadParticle.h"

#include <algorithm>

#include "engine/core/Node.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/platform/Log.h"

namespace game {

using namespace engine;

ParticleSystem* DeadParticle::Prepare(Node* node) {
    m_node = node;
    m_own = nullptr;
    if (!node) return nullptr;
    m_own = node->GetComponent<ParticleSystem>();
    // Visited in place (every enemy made in play comes here); stopping changes no tree.
    node->ForEachComponentInChildren<ParticleSystem>(true, [](ParticleSystem& system) {
        system.Stop(false, ParticleSystem::StopBehavior::StopEmittingAndClear);
    });
    node->SetActive(false);
    return m_own.Get();
}

void DeadParticle::Start() {
    Node* node = m_node.Get();
    if (!node) return;
    node->SetActive(true);
    m_elapsed = 0;
    m_limit = 0;
    node->ForEachComponentInChildren<ParticleSystem>(true, [this](ParticleSystem& system) {
        system.Play(false);
        // The longest run in the tree counts: a duration of 2 s with lifetimes from 0.5 to 1.5 s
        // gives 3.5 s, or 3.6 s with the slack.
        m_limit = std::max(m_limit, system.m_duration + std::max(system.m_startLifetime.min, system.m_startLifetime.max));
    });
    m_limit += LIMIT_SLACK;
}

bool DeadParticle::Finished(float deltaTime, const std::string& owner) {
    Node* node = m_node.Get();
    if (!node) return true;
    // The node's own system decides first: once it has stopped, children still running no longer
    // hold the owner.
    if (ParticleSystem* own = m_own.Get(); own && own->IsStopped()) return true;
    // Asked every frame while a trail or effect dies out: visited in place, not listed.
    bool alive = false;
    node->ForEachComponentInChildren<ParticleSystem>(false, [&alive](const ParticleSystem& system) {
        alive = alive || system.IsAlive(false);
    });
    if (!alive) return true;
    m_elapsed += deltaTime;
    if (m_elapsed < m_limit) return false;
    Log::Warning("Content: " + owner + ": the death particles still run after " + std::to_string(m_limit) +
                 " s (looping?); finishing without them");
    return true;
}

}  // namespace game
