#pragma once
// A test spawner: an enemy from "Prefab/Enemy/FishPrefab" every m_enemyPopupTime
// counted frames (paused frames do not count). Nothing else pops or removes these
// enemies, so the spawner pops them itself at level 0 and removes each once it has
// left the play field.
#include <memory>
#include <vector>

#include "engine/core/TypeBuilderFwd.h"
#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/core/Object.h"

namespace game {

class EnemyBase;

class EnemyGenerator : public engine::Component {
public:
    static void Describe(engine::TypeBuilder<EnemyGenerator>& t);

    static constexpr const char* ENEMY_TEMPLATE_PATH = "Prefab/Enemy/FishPrefab";

    void OnStart() override;
    void OnFrame() override;

    void PopEnemy();
    void Stop() { m_stop = true; }

    int m_enemyPopupTime = 0;
    int m_count = 0;
    bool m_stop = false;

private:
    std::vector<engine::Ref<EnemyBase>> m_waiting;
    std::vector<engine::Ref<engine::Node>> m_popped;
};

}  // namespace game
