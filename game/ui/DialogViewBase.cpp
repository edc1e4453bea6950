/*
 * Runs one dialog frame through its life: Set stores the content and animation names and starts
 * the opening, the end of that animation lets presses through, and the end of the close animation
 * reports Closed and takes the frame off the stack. m_state decides what a press, a close request
 * or an animation end may do. Both animations end in AnimationEnd, which tells them apart by
 * m_state alone.
 */
#include "game/ui/DialogViewBase.h"

#include "engine/scene/TypeBuilder.h"
#include "engine/platform/Log.h"

namespace game {

using namespace engine;

// Fills the fields before OpenStart uses them. Without an animator the opening also finishes
// inside this call, and the content hears OpenAnimationEnd before Set returns.
void DialogViewBase::Set(DialogBase* dialogBase, int dialogType, const std::string& openAnimationName,
                         const std::string& closeAnimationName) {
    m_dialog = dialogBase;
    m_dialogType = dialogType;
    m_openAnimationName = openAnimationName;
    m_closeAnimationName = closeAnimationName;
    OpenStart();
}

// The cast finds out whether the listener is also an engine object. If it is not, Listener() has
// just the raw pointer to go by, so such a listener must outlive its use here.
void DialogViewBase::SetListener(DialogManager::IListener* listener) {
    m_listener = listener;
    auto* object = dynamic_cast<Object*>(listener);
    m_listenerObject = object;
    m_listenerIsObject = object != nullptr;
}

DialogManager::IListener* DialogViewBase::Listener() const {
    if (!m_listener || (m_listenerIsObject && !m_listenerObject)) return nullptr;
    return m_listener;
}

Node* DialogViewBase::GetDialogRoot() const { return m_dialogPosition.Get(); }

void DialogViewBase::Play(const std::string& state) {
    if (Animator* animator = m_dialogAnimator.Get()) {
        animator->Play(state);
        return;
    }
    // Without its animator the dialog would never open or close: it jumps to the end.
    Log::Error("DialogViewBase on '" + GetNode()->Name() + "': no m_dialogAnimator to play " + state);
    AnimationEnd();
}

void DialogViewBase::OpenStart() {
    if (DialogBase* content = m_dialog.Get()) {
        content->m_dialogViewBase = this;
        content->InitView();
    }
    // Set before Play, which may call AnimationEnd directly and needs OPEN to be in place.
    m_state = OPEN;
    Play(m_openAnimationName);
}

void DialogViewBase::AnimationEnd() {
    if (m_state == OPEN) {
        m_state = WAIT;
        if (DialogBase* content = m_dialog.Get()) content->OpenAnimationEnd();
    } else if (m_state == CLOSE) {
        // END comes before the callbacks, so a StartClose(false) made from one of them returns
        // without playing the close animation again.
        m_state = END;
        if (DialogBase* content = m_dialog.Get()) content->CloseAnimationEnd();
        if (DialogManager::IListener* listener = Listener()) listener->Closed(this);
        // This dialog leaves the stack, whichever is on top.
        if (DialogManager* manager = DialogManager::TryInstance())
            manager->Remove(this);
        else
            Clear();
    }
}

void DialogViewBase::StartClose(bool callDialog) {
    if (callDialog) {
        if (DialogBase* content = m_dialog.Get())
            content->StartClose();
        else
            StartClose(false);
        return;
    }
    if (m_state == CLOSE || m_state == END) return;
    m_state = CLOSE;
    Play(m_closeAnimationName);
}

void DialogViewBase::Clicked(DialogManager::DIALOG_CLICKED clicked) {
    // The first press of an open dialog wins.
    if (m_state != WAIT) return;
    m_clicked = clicked;
    DialogManager::IListener* listener = Listener();
    // With nobody to decide, a press closes the dialog through its content.
    if (!listener) {
        StartClose(true);
        return;
    }
    listener->ClickedButton(this, clicked);
    // A listener that keeps the dialog open gets its buttons back.
    if (m_state == WAIT)
        if (DialogBase* content = m_dialog.Get()) content->EnableItems(true);
}

void DialogViewBase::Clear() {
    if (Node* self = m_selfObject.Get())
        Destroy(self);
    else
        Destroy(GetNode());
}

void DialogViewBase::Describe(TypeBuilder<DialogViewBase>& t) {
    t.Field("m_selfObject", &DialogViewBase::m_selfObject);
    t.Field("m_dialogAnimator", &DialogViewBase::m_dialogAnimator);
    t.Field("m_dialogPosition", &DialogViewBase::m_dialogPosition);
    t.Method("AnimationEnd", &DialogViewBase::AnimationEnd);
}

}  // namespace game
