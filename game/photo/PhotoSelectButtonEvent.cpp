/*
 * Gives each button of the photo select scene a handler without arguments and turns it into a
 * BUTTON_ID for PhotoSelectScene::Clicked. All handlers go through Forward, which keeps no state
 * and looks the scene up anew on every click.
 */
#include "game/photo/PhotoSelectButtonEvent.h"

#include "engine/scene/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/platform/Log.h"
#include "game/photo/PhotoSelectScene.h"

namespace game {

using namespace engine;

void PhotoSelectButtonEvent::Forward(int bid) {
    Node* node = FindNode("PhotoSelectSceneObject");
    // A missing node and a node without the component both end as a null scene, so one test covers
    // them: the click is logged and dropped. The node's name must stay the literal above, or all
    // six buttons stop working.
    PhotoSelectScene* scene = node ? node->GetComponent<PhotoSelectScene>() : nullptr;
    if (!scene) {
        Log::Error("PhotoSelectButtonEvent: no PhotoSelectScene on a node named PhotoSelectSceneObject");
        return;
    }
    scene->Clicked(bid);
}

void PhotoSelectButtonEvent::ClickBack() { Forward(PhotoSelectScene::BTN_BACK); }
void PhotoSelectButtonEvent::ClickNomalReset() { Forward(PhotoSelectScene::BTN_NOMAL_RESET); }
void PhotoSelectButtonEvent::ClickNomalPhoto() { Forward(PhotoSelectScene::BTN_NOMAL_PHOTO); }
void PhotoSelectButtonEvent::ClickDamageReset() { Forward(PhotoSelectScene::BTN_DAMAGE_RESET); }
void PhotoSelectButtonEvent::ClickDamagePhoto() { Forward(PhotoSelectScene::BTN_DAMAGE_PHOTO); }
void PhotoSelectButtonEvent::ClickDamageCopy() { Forward(PhotoSelectScene::BTN_DAMAGE_COPY); }

void PhotoSelectButtonEvent::Describe(TypeBuilder<PhotoSelectButtonEvent>& t) {
    t.Method("ClickBack", &PhotoSelectButtonEvent::ClickBack);
    t.Method("ClickNomalReset", &PhotoSelectButtonEvent::ClickNomalReset);
    t.Method("ClickNomalPhoto", &PhotoSelectButtonEvent::ClickNomalPhoto);
    t.Method("ClickDamageReset", &PhotoSelectButtonEvent::ClickDamageReset);
    t.Method("ClickDamagePhoto", &PhotoSelectButtonEvent::ClickDamagePhoto);
    t.Method("ClickDamageCopy", &PhotoSelectButtonEvent::ClickDamageCopy);
}

}  // namespace game
