#pragma once
// The title scene's controller: plays the entrance animation "TitleIn" (whose end
// enables the buttons), starts the title music, and answers the four buttons: start
// a run, open the photo studio, open the store page, switch the sound on or off.
// A start or photo-studio press fades to black and lets the preloaded scene go live;
// if that scene cannot be loaded the title fades back in and stays usable.
#include <memory>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/TypeBuilderFwd.h"
#include "engine/ui/Button.h"
#include "game/frame/SceneObjectBase.h"
#include "game/ui/DialogManager.h"
#include "game/ui/FadeManager.h"

namespace game {

class TitleScene : public SceneObjectBase, public FadeManager::IListener, public DialogManager::IListener {
public:
    static void Describe(engine::TypeBuilder<TitleScene>& t);

    enum BUTTON_ID : int { BTN_BLANK = 0, BTN_START = 1, BTN_CAMERA = 2, BTN_REVIEW = 3, BTN_SOUND = 4 };

    static constexpr const char* MAIN_SCENE = "MainScene";
    static constexpr const char* PHOTO_SELECT_SCENE = "PhotoSelectScene";
    static constexpr const char* STORE_LINK = "market://details?id=";
    static constexpr const char* SOUND_ON_TEXT = "サウンド\nON";
    static constexpr const char* SOUND_OFF_TEXT = "サウンド\nOFF";

    void OnStart() override;
    void EnableItems(bool b) override;
    void InEnd() override;
    void CloseEnd() override;
    void FadeEnd(FadeManager::FADE_STATE state) override;
    // The title opens no dialog of its own; one shown over it closes on its close
    // button, with its content's buttons off so a second press cannot count.
    void ClickedButton(DialogViewBase* dialog, DialogManager::DIALOG_CLICKED clicked) override;
    void Closed(DialogViewBase* dialog) override;

    void Clicked(BUTTON_ID bid);
    void CloseStart();
    void SoundBtnUpdate();

    // The store page's address: the market link on Android, the web page elsewhere
    // (a desktop has no handler for the market scheme). Empty when the package
    // identifier is not one (letters, digits, '.' and '_') or the web page is not
    // an https address.
    static std::string StoreLink(const std::string& packageIdentifier, const std::string& storePageUrl, bool android);

    engine::Ref<engine::Button> m_startButtonObject;
    engine::Ref<engine::Button> m_reviewButtonObject;
    engine::Ref<engine::Button> m_soundButtonObject;
    engine::Ref<engine::Button> m_cameraButtonObject;
    engine::Ref<engine::Animator> m_mainCanvasAnimator;
    BUTTON_ID m_clickButton = BTN_BLANK;

private:
    void ChangeScene(BUTTON_ID bid, const char* sceneName);
    engine::Task WatchActivation(std::shared_ptr<engine::SceneLoadOperation> load, std::string sceneName);
    void StayOnTitle(const std::string& sceneName);

    bool m_fadingIn = false;
};

}  // namespace game
