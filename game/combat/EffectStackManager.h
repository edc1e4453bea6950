#pragma once
// The hit-effect pool service: as the bullet pool, with a smaller cap.
#include <string_view>
#include <vector>

#include "game/combat/EffectStackInfo.h"
#include "game/frame/Singleton.h"

namespace engine {
class NodeTemplate;
}

namespace game {

class EffectStackManager : public Singleton<EffectStackManager> {
public:
    // A stack holds at most EFFECT_POOL_MAX + 1 nodes.
    static constexpr int EFFECT_POOL_MAX = 5;

    void Init();
    engine::Node* GetEffectObject(std::string_view name);
    void PoolEffectObject(engine::Node* node);
    // As BulletStackManager::CheckTemplateName, for effect templates.
    static void CheckTemplateName(const engine::NodeTemplate& nodeTemplate);

    std::vector<EffectStackInfo> m_effectStackInfos;
};

}  // namespace game
