#include "engine/core/TypeRegistry.h"
#include "game/GameTypes.h"

namespace game {

void RegisterUiTypes() {
    using engine::RegisterType;
}

}  // namespace game
