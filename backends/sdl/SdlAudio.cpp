/*
 * Plays the engine's voices through SDL2_mixer. Start readies SDL's audio and calls Open, which
 * opens the device and the first channels; Play turns a clip into a cached chunk, puts it on a
 * channel and records the pairing in two maps, voice to channel and channel to voice. A channel is
 * reused once its sound ends, so Stop and SetVolume go through ChannelOf, which accepts a pairing
 * only while both maps agree and the channel is playing.
 */
#include "backends/sdl/SdlAudio.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include <dlfcn.h>

#include "engine/audio/AudioClip.h"
#include "engine/platform/Log.h"

namespace backends {
namespace {
int MixVolume(float volume) {
    // Negated so that NaN also gives silence. Between the ends the volume is scaled and rounded:
    // 0.5 gives 64 of 128.
    if (!(volume > 0)) return 0;
    return volume >= 1 ? MIX_MAX_VOLUME : static_cast<int>(std::lround(volume * MIX_MAX_VOLUME));
}
// ALSA reports through a handler of this form (file, line, function, error, format, ...).
using AlsaErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

// SDL loads ALSA's library at run time; the handler is set in the same library, which
// stays loaded, before SDL opens a device through it.
void SilenceAlsa() {
    static void* const library = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!library) return;
    using SetHandler = int (*)(AlsaErrorHandler);
    void* symbol = dlsym(library, "snd_lib_error_set_handler");
    if (!symbol) return;
    SetHandler set = nullptr;
    // dlsym returns an object pointer; copying its bytes avoids a cast to a function pointer,
    // which C++ supports only conditionally.
    std::memcpy(&set, &symbol, sizeof set);
    set(IgnoreAlsaError);
}

}  // namespace

std::unique_ptr<SdlAudio> SdlAudio::Start(std::string& error) {
    SilenceAlsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("cannot start the sound output: ") + SDL_GetError();
        return nullptr;
    }
    auto audio = Open(error);
    // Gives back the subsystem started above, since no device will use it.
    if (!audio) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return audio;
}

std::unique_ptr<SdlAudio> SdlAudio::Open(std::string& error) {
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        error = std::string("cannot open the sound output: ") + Mix_GetError();
        return nullptr;
    }
    std::unique_ptr<SdlAudio> audio(new SdlAudio());
    audio->m_channelCount = Mix_AllocateChannels(START_CHANNELS);
    return audio;
}

SdlAudio::~SdlAudio() {
    // Channels are halted before the chunks are freed, because a playing channel reads from its
    // chunk.
    Mix_HaltChannel(-1);
    for (auto& [id, chunk] : m_chunks)
        if (chunk) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
}

Mix_Chunk* SdlAudio::ChunkFor(const engine::AudioClip& clip) {
    // A null entry is a hit too, so an undecodable clip is neither retried nor warned about again.
    if (auto it = m_chunks.find(clip.Id()); it != m_chunks.end()) return it->second;
    Mix_Chunk* chunk = nullptr;
    const auto& bytes = clip.WavBytes();
    if (!bytes.empty()) {
        SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
        // The 1 makes the mixer close the stream, whether or not decoding succeeds.
        chunk = stream ? Mix_LoadWAV_RW(stream, 1) : nullptr;
        if (!chunk) engine::Log::Warning(std::string("audio: cannot decode a clip: ") + Mix_GetError());
    }
    m_chunks[clip.Id()] = chunk;
    return chunk;
}

int SdlAudio::ChannelOf(VoiceId voice) const {
    const auto it = m_channels.find(voice);
    if (it == m_channels.end()) return -1;
    // The channel may since have finished and gone to a newer voice.
    const auto owner = m_voices.find(it->second);
    // Say voice 5 finished on channel 2 and voice 9 took it over: m_channels still maps 5 to 2,
    // but m_voices maps 2 to 9, so 5 gets -1 and cannot halt 9's sound.
    return owner != m_voices.end() && owner->second == voice && Mix_Playing(it->second) ? it->second : -1;
}

void SdlAudio::Play(VoiceId voice, const engine::AudioClip& clip, float volume, bool loop) {
    Stop(voice);
    Mix_Chunk* chunk = clip.IsSilent() ? nullptr : ChunkFor(clip);
    if (!chunk) return;
    // The first -1 asks for any free channel. The last argument counts repeats: 0 plays once, -1
    // loops without end.
    int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0 && m_channelCount < MAX_CHANNELS) {
        m_channelCount = Mix_AllocateChannels(std::min(MAX_CHANNELS, m_channelCount * 2));
        channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    }
    if (channel < 0) return;  // every channel busy: this sound is dropped
    Mix_Volume(channel, MixVolume(volume));
    // The channel was free, so its former voice has ended; dropping that entry keeps m_channels
    // from growing with each one-shot.
    if (auto previous = m_voices.find(channel); previous != m_voices.end()) m_channels.erase(previous->second);
    m_voices[channel] = voice;
    m_channels[voice] = channel;
}

void SdlAudio::Stop(VoiceId voice) {
    const int channel = ChannelOf(voice);
    if (channel >= 0) Mix_HaltChannel(channel);
    m_channels.erase(voice);
}

void SdlAudio::SetVolume(VoiceId voice, float volume) {
    const int channel = ChannelOf(voice);
    if (channel >= 0) Mix_Volume(channel, MixVolume(volume));
}

void SdlAudio::SetPaused(bool paused) {
    if (paused)
        Mix_Pause(-1);
    else
        Mix_Resume(-1);
}

}  // namespace backends
