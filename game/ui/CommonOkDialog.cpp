/*
 * Plays the click sound, locks the button and reports CLOSE to the frame when the button is
 * tapped. The content runs no animation itself: it passes closing on to its DialogViewBase. Sound,
 * frame, text and button are each skipped when absent.
 */
#include "game/ui/CommonOkDialog.h"

#include "engine/scene/TypeBuilder.h"
#include "game/ui/DialogViewBase.h"
#include "game/ui/SOUND_NAME.h"
#include "game/ui/SoundManager.h"

namespace game {

using namespace engine;

void CommonOkDialog::ClickedClose() {
    if (SoundManager* sound = SoundManager::Instance()) sound->PlaySE(SOUND_NAME::SE_SE_01);
    // Off at once: a second tap while the dialog closes does nothing.
    EnableItems(false);
    if (DialogViewBase* frame = m_dialogViewBase.Get()) frame->Clicked(DialogManager::CLOSE);
}

void CommonOkDialog::SetText(const std::string& str) {
    if (Text* text = m_commonTextObject.Get()) text->SetText(str);
}

// Lets other code close the dialog without a tap: no sound is played and Clicked is not called.
void CommonOkDialog::StartClose() {
    if (DialogViewBase* frame = m_dialogViewBase.Get()) frame->StartClose(false);
}

void CommonOkDialog::EnableItems(bool b) {
    if (Button* button = m_closeButtonObject.Get()) button->SetEnabled(b);
}

void CommonOkDialog::Describe(TypeBuilder<CommonOkDialog>& t) {
    t.Base<DialogBase>();
    t.Field("m_commonTextObject", &CommonOkDialog::m_commonTextObject);
    t.Field("m_closeButtonObject", &CommonOkDialog::m_closeButtonObject);
    t.Method("ClickedClose", &CommonOkDialog::ClickedClose);
}

}  // namespace game
