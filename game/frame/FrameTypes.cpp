/*
 * Registers the components of the boot, title and main scenes, the pause objects and the shared
 * run state with the engine, tying a text name to each C++ type. The names are literals, so
 * renaming a class leaves its registered name as it was.
 */
#include "engine/scene/TypeBuilder.h"
#include "game/GameTypes.h"
#include "game/frame/AwakeScene.h"
#include "game/frame/GameCanvasControl.h"
#include "game/frame/GameUiController.h"
#include "game/frame/GlobalScript.h"
#include "game/frame/MainButtonEvent.h"
#include "game/frame/MainCanvasEvent.h"
#include "game/frame/MainScene.h"
#include "game/frame/PauseButtonEvent.h"
#include "game/frame/PauseManager.h"
#include "game/frame/PauseObject.h"
#include "game/frame/Pauser.h"
#include "game/frame/SceneObjectBase.h"
#include "game/frame/SceneObjectProgress.h"
#include "game/frame/TitleButtonEvent.h"
#include "game/frame/TitleScene.h"

namespace game {

// A new component of this group needs its header included above and a line here to be registered
// by this function.
void RegisterFrameTypes() {
    using engine::RegisterType;
    RegisterType<GlobalScript>("GlobalScript");
    RegisterType<PauseManager>("PauseManager");
    RegisterType<SceneObjectProgressBase>("SceneObjectProgressBase");
    RegisterType<SceneObjectProgress>("SceneObjectProgress");
    // AwakeScene and MainScene name this type as their base in Describe, and it is registered
    // ahead of both.
    RegisterType<SceneObjectBase>("SceneObjectBase");
    RegisterType<MainCanvasEvent>("MainCanvasEvent");
    RegisterType<AwakeScene>("AwakeScene");
    RegisterType<TitleScene>("TitleScene");
    RegisterType<TitleButtonEvent>("TitleButtonEvent");
    RegisterType<MainScene>("MainScene");
    RegisterType<MainButtonEvent>("MainButtonEvent");
    RegisterType<GameCanvasControl>("GameCanvasControl");
    RegisterType<GameUiController>("GameUiController");
    RegisterType<Pauser>("Pauser");
    RegisterType<PauseObjectBase>("PauseObjectBase");
    RegisterType<PauseObject>("PauseObject");
    RegisterType<PauseButtonEvent>("PauseButtonEvent");
}

}  // namespace game
