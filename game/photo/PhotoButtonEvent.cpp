/*
 * Turns each photo scene button press into a button id and passes it to PhotoScene::Clicked
 * through one shared lookup.
 */
#include "game/photo/PhotoButtonEvent.h"

#include "engine/scene/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/platform/Log.h"
#include "game/photo/PhotoScene.h"

namespace game {

using namespace engine;

// The scene is looked up afresh on each press, so no reference can go stale; if it is not found,
// the press is logged and dropped.
void PhotoButtonEvent::Forward(int bid) {
    Node* node = FindNode("PhotoSceneObject");
    PhotoScene* scene = node ? node->GetComponent<PhotoScene>() : nullptr;
    if (!scene) {
        Log::Error("PhotoButtonEvent: no PhotoScene on a node named PhotoSceneObject");
        return;
    }
    scene->Clicked(bid);
}

void PhotoButtonEvent::ClickOk() { Forward(PhotoScene::BTN_OK); }
void PhotoButtonEvent::ClickBack() { Forward(PhotoScene::BTN_BACK); }
void PhotoButtonEvent::ClickCameraChange() { Forward(PhotoScene::BTN_CAMERA_CHANGE); }

// The handlers are registered by name; Forward stays internal.
void PhotoButtonEvent::Describe(TypeBuilder<PhotoButtonEvent>& t) {
    t.Method("ClickOk", &PhotoButtonEvent::ClickOk);
    t.Method("ClickBack", &PhotoButtonEvent::ClickBack);
    t.Method("ClickCameraChange", &PhotoButtonEvent::ClickCameraChange);
}

}  // namespace game
