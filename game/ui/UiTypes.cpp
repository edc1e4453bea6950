#include "engine/core/TypeRegistry.h"
#include "game/GameTypes.h"
#include "game/ui/FadeManager.h"
#include "game/ui/ObjectSoundManager.h"
#include "game/ui/SoundManager.h"
#include "game/ui/VCButton.h"
#include "game/ui/VCCursor.h"
#include "game/ui/VCManager.h"

namespace game {

void RegisterUiTypes() {
    using engine::RegisterType;
    RegisterType<SoundManager>("SoundManager");
    RegisterType<FadeManager>("FadeManager");
    RegisterType<ObjectSoundManager>("ObjectSoundManager");
    RegisterType<VCManager>("VCManager");
    RegisterType<VCCursor>("VCCursor");
    RegisterType<VCButton>("VCButton");
}

}  // namespace game
