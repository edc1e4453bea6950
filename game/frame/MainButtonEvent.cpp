/*
 * Forwards the sound and pause buttons to MainScene::Clicked with the matching button id, so what
 * a click does is decided there.
 */
#include "game/frame/MainButtonEvent.h"

#include "engine/scene/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/platform/Log.h"
#include "game/frame/MainScene.h"

namespace game {

using namespace engine;

namespace {
void Relay(int bid) {
    // The controller is looked up at each click, so no reference is kept across a scene change; a
    // missing one is logged and the click dropped.
    Node* node = FindNode("MainSceneObject");
    MainScene* mainScene = node ? node->GetComponent<MainScene>() : nullptr;
    if (!mainScene) {
        Log::Error("MainButtonEvent: no MainScene on a node \"MainSceneObject\"");
        return;
    }
    mainScene->Clicked(bid);
}
}  // namespace

void MainButtonEvent::ClickSound() { Relay(MainScene::BTN_SOUND); }
void MainButtonEvent::ClickPouse() { Relay(MainScene::BTN_POUSE); }

void MainButtonEvent::Describe(TypeBuilder<MainButtonEvent>& t) {
    t.Method("ClickSound", &MainButtonEvent::ClickSound);
    t.Method("ClickPouse", &MainButtonEvent::ClickPouse);
}

}  // namespace game
