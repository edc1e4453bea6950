#pragma once
// The advertising service as the game uses it: initialising it once at boot, and
// rewarded ads (create one for an ad unit, load it with a request, ask whether it
// has loaded, show it).
//
// A rewarded ad raises six events. Every one reaches its handler on the main thread
// through the platform event queue (EventQueue.h), never from inside LoadAd or Show
// and never from another thread; an event whose ad is gone by then is dropped.
// Handlers are plain callbacks that the game sets before loading.
//
// Providers: a house ad of our own drawn over the game (backends/ads), a scripted
// one for headless runs and tests (backends/headless), and two that show the
// failure paths: "none" (nothing ever loads) and "failToShow" (loads, never shows).
// An Android build fills the same two classes from the platform's advertising SDK:
// Initialize from its start-up call, each event of its rewarded ad object posted to
// the event queue from the SDK's callback thread.
#include <functional>
#include <memory>
#include <string>

namespace engine {

// The ad request; it carries nothing (no targeting, no keywords).
struct AdRequest {};

class RewardedAd : public std::enable_shared_from_this<RewardedAd> {
public:
    enum class Event { Loaded, FailedToLoad, Opening, FailedToShow, UserEarnedReward, Closed };

    virtual ~RewardedAd() = default;

    std::function<void()> OnAdLoaded;
    std::function<void()> OnAdFailedToLoad;
    std::function<void()> OnAdOpening;
    std::function<void()> OnAdFailedToShow;
    std::function<void()> OnUserEarnedReward;
    std::function<void()> OnAdClosed;

    virtual void LoadAd(const AdRequest& request) = 0;
    virtual bool IsLoaded() const = 0;
    virtual void Show() = 0;

    static const char* EventName(Event event);

protected:
    // Queues the event; its handler is read when the event runs.
    void Raise(Event event);
    std::function<void()>& HandlerFor(Event event);
};

class AdService {
public:
    virtual ~AdService() = default;
    // Starts the service; `onInitialized` runs through the event queue when it is ready.
    virtual void Initialize(std::function<void()> onInitialized) = 0;
    virtual std::shared_ptr<RewardedAd> CreateRewardedAd(const std::string& adUnitId) = 0;
};

// Nothing ever loads: every load fails.
class NoAdService final : public AdService {
public:
    void Initialize(std::function<void()> onInitialized) override;
    std::shared_ptr<RewardedAd> CreateRewardedAd(const std::string& adUnitId) override;
};

// Every ad loads and then fails to show.
class FailToShowAdService final : public AdService {
public:
    void Initialize(std::function<void()> onInitialized) override;
    std::shared_ptr<RewardedAd> CreateRewardedAd(const std::string& adUnitId) override;
};

namespace Platform {
// The app wires the provider; without one the "none" provider answers.
void SetAdService(AdService* service);
AdService& Ads();
}  // namespace Platform

}  // namespace engine
