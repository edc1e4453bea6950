#pragma once
// The player's experience source: the run's experience.
#include "engine/core/TypeBuilderFwd.h"
#include "game/combat/BulletStatusBase.h"

namespace game {

class BulletStatusSelf : public BulletStatusBase {
public:
    static void Describe(engine::TypeBuilder<BulletStatusSelf>& t);

    int getExp() const override;
};

}  // namespace game
