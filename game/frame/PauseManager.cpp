/*
 * Runs one pause at a time around m_pauseInstance, the handle to the open menu. Pause creates the
 * menu and gives it a pointer back to this service, so that the menu can end the pause itself.
 * Time, pausers and sound effects are then switched in the same order by Pause and Resume.
 */
#include "game/frame/PauseManager.h"

#include "engine/scene/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/platform/Log.h"
#include "game/frame/MainScene.h"
#include "game/frame/PauseObjectBase.h"
#include "game/frame/Pauser.h"
#include "game/ui/SoundManager.h"

namespace game {

using namespace engine;

void PauseManager::OnBackground(bool paused) {
    // Coming back to the foreground does nothing here: a pause begun by going to the background
    // lasts until Resume is called.
    if (!paused || !m_backGroundPause) return;
    // Outside the opening and play a menu would open over the game-over animation
    // and strand the result scene's held load.
    const MainScene::STATE state = MainScene::Instance()->m_state;
    if (state != MainScene::START && state != MainScene::MAIN) return;
    Pause();
}

void PauseManager::Pause() {
    // The open menu is the guard: a second request while it is up must not create another one.
    if (m_pauseInstance) return;
    m_isPouse = true;
    if (m_pauseTemplate) {
        Scene* scene = GetNode()->GetScene();
        // The node's own scene is passed when there is one, since another scene may be loading
        // additively behind it.
        if (Node* menu = scene ? Instantiate(*m_pauseTemplate, *scene) : Instantiate(*m_pauseTemplate)) {
            m_pauseInstance = menu;
            if (auto* object = menu->GetComponent<PauseObjectBase>()) object->SetManager(this);
            else Log::Error("PauseManager: the pause menu " + menu->Name() + " has no PauseObject");
        }
    } else {
        Log::Error("PauseManager on " + GetNode()->Name() + ": no pause menu template");
    }
    if (m_timeScalePause) Time::SetTimeScale(0);
    Pauser::Pause();
    if (SoundManager* sound = SoundManager::Instance()) sound->PouseSe();
}

void PauseManager::Resume() {
    m_isPouse = false;
    // The handle is empty if Pause made no menu or the menu is already gone; the rest of the pause
    // is undone all the same.
    if (Node* menu = m_pauseInstance.Get()) Destroy(menu);
    m_pauseInstance.Reset();
    if (m_timeScalePause) Time::SetTimeScale(1);
    Pauser::Resume();
    if (SoundManager* sound = SoundManager::Instance()) sound->ResumeSe();
}

void PauseManager::Describe(TypeBuilder<PauseManager>& t) {
    t.Field("m_pauseTemplate", &PauseManager::m_pauseTemplate);
    t.Field("m_backGroundPause", &PauseManager::m_backGroundPause);
    t.Field("m_timeScalePause", &PauseManager::m_timeScalePause);
    t.Field("m_isPouse", &PauseManager::m_isPouse);
    t.Method("Pause", &PauseManager::Pause);
    t.Method("Resume", &PauseManager::Resume);
}

}  // namespace game
