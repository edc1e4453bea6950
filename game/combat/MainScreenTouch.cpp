/*
 * The touch controller is updated once a frame, and its callbacks turn a drag into a world-space
 * move of the ship or tell it to stop.
 */
#include "game/combat/MainScreenTouch.h"

#include "engine/core/Node.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "game/combat/CharaControl.h"

namespace game {

using namespace engine;

namespace {
// Looked up by name on each call; a missing ship gives null and the callbacks then do nothing.
CharaControl* Chara() {
    Node* node = FindNode("Chara");
    return node ? node->GetComponent<CharaControl>() : nullptr;
}
}  // namespace

void MainScreenTouch::OnStart() {
    m_uiController = std::make_unique<UIController>();
    m_uiController->TouchInit(GetNode());
    // The callbacks capture this; the controller that holds them belongs to this component.
    m_uiController->callBackUp += [this] { controllerCallBackUp(); };
    m_uiController->callBackMove += [this] { controllerCallBackMove(); };
    m_uiController->callBackCancel += [this] { controllerCallBackCancel(); };
}

void MainScreenTouch::OnFrame() {
    if (m_uiController) m_uiController->TouchUpdate();
}

void MainScreenTouch::controllerCallBackMove() {
    CharaControl* chara = Chara();
    Camera* camera = Camera::Main();
    if (!chara || !camera) return;
    const Vec2 from = m_uiController->m_touchOldPosition;
    const Vec2 to = m_uiController->m_touchPosition;
    // Both points go through the camera before subtracting, so its position cancels out: world x
    // 1.0 to 1.5 asks for a move of 0.5.
    const Vec3 a = camera->ScreenToWorldPoint({from.x, from.y, 0});
    const Vec3 b = camera->ScreenToWorldPoint({to.x, to.y, 0});
    chara->Move({b.x - a.x, b.y - a.y});
}

void MainScreenTouch::controllerCallBackUp() {
    if (CharaControl* chara = Chara()) chara->Stop();
}

void MainScreenTouch::controllerCallBackCancel() {
    if (CharaControl* chara = Chara()) chara->Stop();
}

void MainScreenTouch::Describe(TypeBuilder<MainScreenTouch>&) {}

}  // namespace game
