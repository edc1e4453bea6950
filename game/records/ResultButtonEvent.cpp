/*
 * Passes the retry and title presses on to ResultScene::clicked as button numbers. The scene is
 * looked up afresh at each press, so no reference to it is held here.
 */
#include "game/records/ResultButtonEvent.h"

#include "engine/scene/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/platform/Log.h"
#include "game/records/ResultScene.h"

namespace game {

using namespace engine;

namespace {
void Relay(int button) {
    Node* node = FindNode("ResultSceneObject");
    // A missing node and a node without the component both end as null, so one check covers them.
    ResultScene* scene = node ? node->GetComponent<ResultScene>() : nullptr;
    if (!scene) {
        Log::Error("ResultButtonEvent: no ResultScene on a node \"ResultSceneObject\"");
        return;
    }
    scene->clicked(button);
}
}  // namespace

void ResultButtonEvent::ClickRetry() { Relay(ResultScene::BTN_RETRY); }
void ResultButtonEvent::ClickTitle() { Relay(ResultScene::BTN_TITLE); }

void ResultButtonEvent::Describe(TypeBuilder<ResultButtonEvent>& t) {
    t.Method("ClickRetry", &ResultButtonEvent::ClickRetry);
    t.Method("ClickTitle", &ResultButtonEvent::ClickTitle);
}

}  // namespace game
