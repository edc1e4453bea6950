#pragma once
// The desktop's sound: the engine's voices on SDL2_mixer channels. Clips are decoded
// once (by clip id) from their WAV bytes; each voice takes a free channel, and more
// channels are allocated when all are busy, so one-shots always overlap.
#include <SDL_mixer.h>

#include <memory>
#include <string>
#include <unordered_map>

#include "engine/platform/AudioDevice.h"

namespace backends {

class SdlAudio final : public engine::AudioDevice {
public:
    static constexpr int START_CHANNELS = 32;
    static constexpr int MAX_CHANNELS = 256;

    // Starts SDL's audio and opens the sound output; null with the reason in `error`.
    // The sound library's own messages are silenced first (ALSA prints every card it
    // fails to find), so a machine without sound hears of it once, from the caller.
    static std::unique_ptr<SdlAudio> Start(std::string& error);
    // Opens the sound output (SDL audio must be initialised); null with the reason in `error`.
    static std::unique_ptr<SdlAudio> Open(std::string& error);
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    void Play(VoiceId voice, const engine::AudioClip& clip, float volume, bool loop) override;
    void Stop(VoiceId voice) override;
    void SetVolume(VoiceId voice, float volume) override;
    void SetPaused(bool paused) override;

private:
    SdlAudio() = default;
    Mix_Chunk* ChunkFor(const engine::AudioClip& clip);
    int ChannelOf(VoiceId voice) const;

    std::unordered_map<std::uint64_t, Mix_Chunk*> m_chunks;  // by clip id; null: undecodable
    std::unordered_map<VoiceId, int> m_channels;             // voice -> channel it was given
    std::unordered_map<int, VoiceId> m_voices;               // channel -> its latest voice
    int m_channelCount = 0;
};

}  // namespace backends
