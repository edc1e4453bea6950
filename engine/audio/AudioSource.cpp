/*
 * Tracks playback by voice id and clock time, and passes it on to the audio device when there is
 * one. Play and PlayOneShot take a fresh voice and note a start or end time; IsPlaying and Time
 * work from the world's clock and the clip's length without asking the device. Stop, disabling and
 * destruction go through Silence, which clears the main voice and the one-shots together.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSystem.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/platform/Devices.h"
#include "engine/platform/Log.h"

namespace engine {

void AudioSource::Describe(TypeBuilder<AudioSource>& t) {
    t.Base<Component>();
    t.Field("m_clip", &AudioSource::m_clip);
    t.Field("m_volume", &AudioSource::m_volume);
    t.Field("m_loop", &AudioSource::m_loop);
    t.Method("Play", &AudioSource::Play);
    t.Method("Stop", &AudioSource::Stop);
}

namespace {

// A NaN would pass through Mathf::Clamp01 unchanged, so a value that is not finite becomes 0 here,
// +infinity included.
float Clamp01(float v) { return std::isfinite(v) ? Mathf::Clamp01(v) : 0.0f; }
}  // namespace

double AudioSource::Now() const { return World::HasCurrent() ? World::Current().UnscaledTime() : 0.0; }

void AudioSource::OnCreate() {
    m_volume = Clamp01(m_volume);
    World::Current().System<AudioSystem>();
}

void AudioSource::OnDestroyed() { Silence(); }

void AudioSource::OnEnabledChanged(bool enabled) {
    if (!enabled) Silence();
}

void AudioSource::SetVolume(float volume) {
    m_volume = Clamp01(volume);
    AudioDevice* device = Devices::Audio();
    if (!device) return;
    if (m_voice) device->SetVolume(m_voice, m_volume);
    DropFinishedOneShots();
    for (const OneShot& shot : m_oneShots) device->SetVolume(shot.voice, m_volume * shot.volumeScale);
}

void AudioSource::Play() {
    // The old voice ends before the checks below, so Play without a clip or on an inactive source
    // still cuts what Play started earlier; one-shots go on.
    if (m_voice) {
        if (AudioDevice* device = Devices::Audio()) device->Stop(m_voice);
        m_voice = 0;
        m_playingClip.reset();
    }
    if (!m_clip) return;
    if (!IsActiveAndEnabled()) {
        Log::Warning("AudioSource: cannot play on a disabled source or an inactive node");
        return;
    }
    m_voice = AudioSystem::NewVoice();
    m_playingClip = m_clip;
    m_startTime = Now();
    World::Current().System<AudioSystem>();
    // A silent clip is not sent to the device, yet it has a voice and a start time, so it counts
    // as playing for its length.
    if (AudioDevice* device = Devices::Audio(); device && !m_clip->IsSilent())
        device->Play(m_voice, *m_clip, m_volume, m_loop);
}

void AudioSource::Stop() { Silence(); }

void AudioSource::Silence() {
    AudioDevice* device = Devices::Audio();
    if (device && m_voice) device->Stop(m_voice);
    if (device)
        for (const OneShot& shot : m_oneShots) device->Stop(shot.voice);
    m_voice = 0;
    m_playingClip.reset();
    m_oneShots.clear();
}

bool AudioSource::IsPlaying() const {
    DropFinishedOneShots();
    if (!m_oneShots.empty()) return true;
    if (!m_voice || !m_playingClip) return false;
    if (m_loop) return true;
    // m_voice stays set after the clip runs out, so the clock decides: a 2 s clip started at 10
    // plays until 12.
    return Now() - m_startTime < m_playingClip->Length();
}

float AudioSource::Time() const {
    if (!m_voice || !m_playingClip) return 0;
    const double elapsed = Now() - m_startTime;
    const double length = m_playingClip->Length();
    if (length <= 0) return 0;
    if (m_loop) return static_cast<float>(std::fmod(elapsed, length));
    return elapsed < length ? static_cast<float>(elapsed) : 0.0f;
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale) {
    if (!clip || clip->IsSilent()) return;
    if (!IsActiveAndEnabled()) {
        Log::Warning("AudioSource: cannot play on a disabled source or an inactive node");
        return;
    }
    DropFinishedOneShots();
    OneShot shot{AudioSystem::NewVoice(), std::move(clip), Clamp01(volumeScale), 0};
    // The clip was moved into shot above, so its length is read from there.
    shot.endTime = Now() + shot.clip->Length();
    World::Current().System<AudioSystem>();
    if (AudioDevice* device = Devices::Audio()) device->Play(shot.voice, *shot.clip, m_volume * shot.volumeScale, false);
    m_oneShots.push_back(std::move(shot));
}

void AudioSource::DropFinishedOneShots() const {
    const double now = Now();
    std::erase_if(m_oneShots, [&](const OneShot& shot) { return now >= shot.endTime; });
}

}  // namespace engine
