/*
 * Turns a tap on either button into one answer for the frame. Both handlers go through Press,
 * which plays the sound, locks both buttons and then reports YES or NO to the DialogViewBase.
 * Closing is passed to the frame as well.
 */
#include "game/ui/CommonYesNoDialog.h"

#include "engine/scene/TypeBuilder.h"
#include "game/ui/DialogViewBase.h"
#include "game/ui/SOUND_NAME.h"
#include "game/ui/SoundManager.h"

namespace game {

using namespace engine;

namespace {
// Shared by both buttons so that they differ only in the answer; the lock comes before the report,
// so it already holds while the frame handles the click.
void Press(CommonYesNoDialog& content, DialogManager::DIALOG_CLICKED clicked) {
    if (SoundManager* sound = SoundManager::Instance()) sound->PlaySE(SOUND_NAME::SE_SE_01);
    // Off at once: a second tap while the dialog closes cannot change the answer.
    content.EnableItems(false);
    if (DialogViewBase* frame = content.m_dialogViewBase.Get()) frame->Clicked(clicked);
}
}  // namespace

void CommonYesNoDialog::ClickedYes() { Press(*this, DialogManager::YES); }
void CommonYesNoDialog::ClickedNo() { Press(*this, DialogManager::NO); }

void CommonYesNoDialog::SetText(const std::string& str) {
    if (Text* text = m_commonTextObject.Get()) text->SetText(str);
}

void CommonYesNoDialog::StartClose() {
    if (DialogViewBase* frame = m_dialogViewBase.Get()) frame->StartClose(false);
}

// Each button is checked by itself, so a content with one reference unset still switches the
// other.
void CommonYesNoDialog::EnableItems(bool b) {
    if (Button* button = m_yesButtonObject.Get()) button->SetEnabled(b);
    if (Button* button = m_noButtonObject.Get()) button->SetEnabled(b);
}

void CommonYesNoDialog::Describe(TypeBuilder<CommonYesNoDialog>& t) {
    t.Base<DialogBase>();
    t.Field("m_commonTextObject", &CommonYesNoDialog::m_commonTextObject);
    t.Field("m_yesButtonObject", &CommonYesNoDialog::m_yesButtonObject);
    t.Field("m_noButtonObject", &CommonYesNoDialog::m_noButtonObject);
    t.Method("ClickedYes", &CommonYesNoDialog::ClickedYes);
    t.Method("ClickedNo", &CommonYesNoDialog::ClickedNo);
}

}  // namespace game
