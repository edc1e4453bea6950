#pragma once
// The photo select scene: both stored faces side by side, a take and a reset button
// for each, a copy of the normal face into the damage slot, and back to the title.
// Resets and the copy ask first in a yes/no dialog.
#include "engine/core/TypeBuilderFwd.h"
#include "engine/ui/Button.h"
#include "engine/ui/RawImage.h"
#include "game/frame/SceneObjectBase.h"
#include "game/ui/DialogManager.h"
#include "game/ui/FadeManager.h"

namespace game {

class PhotoSelectScene : public SceneObjectBase, public DialogManager::IListener, public FadeManager::IListener {
public:
    static void Describe(engine::TypeBuilder<PhotoSelectScene>& t);

    enum BUTTON_ID : int {
        BTN_BLANK = 0,
        BTN_BACK = 1,
        BTN_NOMAL_RESET = 2,
        BTN_NOMAL_PHOTO = 3,
        BTN_DAMAGE_RESET = 4,
        BTN_DAMAGE_PHOTO = 5,
        BTN_DAMAGE_COPY = 6,
    };

    void OnStart() override;
    void EnableItems(bool b) override;
    void CloseEnd() override;

    void Clicked(int bid);
    void CloseStart();

    void ClickedButton(DialogViewBase* dialog, DialogManager::DIALOG_CLICKED clicked) override;
    void Closed(DialogViewBase* dialog) override;
    void FadeEnd(FadeManager::FADE_STATE fadeState) override;

    engine::Ref<engine::RawImage> m_nomalFaceImage;
    engine::Ref<engine::RawImage> m_damageFaceImage;
    engine::Ref<engine::Button> m_backButtonObject;
    engine::Ref<engine::Button> m_nomalResetButtonObject;
    engine::Ref<engine::Button> m_nomalPhotoButtonObject;
    engine::Ref<engine::Button> m_damageResetButtonObject;
    engine::Ref<engine::Button> m_damagePhotoButtonObject;
    engine::Ref<engine::Button> m_damageCopyButtonObject;
    BUTTON_ID m_clickButton = BTN_BLANK;

private:
    void ShowFaces();
    void Ask(int dialogType);
};

}  // namespace game
