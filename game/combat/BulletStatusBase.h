#pragma once
// Where a generator reads experience from. The base has none.
#include "engine/core/Component.h"
#include "engine/core/TypeBuilderFwd.h"

namespace game {

class BulletStatusBase : public engine::Component {
public:
    static void Describe(engine::TypeBuilder<BulletStatusBase>& t);

    virtual int getExp() const { return 0; }
};

}  // namespace game
