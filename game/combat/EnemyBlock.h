#pragma once
// A block: an obstacle in a stage, built as an enemy with these differences. It is
// never a boss; it takes damage only when m_canBreak is set; its animator is
// optional, and without one the block scrolls down by itself at m_speed; a bullet is
// recognised by the node of the collider that touches it (as parts do); a broken
// block stops where it is. Blocks wear their own class-wide pair of faces.
#include <memory>

#include "engine/core/TypeBuilderFwd.h"
#include "game/combat/EnemyBase.h"

namespace game {

class EnemyBlock : public EnemyBase {
public:
    enum POP_LINE : int { TOP = 0, CENTER = 1, BOTTOM = 2 };

    static constexpr float DEFAULT_SPEED = 100;

    static void Describe(engine::TypeBuilder<EnemyBlock>& t);

    // Builds the blocks' face sprites from the photo store, as EnemyBase::SpriteInit.
    static void SpriteInit();

    POP_LINE GetPopLine() const { return static_cast<POP_LINE>(m_popLine); }
    bool IsBoss() const override { return false; }

    void Damage(int damage) override;
    void Dead() override;

    bool m_canBreak = false;
    float m_speed = DEFAULT_SPEED;

    inline static std::shared_ptr<engine::Sprite> m_photoNomalSprite;
    inline static std::shared_ptr<engine::Sprite> m_photoDamageSprite;

protected:
    const std::shared_ptr<engine::Sprite>& NomalFace() const override { return m_photoNomalSprite; }
    const std::shared_ptr<engine::Sprite>& DamageFace() const override { return m_photoDamageSprite; }
    void PopMove(int stageLevel) override;
    void TickMove(bool running) override;
    BulletBase* ContactBullet(engine::Collider& other) const override;
};

}  // namespace game
