#pragma once
// The player's ship (the node "Chara" of the main scene): it follows the finger's
// drag inside the play field less a margin, fires once the run has started, loses
// hit points on contact with enemies, their parts, enemy bullets and blocks, stays
// invulnerable after a hit until its hit animation calls HitEnd, and collects items.
//
// The other party of a contact is told by the tag of the node that holds the
// touching collider's rigid body (the collider's own node when it has none); a
// tagged node without the matching component is skipped.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/TypeBuilderFwd.h"

namespace engine {
class Animator;
class Collider;
class Node;
class NodeTemplate;
}  // namespace engine

namespace game {

class BulletBase;
class BulletGenerator;
class EnemyBase;
class EnemyPartsBase;

class CharaControl : public engine::Component {
public:
    static void Describe(engine::TypeBuilder<CharaControl>& t);

    // Margin, in world units, kept between the ship and every edge of the play field.
    static constexpr float CHARA_SIZE = 30;
    // A power-up effect still alive this long past its duration and particle
    // lifetime is taken away all the same (a looping one would otherwise stay).
    static constexpr float EFFECT_GRACE_TIME = 1;

    void OnStart() override;
    void OnFrame() override;
    void OnContactBegin(engine::Collider& other) override;
    void OnContactStay(engine::Collider& other) override;

    // Auto-fire on (unless the generator is stopped): the start animation is over.
    void GameStart();
    // Moves by `delta` (world units) × m_movePitch, kept inside the play field;
    // nothing while the run is paused.
    void Move(engine::Vec2 delta);
    // The finger was lifted: "hp" and a "moveSpeedX" of 0 to the animator.
    void Stop();

    void EnemyHit(EnemyBase* enemy);
    void EnemyPartsHit(EnemyPartsBase* part);
    void BulletHit(BulletBase* bullet);
    void BlockHit();
    // The pick-up sound and the power-up effect, right after an item's Get().
    void ItemGet();

    // Called by the ship's animations: the hit animation ends / the ship goes down.
    void HitEnd();
    void Dead();

    bool IsActive() const { return m_hp > 0; }
    // m_hp / m_hpMax; 0 when m_hpMax is 0 or less.
    float GetHpRate() const;

    // Tuned on the node.
    int m_hpMax = 0;
    engine::Ref<BulletGenerator> m_bulletGenerator;
    float m_movePitch = 1;
    std::shared_ptr<engine::NodeTemplate> m_powerUpEffect;

    // Run-time state.
    engine::Ref<engine::Animator> m_animator;
    int m_hp = 0;
    bool m_isHit = false;
    std::vector<engine::Ref<engine::Node>> m_effectList;

private:
    // The five contact checks, in order, against the other party's node.
    void Touch(engine::Collider& other);
    void WriteHp();
    void EndAutoShot();
    void CleanUpEffects();

    // When each live effect must be gone whatever its particles say (game time).
    std::vector<float> m_effectDeadline;
};

}  // namespace game
