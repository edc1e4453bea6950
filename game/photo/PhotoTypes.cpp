#include "engine/core/TypeRegistry.h"
#include "game/GameTypes.h"

namespace game {

void RegisterPhotoTypes() {
    using engine::RegisterType;
}

}  // namespace game
