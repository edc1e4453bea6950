/*
 * Measures the canvas rectangle once at start and, when it is higher than the main scene's limit,
 * switches the canvas to world space with a fixed size; otherwise nothing is changed.
 */
#include "game/frame/GameCanvasControl.h"

#include "engine/core/Node.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/platform/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/frame/MainScene.h"

namespace game {

using namespace engine;

void GameCanvasControl::OnStart() {
    auto* rect = GetComponent<RectTransform>();
    if (!rect) {
        Log::Error("GameCanvasControl on " + GetNode()->Name() + ": no UI rectangle on its node");
        return;
    }
    const Rect local = rect->LocalRect();
    const float maxHeight = MainScene::Instance()->m_maxHeight;
    // A height equal to the limit is left alone too; the negated test also returns on NaN.
    if (!(local.height > maxHeight)) return;
    auto* canvas = GetComponent<Canvas>();
    if (!canvas) {
        Log::Error("GameCanvasControl on " + GetNode()->Name() + ": no canvas on its node");
        return;
    }
    canvas->m_renderMode = Canvas::RenderMode::WorldSpace;
    canvas->m_sortingLayerName = "Canvas";
    rect->m_anchorMin = rect->m_anchorMax = Vec2{0.5f, 0.5f};
    // The width is the one measured before the switch of render mode.
    rect->m_sizeDelta = Vec2{local.width, maxHeight};
    GetNode()->SetLocalScale(Vec3{1, 1, 1});
    GetNode()->SetPosition(Vec3{0, 0, 0});
}

void GameCanvasControl::Describe(TypeBuilder<GameCanvasControl>&) {}

}  // namespace game
