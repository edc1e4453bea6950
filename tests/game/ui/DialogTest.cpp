// Modal dialogs from the shipped templates: opening and closing through the
// animations, the first press winning, stacked dialogs, listeners that are gone, and
// dialogs that cannot be made leaving nothing behind.
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/platform/LogCapture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/CommonOkDialog.h"
#include "game/ui/CommonYesNoDialog.h"
#include "game/ui/DialogManager.h"
#include "game/ui/DialogViewBase.h"
#include "support/AssetDirScope.h"
#include "support/TempDir.h"

namespace game {
namespace {

using engine::Node;

// Kept in the fixture and not in the listener, so a test can still read the counts after the
// listener's node is destroyed.
struct Heard {
    std::vector<DialogManager::DIALOG_CLICKED> clicks;
    int closed = 0;
};

// Closes the dialog on every press, as the photo scenes do.
class Listener : public engine::Component, public DialogManager::IListener {
public:
    // Must be set before the first press or close, because both callbacks use it without a null
    // check.
    Heard* heard = nullptr;
    // When false, a press is recorded but the dialog is not told to close.
    bool close = true;
    void ClickedButton(DialogViewBase* dialog, DialogManager::DIALOG_CLICKED clicked) override {
        heard->clicks.push_back(clicked);
        if (close) dialog->StartClose(true);
    }
    void Closed(DialogViewBase*) override { ++heard->closed; }
};

// Builds a scene with two canvases, one for ordinary dialogs and one for alerts, and wires them to
// a DialogManager by hand. Tests tell where a dialog went by the parent of its frame node.
struct DialogFixture : testing::Test {
    engine::World world;
    DialogManager* manager = nullptr;
    Node* normal = nullptr;
    Node* alert = nullptr;
    Heard heard;
    Listener* listener = nullptr;

    void SetUp() override {
        world.CreateScene("Dialogs");
        Node* root = Node::Create("DialogManager");
        normal = Canvas(root, "DialogCanvas", 900);
        alert = Canvas(root, "AlertCanvas", 1100);
        manager = root->AddComponent<DialogManager>();
        manager->m_nomalCanvas = normal->GetComponent<engine::Canvas>();
        manager->m_alertCanvas = alert->GetComponent<engine::Canvas>();
        listener = Node::Create("Listener")->AddComponent<Listener>();
        listener->heard = &heard;
        Frames(1);
    }
    // Inside the fixture the plain name Canvas means this function, so the component type has to
    // be written engine::Canvas.
    static Node* Canvas(Node* parent, const char* name, int order) {
        Node* node = Node::Create(name, parent);
        node->AddComponent<engine::RectTransform>();
        node->AddComponent<engine::Canvas>()->m_sortOrder = order;
        return node;
    }
    // Steps of a sixtieth of a second: the 20 frames used by the tests are a third of a second,
    // which has to outlast the opening or closing animation.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Step(1.0f / 60.0f);
    }
    // OpenDialog returns the content with its text and buttons; the frame around it holds the
    // state, the recorded answer and the node placed under a canvas. Null content gives a null
    // frame, so a failed open can be passed in.
    static DialogViewBase* Frame(DialogBase* content) { return content ? content->m_dialogViewBase.Get() : nullptr; }
};

TEST_F(DialogFixture, AYesNoQuestionOpensAnswersOnceAndCloses) {
    // The cast gives null both when nothing was opened and when the content is of another class,
    // so the ASSERT below covers both.
    auto* content = dynamic_cast<CommonYesNoDialog*>(manager->OpenDialog(DialogManager::PHOTO_SELECT_DAMAGE_COPY, listener));
    ASSERT_NE(content, nullptr);
    DialogViewBase* frame = Frame(content);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetNode()->Parent(), normal);
    EXPECT_EQ(content->m_commonTextObject->GetText(), "上の画像を反映します。\nよろしいですか？");
    EXPECT_EQ(frame->m_state, DialogViewBase::OPEN);
    EXPECT_FALSE(content->m_yesButtonObject->IsEnabled()) << "no answers while it opens";
    // The button is still disabled here, so this click must not reach the listener.
    content->m_yesButtonObject->Click();
    EXPECT_TRUE(heard.clicks.empty());

    Frames(20);
    EXPECT_EQ(frame->m_state, DialogViewBase::WAIT);
    EXPECT_TRUE(content->m_yesButtonObject->IsEnabled());
    EXPECT_TRUE(content->m_noButtonObject->Click());
    EXPECT_EQ(frame->m_state, DialogViewBase::CLOSE);
    // A second tap during the close cannot turn the no into a yes.
    content->m_yesButtonObject->Click();
    // Calling the handler directly goes round the disabled button, so the dialog itself has to
    // refuse a second answer once it is closing.
    content->ClickedYes();
    EXPECT_EQ(heard.clicks, (std::vector<DialogManager::DIALOG_CLICKED>{DialogManager::NO}));
    EXPECT_EQ(frame->m_clicked, DialogManager::NO);

    Frames(20);
    // Closed arrives once, after the closing animation; by then the dialog is off the manager's
    // list and its node is gone from the canvas.
    EXPECT_EQ(heard.closed, 1);
    EXPECT_TRUE(manager->Dialogs().empty());
    EXPECT_EQ(normal->ChildCount(), 0);
}

// The camera error has a text of its own and goes to the alert canvas. COMMON_OK goes to the
// normal canvas, and its text stays empty until the caller fills it in.
TEST_F(DialogFixture, TheCameraErrorIsAnAlertAndCommonDialogsKeepTheirTemplateText) {
    auto* error = dynamic_cast<CommonOkDialog*>(manager->OpenDialog(DialogManager::CAMERA_ERROR, listener));
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(Frame(error)->GetNode()->Parent(), alert);
    EXPECT_EQ(error->m_commonTextObject->GetText(), "カメラの使用が許可されていません。");
    auto* plain = dynamic_cast<CommonOkDialog*>(manager->OpenDialog(DialogManager::COMMON_OK, listener));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->m_commonTextObject->GetText(), "");
    EXPECT_EQ(Frame(plain)->GetNode()->Parent(), normal);
}

// The type is passed as a plain int, so values below and beyond the table can get in. Besides the
// null result, neither canvas may be left with a half-built child.
TEST_F(DialogFixture, TypesOutsideTheTableOpenNothing) {
    for (int type : {-1, static_cast<int>(DialogManager::DIALOG_NUM), 7, 1000}) EXPECT_EQ(manager->OpenDialog(type, listener), nullptr) << type;
    EXPECT_EQ(normal->ChildCount(), 0);
    EXPECT_EQ(alert->ChildCount(), 0);
}

TEST_F(DialogFixture, StackedDialogsEnableOnlyTheTopAndCloseWhereverTheyAre) {
    auto* first = dynamic_cast<CommonYesNoDialog*>(manager->OpenDialog(DialogManager::COMMON_YES_NO, listener));
    Frames(20);
    auto* second = dynamic_cast<CommonYesNoDialog*>(manager->OpenDialog(DialogManager::PHOTO_SELECT_NOMAL_RESET, listener));
    Frames(20);
    ASSERT_TRUE(first && second);
    // Acts on the top dialog alone: the buttons of the lower one stay enabled, which is why it can
    // still be answered below.
    manager->EnableItems(false);
    EXPECT_TRUE(first->m_yesButtonObject->IsEnabled());
    EXPECT_FALSE(second->m_yesButtonObject->IsEnabled());
    manager->EnableItems(true);

    // The lower one closes first: it goes, the top one stays.
    first->ClickedYes();
    Frames(20);
    ASSERT_EQ(manager->Dialogs().size(), 1u);
    EXPECT_EQ(manager->Dialogs()[0], Frame(second));

    manager->OpenDialog(DialogManager::CAMERA_ERROR, listener);
    // One dialog is open on each canvas at this point, and AllClear has to empty both. The single
    // frame after it is far shorter than the 20 given to an animated close.
    manager->AllClear();
    Frames(1);
    EXPECT_TRUE(manager->Dialogs().empty());
    EXPECT_EQ(normal->ChildCount() + alert->ChildCount(), 0);
    // The one Closed heard so far came from the first dialog, which was answered and closed in the
    // usual way.
    EXPECT_EQ(heard.closed, 1) << "AllClear sends no Closed";
}

TEST_F(DialogFixture, ADialogWhoseListenerIsGoneClosesByItself) {
    auto* content = dynamic_cast<CommonOkDialog*>(manager->OpenDialog(DialogManager::COMMON_OK, listener));
    Frames(20);
    // The listener goes before the press, so the dialog must notice that nobody is left to call
    // StartClose and begin the close itself, without calling into the destroyed component.
    engine::Destroy(listener->GetNode());
    content->ClickedClose();
    Frames(20);
    EXPECT_TRUE(heard.clicks.empty());
    EXPECT_EQ(heard.closed, 0);
    EXPECT_TRUE(manager->Dialogs().empty());
}

// The listener does not call StartClose, so the press ends with the dialog waiting again. No frame
// runs between the press and the checks: the button must be enabled when ClickedClose returns.
TEST_F(DialogFixture, AListenerThatKeepsTheDialogOpenGetsItsButtonsBack) {
    listener->close = false;
    auto* content = dynamic_cast<CommonOkDialog*>(manager->OpenDialog(DialogManager::COMMON_OK, listener));
    Frames(20);
    content->ClickedClose();
    EXPECT_TRUE(content->m_closeButtonObject->IsEnabled());
    EXPECT_EQ(Frame(content)->m_state, DialogViewBase::WAIT);
}

TEST_F(DialogFixture, DialogsThatCannotBeMadeLeaveNothingBehind) {
    engine::LogCapture log;
    // First failure: there is no canvas to put the dialog on. The log has to name the unset field.
    manager->m_nomalCanvas = nullptr;
    EXPECT_EQ(manager->OpenDialog(DialogManager::COMMON_OK, listener), nullptr);
    EXPECT_TRUE(log.Contains("m_nomalCanvas"));

    // Second failure: the template field is null and the asset directory is empty, so there is
    // nothing to build a dialog from. CAMERA_ERROR is used because its canvas is still set, unlike
    // the normal one. The directory is declared before the scope that points at it, so the scope
    // ends first.
    testsupport::TempDir empty;
    testsupport::AssetDirScope assets(empty.Path());
    manager->m_dialogViewBaseTemplate = nullptr;
    EXPECT_EQ(manager->OpenDialog(DialogManager::CAMERA_ERROR, listener), nullptr);
    Frames(1);
    EXPECT_EQ(alert->ChildCount(), 0);
    EXPECT_TRUE(manager->Dialogs().empty());
}

}  // namespace
}  // namespace game
