#pragma once
// A bullet generator fires bullets for its owner (the player's ship, an enemy, or a
// cluster bullet that bursts) from a table of shot levels. Each level lists shot
// entries; each entry fires one bullet template on the interval the template's
// bullet carries. The base class is the player's: its level climbs with experience.
//
// The level table is held through an incomplete type here so that the shot entry
// header can use SHOT_CHARA; include BulletGeneratorLevelInfo.h to touch the table.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/RecycledMemory.h"
#include "engine/core/TypeBuilderFwd.h"

namespace game {

class BulletGeneratorLevelInfo;
class BulletStatusBase;

class BulletGenerator : public engine::Component {
public:
    // Who fired a bullet.
    enum SHOT_CHARA { CHARA = 0, ENEMY = 1 };

    static void Describe(engine::TypeBuilder<BulletGenerator>& t);

    BulletGenerator();
    ~BulletGenerator() override;

    void OnStart() override;
    // Auto-fire: the first wait, then the current level's entry timers.
    void OnFrame() override;

    virtual void DeadShot() {}
    // The player's generator climbs the table by experience (never down).
    virtual void LevelUpdate();
    virtual SHOT_CHARA GetShotChara() const { return CHARA; }

    // Called by the ship and by animation events.
    void StartAutoShot();
    void EndAutoShot();
    void ShotStop();
    // Fires every entry of the current level once (a cluster bullet's volley).
    void Shot();

    // The target a homing shot from `origin` chases: the player's ship for ENEMY
    // shots; for CHARA shots the nearest enemy or enemy part within 90 degrees of
    // the origin's up direction turned by `angle`, on or near the play field.
    static engine::Node* GetHomingTarget(SHOT_CHARA side, const engine::Node& origin, engine::Vec3 offset,
                                         float angle);

    engine::Ref<engine::Node> m_chara;
    engine::Ref<BulletStatusBase> m_bulletStatus;
    // In recycled memory: a cluster bullet made in play copies its generator's table.
    using LevelTable = std::vector<BulletGeneratorLevelInfo, engine::RecyclingAllocator<BulletGeneratorLevelInfo>>;
    LevelTable m_bulletGeneratorLevelInfo;
    int m_bulletLevel = 0;
    int m_oldBulletLevel = 0;
    float m_bulletTime = 0;
    float m_firstWaitTime = 1;
    bool m_autoShot = false;
    bool m_shotStop = false;

protected:
    // Prepares a level's entries with the current firing time.
    void PrepareLevel(int level);
    // Fires every entry of the current level once from m_chara.
    void FireLevelOnce();
    // The level at that index, or null (logged once) when the table has none.
    BulletGeneratorLevelInfo* Level(int level);
    // m_chara, or null (logged once) when it is not set.
    const engine::Node* Origin();
    // The run is frozen at game over: nothing fires, or new bullets would stand at
    // the muzzles and drain the pools.
    static bool RunFrozen();

private:
    bool m_reportedBadLevel = false;
    bool m_reportedNoOrigin = false;
};

}  // namespace game
