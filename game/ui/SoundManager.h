#pragma once
// The sound service: one background track at a time on the BGM source, switched by
// fading the old one out first, and short effects as overlapping one-shots on the SE
// source, each name at most once a frame. Every clip of "Sound/BGM" and "Sound/SE"
// is loaded when the service is created. The two volumes are the sources' own and
// are kept in the settings store, so a mute survives a restart.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/TypeBuilderFwd.h"
#include "game/frame/SingletonComponent.h"

namespace game {

class SoundManager : public SingletonComponent<SoundManager> {
public:
    static void Describe(engine::TypeBuilder<SoundManager>& t);

    static constexpr const char* BGM_VOLUME_KEY = "BGM_VOLUME_KEY";
    static constexpr const char* SE_VOLUME_KEY = "SE_VOLUME_KEY";
    static constexpr float BGM_VOLUME_DEFULT = 1.0f;
    static constexpr float SE_VOLUME_DEFULT = 1.0f;
    static constexpr float BGM_FADE_SPEED_RATE_HIGH = 0.9f;
    static constexpr float BGM_FADE_SPEED_RATE_LOW = 0.3f;

    // Loads the clips and applies the stored volumes. The volumes are applied here
    // and not at the first run, so a volume that a scene controller sets in its own
    // first-run step is never overwritten by the stored one.
    void OnCreate() override;
    void OnFrame() override;

    void PlayBGM(const std::string& bgmName, float fadeSpeedRate);
    // Fades the track out and starts nothing after it.
    void StopBGM(float fadeSpeedRate);
    // Fades the track out; a pending switch still happens.
    void FadeOutBGM(float fadeSpeedRate);
    void PlaySE(const std::string& seName);
    // For objects whose templates may name a sound: nothing for an empty name or
    // when no sound service is loaded (an object tested on its own).
    static void PlaySEIfAny(const std::string& seName);
    void SetDefaultVolume();
    // Sets both sources' volumes and keeps them in the settings store.
    void ChangeVolume(float BGMVolume, float SEVolume);
    float GetBGMVolume() const;
    float GetSEVolume() const;
    // Cuts off every SE still sounding.
    void PouseSe();
    // Starts the SE source's own clip, if the scene gave it one.
    void ResumeSe();

    // What the frame has played so far (tests and the headless runs read it).
    const std::vector<std::string>& FrameSeList() const { return _frameSeList; }
    const std::string& NextBGMName() const { return _nextBGMName; }
    bool IsFadeOut() const { return _isFadeOut; }
    float BgmFadeSpeedRate() const { return _bgmFadeSpeedRate; }
    bool HasBGM(const std::string& name) const { return _bgmDic.contains(name); }
    bool HasSE(const std::string& name) const { return _seDic.contains(name); }

    engine::Ref<engine::AudioSource> AttachBGMSource;
    engine::Ref<engine::AudioSource> AttachSESource;

private:
    void _PlaySE(const std::string& seName);
    static float StoredBGMVolume();

    float _bgmFadeSpeedRate = BGM_FADE_SPEED_RATE_HIGH;
    std::string _nextBGMName;
    bool _isFadeOut = false;
    std::vector<std::string> _frameSeList;
    std::uint64_t _frameSeListFrame = 0;
    std::map<std::string, std::shared_ptr<engine::AudioClip>> _bgmDic;
    std::map<std::string, std::shared_ptr<engine::AudioClip>> _seDic;
};

}  // namespace game
