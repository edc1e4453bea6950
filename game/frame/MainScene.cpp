/*
 * Runs one round of play as a state machine. OnStart resets the shared managers and asks for a
 * fade-in; its end moves START_INIT to START, the finished opening animation leads to MAIN, and
 * the ship going inactive leads through END_WAIT to END, where the next scene is allowed to go
 * live. Leaving by the title button takes another path: Clicked loads the title with activation
 * held and fades out, and FadeEnd passes the end of that fade to CloseEnd. Both paths share
 * m_async, the pending load, and report a failed load instead of waiting on it.
 */
#include "game/frame/MainScene.h"

#include <cstdio>

#include "engine/anim/Animator.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/platform/Log.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/render/Overlay.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/combat/BulletStackManager.h"
#include "game/combat/CharaControl.h"
#include "game/combat/EffectManager.h"
#include "game/combat/EnemyBase.h"
#include "game/combat/EnemyBlock.h"
#include "game/frame/GlobalScript.h"
#include "game/frame/PauseManager.h"
#include "game/records/BannerObject.h"
#include "game/records/ConfigData.h"
#include "game/stage/StageManager.h"
#include "game/ui/SoundManager.h"

namespace game {

using namespace engine;

namespace {
// The stand-in returned while no controller is registered. Kept for the life of the
// program on purpose: readers may hold it across a scene change.
MainScene* Detached() {
    static MainScene* detached = new MainScene();
    return detached;
}

void PlaySE(const std::string& name) {
    if (SoundManager* sound = SoundManager::Instance()) sound->PlaySE(name);
}

// Without the fade service the fade counts as ended at once, so the run goes on.
void StartFade(MainScene* listener, FadeManager::FADE_STATE state) {
    if (FadeManager* fade = FadeManager::Instance()) fade->FadeStart(listener, state, FadeManager::BLACK_OUT);
    else listener->FadeEnd(state);
}

}  // namespace

MainScene* MainScene::HandOutDetached() {
    MainScene* detached = Detached();
    // Back to the defaults each time it is handed out anew.
    detached->m_state = START_INIT;
    detached->m_screenRect = {};
    detached->m_clickButton = BTN_BLANK;
    instance = detached;
    return detached;
}

// Expects a camera centred on the origin, as width and height are twice the distance to the
// corner. Corner (-3, -6) with a limit of 10 gives x -3, y -5, width 6, height 10; corner (-3, -4)
// stays uncut at y -4, height 8.
Rect MainScene::PlayField(Vec2 lowerLeft, float maxHeight) {
    const float x0 = lowerLeft.x;
    const float y0 = lowerLeft.y;
    const float halfMax = -maxHeight / 2.0f;
    Rect rect;
    rect.x = x0;
    rect.y = y0 >= halfMax ? y0 : halfMax;
    rect.width = -2.0f * x0;
    const float visible = -2.0f * y0;
    rect.height = visible <= maxHeight ? visible : maxHeight;
    return rect;
}

// A zero or negative frame time shows 0 rather than dividing by it; 0.25 s gives "FPS : 4".
std::string MainScene::FpsText(float unscaledDeltaTime) {
    const float fps = unscaledDeltaTime > 0 ? 1.0f / unscaledDeltaTime : 0.0f;
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.7g", static_cast<double>(fps));
    return std::string("FPS : ") + buffer;
}

void MainScene::OnCreate() {
    instance = this;
    if (SoundManager* sound = SoundManager::Instance()) sound->StopBGM(SoundManager::BGM_FADE_SPEED_RATE_HIGH);
    // The banner is optional: looked up without a warning.
    if (BannerObject* banner = BannerObject::TryInstance()) banner->Close();
}

void MainScene::OnDestroyed() {
    // A newer controller may already have registered itself, and its entry must not be wiped by
    // the old one leaving.
    if (instance.Get() == this) instance.Reset();
}

void MainScene::OnStart() {
    SceneObjectBase::OnStart();
    m_clickButton = BTN_BLANK;
    // The pools' nodes died with the previous run's scene; the face sprites are
    // rebuilt from the stored photos.
    BulletStackManager::Instance()->Init();
    EffectManager::Instance()->Init();
    EnemyBase::SpriteInit();
    EnemyBlock::SpriteInit();  // blocks wear the faces too
    m_state = START_INIT;
    // Without this the freeze flag set at the last game over would still stand, and isPause would
    // hold the opening animation still.
    if (GlobalScript* global = GlobalScript::Instance()) global->GameInit();
    if (Node* gameOver = m_gameOverObject.Get()) gameOver->SetActive(false);
    else Log::Error("MainScene on " + GetNode()->Name() + ": m_gameOverObject is not set");
    SoundBtnUpdate();

    Camera* camera = m_camera.Get();
    if (!camera) {
        Log::Error("MainScene on " + GetNode()->Name() + ": m_camera is not set; the main camera measures the field");
        camera = Camera::Main();
    }
    if (camera) {
        const Vec3 lowerLeft = camera->ScreenToWorldPoint(Vec3{0, 0, 0});
        m_screenRect = PlayField(lowerLeft.XY(), m_maxHeight);
    }
    EnableItems(false);
    if (Node* start = m_gameStartObject.Get()) {
        // Held until START, so the opening does not run unseen behind the fade-in.
        if (auto* animator = start->GetComponent<Animator>()) animator->SetEnabled(false);
    } else {
        Log::Error("MainScene on " + GetNode()->Name() + ": m_gameStartObject is not set");
    }
    // Must come after m_state is set to START_INIT: with no fade service FadeEnd runs inside this
    // call, and an assignment after it would undo the move to START.
    StartFade(this, FadeManager::FADE_IN);
}

void MainScene::ContentErrorOnce(bool& logged, std::string_view what) {
    if (logged) return;
    logged = true;
    Log::Error("MainScene on " + (GetNode() ? GetNode()->Name() : std::string("(detached)")) + ": " + std::string(what));
}

// Missing content counts as played, so a display that was set up wrongly cannot stall the run in
// START or END_WAIT.
bool MainScene::DisplayPlayed(Node* display, const char* field, bool& logged) {
    if (!display) {
        ContentErrorOnce(logged, std::string(field) + " is not set; its animation counts as played");
        return true;
    }
    Animator* animator = display->GetComponent<Animator>();
    if (!animator || !animator->Controller()) {
        ContentErrorOnce(logged, std::string(field) + " (" + display->Name() +
                                     ") has no animator with a controller; its animation counts as played");
        return true;
    }
    const AnimatorStateInfo info = animator->GetCurrentStateInfo(0);
    if (info.name.empty()) {
        ContentErrorOnce(logged, std::string(field) + " (" + display->Name() +
                                     ") has no current state; its animation counts as played");
        return true;
    }
    // 1 is the end of the first pass: 0.98 still waits, 1.0 or more is done.
    return info.normalizedTime >= 1.0f;
}

void MainScene::OnFrame() {
    switch (m_state) {
        case START_INIT:
            return;
        case END:
            // The result scene was refused when it was to go live: the title, rather
            // than a frozen game-over screen.
            if (m_async && m_async->Failed() && !m_fallbackTried) {
                m_fallbackTried = true;
                Log::Error("MainScene: " + m_async->SceneName() + " could not go live; going to TitleScene");
                NextSceneLoad("TitleScene", true);
            }
            return;
        case START: {
            Node* start = m_gameStartObject.Get();
            // The animator follows the pause state frame by frame, so a pause during the opening
            // holds it as well.
            if (start)
                if (auto* animator = start->GetComponent<Animator>()) animator->SetEnabled(!GlobalScript::isPause());
            if (!DisplayPlayed(start, "m_gameStartObject", m_startLogged)) return;
            EnableItems(true);
            if (start) start->SetActive(false);
            m_state = MAIN;
            if (CharaControl* chara = m_chara.Get()) chara->GameStart();
            else ContentErrorOnce(m_charaLogged, "m_chara is not set; the run cannot end by hit points");
            return;
        }
        case MAIN: {
            // The ship's state is not looked at while paused, so game over cannot set in during a
            // pause.
            if (GlobalScript::isPause()) return;
            CharaControl* chara = m_chara.Get();
            if (!chara) {
                ContentErrorOnce(m_charaLogged, "m_chara is not set; the run cannot end by hit points");
                return;
            }
            if (chara->IsActive()) return;
            // Makes isPause true until the next GameInit; END_WAIT does not ask isPause, so the
            // game-over animation is still waited for.
            if (GlobalScript* global = GlobalScript::Instance()) global->m_pause = true;
            EnableItems(false);
            if (Node* gameOver = m_gameOverObject.Get()) gameOver->SetActive(true);
            // Started now so that the load can proceed during the game-over animation; activation
            // stays held until END_WAIT releases it.
            LoadAfterGameOver();
            m_state = END_WAIT;
            return;
        }
        case END_WAIT: {
            if (!DisplayPlayed(m_gameOverObject.Get(), "m_gameOverObject", m_gameOverLogged)) return;
            if (BannerObject* banner = BannerObject::TryInstance()) banner->Open();
            // A load that fails after this point is caught by the END case; m_fallbackTried is
            // shared, so the title is tried once between the two.
            m_state = END;
            if (m_async && !m_async->Failed()) {
                m_async->allowSceneActivation = true;
            } else if (!m_fallbackTried) {
                // The result scene's load was refused: the title, rather than a
                // frozen game-over screen.
                m_fallbackTried = true;
                Log::Error("MainScene: the scene after game over could not be loaded; going to TitleScene");
                NextSceneLoad("TitleScene", true);
            }
            return;
        }
    }
}

void MainScene::LoadAfterGameOver() {
    if (SceneManager::SceneExists("ResultScene")) {
        NextSceneLoad("ResultScene", false);
        return;
    }
    // The title is held just like the result scene, so END_WAIT releases either in the same way.
    Log::Error("MainScene: there is no scene ResultScene; the run ends on TitleScene");
    NextSceneLoad("TitleScene", false);
}

void MainScene::Clicked(int bid) {
    switch (bid) {
        case BTN_TITLE: {
            // CloseEnd acts only while this is BTN_TITLE, so it has to be set before the fade-out
            // starts, which ends at once without a fade service.
            m_clickButton = BTN_TITLE;
            PlaySE("se_01");
            NextSceneLoad("TitleScene", false);
            // The fade-out advances with game time: a pause that stopped time would
            // hold it, and with it the resume that its end brings. The frozen
            // objects stay frozen.
            if (PauseManager* pause = PauseManager::TryInstance(); pause && pause->m_timeScalePause && pause->m_isPouse)
                Time::SetTimeScale(1);
            StartFade(this, FadeManager::FADE_OUT);
            return;
        }
        case BTN_POUSE: {
            PlaySE("se_01");
            Camera* camera = m_camera.Get();
            // The pause service is sought on the camera's own node, not through its singleton; an
            // unset camera ends in the same log and return.
            PauseManager* pause = camera ? camera->GetComponent<PauseManager>() : nullptr;
            if (!pause) {
                Log::Error("MainScene: no PauseManager on the node of m_camera; the pause button does nothing");
                return;
            }
            pause->Pause();
            return;
        }
        case BTN_SOUND: {
            SoundManager* sound = SoundManager::Instance();
            if (!sound) return;
            ConfigData* config = ConfigData::Instance();
            // The music volume doubles as the on/off state: above 0 counts as on. The choice is
            // also stored in the config, which AwakeScene reads at boot.
            if (sound->GetBGMVolume() > 0) {
                sound->ChangeVolume(0, 0);
                config->m_sound = false;
            } else {
                sound->SetDefaultVolume();
                config->m_sound = true;
            }
            config->Save();
            // Reads the volume back, so it must follow the change above.
            SoundBtnUpdate();
            sound->PlaySE("se_01");
            return;
        }
        default:
            return;
    }
}

void MainScene::SoundBtnUpdate() {
    Button* button = m_soundButtonObject.Get();
    Node* label = button ? button->GetNode()->Find("Text") : nullptr;
    Text* text = label ? label->GetComponent<Text>() : nullptr;
    if (!text) {
        Log::Error("MainScene: m_soundButtonObject has no child \"Text\" with a text; the label is not updated");
        return;
    }
    SoundManager* sound = SoundManager::Instance();
    text->SetText(sound && sound->GetBGMVolume() > 0 ? "ON" : "OFF");
}

void MainScene::EnableItems(bool b) {
    m_enableItems = b;
    if (Button* button = m_soundButtonObject.Get()) button->SetEnabled(b);
    if (Button* button = m_stopButtonObject.Get()) button->SetEnabled(b);
}

void MainScene::CloseEnd() {
    // CloseEnd can also be called by name from a canvas animation; without a title click it does
    // nothing.
    if (m_clickButton != BTN_TITLE) return;
    if (m_async && !m_async->Failed()) m_async->allowSceneActivation = true;
    else Log::Error("MainScene: TitleScene could not be loaded; play resumes");
    // Runs whether or not the title loaded: play must not stay paused behind a refused load.
    if (PauseManager* pause = PauseManager::TryInstance()) pause->Resume();
    if (BannerObject* banner = BannerObject::TryInstance()) banner->Open();
    if (!m_async || m_async->Failed()) {
        m_clickButton = BTN_BLANK;
        // Back in MAIN the buttons work again; in START they stay off until the opening is over,
        // and after game over they stay off.
        EnableItems(m_state == MAIN);
    }
    StartFade(this, FadeManager::FADE_IN);
}

void MainScene::FadeEnd(FadeManager::FADE_STATE fadeState) {
    if (fadeState == FadeManager::FADE_IN) {
        // The fade-in after leaving for the title, or after a refused title load,
        // must not restart the opening.
        if (m_state == START_INIT) m_state = START;
    } else if (fadeState == FadeManager::FADE_OUT) {
        CloseEnd();
    }
}

void MainScene::OnOverlay() {
    if (!Platform::IsDevelopmentBuild()) return;
    // Unscaled time keeps the reading going while the time scale is 0.
    Overlay::Label(Rect{0, 0, 200, 50}, FpsText(Time::UnscaledDeltaTime()), 30, Color{1, 0, 0, 1});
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
    t.Method("Clicked", &MainScene::Clicked);
    t.Method("CloseEnd", &MainScene::CloseEnd);
}

}  // namespace game
