// The photo select and photo scenes from the shipped scene files, with the fade and
// dialog services built here: the face slot chosen before the photo scene goes live,
// resets and the copy through their questions, the refused camera, one camera, and
// the OK button's two presses.
#include <gtest/gtest.h>

#include "backends/headless/RecordingDeviceServices.h"
#include "engine/core/World.h"
#include "engine/platform/DeviceServices.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/GameTypes.h"
#include "game/photo/PhotoScene.h"
#include "game/photo/PhotoSelectScene.h"
#include "game/ui/CommonOkDialog.h"
#include "game/ui/CommonYesNoDialog.h"
#include "game/ui/DialogViewBase.h"
#include "game/photo/PhotoTestSupport.h"

namespace game {
namespace {

using backends::ScriptedCamera;
using engine::Node;

// The bench comes first because the constructor body needs its world and its global node. The
// dialogs pointer stays usable across scene loads since its root is marked to survive them.
struct StudioFixture : testing::Test {
    phototest::Bench bench;
    DialogManager* dialogs = nullptr;

    StudioFixture() {
        RegisterGameTypes();
        // The components are created and wired inside one creation batch. Fields such as
        // m_overlayImage and the two dialog canvases are set before it ends, so new wiring belongs
        // above EndCreationBatch.
        bench.world.BeginCreationBatch();
        Node* fadeNode = Node::Create("FadeManager");
        fadeNode->AddComponent<engine::Canvas>()->m_sortOrder = 1000;
        Node* overlay = Node::Create("Overlay", fadeNode);
        overlay->AddComponent<engine::RectTransform>();
        auto* image = overlay->AddComponent<engine::RawImage>();
        fadeNode->AddComponent<FadeManager>()->m_overlayImage = image;
        Node* dialogNode = Node::Create("DialogManager");
        dialogs = dialogNode->AddComponent<DialogManager>();
        dialogs->m_nomalCanvas = Canvas(dialogNode, "DialogCanvas", 900);
        // The sort orders place the fade between the two dialog canvases: normal dialogs at 900,
        // the fade at 1000, alerts at 1100.
        dialogs->m_alertCanvas = Canvas(dialogNode, "AlertCanvas", 1100);
        bench.world.EndCreationBatch();
        // The tests load scenes after this constructor, and the run state, fade and dialogs have
        // to outlive those loads.
        for (Node* root : {bench.global->GetNode(), fadeNode, dialogNode}) engine::DontDestroyOnLoad(root);
    }
    static engine::Canvas* Canvas(Node* parent, const char* name, int order) {
        Node* node = Node::Create(name, parent);
        node->AddComponent<engine::RectTransform>();
        auto* canvas = node->AddComponent<engine::Canvas>();
        canvas->m_sortOrder = order;
        return canvas;
    }
    // Null means that the node is not there or lacks the component. Tests use that to find out
    // whether a scene is live, so a null result is an expected answer while waiting.
    template <class T>
    T* Controller(const char* node) {
        Node* n = engine::FindNode(node);
        return n ? n->GetComponent<T>() : nullptr;
    }
    // Looked up anew on each call. A pointer kept from an earlier call says nothing about the
    // scene that is live after a change.
    PhotoSelectScene* Select() { return Controller<PhotoSelectScene>("PhotoSelectSceneObject"); }
    PhotoScene* Photo() { return Controller<PhotoScene>("PhotoSceneObject"); }
    // Frames until the condition holds (bounded); true if it did.
    template <class F>
    bool Until(F&& done, int limit = 300) {
        // The condition is tested before each frame, so one that already holds costs no frame. It
        // is evaluated again for the result and must therefore have no side effects. The default
        // limit of 300 frames is five seconds at the bench's 60 steps a second.
        for (int i = 0; i < limit && !done(); ++i) bench.Frames(1);
        return done();
    }
    DialogViewBase* TopDialog() const {
        const auto open = dialogs->Dialogs();
        return open.empty() ? nullptr : open.back();
    }
    // Waits until the top dialog accepts input, presses its button, then waits until no dialog is
    // left. An ASSERT that fails in here ends only this helper; the calling test carries on.
    void Answer(DialogManager::DIALOG_CLICKED answer) {
        ASSERT_TRUE(Until([&] { return TopDialog() && TopDialog()->m_state == DialogViewBase::WAIT; }));
        auto* content = TopDialog()->m_dialog.Get();
        // For a question, any answer but YES presses No. A notice has a single button, so there
        // the answer is not looked at.
        if (auto* yesNo = dynamic_cast<CommonYesNoDialog*>(content)) answer == DialogManager::YES ? yesNo->ClickedYes() : yesNo->ClickedNo();
        if (auto* ok = dynamic_cast<CommonOkDialog*>(content)) ok->ClickedClose();
        ASSERT_TRUE(Until([&] { return dialogs->Dialogs().empty(); }));
    }
    // 301,500 is 500 x 603, the size the tests pass to Save, which refuses a pixel count that does
    // not fit.
    static std::vector<engine::Color32> Face() { return std::vector<engine::Color32>(301'500, {10, 20, 30, 255}); }
};

TEST_F(StudioFixture, TheDamagePhotoButtonChoosesTheDamageSlotBeforeThePhotoSceneGoesLive) {
    bench.UseCamera(phototest::Devices({{"back", false}}));
    ASSERT_TRUE(engine::SceneManager::LoadScene("PhotoSelectScene"));
    bench.Frames(2);
    Select()->Clicked(PhotoSelectScene::BTN_DAMAGE_PHOTO);
    // Polling stops at the first frame on which the photo scene can be found, so the next check
    // sees the slot as it was chosen by then.
    ASSERT_TRUE(Until([&] { return Photo() != nullptr; }));
    EXPECT_EQ(bench.global->m_selectPhotoType, PhotoData::DAMAGE);
    // The controller may not exist yet when the scene appears, so it is tested before its flag is
    // read.
    ASSERT_TRUE(Until([&] { return Photo()->m_cameraController && Photo()->m_cameraController->m_copyDraw; }));
    // Stopping with true stores the picture, and the file that appears shows which slot the scene
    // was working on.
    ASSERT_TRUE(Photo()->m_cameraController->cameraStop(true));
    EXPECT_TRUE(std::filesystem::exists(bench.Cache(PhotoData::DAMAGE_FILE_NAME)));
    EXPECT_FALSE(std::filesystem::exists(bench.Cache(PhotoData::NOMAL_FILE_NAME)));
}

TEST_F(StudioFixture, CopyWithoutANormalFaceChangesNothingAndGivesTheButtonsBack) {
    ASSERT_TRUE(engine::SceneManager::LoadScene("PhotoSelectScene"));
    bench.Frames(2);
    PhotoSelectScene* select = Select();
    const auto before = select->m_damageFaceImage->m_texture;
    select->Clicked(PhotoSelectScene::BTN_DAMAGE_COPY);
    // The question is open at once, without a frame in between, and the buttons stay disabled
    // until it has been answered.
    EXPECT_FALSE(select->m_backButtonObject->IsEnabled());
    ASSERT_NE(TopDialog(), nullptr);
    EXPECT_EQ(TopDialog()->m_dialogType, DialogManager::PHOTO_SELECT_DAMAGE_COPY);
    Answer(DialogManager::YES);
    EXPECT_EQ(select->m_damageFaceImage->m_texture, before);
    EXPECT_FALSE(PhotoData::Instance()->m_damagePhotoTextureData.m_loaded);
    EXPECT_TRUE(select->m_backButtonObject->IsEnabled());
    EXPECT_TRUE(select->m_damageCopyButtonObject->IsEnabled());
}

TEST_F(StudioFixture, ResettingTheNormalFaceDeletesItsFileAndShowsTheDefaultAtOnce) {
    PhotoData* photos = PhotoData::Instance();
    // Saved before the scene is loaded, so the select scene finds a photo to show when it starts.
    ASSERT_TRUE(photos->Save(PhotoData::NOMAL, 500, 603, Face()));
    ASSERT_TRUE(engine::SceneManager::LoadScene("PhotoSelectScene"));
    bench.Frames(2);
    PhotoSelectScene* select = Select();
    EXPECT_EQ(select->m_nomalFaceImage->m_texture, photos->m_nomalPhotoTextureData.m_texture);

    select->Clicked(PhotoSelectScene::BTN_NOMAL_RESET);
    Answer(DialogManager::NO);
    EXPECT_TRUE(std::filesystem::exists(bench.Cache(PhotoData::NOMAL_FILE_NAME))) << "no keeps the face";

    // The same button is used a second time, which also shows that answering No gave it back.
    select->Clicked(PhotoSelectScene::BTN_NOMAL_RESET);
    Answer(DialogManager::YES);
    EXPECT_FALSE(std::filesystem::exists(bench.Cache(PhotoData::NOMAL_FILE_NAME)));
    // No scene load lies between the answer and this check: the image on screen itself has to
    // switch to the default.
    EXPECT_EQ(select->m_nomalFaceImage->m_texture, photos->m_defaulrNomalTexture);
    EXPECT_TRUE(select->m_nomalResetButtonObject->IsEnabled());
}

TEST_F(StudioFixture, ARefusedCameraShowsTheNoticeAndReturnsToThePhotoSelectScene) {
    auto script = phototest::Devices({{"back", false}});
    // The answer has to be set first, because the camera is built from its own copy of the script.
    script.answer = ScriptedCamera::Answer::DENY;
    bench.UseCamera(script);
    ASSERT_TRUE(engine::SceneManager::LoadScene("PhotoScene"));
    ASSERT_TRUE(Until([&] { return TopDialog() != nullptr; }, 10));
    EXPECT_EQ(TopDialog()->m_dialogType, DialogManager::CAMERA_ERROR);
    // The notice belongs on the alert canvas, whose order is higher than that of the fade.
    EXPECT_EQ(TopDialog()->GetNode()->Parent(), dialogs->m_alertCanvas->GetNode());
    EXPECT_FALSE(Photo()->m_okButton->IsEnabled());
    Answer(DialogManager::CLOSE);
    FadeManager* fade = FadeManager::Instance();
    ASSERT_TRUE(Until([&] { return Select() != nullptr; }));
    EXPECT_EQ(fade->m_fadeState, FadeManager::FADE_IN) << "the photo select scene fades in";
    // The select scene shows up while the fade is still running and the photo scene may still be
    // there, so both have to be waited for.
    EXPECT_TRUE(Until([&] { return !fade->m_isFading && Photo() == nullptr; }));
    EXPECT_EQ(bench.camera->Opened(), 0);
}

TEST_F(StudioFixture, ANoticeThatCannotBeShownStillLeadsBack) {
    auto script = phototest::Devices({{"back", false}});
    script.answer = ScriptedCamera::Answer::DENY;
    bench.UseCamera(script);
    // Taken away after the fixture is built and before the scene loads. With no notice there is
    // nothing to answer, so the scene must find its way back without a click.
    dialogs->m_alertCanvas = nullptr;  // the notice cannot be made
    ASSERT_TRUE(engine::SceneManager::LoadScene("PhotoScene"));
    EXPECT_TRUE(Until([&] { return Select() != nullptr && Photo() == nullptr; }));
    EXPECT_TRUE(dialogs->Dialogs().empty());
}

TEST_F(StudioFixture, OneCameraLeavesTheChangeButtonOutOfPlay) {
    bench.UseCamera(phototest::Devices({{"only", false}}));
    ASSERT_TRUE(engine::SceneManager::LoadScene("PhotoScene"));
    bench.Frames(3);
    PhotoScene* photo = Photo();
    EXPECT_FALSE(photo->m_cameraChangeButton->IsInteractable());
    // Interactable and enabled are separate states. The lone camera makes the change button
    // non-interactable, and EnableItems then skips it while it still switches the OK button.
    photo->EnableItems(false);
    EXPECT_TRUE(photo->m_cameraChangeButton->IsEnabled()) << "a button out of play is left as it is";
    EXPECT_FALSE(photo->m_okButton->IsEnabled());
    photo->EnableItems(true);
    EXPECT_TRUE(photo->m_okButton->IsEnabled());
}

TEST_F(StudioFixture, TwoOkPressesShootThenRetakeAndACameraChangeRestoresTheLabel) {
    backends::RecordingDeviceServices services;
    engine::Platform::SetDeviceServices(&services);
    // Declared after the services, so it is destroyed before them and the platform never keeps a
    // pointer to a dead object, even when an ASSERT leaves the test early.
    struct Unset {
        ~Unset() { engine::Platform::SetDeviceServices(nullptr); }
    } unset;
    bench.UseCamera(phototest::Devices({{"back", false}, {"front", true}}));
    ASSERT_TRUE(engine::SceneManager::LoadScene("PhotoScene"));
    bench.Frames(3);
    PhotoScene* photo = Photo();
    engine::Text* label = photo->m_okButton->GetNode()->Find("Text")->GetComponent<engine::Text>();
    // The original label is read from the scene before any press, so the test does not depend on
    // its wording.
    const std::string shoot = label->GetText();

    photo->Clicked(PhotoScene::BTN_OK);  // before the first frame: refused, the label stays
    EXPECT_EQ(label->GetText(), shoot);
    EXPECT_EQ(services.Shutters(), 0);
    EXPECT_FALSE(std::filesystem::exists(bench.Cache(PhotoData::NOMAL_FILE_NAME)));

    ASSERT_TRUE(Until([&] { return photo->m_cameraController->m_copyDraw; }));
    photo->Clicked(PhotoScene::BTN_OK);
    EXPECT_EQ(label->GetText(), PhotoScene::RETAKE_TEXT);
    EXPECT_EQ(services.Shutters(), 1);
    EXPECT_TRUE(std::filesystem::exists(bench.Cache(PhotoData::NOMAL_FILE_NAME)));
    // Shooting stops the stream and writes the file in the same press; the next press starts the
    // stream again and brings the label back.
    EXPECT_EQ(bench.camera->Streaming(), 0);

    photo->Clicked(PhotoScene::BTN_OK);
    EXPECT_EQ(label->GetText(), shoot);
    EXPECT_EQ(bench.camera->Streaming(), 1);
    EXPECT_TRUE(photo->m_okButton->IsEnabled());

    // The restarted camera needs a frame to shoot as well. The press that follows puts the label
    // on retake, which gives the camera change something to restore.
    ASSERT_TRUE(Until([&] { return photo->m_cameraController->m_copyDraw; }));
    photo->Clicked(PhotoScene::BTN_OK);
    photo->Clicked(PhotoScene::BTN_CAMERA_CHANGE);
    EXPECT_EQ(label->GetText(), shoot);
    EXPECT_TRUE(photo->m_cameraController->m_isStarted);
}

}  // namespace
}  // namespace game
