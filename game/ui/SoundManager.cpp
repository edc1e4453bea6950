/*
 * Holds the clips in two maps keyed by clip name, which PlayBGM and PlaySE search; an unknown name
 * is logged and plays nothing. A change of track spans several frames: PlayBGM only notes the next
 * name and raises the fade flag, OnFrame lowers the volume, and at silence it stops the source and
 * calls PlayBGM again for the noted name. Effects start at once, after a check against the names
 * already played in the frame.
 */
#include "game/ui/SoundManager.h"

#include "engine/scene/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/platform/Log.h"
#include "engine/platform/Platform.h"
#include "engine/resources/Resources.h"

namespace game {

using namespace engine;

namespace {

std::map<std::string, std::shared_ptr<AudioClip>> LoadClips(const std::string& folder) {
    std::map<std::string, std::shared_ptr<AudioClip>> clips;
    // Clips are keyed by name alone, so of two with the same name the later one loaded replaces
    // the earlier.
    for (auto& clip : Resources::LoadAll<AudioClip>(folder)) clips[clip->Name()] = clip;
    return clips;
}

}  // namespace

float SoundManager::StoredBGMVolume() { return Platform::Settings().GetFloat(BGM_VOLUME_KEY, BGM_VOLUME_DEFULT); }

void SoundManager::OnCreate() {
    // A second instance destroys its node and leaves before loading clips or touching the volumes.
    if (!ClaimInstance()) {
        Destroy(GetNode());
        return;
    }
    DontDestroyOnLoad(GetNode());
    _bgmDic = LoadClips("Sound/BGM");
    _seDic = LoadClips("Sound/SE");
    _frameSeList.clear();
    if (AttachBGMSource) AttachBGMSource->SetVolume(StoredBGMVolume());
    if (AttachSESource) AttachSESource->SetVolume(Platform::Settings().GetFloat(SE_VOLUME_KEY, SE_VOLUME_DEFULT));
}

void SoundManager::OnFrame() {
    // The stamp differs when no effect has been requested this frame yet; names noted earlier in
    // the same frame are kept.
    if (_frameSeListFrame != Time::FrameCount()) _frameSeList.clear();
    if (!_isFadeOut) return;
    if (!AttachBGMSource) {
        _isFadeOut = false;
        return;
    }
    // The rate is volume lost per unit of delta time: from 1 at a rate of 0.5, silence takes 2
    // units.
    AttachBGMSource->SetVolume(AttachBGMSource->Volume() - Time::DeltaTime() * _bgmFadeSpeedRate);
    // A rate of 0 or less would never reach silence: it switches at once.
    if (AttachBGMSource->Volume() <= 0 || _bgmFadeSpeedRate <= 0) {
        AttachBGMSource->Stop();
        // The stored volume is restored, not the one the fade began at, so a ChangeVolume made
        // during the fade is kept.
        AttachBGMSource->SetVolume(StoredBGMVolume());
        _isFadeOut = false;
        // The source has just been stopped, so this call takes the branch that starts the clip at
        // once.
        if (!_nextBGMName.empty()) PlayBGM(_nextBGMName, BGM_FADE_SPEED_RATE_HIGH);
    }
}

void SoundManager::PlayBGM(const std::string& bgmName, float fadeSpeedRate) {
    const auto clip = _bgmDic.find(bgmName);
    if (clip == _bgmDic.end()) {
        Log::Info(bgmName + "という名前のBGMがありません");
        return;
    }
    if (!AttachBGMSource) return;
    if (!AttachBGMSource->IsPlaying()) {
        // OnFrame passes _nextBGMName itself as bgmName, so this clear can empty the argument; the
        // clip was looked up beforehand and the name is not read again here.
        _nextBGMName.clear();
        AttachBGMSource->SetClip(clip->second);
        AttachBGMSource->Play();
    } else if (!AttachBGMSource->Clip() || AttachBGMSource->Clip()->Name() != bgmName) {
        _nextBGMName = bgmName;
        _bgmFadeSpeedRate = fadeSpeedRate;
        _isFadeOut = true;
    }
}

void SoundManager::StopBGM(float fadeSpeedRate) {
    if (!AttachBGMSource || !AttachBGMSource->Clip() || AttachBGMSource->Clip()->Name().empty()) return;
    _nextBGMName.clear();
    _bgmFadeSpeedRate = fadeSpeedRate;
    _isFadeOut = true;
}

void SoundManager::FadeOutBGM(float fadeSpeedRate) {
    _bgmFadeSpeedRate = fadeSpeedRate;
    _isFadeOut = true;
}

void SoundManager::PlaySE(const std::string& seName) {
    // This check also keeps the operator[] lookup in _PlaySE from inserting a null clip.
    if (!_seDic.contains(seName)) {
        Log::Info(seName + "という名前のSEがありません");
        return;
    }
    _PlaySE(seName);
}

void SoundManager::PlaySEIfAny(const std::string& seName) {
    if (seName.empty()) return;
    if (SoundManager* sound = TryInstance()) sound->PlaySE(seName);
}

void SoundManager::_PlaySE(const std::string& seName) {
    // The list belongs to one frame even when a caller's tick runs before ours.
    if (_frameSeListFrame != Time::FrameCount()) {
        _frameSeList.clear();
        _frameSeListFrame = Time::FrameCount();
    }
    for (const auto& played : _frameSeList)
        if (played == seName) return;
    // The name is noted even with no SE source attached, so FrameSeList still shows the request.
    _frameSeList.push_back(seName);
    if (AttachSESource) AttachSESource->PlayOneShot(_seDic[seName], 1);
}

void SoundManager::SetDefaultVolume() { ChangeVolume(1, 1); }

void SoundManager::ChangeVolume(float BGMVolume, float SEVolume) {
    if (AttachBGMSource) AttachBGMSource->SetVolume(BGMVolume);
    if (AttachSESource) AttachSESource->SetVolume(SEVolume);
    Platform::Settings().SetFloat(BGM_VOLUME_KEY, BGMVolume);
    Platform::Settings().SetFloat(SE_VOLUME_KEY, SEVolume);
}

float SoundManager::GetBGMVolume() const { return AttachBGMSource ? AttachBGMSource->Volume() : 0.0f; }
float SoundManager::GetSEVolume() const { return AttachSESource ? AttachSESource->Volume() : 0.0f; }

void SoundManager::PouseSe() {
    if (AttachSESource) AttachSESource->Stop();
}

void SoundManager::ResumeSe() {
    if (AttachSESource && AttachSESource->Clip()) AttachSESource->Play();
}

void SoundManager::Describe(TypeBuilder<SoundManager>& t) {
    t.Field("AttachBGMSource", &SoundManager::AttachBGMSource);
    t.Field("AttachSESource", &SoundManager::AttachSESource);
    t.Method("PlaySE", &SoundManager::PlaySE);
    t.Method("PouseSe", &SoundManager::PouseSe);
    t.Method("ResumeSe", &SoundManager::ResumeSe);
    t.Method("SetDefaultVolume", &SoundManager::SetDefaultVolume);
}

}  // namespace game
