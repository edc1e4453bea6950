/*
 * Drives a scripted rewarded ad through load, show, reward and close, and checks in which frame
 * each callback arrives. A Recorder hooks the ad's callbacks and turns them into strings such as
 * "4 opening"; its Frames call moves time on by draining PlatformEvents. That queue is reached
 * through static calls and outlives a test, so both tests clear it before they create a service.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backends/headless/ScriptedAdService.h"
#include "engine/platform/EventQueue.h"

using namespace engine;
using backends::ScriptedAdService;
using Script = ScriptedAdService::Script;

namespace {

// Drains the queue frame by frame and notes each event with the frame it came in.
struct Recorder {
    std::shared_ptr<RewardedAd> ad;
    std::vector<std::string> events;
    int frame = 0;
    explicit Recorder(std::shared_ptr<RewardedAd> a) : ad(std::move(a)) {
        // The callbacks keep a raw pointer to this Recorder, so it has to stay at its address
        // while events can still arrive; the tests build it in place and never copy it.
        auto note = [this](const char* name) { return [this, name] { events.push_back(std::to_string(frame) + " " + name); }; };
        ad->OnAdLoaded = note("loaded");
        ad->OnAdFailedToLoad = note("failed to load");
        ad->OnAdOpening = note("opening");
        ad->OnAdFailedToShow = note("failed to show");
        ad->OnUserEarnedReward = note("reward");
        ad->OnAdClosed = note("closed");
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            // Counted before the drain, so an event delivered by the first Drain reads "1", not
            // "0".
            ++frame;
            PlatformEvents::Drain();
        }
    }
};

}  // namespace

TEST(ScriptedAdServiceTest, ScriptsLoadAndShowInFramesAndRecordsEveryCall) {
    PlatformEvents::Clear();
    ScriptedAdService ads({.loadFrames = 3, .closeFrames = 2});
    Recorder r(ads.CreateRewardedAd("unit-1"));
    r.ad->LoadAd({});
    EXPECT_TRUE(r.events.empty()) << "never inside LoadAd";
    r.Frames(3);
    EXPECT_TRUE(r.ad->IsLoaded());
    r.ad->Show();
    EXPECT_EQ(r.events, (std::vector<std::string>{"3 loaded"})) << "never inside Show";
    r.Frames(4);
    // Show is called after frame 3, so the ad opens in frame 4 and closes closeFrames = 2 later,
    // in frame 6, with the reward noted just before the close.
    EXPECT_EQ(r.events, (std::vector<std::string>{"3 loaded", "4 opening", "6 reward", "6 closed"}));
    EXPECT_FALSE(r.ad->IsLoaded());
    // IsLoaded is logged too, so the two checks above account for two of these entries; another
    // query in this test would change the list.
    EXPECT_EQ(ads.Calls(), (std::vector<std::string>{"CreateRewardedAd unit-1", "LoadAd", "IsLoaded", "Show", "IsLoaded"}));
}

TEST(ScriptedAdServiceTest, FailuresAndSilence) {
    PlatformEvents::Clear();
    struct Case {
        const char* script;
        std::vector<std::string> expected;
    };
    // Each script gets one frame, then Show, then three frames. Hence a load answers in frame 1
    // and a show no earlier than frame 2.
    const Case cases[] = {
        {"load=fail", {"1 failed to load", "2 failed to show"}},
        {"load=never", {"2 failed to show"}},
        {"show=fail", {"1 loaded", "2 failed to show"}},
        {"show=never", {"1 loaded"}},
        {"reward=no,show=close:1", {"1 loaded", "2 opening", "3 closed"}},
    };
    for (const Case& c : cases) {
        std::string error;
        const auto script = ScriptedAdService::Parse(c.script, error);
        ASSERT_TRUE(script) << c.script << ": " << error;
        ScriptedAdService ads(*script);
        Recorder r(ads.CreateRewardedAd("u"));
        r.ad->LoadAd({});
        r.Frames(1);
        r.ad->Show();  // shown or not loaded: either way it answers or stays silent as scripted
        r.Frames(3);
        EXPECT_EQ(r.events, c.expected) << c.script;
    }
    std::string error;
    for (const char* bad : {"load=-1", "show=close:x", "sound=on", "load=99999999999"})
        EXPECT_FALSE(ScriptedAdService::Parse(bad, error)) << bad;
    // The string is shared by the four calls, so this reads what is left after the last one, whose
    // number is too large for a 32-bit int.
    EXPECT_NE(error.find("load=N"), std::string::npos);
}
