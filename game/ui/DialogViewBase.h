#pragma once
// The frame of a dialog: plays the open and close animations (whose end events call
// AnimationEnd), carries the content and tells the listener about presses and the
// close. Only the first press of an open dialog counts: presses while it opens or
// closes are ignored, so a second tap cannot change the answer.
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Node.h"
#include "engine/core/TypeBuilderFwd.h"
#include "game/ui/DialogBase.h"
#include "game/ui/DialogManager.h"

namespace game {

class DialogViewBase : public engine::Component {
public:
    static void Describe(engine::TypeBuilder<DialogViewBase>& t);

    enum STATE : int { NONE = 0, OPEN = 1, WAIT = 2, CLOSE = 3, END = 4 };

    void Set(DialogBase* dialogBase, int dialogType, const std::string& openAnimationName,
             const std::string& closeAnimationName);
    void SetListener(DialogManager::IListener* listener);
    engine::Node* GetDialogRoot() const;
    void OpenStart();
    void AnimationEnd();
    void StartClose(bool callDialog);
    void Clicked(DialogManager::DIALOG_CLICKED clicked);
    void Clear();

    engine::Ref<engine::Node> m_selfObject;
    engine::Ref<engine::Animator> m_dialogAnimator;
    engine::Ref<engine::Node> m_dialogPosition;
    engine::Ref<DialogBase> m_dialog;
    int m_dialogType = DialogManager::COMMON_OK;
    std::string m_openAnimationName;
    std::string m_closeAnimationName;
    DialogManager::DIALOG_CLICKED m_clicked = DialogManager::CLOSE;
    STATE m_state = NONE;

private:
    // The listener, and a weak handle deciding whether it is still there when it is
    // an engine object.
    DialogManager::IListener* m_listener = nullptr;
    engine::Ref<engine::Object> m_listenerObject;
    bool m_listenerIsObject = false;

    DialogManager::IListener* Listener() const;
    void Play(const std::string& state);
};

}  // namespace game
