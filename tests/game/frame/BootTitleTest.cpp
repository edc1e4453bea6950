/*
 * Runs the game's start from BootScene through the logo, the hold and the fade to a usable title,
 * then presses the title's buttons. The scenes come from the "title" fixture assets, and the
 * audio, log and opened pages are recorded so the tests can count and compare them. Tests of the
 * title go through BootToTitle first, because its buttons do nothing until m_enableItems is set.
 * Two further tests need no boot: one for the form of the store link, one for the title's answers
 * to dialog buttons.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "backends/headless/RecordingUrlOpener.h"
#include "engine/platform/LogCapture.h"
#include "engine/platform/ServiceSettings.h"
#include "engine/platform/UrlOpener.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Text.h"
#include "game/frame/AwakeScene.h"
#include "game/frame/GlobalScript.h"
#include "game/frame/TitleScene.h"
#include "game/records/ConfigData.h"
#include "game/ui/DialogBase.h"
#include "game/ui/DialogViewBase.h"
#include "game/ui/FadeManager.h"
#include "game/ui/SoundTestSupport.h"
#include "support/AssetDirScope.h"

using namespace engine;
using namespace game;

namespace {

struct BootTitleTest : testing::Test {
    // Set up before the world and taken down after it, so the asset directory and the recorded
    // audio are there for as long as nodes use them.
    soundtest::SoundAssets assets{testsupport::AssetDirScope::Fixture("title")};
    World world;
    float dt = 1.0f / 60;

    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Step(dt);
    }
    // Looks the node up anew on each call, since scenes come and go while a test runs. It gives
    // nullptr when the node is not there or has no such component.
    template <class T>
    T* Controller(const char* node) {
        Node* found = FindNode(node);
        return found ? found->GetComponent<T>() : nullptr;
    }
    AwakeScene* Boot() { return Controller<AwakeScene>("AwakeSceneObject"); }
    TitleScene* Title() { return Controller<TitleScene>("TitleSceneObject"); }
    std::string SoundLabel() {
        Node* label = FindNode("TitleCanvas")->Find("SoundButton/Text");
        return label->GetComponent<Text>()->GetText();
    }
    // Like SoundLabel, this searches below TitleCanvas, so the title scene must be loaded when it
    // is called.
    Button* ButtonOf(const char* name) { return FindNode("TitleCanvas")->Find(name)->GetComponent<Button>(); }
    // Boots and runs until the title's buttons are enabled (bounded).
    TitleScene* BootToTitle() {
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value. Callers therefore check the result for nullptr. The limit of 600 frames
        // is 10 seconds at this step.
        EXPECT_NE(SceneManager::LoadScene("BootScene"), nullptr);
        for (int i = 0; i < 600; ++i) {
            world.Step(dt);
            if (Title() && Title()->m_enableItems) return Title();
        }
        ADD_FAILURE() << "the title never became usable";
        return nullptr;
    }
};

}  // namespace

TEST_F(BootTitleTest, TheBootLoadsInOrderPreloadsTheTitleAndKeepsTheServices) {
    // Damaged records show the order of the loads in the log.
    std::filesystem::create_directories(Platform::GetPaths().cache);
    // One byte is no valid record, so each load leaves a line naming its file. The files must be
    // written before the boot scene is loaded.
    std::ofstream(Platform::GetPaths().cache / "gameData.dat") << "x";
    std::ofstream(Platform::GetPaths().cache / "nomalPhotoData.dat") << "x";
    LogCapture log;
    ASSERT_NE(SceneManager::LoadScene("BootScene"), nullptr);
    Frames(1);
    int game = -1, photo = -1;
    // Keeps the index of the first line that names each file, so later mentions cannot change the
    // order found.
    for (int i = 0; i < static_cast<int>(log.Lines().size()); ++i) {
        if (game < 0 && log.Lines()[i].text.find("gameData.dat") != std::string::npos) game = i;
        if (photo < 0 && log.Lines()[i].text.find("nomalPhotoData.dat") != std::string::npos) photo = i;
    }
    ASSERT_GE(game, 0);
    ASSERT_GE(photo, 0);
    EXPECT_LT(game, photo) << "records before faces";
    // Makes 21 frames in all, still short of the 34 the logo takes, so the title must not have
    // appeared yet.
    Frames(20);
    EXPECT_EQ(SceneManager::GetSceneByName("TitleScene"), nullptr) << "held while the logo shows";
    EXPECT_EQ(Boot()->m_state, AwakeScene::LOGO);

    // Loads BootScene once more, so this goes through a whole boot and does not carry on from the
    // logo above.
    TitleScene* title = BootToTitle();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(SceneManager::GetSceneByName("BootScene"), nullptr);
    // The boot scene is gone by now. The services survive only because their nodes live in the
    // persistent scene.
    for (Component* service : std::initializer_list<Component*>{GlobalScript::Instance(), FadeManager::Instance(), SoundManager::Instance()}) {
        ASSERT_NE(service, nullptr);
        EXPECT_TRUE(service->GetNode()->GetScene()->IsPersistent());
    }
    EXPECT_EQ(SoundManager::Instance()->AttachBGMSource->Clip()->Name(), "bgm_title");
    Frames(40);
    EXPECT_FALSE(FadeManager::Instance()->m_isFading) << "faded in";
    EXPECT_EQ(SoundLabel(), TitleScene::SOUND_ON_TEXT);
}

// The logo is counted in frames and the hold in seconds, so the two are measured differently. A
// slow and a fast frame rate are both run, since at one rate alone a frame count and a duration
// could not be told apart.
TEST_F(BootTitleTest, TheLogoTakes34FramesAtAnyRateAndTheHoldHalfASecond) {
    for (const float step : {1.0f / 30, 1.0f / 144}) {
        // Each rate boots in a world of its own with an empty resource cache, so nothing loaded in
        // the first pass shortens the second.
        World fresh;
        Resources::ClearCache();
        ASSERT_NE(SceneManager::LoadScene("BootScene"), nullptr);
        fresh.Step(step);  // the first-run step sets alpha 0, the frame's tick adds the first step
        AwakeScene* boot = Boot();
        // Starts at 1 because the step above was already a logo frame. The limit of 100 only keeps
        // a stuck boot from looping for ever.
        int logoFrames = 1;
        while (boot->m_state == AwakeScene::LOGO && logoFrames < 100) {
            fresh.Step(step);
            ++logoFrames;
        }
        EXPECT_EQ(logoFrames, 34) << step;
        Node* logo = FindNode("Canvas")->Find("Logo");
        EXPECT_FLOAT_EQ(logo->GetComponent<Image>()->m_color.a, 1);
        EXPECT_FLOAT_EQ(logo->GetComponent<Image>()->m_color.r, 0.5f) << "only the alpha changes";
        int holdFrames = 0;
        while (boot->m_state == AwakeScene::WAIT && holdFrames < 1000) {
            fresh.Step(step);
            ++holdFrames;
        }
        // The hold ends on the first frame that reaches half a second, so it may run over by up to
        // one step: at 1/30 that allows 0.5 to 0.533 seconds. The small tolerance covers rounding
        // in the summed steps.
        EXPECT_GE(holdFrames * step, 0.5f - 1e-4f) << step;
        EXPECT_LE(holdFrames * step, 0.5f + step + 1e-4f) << step;
        EXPECT_TRUE(FadeManager::Instance()->m_isFading);
    }
}

TEST_F(BootTitleTest, WithTheSoundOffTheBootMutesAndTheLabelSaysOff) {
    // Stored before the boot, since the boot is what applies the setting to the volumes.
    Platform::Settings().SetInt(ConfigData::SOUND_DATA, 0);
    ASSERT_NE(BootToTitle(), nullptr);
    EXPECT_FLOAT_EQ(SoundManager::Instance()->GetBGMVolume(), 0);
    EXPECT_FLOAT_EQ(SoundManager::Instance()->GetSEVolume(), 0);
    EXPECT_EQ(SoundLabel(), TitleScene::SOUND_OFF_TEXT);
}

TEST_F(BootTitleTest, TheSoundButtonTwiceStoresOffThenOnWithASilentThenAudibleClick) {
    ASSERT_NE(BootToTitle(), nullptr);
    SoundManager* sound = SoundManager::Instance();
    // Taken as a starting count because the boot has already played the title music.
    const auto plays = assets.audio.PlayCount();
    ASSERT_TRUE(ButtonOf("SoundButton")->Click());
    // The default of -1 tells a stored 0 apart from a setting that was never written.
    EXPECT_EQ(Platform::Settings().GetInt(ConfigData::SOUND_DATA, -1), 0);
    EXPECT_EQ(SoundLabel(), TitleScene::SOUND_OFF_TEXT);
    // The click is still played when it turns the sound off, but only after the volumes have
    // changed, so it counts as a play and is not heard.
    EXPECT_EQ(assets.audio.PlayCount(), plays + 1);
    EXPECT_FLOAT_EQ(sound->GetSEVolume(), 0) << "the click sounds at volume 0";
    Frames(1);
    ASSERT_TRUE(ButtonOf("SoundButton")->Click());
    EXPECT_EQ(Platform::Settings().GetInt(ConfigData::SOUND_DATA, -1), 1);
    EXPECT_EQ(SoundLabel(), TitleScene::SOUND_ON_TEXT);
    EXPECT_FLOAT_EQ(sound->GetSEVolume(), 1);
    EXPECT_EQ(assets.audio.PlayCount(), plays + 2);
}

TEST_F(BootTitleTest, StartThenCameraInOneFrameStartsOneSceneChange) {
    TitleScene* title = BootToTitle();
    ASSERT_NE(title, nullptr);
    // Both clicks come without a frame between them, so the first has to disable the buttons
    // within its own call. The camera is pressed first here, which is why PhotoSelectScene must
    // open and MainScene must not.
    EXPECT_TRUE(ButtonOf("CameraButton")->Click());
    EXPECT_FALSE(ButtonOf("StartButton")->Click()) << "the first press disabled every button";
    EXPECT_EQ(title->m_clickButton, TitleScene::BTN_CAMERA);
    for (int i = 0; i < 120 && SceneManager::GetSceneByName("TitleScene"); ++i) Frames(1);
    EXPECT_NE(SceneManager::GetSceneByName("PhotoSelectScene"), nullptr);
    EXPECT_EQ(SceneManager::GetSceneByName("TitleScene"), nullptr);
    EXPECT_EQ(SceneManager::GetSceneByName("MainScene"), nullptr);
}

TEST_F(BootTitleTest, ASceneThatCannotLoadLeavesTheTitleUsable) {
    // MainScene fails when it goes live; with PhotoSelectScene gone the load fails at once.
    std::filesystem::remove(Platform::AssetDir() / "Scenes/PhotoSelectScene.json");
    TitleScene* title = BootToTitle();
    ASSERT_NE(title, nullptr);
    for (const char* button : {"StartButton", "CameraButton"}) {
        // A new capture for each button, so the message from the first failure cannot satisfy the
        // check for the second.
        LogCapture log;
        ASSERT_TRUE(ButtonOf(button)->Click()) << button;
        // Waits for both signs of recovery, the buttons enabled and the fade finished, for at most
        // 120 frames. The checks after the loop tell which one is missing.
        for (int i = 0; i < 120 && !(title->m_enableItems && !FadeManager::Instance()->m_isFading); ++i) Frames(1);
        EXPECT_TRUE(title->m_enableItems) << button;
        EXPECT_FALSE(FadeManager::Instance()->m_isFading) << button << ": faded back in";
        EXPECT_TRUE(log.Contains("could not be loaded; staying on the title")) << button;
        // The same object as before: the title stayed where it was and was not loaded again.
        EXPECT_EQ(Title(), title);
    }
}

TEST_F(BootTitleTest, TheStoreButtonOpensTheWebPageOnADesktop) {
    // Lives on this test's stack while the platform holds only a pointer to it, so the pointer is
    // reset before the test ends.
    backends::RecordingUrlOpener urls;
    Platform::SetUrlOpener(&urls);
    ASSERT_NE(BootToTitle(), nullptr);
    ASSERT_TRUE(ButtonOf("ReviewButton")->Click());
    ASSERT_EQ(urls.Opened().size(), 1u);
    EXPECT_EQ(urls.Opened()[0], Platform::Services().storePageUrl + Platform::Services().packageIdentifier);
    EXPECT_TRUE(Title()->m_enableItems) << "the title stays open";
    Platform::SetUrlOpener(nullptr);
}

// One call of TitleScene::StoreLink with the link expected from it. The platform is passed in as a
// flag, so both forms can be checked on any machine.
struct StoreLinkCase {
    const char* name;
    const char* id;
    const char* page;
    bool android;
    const char* link;
};
// GoogleTest finds this by the argument's type and prints the case's name on a failure, where it
// would otherwise print raw bytes.
void PrintTo(const StoreLinkCase& c, std::ostream* os) { *os << c.name; }

class StoreLinkTest : public testing::TestWithParam<StoreLinkCase> {};

TEST_P(StoreLinkTest, Forms) {
    EXPECT_EQ(TitleScene::StoreLink(GetParam().id, GetParam().page, GetParam().android), std::string(GetParam().link));
}

INSTANTIATE_TEST_SUITE_P(
    Title, StoreLinkTest,
    testing::Values(StoreLinkCase{"AndroidMarket", "app.mugshot.game", "https://s/?id=", true, "market://details?id=app.mugshot.game"},
                    StoreLinkCase{"DesktopWebPage", "app.mugshot.game", "https://s/?id=", false, "https://s/?id=app.mugshot.game"},
                    StoreLinkCase{"Underscore", "a_b.c9", "https://s/?id=", true, "market://details?id=a_b.c9"},
                    StoreLinkCase{"EmptyId", "", "https://s/?id=", true, ""},
                    StoreLinkCase{"IdWithAmpersand", "a.b&x=1", "https://s/?id=", true, ""},
                    StoreLinkCase{"IdWithSlash", "a/../b", "https://s/?id=", false, ""},
                    StoreLinkCase{"IdWithSpace", "a b", "https://s/?id=", true, ""},
                    StoreLinkCase{"PageNotHttps", "a.b", "http://s/?id=", false, ""},
                    StoreLinkCase{"PageAScheme", "a.b", "file:///etc/?", false, ""}),
    [](const testing::TestParamInfo<StoreLinkCase>& p) { return std::string(p.param.name); });

namespace {

// A dialog's content that only records what the title asks of it.
class RecordingDialog : public game::DialogBase {
public:
    // Keeps each value in order and not just the last one, so a test can tell a single call with
    // false from several calls.
    void EnableItems(bool b) override { enabled.push_back(b); }
    void StartClose() override { ++closes; }
    std::vector<bool> enabled;
    int closes = 0;
};

// The title is built bare, without its scene, and the world is never stepped, so whatever is
// recorded comes from the calls made here.
TEST(TitleDialogListener, OnlyTheCloseButtonClosesADialogShownOverTheTitle) {
    World world;
    Node* node = Node::Create("TitleSceneObject");
    auto* title = node->AddComponent<TitleScene>();
    auto* view = Node::Create("Dialog")->AddComponent<game::DialogViewBase>();
    auto* content = view->GetNode()->AddComponent<RecordingDialog>();
    // The title is handed only the view and reaches the content through this link.
    view->m_dialog = content;

    title->ClickedButton(view, game::DialogManager::YES);
    title->ClickedButton(view, game::DialogManager::NO);
    EXPECT_TRUE(content->enabled.empty());
    EXPECT_EQ(content->closes, 0) << "yes and no are not the title's to answer";

    title->ClickedButton(view, game::DialogManager::CLOSE);
    EXPECT_EQ(content->enabled, std::vector<bool>{false}) << "the content's buttons go off first";
    EXPECT_EQ(content->closes, 1) << "then the dialog closes through its content";
    title->ClickedButton(nullptr, game::DialogManager::CLOSE);  // nothing to close: nothing happens
    // Called after the dialog has been asked to close; it only has to return without trouble.
    title->Closed(view);
}

}  // namespace

