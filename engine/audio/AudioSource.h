#pragma once
// A sound source on a node: one clip played on demand (optionally looping) and any
// number of overlapping one-shots. Stopping the source, disabling it, deactivating or
// destroying its node cuts the clip and its one-shots. Without an audio device nothing
// sounds, but the state (playing, time) is kept the same.
//
// Time is real time (the world's unscaled clock): the time scale does not slow sound.
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/TypeBuilderFwd.h"
#include "engine/platform/AudioDevice.h"

namespace engine {

class AudioSource : public Component {
public:
    static void Describe(TypeBuilder<AudioSource>& t);
    const std::shared_ptr<AudioClip>& Clip() const { return m_clip; }
    // Takes effect at the next Play.
    void SetClip(std::shared_ptr<AudioClip> clip) { m_clip = std::move(clip); }
    float Volume() const { return m_volume; }
    // Clamped to 0..1; applies at once to the clip and the one-shots sounding.
    void SetVolume(float volume);
    bool Loop() const { return m_loop; }
    void SetLoop(bool loop) { m_loop = loop; }

    // Plays the clip from the start (restarting it if it is playing). Nothing without
    // a clip.
    void Play();
    // Stops the clip and every one-shot of this source.
    void Stop();
    // True while the clip plays (looping: until stopped) or a one-shot still sounds.
    bool IsPlaying() const;
    // Seconds since the clip started (wrapped when looping); 0 when not playing.
    float Time() const;

    // Plays `clip` once over whatever else this source plays, at volume x volumeScale
    // (the scale clamped to 0..1).
    void PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale = 1);

    void OnCreate() override;
    void OnDestroyed() override;
    void OnEnabledChanged(bool enabled) override;

    // For the audio system: the source's node went inactive or is going away.
    void Silence();

private:
    struct OneShot {
        AudioDevice::VoiceId voice = 0;
        std::shared_ptr<AudioClip> clip;
        float volumeScale = 1;
        double endTime = 0;
    };

    void DropFinishedOneShots() const;
    double Now() const;

    std::shared_ptr<AudioClip> m_clip;
    float m_volume = 1;
    bool m_loop = false;

    std::shared_ptr<AudioClip> m_playingClip;  // the clip Play started, kept while it plays
    AudioDevice::VoiceId m_voice = 0;           // 0: the clip is not playing
    double m_startTime = 0;
    mutable std::vector<OneShot> m_oneShots;
};

}  // namespace engine
