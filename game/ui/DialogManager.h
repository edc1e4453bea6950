#pragma once
// Modal message dialogs, opened on demand and kept in a stack. A dialog is a frame
// (made from "Prefab/Dialog/DialogViewBase", owning the open and close animations)
// with a content inside (a one-button or a yes/no template). The caller's listener
// hears which button was pressed and when the dialog has closed, and decides when
// to close it.
//
// A dialog that cannot be made (a canvas, a template or its component missing)
// leaves nothing behind: what was made is removed, the fault is logged and
// OpenDialog returns none, so the caller takes its closed path at once.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/TypeBuilderFwd.h"
#include "engine/scene/NodeTemplate.h"
#include "engine/ui/Canvas.h"
#include "game/frame/SingletonComponent.h"

namespace game {

class DialogBase;
class DialogViewBase;

class DialogManager : public SingletonComponent<DialogManager> {
public:
    static void Describe(engine::TypeBuilder<DialogManager>& t);

    enum DIALOG_TYPE : int {
        COMMON_OK = 0,
        COMMON_YES_NO = 1,
        PHOTO_SELECT_NOMAL_RESET = 2,
        PHOTO_SELECT_DAMAGE_RESET = 3,
        PHOTO_SELECT_DAMAGE_COPY = 4,
        CAMERA_ERROR = 5,
        DIALOG_NUM = 6,
    };
    enum DIALOG_CLICKED : int { CLOSE = 0, YES = 1, NO = 2 };

    class IListener {
    public:
        virtual ~IListener() = default;
        virtual void ClickedButton(DialogViewBase* dialog, DIALOG_CLICKED clicked) = 0;
        virtual void Closed(DialogViewBase* dialog) = 0;
    };

    static constexpr const char* DIALOG_VIEW_BASE_PATH = "Prefab/Dialog/DialogViewBase";
    static constexpr const char* OPEN_ANIMATION = "DialogNomalIn";
    static constexpr const char* CLOSE_ANIMATION = "DialogNomalOut";

    void OnStart() override;

    // The content of the new dialog, or none (nothing opened) for a type outside
    // 0..5 or a dialog that could not be made.
    DialogBase* OpenDialog(int dialogType, IListener* listener);
    DialogViewBase* CreateDialogViewBase(engine::Node* canvasTransform);
    // The top dialog's content only.
    void EnableItems(bool b);
    // Removes the top dialog.
    void Clear();
    // Removes every dialog, oldest first, without Closed events.
    void AllClear();
    // Removes this dialog, wherever it is in the stack (a dialog that has closed).
    void Remove(DialogViewBase* dialog);
    static engine::Node* getObject();

    // The message a type opens with ("" for none).
    static const char* Message(int dialogType);
    std::vector<DialogViewBase*> Dialogs() const;

    engine::Ref<engine::Canvas> m_nomalCanvas;
    engine::Ref<engine::Canvas> m_alertCanvas;
    std::vector<engine::Ref<DialogViewBase>> m_dialogList;
    std::shared_ptr<engine::NodeTemplate> m_dialogViewBaseTemplate;
    const std::array<std::string, 2> DIALOG_NAME_LIST{"Prefab/Dialog/CommonOkDialog", "Prefab/Dialog/CommonYesNoDialog"};

private:
    void Prune();
};

}  // namespace game
