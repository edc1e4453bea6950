#pragma once
// The controller of the scene a run is played in ("MainScene", node
// "MainSceneObject"). It prepares the run (pools, face sprites, run state, the play
// field), plays the opening, watches for the end of the run and hands over to the
// result scene. Stages and combat read its public fields through Instance().
//
// Instance() never returns null: with no controller registered it returns a
// detached default one (no nodes, empty field, not started) that is never
// destroyed, so every reader of its fields tests them before use. Scene references
// are outside input too: a missing one is one content error naming the node, and
// the step that needs it is skipped.
#include <string>
#include <string_view>

#include "engine/core/TypeBuilderFwd.h"
#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "engine/core/Object.h"
#include "game/frame/SceneObjectBase.h"
#include "game/ui/FadeManager.h"

namespace engine {
class Animator;
class Camera;
class Button;
}  // namespace engine

namespace game {

class CharaControl;
class StageManager;

class MainScene : public SceneObjectBase, public FadeManager::IListener {
public:
    static void Describe(engine::TypeBuilder<MainScene>& t);

    enum STATE : int { START_INIT = 0, START = 1, MAIN = 2, END_WAIT = 3, END = 4 };
    enum BUTTON_ID : int { BTN_BLANK = 0, BTN_SOUND = 1, BTN_POUSE = 2, BTN_TITLE = 3 };

    // The registered controller, or the detached default one. Inline: every bullet
    // asks for it each tick.
    static MainScene* Instance() {
        if (MainScene* registered = instance.Get()) return registered;
        return HandOutDetached();
    }

    void OnCreate() override;
    void OnStart() override;
    void OnFrame() override;
    void OnOverlay() override;
    void OnDestroyed() override;

    // Play is on: the stages scroll only then.
    bool GameStarted() const { return m_state == MAIN; }
    void GameStart() { m_state = START; }
    void Clicked(int bid);
    void SoundBtnUpdate();
    void EnableItems(bool b) override;
    void CloseEnd() override;
    void FadeEnd(FadeManager::FADE_STATE fadeState) override;

    // The play field for a camera whose screen's lower-left corner is at `lowerLeft`
    // in the world: the whole view, or a band of `maxHeight` about the origin on a
    // taller screen.
    static engine::Rect PlayField(engine::Vec2 lowerLeft, float maxHeight);
    // The development read-out's text for a frame of `unscaledDeltaTime` seconds.
    static std::string FpsText(float unscaledDeltaTime);

    STATE m_state = START_INIT;
    engine::Ref<CharaControl> m_chara;
    engine::Ref<engine::Node> m_gameOverObject;
    engine::Ref<engine::Node> m_gameStartObject;
    engine::Ref<engine::Node> m_enemyFieldObject;
    engine::Ref<engine::Node> m_maindObject;
    engine::Ref<engine::Camera> m_camera;
    float m_maxHeight = 0;
    engine::Ref<engine::Button> m_soundButtonObject;
    engine::Ref<engine::Button> m_stopButtonObject;
    engine::Ref<StageManager> m_stageManager;
    engine::Rect m_screenRect;
    BUTTON_ID m_clickButton = BTN_BLANK;

private:
    // Whether a display's one-shot animation has played once. A display without a
    // node, animator or state counts as played (logged once), so no state hangs.
    bool DisplayPlayed(engine::Node* display, const char* field, bool& logged);
    // Takes a view: the play state asks every frame, and only the first call logs.
    void ContentErrorOnce(bool& logged, std::string_view what);
    // The scene that follows game over: the result scene, or the title when the
    // result scene cannot be loaded.
    void LoadAfterGameOver();

    bool m_startLogged = false;
    bool m_gameOverLogged = false;
    bool m_charaLogged = false;
    bool m_fallbackTried = false;

    inline static engine::Ref<MainScene> instance;
    static MainScene* HandOutDetached();
};

}  // namespace game
