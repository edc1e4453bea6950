#include "engine/core/TypeRegistry.h"
#include "game/GameTypes.h"

namespace game {

void RegisterRecordsTypes() {
    using engine::RegisterType;
}

}  // namespace game
