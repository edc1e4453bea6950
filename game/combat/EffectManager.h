#pragma once
// Shows hit effects: a parked effect of the template when there is one, a new
// instance under the main scene's m_maindObject otherwise.
#include "engine/core/Math.h"
#include "game/frame/Singleton.h"

namespace engine {
class NodeTemplate;
}

namespace game {

class EffectManager : public Singleton<EffectManager> {
public:
    // Resets the effect pool.
    void Init();
    void CreateEffect(const engine::NodeTemplate& effectTemplate, engine::Vec3 position);
};

}  // namespace game
