/*
 * Registers the combat components, their data types and one behaviour with the engine, each under
 * a string equal to its class name. It is a single function that holds no state; the fields and
 * methods of a type come from that type's own Describe.
 */
#include "engine/scene/TypeBuilder.h"
#include "game/GameTypes.h"
#include "game/combat/BossWaitMoveBehaviour.h"
#include "game/combat/BulletBase.h"
#include "game/combat/BulletGenerator.h"
#include "game/combat/BulletGeneratorBullet.h"
#include "game/combat/BulletGeneratorEnemy.h"
#include "game/combat/BulletGeneratorInfo.h"
#include "game/combat/BulletGeneratorLevelInfo.h"
#include "game/combat/BulletStatusBase.h"
#include "game/combat/BulletStatusSelf.h"
#include "game/combat/CharaControl.h"
#include "game/combat/CharaKeySteering.h"
#include "game/combat/ClusterBullet.h"
#include "game/combat/EffectBase.h"
#include "game/combat/EnemyBase.h"
#include "game/combat/EnemyBlock.h"
#include "game/combat/EnemyHpTriggerInfo.h"
#include "game/combat/EnemyPartsBase.h"
#include "game/combat/HomingBullet.h"
#include "game/combat/HpGage.h"
#include "game/combat/ItemBase.h"
#include "game/combat/LaserBullet.h"
#include "game/combat/MainScreenTouch.h"

namespace game {

// A new combat type needs its header above and a line here. Classes that are held as plain
// members, such as DeadParticle inside EnemyBase, have no entry.
void RegisterCombatTypes() {
    using engine::RegisterType;
    RegisterType<CharaControl>("CharaControl");
    RegisterType<MainScreenTouch>("MainScreenTouch");
    RegisterType<CharaKeySteering>("CharaKeySteering");
    RegisterType<HpGage>("HpGage");
    RegisterType<ItemBase>("ItemBase");
    // Listed ahead of ClusterBullet, whose Describe names BulletBase as its base.
    RegisterType<BulletBase>("BulletBase");
    RegisterType<LaserBullet>("LaserBullet");
    RegisterType<HomingBullet>("HomingBullet");
    RegisterType<ClusterBullet>("ClusterBullet");
    RegisterType<BulletGeneratorInfo>("BulletGeneratorInfo");
    RegisterType<BulletGeneratorLevelInfo>("BulletGeneratorLevelInfo");
    RegisterType<BulletGenerator>("BulletGenerator");
    RegisterType<BulletGeneratorEnemy>("BulletGeneratorEnemy");
    RegisterType<BulletGeneratorBullet>("BulletGeneratorBullet");
    RegisterType<BulletStatusBase>("BulletStatusBase");
    RegisterType<BulletStatusSelf>("BulletStatusSelf");
    RegisterType<EffectBase>("EffectBase");
    RegisterType<EnemyHpTriggerInfo>("EnemyHpTriggerInfo");
    RegisterType<EnemyBase>("EnemyBase");
    RegisterType<EnemyBlock>("EnemyBlock");
    RegisterType<EnemyPartsBase>("EnemyPartsBase");
    RegisterType<BossWaitMoveBehaviour>("BossWaitMoveBehaviour");
    // The behaviour has a registration step of its own besides the type entry above, and both are
    // done when this function returns.
    BossWaitMoveBehaviour::RegisterBehaviour();
}

}  // namespace game
