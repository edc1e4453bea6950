#pragma once
// The result screen's controller ("ResultScene", on "ResultSceneObject"). On entry it
// folds the run into the best-score record and saves it before it fills the texts,
// shows the player's normal face twice, plays the result music and "ResultIn", and
// starts loading a rewarded ad. Retry and title preload their scene, show the ad if
// one loaded, and leave through "ResultOut", whose end (CloseEnd, through the canvas
// event relay) lets the preloaded scene go live.
//
// The ad's events arrive through the platform event queue on the main thread; the
// handlers hold a weak handle, so an event after the scene is gone does nothing.
// The wait for the ad is bounded: no load within AD_LOAD_TIME_LIMIT seconds of the
// press, or no opening within AD_OPEN_TIME_LIMIT seconds of Show, and the scene
// leaves without it. The ad mutes the sound sources without touching the stored
// volumes and puts back what was there. The reward grants nothing. A press whose
// scene cannot be loaded leaves the buttons usable.
#include <memory>

#include "engine/anim/Animator.h"
#include "engine/core/TypeBuilderFwd.h"
#include "engine/platform/AdService.h"
#include "engine/ui/Button.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "game/frame/SceneObjectBase.h"
#include "game/ui/FadeManager.h"

namespace game {

class ResultScene : public SceneObjectBase, public FadeManager::IListener {
public:
    static void Describe(engine::TypeBuilder<ResultScene>& t);

    enum BUTTON_ID : int { BTN_NONE = -1, BTN_RETRY = 0, BTN_TITLE = 1 };

    static constexpr float REWARD_POLL_SECONDS = 0.2f;
    static constexpr double AD_LOAD_TIME_LIMIT = 5.0;
    static constexpr double AD_OPEN_TIME_LIMIT = 5.0;

    void OnStart() override;
    void OnFrame() override;
    void EnableItems(bool b) override;
    void InEnd() override {}
    void CloseEnd() override;
    void FadeEnd(FadeManager::FADE_STATE fadeState) override {}

    void clicked(int bid);
    void CloseStart() { m_isColoseStart = true; }
    void LoadReward();

    void HandleAdLoaded() {}
    void HandleRewardedAdFailedToLoad();
    void HandleRewardedAdOpening();
    void HandleRewardedAdFailedToShow();
    void HandleUserEarnedReward() {}
    void HandleRewardedAdClosed();

    engine::Ref<engine::Text> m_score;
    engine::Ref<engine::Text> m_break;
    engine::Ref<engine::Text> m_best;
    engine::Ref<engine::Button> m_title;
    engine::Ref<engine::Button> m_retry;
    engine::Ref<engine::Animator> m_mainCanvasAnimator;
    engine::Ref<engine::RawImage> m_faceImage1;
    engine::Ref<engine::RawImage> m_faceImage2;
    engine::Ref<engine::Node> m_scrollView;

    int m_clickButton = BTN_NONE;
    bool m_isSoundStop = false;
    bool m_isRewardLoadFailed = false;
    std::shared_ptr<engine::RewardedAd> rewardedAd;
    bool m_isColoseStart = false;
    bool m_isColosed = false;

private:
    engine::Task OpenReward();
    void RestoreSound();
    void FillTexts();
    void MissingReference(const char* field) const;

    double m_clickTime = 0;
    double m_showTime = 0;
    bool m_adShown = false;
    bool m_adOpened = false;
    float m_mutedBgmVolume = 0;
    float m_mutedSeVolume = 0;
};

}  // namespace game
