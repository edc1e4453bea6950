/*
 * Drives a rewarded ad through its life by stepping a world and recording each callback as a word
 * in one list, so both the events and their order can be compared. Loading and showing are
 * requests whose outcome is checked after a later step, not right after the call. The first test
 * follows a successful showing through countdown, reward and close, the second runs with an empty
 * asset folder, and the last checks which service a setting's text yields.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backends/ads/HouseAdCard.h"
#include "backends/ads/HouseAdService.h"
#include "engine/core/World.h"
#include "engine/platform/EventQueue.h"
#include "engine/ui/Button.h"
#include "support/AssetDirScope.h"
#include "support/TempDir.h"

using namespace engine;
using backends::HouseAdCard;
using backends::HouseAdService;

namespace {

struct HouseAdTest : testing::Test {
    World world;
    HouseAdService service;
    // Initialised from service, so it has to stay declared after it.
    std::shared_ptr<RewardedAd> ad = service.CreateRewardedAd("unit");
    std::vector<std::string> events;

    HouseAdTest() {
        // Drops events left in the shared queue, which would otherwise reach this test's first
        // step.
        PlatformEvents::Clear();
        // The closures keep this and the bare name pointer, which is fine for string literals as
        // they live as long as the program.
        auto note = [this](const char* name) { return [this, name] { events.push_back(name); }; };
        ad->OnAdLoaded = note("loaded");
        ad->OnAdFailedToLoad = note("failed to load");
        ad->OnAdOpening = note("opening");
        ad->OnAdFailedToShow = note("failed to show");
        ad->OnUserEarnedReward = note("reward");
        ad->OnAdClosed = note("closed");
    }
    HouseAdCard* Card() const { return world.FindObjectOfType<HouseAdCard>(); }
};

}  // namespace

TEST_F(HouseAdTest, TheCardCountsDownInUnscaledTimeThenRewardsAndCloses) {
    ad->LoadAd({});
    EXPECT_TRUE(events.empty());
    world.Step(1.0f / 60);
    ASSERT_EQ(events, (std::vector<std::string>{"loaded"}));
    ASSERT_TRUE(ad->IsLoaded());
    world.SetTimeScale(0);  // a paused game does not hold the ad up
    ad->Show();
    EXPECT_FALSE(ad->IsLoaded());
    world.Step(1.0f / 60);
    EXPECT_EQ(events.back(), "opening");
    HouseAdCard* card = Card();
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(card->GetNode()->GetScene()->IsPersistent());
    EXPECT_FALSE(card->m_closeButton->IsActiveSelf());
    card->Close();  // too early: ignored
    // Nine half-second steps make 4.5 s, with the countdown still showing 1. The next 0.6 s brings
    // it to 5.1 s, and the zero-length step adds a frame without adding time.
    for (int i = 0; i < 9; ++i) world.Step(0.5f);
    EXPECT_EQ(events.back(), "opening");
    EXPECT_NE(card->m_countdownText->GetText().find("1"), std::string::npos) << card->m_countdownText->GetText();
    world.Step(0.6f);
    world.Step(0.0f);
    EXPECT_EQ(events.back(), "reward");
    ASSERT_TRUE(card->m_closeButton->IsActiveInHierarchy());
    EXPECT_TRUE(card->m_closeButton->GetComponent<Button>()->Click());
    world.Step(1.0f / 60);
    // Comparing the whole list also proves that the early Close left no event behind.
    EXPECT_EQ(events, (std::vector<std::string>{"loaded", "opening", "reward", "closed"}));
    EXPECT_EQ(Card(), nullptr);
    ad->Show();
    world.Step(1.0f / 60);
    EXPECT_EQ(events.back(), "failed to show") << "one showing per ad";
}

TEST_F(HouseAdTest, WithoutTheShippedCardTheAdFailsToLoad) {
    testsupport::TempDir empty;
    testsupport::AssetDirScope assets(empty.Path());
    ad->LoadAd({});
    // Called before any step, so both failures are delivered in the same step, in call order.
    ad->Show();
    world.Step(1.0f / 60);
    EXPECT_EQ(events, (std::vector<std::string>{"failed to load", "failed to show"}));
}

TEST(HouseAdProviders, TheSettingPicksTheProvider) {
    EXPECT_NE(dynamic_cast<HouseAdService*>(backends::MakeAdService("house").get()), nullptr);
    EXPECT_NE(dynamic_cast<NoAdService*>(backends::MakeAdService("none").get()), nullptr);
    EXPECT_NE(dynamic_cast<FailToShowAdService*>(backends::MakeAdService("failToShow").get()), nullptr);
    EXPECT_NE(dynamic_cast<NoAdService*>(backends::MakeAdService("bogus").get()), nullptr);
}
