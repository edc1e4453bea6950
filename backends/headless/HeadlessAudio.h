#pragma once
// Silent sound output for headless runs: nothing is heard, but the device keeps what
// every voice is doing (clip, volume, loop, paused), so tests can look. Sources keep
// their own state; this only mirrors the calls. Voices that end by themselves are
// forgotten once too many are kept.
#include <cstdint>
#include <map>

#include "engine/platform/AudioDevice.h"

namespace backends {

class HeadlessAudio final : public engine::AudioDevice {
public:
    static constexpr std::size_t MAX_KEPT_VOICES = 1024;

    struct Voice {
        std::uint64_t clipId = 0;
        float volume = 1;
        bool loop = false;
    };

    void Play(VoiceId voice, const engine::AudioClip& clip, float volume, bool loop) override;
    void Stop(VoiceId voice) override { m_voices.erase(voice); }
    void SetVolume(VoiceId voice, float volume) override;
    void SetPaused(bool paused) override { m_paused = paused; }

    // Voices started and not stopped (oldest first).
    const std::map<VoiceId, Voice>& Voices() const { return m_voices; }
    bool Paused() const { return m_paused; }
    std::uint64_t PlayCount() const { return m_plays; }

private:
    std::map<VoiceId, Voice> m_voices;
    bool m_paused = false;
    std::uint64_t m_plays = 0;
};

}  // namespace backends
