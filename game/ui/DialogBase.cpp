/*
 * The content base describes no fields or methods of its own.
 */
#include "game/ui/DialogBase.h"

#include "engine/scene/TypeBuilder.h"
#include "game/ui/DialogViewBase.h"

namespace game {

void DialogBase::Describe(engine::TypeBuilder<DialogBase>& t) {}

}  // namespace game
