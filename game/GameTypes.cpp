/*
 * Registers the game's types subsystem by subsystem; the flag, set first, makes repeated calls
 * return.
 */
#include "game/GameTypes.h"

namespace game {

void RegisterGameTypes() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    RegisterFrameTypes();
    RegisterStageTypes();
    RegisterCombatTypes();
    RegisterPhotoTypes();
    RegisterRecordsTypes();
    RegisterUiTypes();
}

}  // namespace game
