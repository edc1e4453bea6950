/*
 * Declares the content that DialogManager creates for COMMON_OK and CAMERA_ERROR.
 */
#pragma once
// A dialog content with a message and one button.
#include <string>

#include "engine/core/TypeBuilderFwd.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/ui/DialogBase.h"

namespace game {

class CommonOkDialog : public DialogBase {
public:
    static void Describe(engine::TypeBuilder<CommonOkDialog>& t);

    void ClickedClose();
    void SetText(const std::string& str);
    // DialogManager turns the button off while the frame is in its OPEN state; this turns it back
    // on, so without it the dialog could not be tapped.
    void OpenAnimationEnd() override { EnableItems(true); }
    void StartClose() override;
    void EnableItems(bool b) override;

    engine::Ref<engine::Text> m_commonTextObject;
    engine::Ref<engine::Button> m_closeButtonObject;
};

}  // namespace game
