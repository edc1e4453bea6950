/*
 * Keeps the stacks of parked effects and leaves the work on them to NodePool.
 */
#include "game/combat/EffectStackManager.h"

#include "game/combat/NodePool.h"

namespace game {

using namespace engine;

void EffectStackManager::Init() { m_effectStackInfos = {}; }

Node* EffectStackManager::GetEffectObject(std::string_view name) { return NodePool::Take(m_effectStackInfos, name); }

void EffectStackManager::PoolEffectObject(Node* node) {
    NodePool::Park(m_effectStackInfos, node, static_cast<std::size_t>(EFFECT_POOL_MAX));
}

void EffectStackManager::CheckTemplateName(const NodeTemplate& nodeTemplate) {
    // Static, so names are compared across calls, and Init does not empty it.
    static std::unordered_map<std::string, std::string> seen;
    NodePool::CheckTemplateName(seen, nodeTemplate);
}

}  // namespace game
