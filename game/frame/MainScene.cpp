#include "game/frame/MainScene.h"

#include "engine/core/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "game/combat/CharaControl.h"
#include "game/stage/StageManager.h"

namespace game {

using namespace engine;

namespace {
// The stand-in returned while no controller is registered. Kept for the life of the
// program on purpose: readers may hold it across a scene change.
MainScene* Detached() {
    static MainScene* detached = new MainScene();
    return detached;
}
}  // namespace

MainScene* MainScene::Instance() {
    if (MainScene* registered = instance.Get()) return registered;
    MainScene* detached = Detached();
    // Back to the defaults each time it is handed out anew.
    detached->m_state = START_INIT;
    detached->m_screenRect = {};
    detached->m_clickButton = BTN_BLANK;
    instance = detached;
    return detached;
}

void MainScene::OnCreate() { instance = this; }

void MainScene::OnDestroyed() {
    if (instance.Get() == this) instance.Reset();
}

void MainScene::Describe(TypeBuilder<MainScene>& t) {
    t.Base<SceneObjectBase>();
    t.Field("m_chara", &MainScene::m_chara);
    t.Field("m_gameOverObject", &MainScene::m_gameOverObject);
    t.Field("m_gameStartObject", &MainScene::m_gameStartObject);
    t.Field("m_enemyFieldObject", &MainScene::m_enemyFieldObject);
    t.Field("m_maindObject", &MainScene::m_maindObject);
    t.Field("m_camera", &MainScene::m_camera);
    t.Field("m_maxHeight", &MainScene::m_maxHeight);
    t.Field("m_soundButtonObject", &MainScene::m_soundButtonObject);
    t.Field("m_stopButtonObject", &MainScene::m_stopButtonObject);
    t.Field("m_stageManager", &MainScene::m_stageManager);
    t.Method("GameStart", &MainScene::GameStart);
}

}  // namespace game
