/*
 * Registers the game's UI components with the engine by name, in one call to RegisterUiTypes.
 * UIController, a plain object and not a component, has no entry.
 */
#include "engine/scene/TypeBuilder.h"
#include "game/GameTypes.h"
#include "game/ui/AnimationParameter.h"
#include "game/ui/CameraAspect.h"
#include "game/ui/CommonOkDialog.h"
#include "game/ui/CommonYesNoDialog.h"
#include "game/ui/DialogBase.h"
#include "game/ui/DialogManager.h"
#include "game/ui/DialogViewBase.h"
#include "game/ui/FadeManager.h"
#include "game/ui/ObjectSoundManager.h"
#include "game/ui/PauseKey.h"
#include "game/ui/ScrollController.h"
#include "game/ui/SoundManager.h"
#include "game/ui/VCButton.h"
#include "game/ui/VCCursor.h"
#include "game/ui/VCManager.h"

namespace game {

// Each name is a literal that matches its class today but is not derived from it: renaming a class
// leaves the registered name as it was until the literal is edited too. A new component needs both
// its include and a line here.
void RegisterUiTypes() {
    using engine::RegisterType;
    RegisterType<SoundManager>("SoundManager");
    RegisterType<FadeManager>("FadeManager");
    RegisterType<DialogManager>("DialogManager");
    RegisterType<DialogViewBase>("DialogViewBase");
    RegisterType<DialogBase>("DialogBase");
    RegisterType<CommonOkDialog>("CommonOkDialog");
    RegisterType<CommonYesNoDialog>("CommonYesNoDialog");
    RegisterType<ObjectSoundManager>("ObjectSoundManager");
    RegisterType<ScrollController>("ScrollController");
    RegisterType<CameraAspect>("CameraAspect");
    RegisterType<AnimationParameter>("AnimationParameter");
    RegisterType<PauseKey>("PauseKey");
    RegisterType<VCManager>("VCManager");
    RegisterType<VCCursor>("VCCursor");
    RegisterType<VCButton>("VCButton");
}

}  // namespace game
