/*
 * Reads experience from GlobalScript at each call and keeps no copy, so a gain shows at the next
 * read; without a GlobalScript it is 0.
 */
#include "game/combat/BulletStatusSelf.h"

#include "engine/scene/TypeBuilder.h"
#include "game/frame/GlobalScript.h"

namespace game {

int BulletStatusSelf::getExp() const {
    const GlobalScript* global = GlobalScript::Instance();
    return global ? global->m_exp : 0;
}

void BulletStatusBase::Describe(engine::TypeBuilder<BulletStatusBase>&) {}
void BulletStatusSelf::Describe(engine::TypeBuilder<BulletStatusSelf>& t) { t.Base<BulletStatusBase>(); }

}  // namespace game
