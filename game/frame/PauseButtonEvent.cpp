/*
 * Turns the pause menu's two button clicks into calls on the pause service and on the main scene's
 * controller, both looked up anew at each click.
 */
#include "game/frame/PauseButtonEvent.h"

#include "engine/scene/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/platform/Log.h"
#include "game/frame/MainScene.h"
#include "game/frame/PauseManager.h"
#include "game/frame/PauseObject.h"
#include "game/ui/SoundManager.h"

namespace game {

using namespace engine;

void PauseButtonEvent::ClickResume() {
    if (SoundManager* sound = SoundManager::Instance()) sound->PlaySE("se_01");
    if (PauseManager* pause = PauseManager::TryInstance()) pause->Resume();
}

void PauseButtonEvent::ClickTitle() {
    // Both buttons go off before the title request is sent, so a second click can't send it again.
    // The failure path below turns them back on, or the menu would stay dead.
    if (auto* menu = GetComponent<PauseObject>()) menu->EnableItems(false);
    Node* controllerNode = FindNode("MainSceneObject");
    // Looked up by node, not through MainScene::Instance(), which never returns null and so could
    // not show that the controller is missing.
    MainScene* mainScene = controllerNode ? controllerNode->GetComponent<MainScene>() : nullptr;
    if (!mainScene) {
        Log::Error("PauseButtonEvent: no MainScene on a node \"MainSceneObject\"");
        if (auto* menu = GetComponent<PauseObject>()) menu->EnableItems(true);
        return;
    }
    mainScene->Clicked(MainScene::BTN_TITLE);
}

void PauseButtonEvent::Describe(TypeBuilder<PauseButtonEvent>& t) {
    t.Method("ClickResume", &PauseButtonEvent::ClickResume);
    t.Method("ClickTitle", &PauseButtonEvent::ClickTitle);
}

}  // namespace game
