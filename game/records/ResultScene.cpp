/*
 * Takes the result screen from entry to the next scene by way of a few flags. clicked records the
 * button, starts the preload and runs OpenReward, which shows the ad or gives up on it. The ad
 * handlers, both time limits and CloseStart meet in one flag, m_isColoseStart. OnFrame watches it
 * and starts the exit a single time, guarded by m_isColosed, and CloseEnd then calls NextScene.
 */
#include "game/records/ResultScene.h"

#include <string>

#include "engine/scene/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/platform/Log.h"
#include "engine/platform/ServiceSettings.h"
#include "game/frame/GlobalScript.h"
#include "game/photo/PhotoData.h"
#include "game/records/GameData.h"
#include "game/records/ReplaceAll.h"
#include "game/ui/MyUtil.h"
#include "game/ui/SoundManager.h"

namespace game {

using namespace engine;

namespace {
// Unscaled, so the ad time limits do not stretch or stall with the game's time scale.
double Now() { return World::Current().UnscaledTime(); }
}  // namespace

void ResultScene::MissingReference(const char* field) const {
    Log::Error(std::string("ResultScene: ") + field + " is not set on the node " + GetNode()->Name());
}

void ResultScene::OnStart() {
    SceneObjectBase::OnStart();
    m_isColoseStart = false;
    m_isColosed = false;
    m_isSoundStop = false;
    m_isRewardLoadFailed = false;
    m_clickButton = BTN_NONE;

    if (SoundManager* sound = SoundManager::Instance()) sound->PlayBGM("bgm_result", SoundManager::BGM_FADE_SPEED_RATE_HIGH);
    LoadReward();

    const auto face = PhotoData::Instance()->getTexture(PhotoData::NOMAL);
    for (auto* image : {&m_faceImage1, &m_faceImage2}) {
        if (*image)
            (*image)->m_texture = face;
        else
            MissingReference(image == &m_faceImage1 ? "m_faceImage1" : "m_faceImage2");
    }

    // The run goes into the record, and the record to disk, before anything shows it.
    const GlobalScript* run = GlobalScript::Instance();
    // Without a GlobalScript the run counts as 0 and 0, which cannot lower a best because SetScore
    // only raises them.
    const int point = run ? run->m_point : 0;
    const int enemyBreak = run ? run->m_enemyBreak : 0;
    GameData& record = *GameData::Instance();
    record.SetScore(point, enemyBreak);
    record.Save();

    if (m_score)
        m_score->SetText(ReplaceAll(m_score->GetText(), "&num", std::to_string(point)));
    else
        MissingReference("m_score");
    if (m_break)
        m_break->SetText(ReplaceAll(m_break->GetText(), "&num", std::to_string(enemyBreak)));
    else
        MissingReference("m_break");
    if (m_best) {
        // The record already includes this run, so a new best shows at once. Two passes fill one
        // text: "&num1 / &num2" with 900 and 35 becomes "900 / 35". The first value is only
        // digits, so it cannot form a false "&num2".
        std::string best = ReplaceAll(m_best->GetText(), "&num1", std::to_string(record.m_bestScore));
        m_best->SetText(ReplaceAll(best, "&num2", std::to_string(record.m_bestBreakNum)));
    } else {
        MissingReference("m_best");
    }

    if (m_mainCanvasAnimator) {
        // Set before Play, so the value is in place when "ResultIn" starts.
        MyUtil::SetAnimatorParameter(m_mainCanvasAnimator.Get(), "score", point);
        m_mainCanvasAnimator->Play("ResultIn");
    } else {
        MissingReference("m_mainCanvasAnimator");
    }
}

void ResultScene::LoadReward() {
    rewardedAd = Platform::Ads().CreateRewardedAd(Platform::Services().rewardedAdUnitId);
    if (!rewardedAd) {
        // Counts as a failed load, so OpenReward leaves at its first check instead of waiting out
        // the limit.
        m_isRewardLoadFailed = true;
        return;
    }
    const Ref<ResultScene> self(this);
    // Wraps a handler so that the scene is looked up when the event arrives, not when the callback
    // is set.
    const auto relay = [self](void (ResultScene::*handler)()) {
        return [self, handler] {
            if (ResultScene* scene = self.Get()) (scene->*handler)();
        };
    };
    rewardedAd->OnAdLoaded = relay(&ResultScene::HandleAdLoaded);
    rewardedAd->OnAdFailedToLoad = relay(&ResultScene::HandleRewardedAdFailedToLoad);
    rewardedAd->OnAdOpening = relay(&ResultScene::HandleRewardedAdOpening);
    rewardedAd->OnAdFailedToShow = relay(&ResultScene::HandleRewardedAdFailedToShow);
    rewardedAd->OnUserEarnedReward = relay(&ResultScene::HandleUserEarnedReward);
    rewardedAd->OnAdClosed = relay(&ResultScene::HandleRewardedAdClosed);
    // Called after the handlers are in place, so an early load or failure event is not lost.
    rewardedAd->LoadAd(AdRequest{});
}

// Starts no exit by itself, since the player may still be reading the results. OpenReward sees the
// flag at its next poll after a press.
void ResultScene::HandleRewardedAdFailedToLoad() { m_isRewardLoadFailed = true; }

void ResultScene::HandleRewardedAdOpening() {
    // Set ahead of the returns below, because OnFrame's opening limit must stop even when no sound
    // is muted.
    m_adOpened = true;
    // An ad that opens after the scene gave up on it is not muted for.
    if (m_isColoseStart) return;
    SoundManager* sound = SoundManager::Instance();
    if (!sound || !(sound->GetBGMVolume() > 0)) return;
    // Marks the two saved volumes as valid; without this flag RestoreSound would write back their
    // initial 0.
    m_isSoundStop = true;
    m_mutedBgmVolume = sound->GetBGMVolume();
    m_mutedSeVolume = sound->GetSEVolume();
    if (sound->AttachBGMSource) sound->AttachBGMSource->SetVolume(0);
    if (sound->AttachSESource) sound->AttachSESource->SetVolume(0);
}

void ResultScene::RestoreSound() {
    // An ad can fail to show without having opened, so there may be nothing to restore. Clearing
    // the flag also makes a second call do nothing.
    if (!m_isSoundStop) return;
    m_isSoundStop = false;
    SoundManager* sound = SoundManager::Instance();
    if (!sound) return;
    if (sound->AttachBGMSource) sound->AttachBGMSource->SetVolume(m_mutedBgmVolume);
    if (sound->AttachSESource) sound->AttachSESource->SetVolume(m_mutedSeVolume);
}

void ResultScene::HandleRewardedAdFailedToShow() {
    RestoreSound();
    m_isColoseStart = true;
}

void ResultScene::HandleRewardedAdClosed() {
    RestoreSound();
    m_isColoseStart = true;
}

void ResultScene::clicked(int bid) {
    // Once a button has started the exit, every later press is ignored.
    if (m_isColoseStart || m_clickButton != BTN_NONE) return;
    std::string next;
    if (bid == BTN_RETRY)
        next = "MainScene";
    else if (bid == BTN_TITLE)
        next = "TitleScene";
    else
        return;
    if (SoundManager* sound = SoundManager::Instance()) sound->PlaySE("se_01");
    m_clickButton = bid;
    // Taken before the preload starts, so any time spent in that call counts towards
    // AD_LOAD_TIME_LIMIT.
    m_clickTime = Now();
    EnableItems(false);
    NextSceneLoad(next, false);
    if (!m_async) {
        // The next scene cannot be loaded (the log says why): stay usable rather than
        // wait for a scene that never comes.
        m_clickButton = BTN_NONE;
        EnableItems(true);
        return;
    }
    StartTask(OpenReward());
}

// Polls every REWARD_POLL_SECONDS until the ad is loaded, has failed or is too late. The loaded
// check comes first, so an ad that is ready at the last poll is shown even if the limit has
// passed. A press at 10.0 seconds gives up at the first poll from 15.0 on.
Task ResultScene::OpenReward() {
    while (true) {
        if (rewardedAd && rewardedAd->IsLoaded()) {
            m_adShown = true;
            m_showTime = Now();
            rewardedAd->Show();
            // The task ends without starting the exit. From here that is up to the ad's closed or
            // failed event, or to the limit in OnFrame.
            co_return;
        }
        if (m_isRewardLoadFailed || !rewardedAd) {
            m_isColoseStart = true;
            co_return;
        }
        if (Now() - m_clickTime >= AD_LOAD_TIME_LIMIT) {
            Log::Info("ResultScene: the ad did not load in time; leaving without it");
            m_isColoseStart = true;
            co_return;
        }
        co_await WaitSeconds(REWARD_POLL_SECONDS);
    }
}

void ResultScene::OnFrame() {
    // Bounds only the gap between Show and the opening: shown at 20.0 seconds and still unopened,
    // the ad is given up on the first frame from 25.0 on. Once open it may run as long as it
    // likes.
    if (m_adShown && !m_adOpened && !m_isColoseStart && Now() - m_showTime >= AD_OPEN_TIME_LIMIT) {
        Log::Info("ResultScene: the ad did not open in time; leaving without it");
        m_isColoseStart = true;
    }
    if (m_isColoseStart && !m_isColosed) {
        // A press has already disabled the buttons, but an exit begun through CloseStart has not.
        EnableItems(false);
        if (m_mainCanvasAnimator)
            m_mainCanvasAnimator->Play("ResultOut");
        else
            CloseEnd();  // nothing would ever report the end of the exit
        m_isColosed = true;
    }
}

void ResultScene::CloseEnd() {
    // An exit begun without a press has preloaded no scene, so there is nothing to go on to.
    if (m_clickButton == BTN_RETRY || m_clickButton == BTN_TITLE) NextScene();
}

void ResultScene::EnableItems(bool b) {
    m_enableItems = b;
    if (m_title) m_title->SetEnabled(b);
    if (m_retry) m_retry->SetEnabled(b);
}

void ResultScene::Describe(TypeBuilder<ResultScene>& t) {
    t.Base<SceneObjectBase>();
    t.Field("m_score", &ResultScene::m_score);
    t.Field("m_break", &ResultScene::m_break);
    t.Field("m_best", &ResultScene::m_best);
    t.Field("m_title", &ResultScene::m_title);
    t.Field("m_retry", &ResultScene::m_retry);
    t.Field("m_mainCanvasAnimator", &ResultScene::m_mainCanvasAnimator);
    t.Field("m_faceImage1", &ResultScene::m_faceImage1);
    t.Field("m_faceImage2", &ResultScene::m_faceImage2);
    t.Field("m_scrollView", &ResultScene::m_scrollView);
    t.Method("clicked", &ResultScene::clicked);
    t.Method("CloseStart", &ResultScene::CloseStart);
}

}  // namespace game
