#pragma once
// The bullet pool service: finished bullets are parked by node name and handed out
// again instead of being destroyed and made anew.
#include <string>
#include <string_view>
#include <vector>

#include "game/combat/BulletStackInfo.h"
#include "game/frame/Singleton.h"

namespace engine {
class NodeTemplate;
}

namespace game {

class BulletStackManager : public Singleton<BulletStackManager> {
public:
    // More than this many parked nodes of one name and the next one is destroyed, so
    // a stack holds at most BULLET_POOL_MAX + 1.
    static constexpr int BULLET_POOL_MAX = 20;

    // Forgets every stack (the nodes of an earlier scene are gone with it).
    void Init();
    // A parked bullet of that name, activated, or none.
    engine::Node* GetBulletObject(std::string_view name);
    // Parks a finished bullet (inactive), or destroys it when its stack is full.
    void PoolBulletObject(engine::Node* node);

    // Logs a content error when another bullet template of the same name was seen
    // from another folder (they would share a stack).
    static void CheckTemplateName(const engine::NodeTemplate& nodeTemplate);

    std::vector<BulletStackInfo> m_bulletStackInfos;
};

}  // namespace game
