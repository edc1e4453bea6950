#pragma once
// The sound output, as a backend provides it. The engine mixes nothing itself: it
// tells the device which clip to play on which voice. A voice is one sounding clip,
// named by an id the engine picks (never reused within a run); a voice that ends by
// itself (not looping) needs no Stop. Every call on an unknown or finished voice is
// ignored. Volumes are 0..1.
#include <cstdint>

namespace engine {

class AudioClip;

class AudioDevice {
public:
    using VoiceId = std::uint64_t;

    virtual ~AudioDevice() = default;
    // Starts `clip` from its beginning on the voice (a voice already sounding under
    // this id is stopped first). The clip outlives the voice's use of it only while
    // the engine holds it: a backend that keeps a decoded copy keys it by clip.Id().
    virtual void Play(VoiceId voice, const AudioClip& clip, float volume, bool loop) = 0;
    virtual void Stop(VoiceId voice) = 0;
    virtual void SetVolume(VoiceId voice, float volume) = 0;
    // Holds (true) or resumes (false) every voice, for the app going to the background.
    virtual void SetPaused(bool paused) = 0;
};

}  // namespace engine
