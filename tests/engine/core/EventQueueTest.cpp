/*
 * Checks that work posted to PlatformEvents waits until the queue is drained, by a world step or
 * by a direct call, and then runs in posting order on the draining thread. The second test sends
 * the callbacks of two failing ad services through the same queue. The queue is reached through
 * static calls, so each test clears it first to drop anything left by an earlier one.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "engine/core/World.h"
#include "engine/platform/AdService.h"
#include "engine/platform/EventQueue.h"

using namespace engine;

TEST(EventQueueTest, EventsFromAnyThreadRunInOrderAtTheFramesStartOnly) {
    PlatformEvents::Clear();
    World world;
    std::vector<int> ran;
    const auto mainThread = std::this_thread::get_id();
    std::thread worker([&] {
        for (int i = 0; i < 3; ++i) PlatformEvents::Post([&ran, i, mainThread] {
            EXPECT_EQ(std::this_thread::get_id(), mainThread);
            ran.push_back(i);
        });
    });
    // Joining here puts the worker's three posts ahead of the one below, which fixes the order 0,
    // 1, 2, 10.
    worker.join();
    EXPECT_TRUE(ran.empty()) << "nothing runs where it was posted";
    PlatformEvents::Post([&] {
        ran.push_back(10);
        PlatformEvents::Post([&] { ran.push_back(11); });  // waits for the next frame
    });
    world.Step(1.0f / 60);
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 10}));
    world.Step(1.0f / 60);
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 10, 11}));
    EXPECT_EQ(PlatformEvents::Pending(), 0u);
}

TEST(EventQueueTest, TheFailureProvidersAnswerThroughTheQueueAndDropEventsOfGoneAds) {
    PlatformEvents::Clear();
    struct Case {
        AdService* service;
        std::vector<std::string> expected;
    };
    NoAdService none;
    FailToShowAdService failToShow;
    for (const Case& c : {Case{&none, {"failed to load"}}, Case{&failToShow, {"loaded", "failed to show"}}}) {
        std::vector<std::string> events;
        auto ad = c.service->CreateRewardedAd("unit");
        ad->OnAdLoaded = [&] { events.push_back("loaded"); };
        ad->OnAdFailedToLoad = [&] { events.push_back("failed to load"); };
        ad->OnAdFailedToShow = [&] { events.push_back("failed to show"); };
        ad->LoadAd({});
        EXPECT_TRUE(events.empty());
        PlatformEvents::Drain();
        // After a failed load, Show must add no event: the expected list of the first case ends at
        // "failed to load".
        ad->Show();
        PlatformEvents::Drain();
        EXPECT_EQ(events, c.expected);
        ad->LoadAd({});
        ad.reset();
        PlatformEvents::Drain();  // the ad is gone: its event does nothing
        EXPECT_EQ(events, c.expected);
    }
}
