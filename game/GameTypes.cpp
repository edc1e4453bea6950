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

namespace {
// Until the program and the test mains call RegisterGameTypes() themselves.
[[maybe_unused]] const bool registeredAtStart = (RegisterGameTypes(), true);
}  // namespace

}  // namespace game
