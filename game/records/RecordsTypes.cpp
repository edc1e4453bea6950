/*
 * Registers four types with the engine, each under a string that repeats its class name, so
 * renaming a class means changing the string here as well.
 */
#include "engine/scene/TypeBuilder.h"
#include "game/GameTypes.h"
#include "game/records/BannerObject.h"
#include "game/records/ResultButtonEvent.h"
#include "game/records/ResultPanel.h"
#include "game/records/ResultScene.h"

namespace game {

void RegisterRecordsTypes() {
    using engine::RegisterType;
    RegisterType<BannerObject>("BannerObject");
    RegisterType<ResultScene>("ResultScene");
    RegisterType<ResultButtonEvent>("ResultButtonEvent");
    RegisterType<ResultPanel>("ResultPanel");
}

}  // namespace game
