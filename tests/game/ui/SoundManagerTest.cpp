/*
 * Drives the sound service frame by frame against a headless audio device and checks its two
 * sources, the device's play count and the stored volumes. While one track plays, a request for
 * another is kept as pending: the volume falls with each world step, and when the fade ends the
 * pending clip starts at the stored volume. Time moves only when a test steps the world, so calls
 * made between two steps belong to the same frame.
 */
#include <gtest/gtest.h>

#include "engine/platform/LogCapture.h"
#include "game/ui/ObjectSoundManager.h"
#include "game/ui/SOUND_NAME.h"
#include "game/ui/SoundTestSupport.h"

using namespace engine;
using namespace game;

namespace {

// Member order matters: the assets set up the settings store, audio device and game types before
// the service is created, and being destroyed last they outlive the world.
struct SoundManagerTest : testing::Test {
    soundtest::SoundAssets assets;
    World world;
    SoundManager* sound = soundtest::MakeSoundManager(world);

    void Frame(float dt = 0.1f) { world.Step(dt); }
    std::string BgmClip() const {
        const auto& clip = sound->AttachBGMSource->Clip();
        return clip ? clip->Name() : "";
    }
    // Frames until the fade-out in progress has ended (bounded).
    void FinishFade() {
        // The cap is 10 seconds at the default step. A fade from 1 at rate 0.9 takes about 1.1
        // seconds, so 12 frames; at time scale 0 the loop simply runs out.
        for (int i = 0; i < 100 && sound->IsFadeOut(); ++i) Frame();
    }
};

}  // namespace

TEST_F(SoundManagerTest, LoadsBothFoldersAndSurvivesSceneChanges) {
    EXPECT_TRUE(sound->HasBGM("bgm_a"));
    EXPECT_TRUE(sound->HasBGM("bgm_title"));
    EXPECT_TRUE(sound->HasSE("se_01"));
    EXPECT_FALSE(sound->HasSE("bgm_a"));
    EXPECT_TRUE(sound->GetNode()->GetScene()->IsPersistent());
}

TEST_F(SoundManagerTest, ASecondServiceRemovesItsNode) {
    // A Ref tests false once its node is gone, which a raw pointer could not show.
    Ref<Node> second = soundtest::MakeSoundManager(world)->GetNode();
    EXPECT_FALSE(second);
    EXPECT_EQ(SoundManager::Instance(), sound);
}

TEST_F(SoundManagerTest, UnknownNamesAreLoggedInTheirOwnWordsAndIgnored) {
    LogCapture log;
    sound->PlayBGM("bgm_none", 0.9f);
    sound->PlaySE("se_none");
    EXPECT_TRUE(log.Contains("bgm_noneという名前のBGMがありません"));
    EXPECT_TRUE(log.Contains("se_noneという名前のSEがありません"));
    EXPECT_FALSE(sound->AttachBGMSource->IsPlaying());
    EXPECT_EQ(assets.audio.PlayCount(), 0u);
}

TEST_F(SoundManagerTest, TheSameSeSoundsOnceAFrameAndAgainTheNext) {
    // Five requests in one frame give one play and se_hit another, so 2; after the step, two more
    // requests for se_01 add just one, so 3.
    for (int i = 0; i < 5; ++i) sound->PlaySE("se_01");
    sound->PlaySE("se_hit");
    EXPECT_EQ(assets.audio.PlayCount(), 2u);
    Frame();
    sound->PlaySE("se_01");
    sound->PlaySE("se_01");
    EXPECT_EQ(assets.audio.PlayCount(), 3u);
}

TEST_F(SoundManagerTest, ObjectSoundManagerForwardsToTheService) {
    auto* relay = Node::Create("Relay")->AddComponent<ObjectSoundManager>();
    relay->PlaySe(SOUND_NAME::SE_SE_01);
    EXPECT_EQ(assets.audio.PlayCount(), 1u);
}

TEST_F(SoundManagerTest, PlayingTheSameTrackChangesNothing) {
    sound->PlayBGM("bgm_a", 0.9f);
    EXPECT_EQ(BgmClip(), "bgm_a");
    EXPECT_TRUE(sound->AttachBGMSource->Loop());
    Frame();
    const float time = sound->AttachBGMSource->Time();
    // The whole request is dropped, including its rate of 0.3.
    sound->PlayBGM("bgm_a", 0.3f);
    EXPECT_FALSE(sound->IsFadeOut());
    EXPECT_FLOAT_EQ(sound->AttachBGMSource->Time(), time) << "not restarted";
    EXPECT_FLOAT_EQ(sound->BgmFadeSpeedRate(), SoundManager::BGM_FADE_SPEED_RATE_HIGH);
}

TEST_F(SoundManagerTest, ASwitchFadesOutThenStartsTheNewTrackAtTheStoredVolume) {
    sound->PlayBGM("bgm_a", 0.9f);
    sound->PlayBGM("bgm_b", 0.9f);
    EXPECT_EQ(sound->NextBGMName(), "bgm_b");
    Frame(0.5f);
    // A rate of 0.9 per second over 0.5 seconds takes off 0.45, leaving the old clip playing at
    // 0.55.
    EXPECT_NEAR(sound->GetBGMVolume(), 1 - 0.45f, 1e-5);
    EXPECT_EQ(BgmClip(), "bgm_a");
    // Another name during the fade replaces the pending track and the rate.
    sound->PlayBGM("bgm_title", 0.3f);
    EXPECT_EQ(sound->NextBGMName(), "bgm_title");
    EXPECT_FLOAT_EQ(sound->BgmFadeSpeedRate(), 0.3f);
    FinishFade();
    EXPECT_EQ(BgmClip(), "bgm_title");
    EXPECT_TRUE(sound->AttachBGMSource->IsPlaying());
    EXPECT_FLOAT_EQ(sound->GetBGMVolume(), 1);
    EXPECT_TRUE(sound->NextBGMName().empty());
}

TEST_F(SoundManagerTest, AThenBBeforeTheFadeEndsStillStartsA) {
    sound->PlayBGM("bgm_b", 0.9f);
    sound->PlayBGM("bgm_a", 0.9f);
    Frame();
    sound->PlayBGM("bgm_b", 0.9f);  // B is still the clip on the source
    // The repeated request matched the clip still on the source, so it was ignored and did not
    // replace the pending track.
    EXPECT_EQ(sound->NextBGMName(), "bgm_a");
    FinishFade();
    EXPECT_EQ(BgmClip(), "bgm_a");
}

TEST_F(SoundManagerTest, AFinishedFadeRestoresTheStoredZeroAndDefaultsBringBothBack) {
    sound->PlayBGM("bgm_a", 0.9f);
    sound->ChangeVolume(0, 0);
    // The fallback of -1 tells a stored 0 apart from a key that was never written.
    EXPECT_FLOAT_EQ(Platform::Settings().GetFloat(SoundManager::BGM_VOLUME_KEY, -1), 0);
    EXPECT_FLOAT_EQ(Platform::Settings().GetFloat(SoundManager::SE_VOLUME_KEY, -1), 0);
    sound->PlayBGM("bgm_b", 0.9f);
    // One frame is enough here, because the fade already starts from volume 0.
    Frame();
    EXPECT_EQ(BgmClip(), "bgm_b");
    EXPECT_FLOAT_EQ(sound->GetBGMVolume(), 0) << "the next track stays silent";
    sound->SetDefaultVolume();
    EXPECT_FLOAT_EQ(sound->GetBGMVolume(), 1);
    EXPECT_FLOAT_EQ(sound->GetSEVolume(), 1);
    EXPECT_FLOAT_EQ(Platform::Settings().GetFloat(SoundManager::BGM_VOLUME_KEY, -1), 1);
}

TEST_F(SoundManagerTest, AFadeStandsStillAtTimeScaleZero) {
    sound->PlayBGM("bgm_a", 0.9f);
    sound->StopBGM(0.9f);
    world.SetTimeScale(0);
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_FLOAT_EQ(sound->GetBGMVolume(), 1);
    EXPECT_TRUE(sound->IsFadeOut());
    world.SetTimeScale(1);
    FinishFade();
    EXPECT_FALSE(sound->AttachBGMSource->IsPlaying());
    EXPECT_FLOAT_EQ(sound->GetBGMVolume(), 1) << "restored after stopping";
}

TEST_F(SoundManagerTest, StopBeforeAnyTrackDoesNothingAndFadeOutOfAStoppedSourceStartsThePending) {
    sound->StopBGM(0.9f);
    EXPECT_FALSE(sound->IsFadeOut());
    // Unlike StopBGM, this raises the fade flag even when nothing is playing; with no track
    // pending, the fade ends in silence.
    sound->FadeOutBGM(0.9f);
    EXPECT_TRUE(sound->IsFadeOut());
    FinishFade();
    EXPECT_FALSE(sound->AttachBGMSource->IsPlaying());
}

TEST_F(SoundManagerTest, ARateOfZeroOrLessSwitchesAtOnce) {
    for (const float rate : {0.0f, -1.0f}) {
        sound->PlayBGM("bgm_a", 0.9f);
        sound->PlayBGM("bgm_b", rate);
        Frame();
        EXPECT_EQ(BgmClip(), "bgm_b") << "rate " << rate;
        // Without this the second pass would ask for bgm_a while bgm_b still plays, and the check
        // would find the old clip instead of a completed switch.
        sound->AttachBGMSource->Stop();
    }
}

TEST_F(SoundManagerTest, PauseCutsTheOneShotsAndResumePlaysOnlyTheSourcesOwnClip) {
    sound->PlaySE("se_01");
    EXPECT_TRUE(sound->AttachSESource->IsPlaying());
    sound->PouseSe();
    EXPECT_FALSE(sound->AttachSESource->IsPlaying());
    sound->ResumeSe();
    EXPECT_FALSE(sound->AttachSESource->IsPlaying()) << "no clip of its own: nothing resumes";
}

TEST(SoundManagerVolumes, TheStoredVolumesApplyAtCreation) {
    soundtest::SoundAssets assets;
    // Stored after SoundAssets has opened a fresh settings store and before the service exists,
    // which is why this test cannot use the fixture.
    Platform::Settings().SetFloat(SoundManager::BGM_VOLUME_KEY, 0);
    Platform::Settings().SetFloat(SoundManager::SE_VOLUME_KEY, 0.25f);
    World world;
    SoundManager* sound = soundtest::MakeSoundManager(world);
    EXPECT_FLOAT_EQ(sound->GetBGMVolume(), 0);
    EXPECT_FLOAT_EQ(sound->GetSEVolume(), 0.25f);
    // A controller's choice in its first-run step is not undone later.
    sound->SetDefaultVolume();
    world.Step(0.02f);
    EXPECT_FLOAT_EQ(sound->GetBGMVolume(), 1);
}
