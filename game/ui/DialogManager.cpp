/*
 * Opens dialogs by type and keeps the open ones in m_dialogList, oldest first, so the last entry
 * is the top one. OpenDialog instantiates a frame under a canvas, puts an OK or a yes/no content
 * inside it, links the two and lists the frame. Enabling and clearing then work through that list,
 * whose references may have become empty and are pruned before use.
 */
#include "game/ui/DialogManager.h"

#include <algorithm>

#include "engine/scene/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/platform/Log.h"
#include "engine/resources/Resources.h"
#include "game/ui/CommonOkDialog.h"
#include "game/ui/CommonYesNoDialog.h"
#include "game/ui/DialogBase.h"
#include "game/ui/DialogViewBase.h"

namespace game {

using namespace engine;

namespace {
void Fault(const std::string& line) { Log::Error("DialogManager: " + line); }
}  // namespace

// Both reset types share one text, and a type without a case gets an empty one.
const char* DialogManager::Message(int dialogType) {
    switch (dialogType) {
        case PHOTO_SELECT_NOMAL_RESET:
        case PHOTO_SELECT_DAMAGE_RESET: return "初期状態に戻します。\nよろしいですか？";
        case PHOTO_SELECT_DAMAGE_COPY: return "上の画像を反映します。\nよろしいですか？";
        case CAMERA_ERROR: return "カメラの使用が許可されていません。";
        default: return "";
    }
}

void DialogManager::OnStart() {
    DontDestroyOnLoad(GetNode());
    if (!m_dialogViewBaseTemplate) m_dialogViewBaseTemplate = Resources::Load<NodeTemplate>(DIALOG_VIEW_BASE_PATH);
}

DialogViewBase* DialogManager::CreateDialogViewBase(Node* canvasTransform) {
    if (!canvasTransform) return nullptr;
    // Loads the template here if OnStart has not run yet or its load failed, so a failed load is
    // tried again at each opening.
    if (!m_dialogViewBaseTemplate) m_dialogViewBaseTemplate = Resources::Load<NodeTemplate>(DIALOG_VIEW_BASE_PATH);
    if (!m_dialogViewBaseTemplate) {
        Fault(std::string("no frame template ") + DIALOG_VIEW_BASE_PATH);
        return nullptr;
    }
    Node* frame = Instantiate(*m_dialogViewBaseTemplate, canvasTransform->Position(), canvasTransform->Rotation(), canvasTransform);
    if (!frame) return nullptr;
    auto* view = frame->GetComponent<DialogViewBase>();
    if (!view) {
        Fault(std::string(DIALOG_VIEW_BASE_PATH) + " has no DialogViewBase");
        // view is null on this path, so the caller gets null and the frame without a
        // DialogViewBase does not stay under the canvas.
        Destroy(frame);
    }
    return view;
}

// Returns the new content, or null when the type is out of range or a canvas, template or
// component is lacking. The listener is handed to the frame, not kept here.
DialogBase* DialogManager::OpenDialog(int dialogType, IListener* listener) {
    if (dialogType < COMMON_OK || dialogType >= DIALOG_NUM) return nullptr;
    Canvas* canvas = dialogType == CAMERA_ERROR ? m_alertCanvas.Get() : m_nomalCanvas.Get();
    if (!canvas) {
        Fault(std::string("'") + GetNode()->Name() + "' has no " + (dialogType == CAMERA_ERROR ? "m_alertCanvas" : "m_nomalCanvas"));
        return nullptr;
    }
    DialogViewBase* frame = CreateDialogViewBase(canvas->GetNode());
    if (!frame) return nullptr;

    // Only COMMON_OK and CAMERA_ERROR use the one-button content, entry 0 of DIALOG_NAME_LIST; the
    // other types in range use entry 1. A new one-button type must be added here, or it opens with
    // yes and no.
    const bool yesNo = dialogType != COMMON_OK && dialogType != CAMERA_ERROR;
    const std::string& contentPath = DIALOG_NAME_LIST[yesNo ? 1 : 0];
    const auto contentTemplate = Resources::Load<NodeTemplate>(contentPath);
    Node* root = frame->GetDialogRoot();
    Node* contentNode = nullptr;
    if (!contentTemplate)
        Fault("no content template " + contentPath);
    else if (!root)
        Fault(std::string(DIALOG_VIEW_BASE_PATH) + " has no m_dialogPosition");
    else
        contentNode = Instantiate(*contentTemplate, canvas->GetNode()->Position(), canvas->GetNode()->Rotation(), root);
    DialogBase* content = nullptr;
    if (contentNode) {
        if (yesNo)
            content = contentNode->GetComponent<CommonYesNoDialog>();
        else
            content = contentNode->GetComponent<CommonOkDialog>();
        if (!content) Fault(contentPath + " has no " + (yesNo ? "CommonYesNoDialog" : "CommonOkDialog"));
    }
    if (!content) {
        // The frame is not in m_dialogList yet, so destroying its node leaves no entry to take
        // back.
        Destroy(frame->GetNode());
        return nullptr;
    }

    // Types below PHOTO_SELECT_NOMAL_RESET get no text here; the caller can set it on the returned
    // content. This compares enum values, so the order of the types matters.
    if (dialogType >= PHOTO_SELECT_NOMAL_RESET) {
        if (auto* ok = dynamic_cast<CommonOkDialog*>(content)) ok->SetText(Message(dialogType));
        if (auto* yesNoContent = dynamic_cast<CommonYesNoDialog*>(content)) yesNoContent->SetText(Message(dialogType));
    }
    // Content and frame refer to each other from here on: the content reports clicks through
    // m_dialogViewBase, and EnableItems reaches the buttons through m_dialog. Both links and the
    // list entry must be in place before the EnableItems call below, which acts on the last entry.
    content->m_dialogViewBase = frame;
    frame->m_dialog = content;
    frame->SetListener(listener);
    m_dialogList.push_back(frame);
    frame->Set(content, dialogType, OPEN_ANIMATION, CLOSE_ANIMATION);
    // The new dialog's buttons wait for the end of its open animation.
    if (frame->m_state == DialogViewBase::OPEN) EnableItems(false);
    return content;
}

void DialogManager::Prune() {
    std::erase_if(m_dialogList, [](const Ref<DialogViewBase>& d) { return !d; });
}

// Switches only the top dialog's content; dialogs beneath it keep their state.
void DialogManager::EnableItems(bool b) {
    Prune();
    if (m_dialogList.empty()) return;
    if (DialogBase* content = m_dialogList.back()->m_dialog.Get()) content->EnableItems(b);
}

void DialogManager::Clear() {
    Prune();
    if (m_dialogList.empty()) return;
    DialogViewBase* top = m_dialogList.back().Get();
    // Taken off the list before it is cleared, so code run by Clear no longer finds it there.
    m_dialogList.pop_back();
    top->Clear();
}

void DialogManager::AllClear() {
    Prune();
    // Works on a copy with the list already emptied, so a Clear that changes m_dialogList cannot
    // upset the loop. Each reference is tested again because clearing one dialog may empty
    // another.
    const auto dialogs = m_dialogList;
    m_dialogList.clear();
    for (const auto& dialog : dialogs)
        if (dialog) dialog->Clear();
}

// Drops empty references along with the given dialog, which is cleared even if it was not listed.
void DialogManager::Remove(DialogViewBase* dialog) {
    std::erase_if(m_dialogList, [dialog](const Ref<DialogViewBase>& d) { return !d || d.Get() == dialog; });
    if (dialog) dialog->Clear();
}

// Skips empty references instead of pruning them, since the method is const; the order stays
// oldest first.
std::vector<DialogViewBase*> DialogManager::Dialogs() const {
    std::vector<DialogViewBase*> out;
    for (const auto& d : m_dialogList)
        if (d) out.push_back(d.Get());
    return out;
}

Node* DialogManager::getObject() { return FindNode("DialogCanvas"); }

void DialogManager::Describe(TypeBuilder<DialogManager>& t) {
    t.Field("m_nomalCanvas", &DialogManager::m_nomalCanvas);
    t.Field("m_alertCanvas", &DialogManager::m_alertCanvas);
}

}  // namespace game
