/*
 * Makes the controller reference and the two animation-end relays known to the engine by name, for
 * clips to call.
 */
#include "game/frame/MainCanvasEvent.h"

#include "engine/scene/TypeBuilder.h"

namespace game {
using namespace engine;

void MainCanvasEvent::Describe(TypeBuilder<MainCanvasEvent>& t) {
    t.Field("m_sceneBaseObject", &MainCanvasEvent::m_sceneBaseObject);
    t.Method("AnimationInEnd", &MainCanvasEvent::AnimationInEnd);
    t.Method("AnimationCloseEnd", &MainCanvasEvent::AnimationCloseEnd);
}
}  // namespace game
