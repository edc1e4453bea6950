/*
 * Drives the camera screen from button ids and from the camera's answer, which arrives as OkCamera
 * or NoCamera. OkCamera fades the black screen in; NoCamera opens an error dialog whose closing
 * leads to LeaveAfterRefusal. The back button stops the camera, names the next scene and fades
 * out, and FadeEnd then reaches CloseEnd. CloseEnd changes scene only while m_clickButton is
 * BTN_BACK, so that field must be set before either route gets there.
 */
#include "game/photo/PhotoScene.h"

#include "engine/scene/TypeBuilder.h"
#include "engine/platform/Log.h"
#include "engine/ui/Text.h"
#include "game/ui/DialogViewBase.h"
#include "game/ui/SOUND_NAME.h"
#include "game/ui/SoundManager.h"

namespace game {

using namespace engine;

namespace {
void PlayButtonSound() {
    if (SoundManager* sound = SoundManager::Instance()) sound->PlaySE(SOUND_NAME::SE_SE_01);
}
}  // namespace

void PhotoScene::OnStart() {
    SceneObjectBase::OnStart();
    m_clickButton = BTN_BLANK;
    m_cameraController = m_cameraObject ? m_cameraObject->GetComponent<CameraController>() : nullptr;
    if (!m_cameraController) {
        // Without a camera the scene would stay black; show it so the player can go back.
        Log::Error("PhotoScene on '" + GetNode()->Name() + "': m_cameraObject carries no CameraController");
        FadeIn();
    }
}

// Looks the controller up again whenever the stored reference is empty. The result can still be
// null, so callers test it on each use.
CameraController* PhotoScene::Camera() {
    if (!m_cameraController && m_cameraObject) m_cameraController = m_cameraObject->GetComponent<CameraController>();
    return m_cameraController.Get();
}

void PhotoScene::OnFrame() {
    if (Button* change = m_cameraChangeButton.Get())
        if (CameraController* camera = Camera()) change->SetInteractable(camera->m_canCameraChange);
}

void PhotoScene::EnableItems(bool b) {
    m_enableItems = b;
    if (Button* ok = m_okButton.Get()) ok->SetEnabled(b);
    if (Button* back = m_backButton.Get()) back->SetEnabled(b);
    if (Button* change = m_cameraChangeButton.Get(); change && change->IsInteractable()) change->SetEnabled(b);
}

void PhotoScene::FadeIn() {
    if (FadeManager* fade = FadeManager::Instance()) fade->FadeStart(this, FadeManager::FADE_IN, FadeManager::BLACK_OUT);
}

void PhotoScene::OkCamera() { FadeIn(); }

// Closed normally leaves the scene once the notice is gone. With no dialog that call never comes,
// so the scene is left at once.
void PhotoScene::NoCamera() {
    EnableItems(false);
    DialogManager* dialogs = DialogManager::Instance();
    if (!dialogs || !dialogs->OpenDialog(DialogManager::CAMERA_ERROR, this)) LeaveAfterRefusal();
}

// The label is the component on the node named "Text" found from the OK button. Null if the
// button, that node or its Text component is absent.
Text* PhotoScene::OkLabel() const {
    Button* ok = m_okButton.Get();
    Node* label = ok ? ok->GetNode()->Find("Text") : nullptr;
    return label ? label->GetComponent<Text>() : nullptr;
}

void PhotoScene::Clicked(int bid) {
    switch (bid) {
        case BTN_OK: {
            EnableItems(false);
            Text* label = OkLabel();
            // Taken once, before this method first puts RETAKE_TEXT on the label. Without the
            // empty test, the next click would store the retake wording as the default.
            if (label && m_defaultText.empty()) m_defaultText = label->GetText();
            if (CameraController* camera = Camera()) {
                // One button does both jobs: with the camera running, a click shoots and the label
                // becomes RETAKE_TEXT; the next click finds it stopped, starts it and restores
                // m_defaultText.
                if (camera->m_isStarted) {
                    // The label turns only when a picture was taken.
                    if (camera->cameraStop(true) && label) label->SetText(RETAKE_TEXT);
                } else {
                    camera->cameraStart();
                    if (label) label->SetText(m_defaultText);
                }
            }
            EnableItems(true);
            break;
        }
        case BTN_BACK:
            PlayButtonSound();
            m_cameraController = m_cameraObject ? m_cameraObject->GetComponent<CameraController>() : nullptr;
            if (CameraController* camera = m_cameraController.Get()) camera->cameraStop(false);
            // Must come before CloseStart, which calls CloseEnd directly when there is no
            // FadeManager.
            m_clickButton = BTN_BACK;
            NextSceneLoad("PhotoSelectScene", false);
            CloseStart();
            break;
        case BTN_CAMERA_CHANGE:
            PlayButtonSound();
            if (CameraController* camera = Camera()) {
                camera->CameraChange();
                // The camera runs again: the OK button shoots.
                if (Text* label = OkLabel(); label && !m_defaultText.empty()) label->SetText(m_defaultText);
            }
            break;
        default: break;
    }
}

void PhotoScene::CloseStart() {
    EnableItems(false);
    if (FadeManager* fade = FadeManager::Instance())
        fade->FadeStart(this, FadeManager::FADE_OUT, FadeManager::BLACK_OUT);
    else
        CloseEnd();
}

void PhotoScene::FadeEnd(FadeManager::FADE_STATE fadeState) {
    // FadeIn also names this object as listener. After leaving, m_clickButton is still BTN_BACK,
    // so acting on the end of a fade-in would call NextScene a second time.
    if (fadeState == FadeManager::FADE_OUT) CloseEnd();
}

void PhotoScene::CloseEnd() {
    if (m_clickButton != BTN_BACK) return;
    NextScene();
    FadeIn();
}

void PhotoScene::ClickedButton(DialogViewBase* dialog, DialogManager::DIALOG_CLICKED) {
    if (dialog && dialog->m_dialogType == DialogManager::CAMERA_ERROR) dialog->StartClose(true);
}

void PhotoScene::Closed(DialogViewBase* dialog) {
    if (dialog && dialog->m_dialogType == DialogManager::CAMERA_ERROR && dialog->m_clicked == DialogManager::CLOSE)
        LeaveAfterRefusal();
}

// No back button was pressed on this route, so BTN_BACK is set here; otherwise CloseEnd would
// return without doing anything.
void PhotoScene::LeaveAfterRefusal() {
    m_clickButton = BTN_BACK;
    NextSceneLoad("PhotoSelectScene", false);
    CloseEnd();
}

// m_cameraController is not registered because it is derived from m_cameraObject at run time.
void PhotoScene::Describe(TypeBuilder<PhotoScene>& t) {
    t.Base<SceneObjectBase>();
    t.Field("m_cameraObject", &PhotoScene::m_cameraObject);
    t.Field("m_okButton", &PhotoScene::m_okButton);
    t.Field("m_backButton", &PhotoScene::m_backButton);
    t.Field("m_cameraChangeButton", &PhotoScene::m_cameraChangeButton);
    t.Method("OkCamera", &PhotoScene::OkCamera);
    t.Method("NoCamera", &PhotoScene::NoCamera);
}

}  // namespace game
