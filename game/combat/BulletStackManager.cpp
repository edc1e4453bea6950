/*
 * Lends the bullet stacks to NodePool, so taking and parking work on the same list, keyed by name.
 */
#include "game/combat/BulletStackManager.h"

#include <unordered_map>

#include "engine/scene/NodeTemplate.h"
#include "game/combat/NodePool.h"

namespace game {

using namespace engine;

void BulletStackManager::Init() { m_bulletStackInfos = {}; }

Node* BulletStackManager::GetBulletObject(std::string_view name) { return NodePool::Take(m_bulletStackInfos, name); }

void BulletStackManager::PoolBulletObject(Node* node) {
    NodePool::Park(m_bulletStackInfos, node, static_cast<std::size_t>(BULLET_POOL_MAX));
}

void BulletStackManager::CheckTemplateName(const NodeTemplate& nodeTemplate) {
    // Static, so names from earlier scenes are still compared after Init has emptied the stacks.
    static std::unordered_map<std::string, std::string> seen;
    NodePool::CheckTemplateName(seen, nodeTemplate);
}

}  // namespace game
