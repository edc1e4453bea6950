#include "engine/core/TypeRegistry.h"
#include "game/GameTypes.h"
#include "game/records/BannerObject.h"

namespace game {

void RegisterRecordsTypes() {
    using engine::RegisterType;
    RegisterType<BannerObject>("BannerObject");
}

}  // namespace game
