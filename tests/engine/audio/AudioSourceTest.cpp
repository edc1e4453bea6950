/*
 * Checks AudioSource against a fake device that records voices instead of making sound. The
 * fixture sets up a world, the device and a source on a node; the tests call the source, move time
 * on with Advance and then compare the source's own state with the voices the device holds. The
 * clips are tiny WAV files built in memory, so their lengths are exact and no asset is needed.
 */
#include <gtest/gtest.h>

#include <map>

#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/platform/Devices.h"
#include "engine/platform/LogCapture.h"

using namespace engine;

namespace {

// Keeps the voices the engine asked for.
class FakeAudio final : public AudioDevice {
public:
    // The clip is a bare pointer that is only compared, so the fake does not keep it alive.
    struct Voice {
        const AudioClip* clip;
        float volume;
        bool loop;
    };
    // Registers itself for its whole lifetime and clears the slot on the way out, so that Devices
    // is not left with a dangling pointer.
    FakeAudio() { Devices::SetAudio(this); }
    ~FakeAudio() override { Devices::SetAudio(nullptr); }
    void Play(VoiceId voice, const AudioClip& clip, float volume, bool loop) override {
        voices[voice] = {&clip, volume, loop};
    }
    void Stop(VoiceId voice) override { voices.erase(voice); }
    void SetVolume(VoiceId voice, float volume) override {
        // An id that is not playing is ignored; using operator[] here would create a voice that
        // was never started.
        if (auto found = voices.find(voice); found != voices.end()) found->second.volume = volume;
    }
    void SetPaused(bool value) override { paused = value; }
    // Ordered by id, which the volume test relies on to read voices in the order they were
    // started.
    std::map<VoiceId, Voice> voices;
    bool paused = false;
};

// A clip of the given length without sample data of its own.
std::shared_ptr<AudioClip> ClipOf(float seconds) {
    // At 1000 Hz, 8-bit mono, a frame is one byte and lasts a millisecond: 0.3 s gives 300 bytes.
    const std::uint32_t frames = static_cast<std::uint32_t>(seconds * 1000);
    std::vector<std::uint8_t> wav{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0,
                                  1, 0, 1, 0, 0xE8, 0x03, 0, 0, 0xE8, 0x03, 0, 0, 1, 0, 8, 0, 'd', 'a', 't', 'a'};
    for (int i = 0; i < 4; ++i) wav.push_back(static_cast<std::uint8_t>(frames >> (8 * i)));
    // 128 is the zero level of unsigned 8-bit samples.
    wav.resize(wav.size() + frames, 128);
    return AudioClip::FromWav(wav, "clip");
}

// Member order matters: the world exists before the node is created. Destruction runs backwards,
// so the device has unregistered itself by the time the world goes.
struct AudioSourceTest : testing::Test {
    World world;
    FakeAudio device;
    AudioSource* source = Node::Create("Sound")->AddComponent<AudioSource>();
    std::shared_ptr<AudioClip> music = ClipOf(1.0f);
    std::shared_ptr<AudioClip> blip = ClipOf(0.3f);

    void Advance(float seconds) {
        // The small margin absorbs rounding in the summed steps, so 0.5 s is five steps and not
        // six.
        for (float t = 0; t < seconds - 1e-4f; t += 0.1f) world.Step(0.1f);
    }
};

}  // namespace

TEST_F(AudioSourceTest, PlaysForTheClipsLengthUnlessLooping) {
    EXPECT_FALSE(source->IsPlaying());
    source->Play();
    EXPECT_FALSE(source->IsPlaying()) << "no clip, nothing to play";
    source->SetClip(music);
    source->Play();
    EXPECT_TRUE(source->IsPlaying());
    ASSERT_EQ(device.voices.size(), 1u);
    EXPECT_EQ(device.voices.begin()->second.clip, music.get());
    Advance(0.5f);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_NEAR(source->Time(), 0.5f, 1e-3f);
    // Sound runs in real time: a stopped clock in the game does not hold it.
    world.SetTimeScale(0);
    // 0.5 + 0.6 = 1.1 s, past the end of the one-second clip.
    Advance(0.6f);
    EXPECT_FALSE(source->IsPlaying());

    source->SetLoop(true);
    source->Play();
    // Well past the clip's end, and the time scale is still 0.
    Advance(2.5f);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_TRUE(device.voices.begin()->second.loop);
    source->Stop();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_TRUE(device.voices.empty());
}

TEST_F(AudioSourceTest, VolumeIsClampedAndReachesTheOneShots) {
    // NaN needs its own case: it fails every ordering comparison, so std::clamp would hand it back
    // unchanged.
    for (auto [set, expected] : {std::pair{1.5f, 1.0f}, {-0.5f, 0.0f}, {0.25f, 0.25f}, {std::nanf(""), 0.0f}}) {
        source->SetVolume(set);
        EXPECT_EQ(source->Volume(), expected);
    }
    source->SetVolume(0.5f);
    source->PlayOneShot(blip, 0.5f);
    // The scale is clamped to 1 before it meets the source's volume: 0.5 * 1 = 0.5, where clamping
    // just the product of 2 would give 1.
    source->PlayOneShot(blip, 4.0f);
    ASSERT_EQ(device.voices.size(), 2u);
    std::vector<float> volumes;
    for (const auto& [id, voice] : device.voices) volumes.push_back(voice.volume);
    EXPECT_EQ(volumes, (std::vector<float>{0.25f, 0.5f}));
    // Running one-shots keep their own scale and follow the source: 1 * 0.5 and 1 * 1.
    source->SetVolume(1);
    volumes.clear();
    for (const auto& [id, voice] : device.voices) volumes.push_back(voice.volume);
    EXPECT_EQ(volumes, (std::vector<float>{0.5f, 1.0f}));
}

TEST_F(AudioSourceTest, OneShotsOverlapAndStoppingTheSourceCutsThem) {
    source->SetClip(music);
    source->SetLoop(true);
    source->Play();
    source->PlayOneShot(blip);
    source->PlayOneShot(blip);
    EXPECT_EQ(device.voices.size(), 3u) << "the clip and two overlapping one-shots";
    source->Stop();
    EXPECT_TRUE(device.voices.empty());
    EXPECT_FALSE(source->IsPlaying());

    // A one-shot alone keeps the source playing until it ends.
    source->PlayOneShot(blip);
    EXPECT_TRUE(source->IsPlaying());
    Advance(0.4f);
    EXPECT_FALSE(source->IsPlaying());
    // A null clip is ignored and starts nothing.
    source->PlayOneShot(nullptr);
    EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioSourceTest, GoingInactiveDisabledOrDestroyedSilencesTheSource) {
    source->SetClip(music);
    source->SetLoop(true);
    // Ways are 0 node inactive, 1 component disabled, 2 node destroyed. The voices must be gone at
    // once, with no world step between. Destruction comes last because the source cannot be used
    // after it.
    for (int way = 0; way < 3; ++way) {
        SCOPED_TRACE(way);
        source->Play();
        source->PlayOneShot(blip);
        ASSERT_EQ(device.voices.size(), 2u);
        if (way == 0) source->GetNode()->SetActive(false);
        if (way == 1) source->SetEnabled(false);
        if (way == 2) Destroy(source->GetNode());
        EXPECT_TRUE(device.voices.empty());
        if (way == 2) break;
        EXPECT_FALSE(source->IsPlaying());
        LogCapture log;
        source->Play();
        EXPECT_TRUE(device.voices.empty()) << "a source that is off does not play";
        // Undoes both switches, whichever was used, so the next round starts from a source that
        // can play.
        source->GetNode()->SetActive(true);
        source->SetEnabled(true);
    }
}

TEST_F(AudioSourceTest, WithoutADeviceTheStateIsKept) {
    Devices::SetAudio(nullptr);
    source->SetClip(music);
    source->Play();
    source->PlayOneShot(blip);
    EXPECT_TRUE(source->IsPlaying());
    // Longer than the one-second clip: the source ends by its own count of time, with no device to
    // report it.
    Advance(1.1f);
    EXPECT_FALSE(source->IsPlaying());
    Devices::SetAudio(&device);
}

TEST_F(AudioSourceTest, BackgroundPausesTheDevice) {
    world.SendBackground(true);
    EXPECT_TRUE(device.paused);
    world.SendBackground(false);
    EXPECT_FALSE(device.paused);
}
