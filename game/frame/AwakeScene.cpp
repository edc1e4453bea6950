/*
 * Drives the boot as a small state machine: the start-up work is done once, frames then step the
 * logo and its wait, and END leaves the rest to the fade. The end of the fade-out calls back into
 * FadeEnd, which lets the loaded title take over and asks for the fade-in.
 */
#include "game/frame/AwakeScene.h"

#include "engine/scene/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/platform/AdService.h"
#include "game/photo/PhotoData.h"
#include "game/records/ConfigData.h"
#include "game/records/GameData.h"
#include "game/ui/SoundManager.h"

namespace game {

using namespace engine;

void AwakeScene::SetLogoAlpha(float alpha) {
    if (m_logo) m_logo->m_color.a = alpha;
}

void AwakeScene::OnStart() {
    m_state = LOGO;
    m_logoAlpha = 0;
    SetLogoAlpha(0);
    SceneObjectBase::OnStart();
    GameData::Instance()->Init();
    PhotoData::Instance()->Init();
    ConfigData::Instance()->Init();
    NextSceneLoad(NEXT_SCENE, false);
    if (SoundManager* sound = SoundManager::Instance()) {
        // The setting is read after ConfigData has been initialised, or the stored choice would be
        // missed.
        if (ConfigData::Instance()->m_sound) sound->SetDefaultVolume();
        else sound->ChangeVolume(0, 0);
    }
    Platform::Ads().Initialize([] {});
}

void AwakeScene::OnFrame() {
    switch (m_state) {
        case LOGO:
            m_logoAlpha += LOGO_ALPHA_STEP;
            // Reached on the 34th step: 33 x 0.03 is 0.99, and the next sum, 1.02, is cut back to
            // 1.
            if (m_logoAlpha > 1) {
                m_logoAlpha = 1;
                m_waitTime = 0;
                m_state = WAIT;
            }
            SetLogoAlpha(m_logoAlpha);
            break;
        case WAIT:
            m_waitTime += Time::DeltaTime();
            if (m_waitTime > LOGO_WAIT_TIME) {
                CloseStart();
                m_state = END;
            }
            break;
        case END: break;
    }
}

void AwakeScene::CloseStart() {
    EnableItems(false);
    if (FadeManager* fade = FadeManager::Instance()) fade->FadeStart(this, FadeManager::FADE_OUT, FadeManager::BLACK_OUT);
    else CloseEnd();  // without the fade service the boot still moves on
}

void AwakeScene::FadeEnd(FadeManager::FADE_STATE state) {
    // The end of the fade-in started by CloseEnd also arrives here and must be ignored, or
    // CloseEnd would run again.
    if (state == FadeManager::FADE_OUT) CloseEnd();
}

void AwakeScene::CloseEnd() {
    NextScene();
    if (FadeManager* fade = FadeManager::Instance()) fade->FadeStart(this, FadeManager::FADE_IN, FadeManager::BLACK_OUT);
}

void AwakeScene::Describe(TypeBuilder<AwakeScene>& t) {
    t.Base<SceneObjectBase>();
    t.Field("m_logo", &AwakeScene::m_logo);
}

}  // namespace game
