/*
 * Spawns enemies on a frame count and follows them through two lists. PopEnemy puts each new enemy
 * in both: m_waiting keeps it until the next counted frame wakes it, m_popped until it is
 * destroyed or drops below the field. A template that cannot be used sets m_stop, so the error is
 * logged once and not at every interval.
 */
#include "game/stage/EnemyGenerator.h"

#include <algorithm>

#include "engine/core/Random.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/platform/Log.h"
#include "engine/resources/Resources.h"
#include "engine/scene/NodeTemplate.h"
#include "game/combat/EnemyBase.h"
#include "game/frame/GlobalScript.h"
#include "game/frame/MainScene.h"

namespace game {

using namespace engine;

void EnemyGenerator::OnStart() {
    m_stop = false;
    m_count = 0;
}

void EnemyGenerator::OnFrame() {
    if (m_stop || GlobalScript::isPause()) return;
    // Popped once their own first run (which leaves an enemy asleep) is over.
    for (const Ref<EnemyBase>& ref : m_waiting)
        if (EnemyBase* enemy = ref.Get()) enemy->Pop(0);
    m_waiting.clear();
    // Tested before the increment: with m_enemyPopupTime 60 the first enemy comes on the 61st
    // counted frame and the next 60 frames later. A value of 0 spawns on every counted frame.
    if (m_count >= m_enemyPopupTime) {
        PopEnemy();
        m_count -= m_enemyPopupTime;
    }
    m_count += 1;

    // Gone below the field (or never on one): removed, as a stage would drop it.
    const Rect field = MainScene::Instance()->m_screenRect;
    std::erase_if(m_popped, [&](const Ref<Node>& ref) {
        Node* node = ref.Get();
        // The enemy was destroyed elsewhere, so only its entry is dropped.
        if (!node) return true;
        if (field.height > 0 && node->Position().y < field.y) {
            Destroy(node);
            return true;
        }
        return false;
    });
}

void EnemyGenerator::PopEnemy() {
    if (m_stop) return;
    const auto enemyTemplate = Resources::Load<NodeTemplate>(ENEMY_TEMPLATE_PATH);
    if (!enemyTemplate) {
        Log::Error(std::string("EnemyGenerator on ") + GetNode()->Name() + ": no template " + ENEMY_TEMPLATE_PATH +
                   "; stopped");
        m_stop = true;
        return;
    }
    Scene* scene = GetNode()->GetScene();
    // Placed in the generator's own scene when it has one, so that the enemy belongs to that
    // scene.
    Node* node = scene ? Instantiate(*enemyTemplate, Vec3{0, 0, 0}, 0, *scene) : Instantiate(*enemyTemplate, Vec3{0, 0, 0}, 0);
    if (!node) {
        m_stop = true;
        return;
    }
    auto* enemy = node->GetComponent<EnemyBase>();
    if (!enemy) {
        Log::Error(std::string("EnemyGenerator on ") + GetNode()->Name() + ": " + ENEMY_TEMPLATE_PATH +
                   " has no EnemyBase; stopped");
        // The node is in neither list yet, so nothing else here would ever remove it.
        Destroy(node);
        m_stop = true;
        return;
    }
    enemy->SetPosition(Random::Gameplay().Range(-300.0f, 300.0f), 500);
    m_waiting.emplace_back(enemy);
    m_popped.emplace_back(node);
}

void EnemyGenerator::Describe(TypeBuilder<EnemyGenerator>& t) {
    t.Field("m_enemyPopupTime", &EnemyGenerator::m_enemyPopupTime);
    t.Method("PopEnemy", &EnemyGenerator::PopEnemy);
    t.Method("Stop", &EnemyGenerator::Stop);
}

}  // namespace game
