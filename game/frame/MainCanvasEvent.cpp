#include "game/frame/MainCanvasEvent.h"

#include "engine/core/TypeRegistry.h"

namespace game {
namespace {
using namespace engine;
const TypeRegistration<MainCanvasEvent> mainCanvasEventType(
    "MainCanvasEvent", "Relays canvas animation ends to the scene controller", [](TypeBuilder<MainCanvasEvent>& t) {
        t.Field("m_sceneBaseObject", &MainCanvasEvent::m_sceneBaseObject);
        t.Method("AnimationInEnd", &MainCanvasEvent::AnimationInEnd);
        t.Method("AnimationCloseEnd", &MainCanvasEvent::AnimationCloseEnd);
    });
}  // namespace
}  // namespace game
