#pragma once
// The photo scene: the live camera with OK (shoot, then retake), back and camera
// change. It stays black until the camera's permission task has answered; then it
// fades in with the camera running, or shows the camera-error notice and returns to
// the photo select scene.
#include <string>

#include "engine/core/Node.h"
#include "engine/core/TypeBuilderFwd.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/frame/SceneObjectBase.h"
#include "game/photo/CameraController.h"
#include "game/ui/DialogManager.h"
#include "game/ui/FadeManager.h"

namespace game {

class PhotoScene : public SceneObjectBase, public DialogManager::IListener, public FadeManager::IListener {
public:
    static void Describe(engine::TypeBuilder<PhotoScene>& t);

    enum BUTTON_ID : int { BTN_BLANK = 0, BTN_OK = 1, BTN_BACK = 2, BTN_CAMERA_CHANGE = 3 };

    static constexpr const char* RETAKE_TEXT = "もういちど\n撮影する";

    void OnStart() override;
    void OnFrame() override;
    void EnableItems(bool b) override;
    void CloseEnd() override;

    void OkCamera();
    void NoCamera();
    void Clicked(int bid);
    void CloseStart();

    void ClickedButton(DialogViewBase* dialog, DialogManager::DIALOG_CLICKED clicked) override;
    void Closed(DialogViewBase* dialog) override;
    void FadeEnd(FadeManager::FADE_STATE fadeState) override;

    engine::Ref<engine::Node> m_cameraObject;
    engine::Ref<engine::Button> m_okButton;
    engine::Ref<engine::Button> m_backButton;
    engine::Ref<engine::Button> m_cameraChangeButton;
    engine::Ref<CameraController> m_cameraController;
    BUTTON_ID m_clickButton = BTN_BLANK;
    std::string m_defaultText;

private:
    CameraController* Camera();
    engine::Text* OkLabel() const;
    void FadeIn();
    // Back to the photo select scene without a fade-out (the screen is still black).
    void LeaveAfterRefusal();
};

}  // namespace game
