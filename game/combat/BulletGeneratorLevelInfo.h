#pragma once
// One shot level: the experience at which the player's generator may enter it and
// its shot entries, fired in list order.
#include <vector>

#include "engine/core/RecycledMemory.h"
#include "engine/core/TypeBuilderFwd.h"
#include "game/combat/BulletGeneratorInfo.h"

namespace game {

class BulletGeneratorLevelInfo {
public:
    static void Describe(engine::TypeBuilder<BulletGeneratorLevelInfo>& t);

    void Set(float totalTime, BulletGenerator::SHOT_CHARA side);
    void Update(float dt, const engine::Node& origin);

    // In recycled memory, as the level table is: cluster bullets beyond their pool are
    // copied from their template, tables and all.
    using Entries = std::vector<BulletGeneratorInfo, engine::RecyclingAllocator<BulletGeneratorInfo>>;

    int m_exp = 0;
    Entries m_bulletGeneratorInfo;
};

}  // namespace game
