#pragma once
// A dialog content with a message and a yes and a no button.
#include <string>

#include "engine/core/TypeBuilderFwd.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/ui/DialogBase.h"

namespace game {

class CommonYesNoDialog : public DialogBase {
public:
    static void Describe(engine::TypeBuilder<CommonYesNoDialog>& t);

    void ClickedYes();
    void ClickedNo();
    void SetText(const std::string& str);
    void OpenAnimationEnd() override { EnableItems(true); }
    void StartClose() override;
    void EnableItems(bool b) override;

    engine::Ref<engine::Text> m_commonTextObject;
    engine::Ref<engine::Button> m_yesButtonObject;
    engine::Ref<engine::Button> m_noButtonObject;
};

}  // namespace game
