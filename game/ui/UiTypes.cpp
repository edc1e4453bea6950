#include "engine/core/TypeRegistry.h"
#include "game/GameTypes.h"
#include "game/ui/ObjectSoundManager.h"
#include "game/ui/SoundManager.h"

namespace game {

void RegisterUiTypes() {
    using engine::RegisterType;
    RegisterType<SoundManager>("SoundManager");
    RegisterType<ObjectSoundManager>("ObjectSoundManager");
}

}  // namespace game
