/*
 * Runs the title from its entrance to the hand-over to the next scene. A start or camera press
 * records its button in m_clickButton, asks for the scene to be loaded and fades out; the end of
 * that fade reaches CloseEnd, which picks the scene by the recorded button and lets it go live.
 * WatchActivation then waits for the load, and a failure goes to StayOnTitle, which clears the
 * button and makes the title usable again. Review and sound presses are handled on the spot and
 * leave m_clickButton alone.
 */
#include "game/frame/TitleScene.h"

#include "game/ui/DialogBase.h"
#include "game/ui/DialogViewBase.h"

#include "engine/scene/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/platform/Log.h"
#include "engine/platform/ServiceSettings.h"
#include "engine/platform/UrlOpener.h"
#include "engine/ui/Text.h"
#include "game/records/ConfigData.h"
#include "game/ui/MyUtil.h"
#include "game/ui/SoundManager.h"

namespace game {

using namespace engine;

namespace {

constexpr std::size_t MAX_PACKAGE_IDENTIFIER = 255;

// None of the accepted characters has a special meaning in a link, so StoreLink can append the
// identifier without escaping it.
bool IsPackageIdentifier(const std::string& id) {
    if (id.empty() || id.size() > MAX_PACKAGE_IDENTIFIER) return false;
    for (const char c : id)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_'))
            return false;
    return true;
}

void PlayButtonSe() {
    if (SoundManager* sound = SoundManager::Instance()) sound->PlaySE("se_01");
}

}  // namespace

// On Android the identifier "a.b" gives STORE_LINK followed by "a.b". Elsewhere storePageUrl must
// already end with whatever comes before the identifier, since nothing is put between the two.
std::string TitleScene::StoreLink(const std::string& packageIdentifier, const std::string& storePageUrl, bool android) {
    if (!IsPackageIdentifier(packageIdentifier)) return {};
    if (android) return STORE_LINK + packageIdentifier;
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // Blanks, line breaks, quotes and backslashes are refused as well.
    if (storePageUrl.rfind("https://", 0) != 0 || storePageUrl.find_first_of(" \t\r\n\"'\\") != std::string::npos) return {};
    return storePageUrl + packageIdentifier;
}

void TitleScene::OnStart() {
    SceneObjectBase::OnStart();
    m_clickButton = BTN_BLANK;
    if (m_mainCanvasAnimator) m_mainCanvasAnimator->Play("TitleIn");
    else Log::Error("TitleScene: m_mainCanvasAnimator is not set; the buttons are enabled at once");
    EnableItems(false);
    SoundBtnUpdate();
    if (SoundManager* sound = SoundManager::Instance()) sound->PlayBGM("bgm_title", SoundManager::BGM_FADE_SPEED_RATE_HIGH);
    // Without an animator no animation end would enable the buttons, so it is done here, after
    // EnableItems(false) above.
    if (!m_mainCanvasAnimator) EnableItems(true);
}

void TitleScene::EnableItems(bool b) {
    SceneObjectBase::EnableItems(b);
    for (const auto& button : {m_startButtonObject, m_reviewButtonObject, m_soundButtonObject, m_cameraButtonObject})
        if (button) button->SetEnabled(b);
}

void TitleScene::InEnd() { EnableItems(true); }

void TitleScene::SoundBtnUpdate() {
    if (!m_soundButtonObject) return;
    Node* label = m_soundButtonObject->GetNode()->Find("Text");
    Text* text = label ? label->GetComponent<Text>() : nullptr;
    if (!text) {
        Log::Error("TitleScene: the sound button has no child \"Text\" with a text element");
        return;
    }
    SoundManager* sound = SoundManager::Instance();
    // The label follows the actual music volume, not the saved setting; without a sound manager it
    // reads OFF.
    text->SetText(sound && sound->GetBGMVolume() > 0 ? SOUND_ON_TEXT : SOUND_OFF_TEXT);
}

void TitleScene::Clicked(BUTTON_ID bid) {
    switch (bid) {
        case BTN_START: ChangeScene(BTN_START, MAIN_SCENE); break;
        case BTN_CAMERA: ChangeScene(BTN_CAMERA, PHOTO_SELECT_SCENE); break;
        case BTN_REVIEW: {
            PlayButtonSe();
            const ServiceSettings& services = Platform::Services();
            const std::string link = StoreLink(services.packageIdentifier, services.storePageUrl, MyUtil::isAndroid());
            if (link.empty()) Log::Error("TitleScene: the store page is not opened: the package identifier or store page address is not valid");
            else Platform::OpenURL(link);
            break;
        }
        case BTN_SOUND: {
            SoundManager* sound = SoundManager::Instance();
            ConfigData* config = ConfigData::Instance();
            // The current volume decides the direction: above 0 switches off, otherwise on. The
            // label is refreshed after the change because SoundBtnUpdate reads the volume back.
            if (sound && sound->GetBGMVolume() > 0) {
                sound->ChangeVolume(0, 0);
                config->m_sound = false;
            } else {
                if (sound) sound->ChangeVolume(1, 1);
                config->m_sound = true;
            }
            config->Save();
            SoundBtnUpdate();
            PlayButtonSe();
            break;
        }
        default: break;
    }
}

void TitleScene::ChangeScene(BUTTON_ID bid, const char* sceneName) {
    PlayButtonSe();
    // This must be set before CloseStart, which without a fade manager runs CloseEnd at once, and
    // CloseEnd reads it.
    m_clickButton = bid;
    // Drops the load of an earlier failed attempt, so CloseEnd cannot mistake it for this one.
    m_async.reset();
    NextSceneLoad(sceneName, false);
    CloseStart();
}

void TitleScene::CloseStart() {
    // The buttons stay off during the fade, so a second press cannot replace the chosen scene.
    EnableItems(false);
    if (FadeManager* fade = FadeManager::Instance()) fade->FadeStart(this, FadeManager::FADE_OUT, FadeManager::BLACK_OUT);
    else CloseEnd();
}

void TitleScene::ClickedButton(DialogViewBase* dialog, DialogManager::DIALOG_CLICKED clicked) {
    if (!dialog || clicked != DialogManager::CLOSE) return;
    if (DialogBase* content = dialog->m_dialog.Get()) content->EnableItems(false);
    dialog->StartClose(true);
}

void TitleScene::Closed(DialogViewBase*) {}

void TitleScene::FadeEnd(FadeManager::FADE_STATE state) {
    // The end of a fade in is ignored; only the fade out leads on to the scene change.
    if (state == FadeManager::FADE_OUT) CloseEnd();
}

void TitleScene::CloseEnd() {
    if (m_clickButton != BTN_CAMERA && m_clickButton != BTN_START) return;
    const std::string sceneName = m_clickButton == BTN_CAMERA ? PHOTO_SELECT_SCENE : MAIN_SCENE;
    // No load was started, so there is nothing to wait for and the title comes back straight away.
    if (!m_async) {
        StayOnTitle(sceneName);
        return;
    }
    NextScene();
    m_fadingIn = false;
    if (m_clickButton == BTN_CAMERA) {
        // The camera path starts its fade in here already. The flag tells StayOnTitle not to start
        // a second one if the load then fails.
        m_fadingIn = true;
        if (FadeManager* fade = FadeManager::Instance()) fade->FadeStart(this, FadeManager::FADE_IN, FadeManager::BLACK_OUT);
    }
    StartTask(WatchActivation(m_async, sceneName));
}

// Both parameters are taken by value, so the load and the name outlive CloseEnd, which returns
// while this task is still waiting.
Task TitleScene::WatchActivation(std::shared_ptr<SceneLoadOperation> load, std::string sceneName) {
    co_await WaitFor(load);
    if (load->Failed()) StayOnTitle(sceneName);
}

void TitleScene::StayOnTitle(const std::string& sceneName) {
    Log::Error("TitleScene: the scene \"" + sceneName + "\" could not be loaded; staying on the title");
    // With the button blank, a later CloseEnd returns early instead of trying the failed scene
    // again.
    m_clickButton = BTN_BLANK;
    if (!m_fadingIn)
        if (FadeManager* fade = FadeManager::Instance()) fade->FadeStart(this, FadeManager::FADE_IN, FadeManager::BLACK_OUT);
    m_fadingIn = false;
    EnableItems(true);
}

// Only the object references are registered; m_clickButton and m_fadingIn are run-time state.
void TitleScene::Describe(TypeBuilder<TitleScene>& t) {
    t.Base<SceneObjectBase>();
    t.Field("m_startButtonObject", &TitleScene::m_startButtonObject);
    t.Field("m_reviewButtonObject", &TitleScene::m_reviewButtonObject);
    t.Field("m_soundButtonObject", &TitleScene::m_soundButtonObject);
    t.Field("m_cameraButtonObject", &TitleScene::m_cameraButtonObject);
    t.Field("m_mainCanvasAnimator", &TitleScene::m_mainCanvasAnimator);
}

}  // namespace game
