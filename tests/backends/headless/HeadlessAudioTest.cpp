// The silent sound output keeps what each voice does, and stays bounded when
// one-shots (which end by themselves, unseen) pile up; looping voices are never dropped.
#include <gtest/gtest.h>

#include "backends/headless/HeadlessAudio.h"
#include "engine/audio/AudioClip.h"

using backends::HeadlessAudio;

TEST(HeadlessAudio, KeepsVoicesAndForgetsOldOneShotsFirst) {
    HeadlessAudio audio;
    const auto clip = engine::AudioClip::Silent();
    audio.Play(1, *clip, 2.0f, true);  // music
    audio.Play(2, *clip, 0.5f, false);
    audio.SetVolume(2, -1);
    audio.SetVolume(99, 1);  // unknown: ignored
    ASSERT_EQ(audio.Voices().size(), 2u);
    EXPECT_FLOAT_EQ(audio.Voices().at(1).volume, 1) << "clamped";
    EXPECT_FLOAT_EQ(audio.Voices().at(2).volume, 0);
    EXPECT_EQ(audio.Voices().at(1).clipId, clip->Id());
    audio.Stop(2);
    audio.Stop(2);
    EXPECT_EQ(audio.Voices().count(2), 0u);

    for (HeadlessAudio::VoiceId voice = 10; voice < 10 + 3 * HeadlessAudio::MAX_KEPT_VOICES; ++voice) audio.Play(voice, *clip, 1, false);
    EXPECT_LE(audio.Voices().size(), HeadlessAudio::MAX_KEPT_VOICES);
    EXPECT_EQ(audio.Voices().count(1), 1u) << "the looping voice survives";
    EXPECT_EQ(audio.Voices().count(10 + 3 * HeadlessAudio::MAX_KEPT_VOICES - 1), 1u) << "the newest one-shot is there";
    EXPECT_EQ(audio.PlayCount(), 2 + 3 * HeadlessAudio::MAX_KEPT_VOICES);

    audio.SetPaused(true);
    EXPECT_TRUE(audio.Paused());
}
