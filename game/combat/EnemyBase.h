#pragma once
// An enemy: a node of a stage template tagged "Enemy" that waits inert until the
// stage driver pops it, then moves and fires by its animations, wears the player's
// face (the damage face for half a second after each hit), fires animator triggers
// at hit-point thresholds, and on death reports its stage triggers, scores, plays
// its death particles and drops items. A boss tells the stage driver when it goes.
//
// Blocks (EnemyBlock) are enemies with a few differences; the steps they change are
// the protected hooks at the end of the class.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/TypeBuilderFwd.h"
#include "engine/render/Sprite.h"
#include "engine/scene/NodeTemplate.h"
#include "game/combat/DeadParticle.h"
#include "game/combat/EnemyHpTriggerInfo.h"
#include "game/stage/StageManager.h"
#include "game/stage/StageTriggerInfo.h"

namespace engine {
class Animator;
class Collider;
class ParticleSystem;
class RigidBody;
class SpriteRenderer;
}  // namespace engine

namespace game {

class BulletBase;
class EnemyPartsBase;
class GlobalScript;

class EnemyBase : public engine::Component {
public:
    enum POP_LINE : int { TOP = 0, CENTER = 1, BOTTOM = 2 };

    static constexpr float DAMAGE_DISP_TIME = 0.5f;
    // More drop attempts than this are content faults (a typo would flood the field).
    static constexpr int ITEM_DROP_MAX_NUM = 100;
    // How far below the play field a popped enemy may scroll before it is removed.
    static constexpr float REMOVE_BELOW_FIELD = 50;

    static void Describe(engine::TypeBuilder<EnemyBase>& t);

    // Builds the two face sprites every enemy shares from the photo store.
    static void SpriteInit();

    void OnStart() override;
    void OnPhysics() override;
    void OnContactBegin(engine::Collider& other) override;

    // ---- Virtual operations -----------------------------------------------------
    virtual void Pop(int stageLevel);
    virtual void PartsAnimationStart();
    virtual void Damage(int damage);
    virtual void Dead();
    virtual void PopItem();
    virtual void Remove();

    // ---- For the stage driver and generators ------------------------------------
    // (local x, local y + m_popOffsetY)
    engine::Vec2 GetPopPoint() const;
    POP_LINE GetPopLine() const { return m_popLine; }
    void SetPosition(float x, float y);
    void SetStageManaget(StageManager* stageManager);
    virtual bool IsBoss() const { return m_isBoss; }
    bool isDead() const { return m_isDead; }

    // ---- For parts and animations -----------------------------------------------
    // Fires partsName + "Break" on the animator.
    void EnemyPartsBreak(const std::string& partsName);
    void EnemyDestroy();
    void DamageLock(bool isLock);
    void AnimationDamageLock(int isLock) { DamageLock(isLock != 0); }
    void ChangeAnimationSpeed(float speed);

    // ---- Template values -------------------------------------------------------
    int m_hp = 0;
    int m_point = 0;
    bool m_isBoss = false;
    engine::Ref<engine::Node> m_bodyObject;
    engine::Ref<engine::Node> m_photoObject;
    POP_LINE m_popLine = TOP;
    int m_popOffsetY = 0;
    StageManager::POP_LEVEL_CONDITION m_popLevelCondition = StageManager::POP_LEVEL_CONDITION::All;
    int m_popLevelConditionParam = 0;
    int m_popRate = 100;
    int m_itemDropRate = 0;
    int m_itemDropMaxNum = 0;
    engine::Vec2 m_itemDropSize;
    std::shared_ptr<engine::NodeTemplate> m_itemTemplate;
    engine::Ref<engine::Node> m_deadParticleObject;
    std::vector<EnemyHpTriggerInfo> m_hpTriggerInfoList;
    std::vector<engine::Ref<EnemyPartsBase>> m_enemyPartsList;
    std::vector<StageTriggerInfo> m_stageTriggerInfoList;
    // Sound effects by name, empty for none: when a shot strikes, and when it breaks.
    std::string m_hitSe;
    std::string m_deadSe;

    // ---- Run-time state ---------------------------------------------------------
    engine::Ref<engine::RigidBody> m_rigidBody;
    bool m_isPop = false;
    bool m_isDead = false;
    engine::Ref<engine::Animator> m_animator;
    engine::Ref<engine::ParticleSystem> m_parentParticleSystem;
    float m_damageDispTime = 0;
    engine::Ref<StageManager> m_stageManager;
    bool m_isDamageLock = false;
    engine::Ref<GlobalScript> m_globalScript;

    inline static std::shared_ptr<engine::Sprite> m_photoNomalSprite;
    inline static std::shared_ptr<engine::Sprite> m_photoDamageSprite;

protected:
    // ---- Steps blocks change ----------------------------------------------------
    virtual const std::shared_ptr<engine::Sprite>& NomalFace() const { return m_photoNomalSprite; }
    virtual const std::shared_ptr<engine::Sprite>& DamageFace() const { return m_photoDamageSprite; }
    // Pop step 4: set the enemy moving.
    virtual void PopMove(int stageLevel);
    // Physics tick step 2: run while the run goes on and the enemy lives.
    virtual void TickMove(bool running);
    // The bullet a contact brings, or none.
    virtual BulletBase* ContactBullet(engine::Collider& other) const;

    // Builds a class-wide pair of face sprites from the photo store.
    static void BuildFaceSprites(std::shared_ptr<engine::Sprite>& nomal, std::shared_ptr<engine::Sprite>& damage);
    // Shows a face on m_photoObject, scaled to the size the template gave that node.
    void ShowFace(const std::shared_ptr<engine::Sprite>& face);
    void SetAnimatorEnabled(bool enabled);
    const char* KindName() const { return IsBoss() ? "boss" : "enemy"; }

private:
    void Finish();
    void AddScore();
    // Where the enemy is seen within the enemy field: its body's place (its own
    // position when the body is the node or missing).
    engine::Vec3 FieldPosition() const;
    bool BelowPlayField() const;

    DeadParticle m_deadParticle;
    bool m_finished = false;
    // The face node's renderer, the picture size the template gave it (world units
    // before the node's scale) and the node's own scale.
    engine::Ref<engine::SpriteRenderer> m_faceRenderer;
    engine::Vec2 m_faceSize{1, 1};
    engine::Vec3 m_faceScale{1, 1, 1};
};

}  // namespace game
