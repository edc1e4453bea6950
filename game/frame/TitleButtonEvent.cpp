/*
 * Relays the title screen's button clicks to its controller: each click method hands its own
 * button id to Send, which passes it to TitleScene::Clicked.
 */
#include "game/frame/TitleButtonEvent.h"

#include "engine/scene/TypeBuilder.h"
#include "engine/core/World.h"
#include "game/frame/TitleScene.h"

namespace game {

namespace {

// Finds the controller by node name at each click, so no pointer to it is kept between clicks. If
// the node or its TitleScene is missing, the click is dropped with no log entry.
void Send(TitleScene::BUTTON_ID bid) {
    engine::Node* node = engine::FindNode("TitleSceneObject");
    if (TitleScene* title = node ? node->GetComponent<TitleScene>() : nullptr) title->Clicked(bid);
}

}  // namespace

void TitleButtonEvent::ClickStart() { Send(TitleScene::BTN_START); }
void TitleButtonEvent::ClickCamera() { Send(TitleScene::BTN_CAMERA); }
void TitleButtonEvent::ClickReview() { Send(TitleScene::BTN_REVIEW); }
void TitleButtonEvent::ClickSound() { Send(TitleScene::BTN_SOUND); }

void TitleButtonEvent::Describe(engine::TypeBuilder<TitleButtonEvent>& t) {
    t.Method("ClickStart", &TitleButtonEvent::ClickStart);
    t.Method("ClickCamera", &TitleButtonEvent::ClickCamera);
    t.Method("ClickReview", &TitleButtonEvent::ClickReview);
    t.Method("ClickSound", &TitleButtonEvent::ClickSound);
}

}  // namespace game
