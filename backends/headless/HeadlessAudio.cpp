#include "backends/headless/HeadlessAudio.h"

#include <algorithm>

#include "engine/audio/AudioClip.h"

namespace backends {

void HeadlessAudio::Play(VoiceId voice, const engine::AudioClip& clip, float volume, bool loop) {
    ++m_plays;
    // Without a clock, a one-shot's end is unknown: the oldest non-looping voices go first.
    for (auto it = m_voices.begin(); m_voices.size() >= MAX_KEPT_VOICES && it != m_voices.end();)
        it = it->second.loop ? std::next(it) : m_voices.erase(it);
    m_voices[voice] = {clip.Id(), std::clamp(volume, 0.0f, 1.0f), loop};
}

void HeadlessAudio::SetVolume(VoiceId voice, float volume) {
    if (auto it = m_voices.find(voice); it != m_voices.end()) it->second.volume = std::clamp(volume, 0.0f, 1.0f);
}

}  // namespace backends
