/*
 * Turns an ad's events into queued callbacks and supplies the ad behind both failure providers.
 * LoadAd and Show change the loaded state at once and post the outcome through Raise; the handler
 * is looked up and run when the queue drains. The provider in use is one process-wide pointer,
 * read afresh by each Ads() call.
 */
#include "engine/platform/AdService.h"

#include "engine/platform/EventQueue.h"

namespace engine {

const char* RewardedAd::EventName(Event event) {
    switch (event) {
        case Event::Loaded: return "loaded";
        case Event::FailedToLoad: return "failed to load";
        case Event::Opening: return "opening";
        case Event::FailedToShow: return "failed to show";
        case Event::UserEarnedReward: return "user earned reward";
        case Event::Closed: return "closed";
    }
    return "?";
}

// Closed shares the final return with values outside the enum, so that every path yields a
// reference.
std::function<void()>& RewardedAd::HandlerFor(Event event) {
    switch (event) {
        case Event::Loaded: return OnAdLoaded;
        case Event::FailedToLoad: return OnAdFailedToLoad;
        case Event::Opening: return OnAdOpening;
        case Event::FailedToShow: return OnAdFailedToShow;
        case Event::UserEarnedReward: return OnUserEarnedReward;
        case Event::Closed: break;
    }
    return OnAdClosed;
}

void RewardedAd::Raise(Event event) {
    // Held weakly, so a queued event does not keep its ad alive. The ad must be owned by a
    // shared_ptr: otherwise this pointer is empty and the event is dropped.
    std::weak_ptr<RewardedAd> weak = weak_from_this();
    PlatformEvents::Post([weak, event] {
        if (auto ad = weak.lock()) {
            // A copy: the handler may replace the ad's handlers.
            if (auto handler = ad->HandlerFor(event)) handler();
        }
    });
}

namespace {

class FixedAd final : public RewardedAd {
public:
    explicit FixedAd(bool loads) : m_loads(loads) {}
    void LoadAd(const AdRequest&) override {
        // Set before the event runs, so IsLoaded() already answers true while OnAdLoaded is still
        // queued.
        m_loaded = m_loads;
        Raise(m_loads ? Event::Loaded : Event::FailedToLoad);
    }
    bool IsLoaded() const override { return m_loaded; }
    void Show() override {
        // One load serves one Show: a second Show without a new load raises nothing.
        if (m_loaded) Raise(Event::FailedToShow);
        m_loaded = false;
    }

private:
    bool m_loads;
    bool m_loaded = false;
};

AdService*& Current() {
    static AdService* service = nullptr;
    return service;
}

}  // namespace

void NoAdService::Initialize(std::function<void()> onInitialized) { PlatformEvents::Post(std::move(onInitialized)); }
std::shared_ptr<RewardedAd> NoAdService::CreateRewardedAd(const std::string&) { return std::make_shared<FixedAd>(false); }

void FailToShowAdService::Initialize(std::function<void()> onInitialized) {
    PlatformEvents::Post(std::move(onInitialized));
}
std::shared_ptr<RewardedAd> FailToShowAdService::CreateRewardedAd(const std::string&) {
    return std::make_shared<FixedAd>(true);
}

namespace Platform {

// The service is borrowed and must outlive its use here; null brings back the "none" provider.
void SetAdService(AdService* service) { Current() = service; }

AdService& Ads() {
    static NoAdService none;
    return Current() ? *Current() : none;
}

}  // namespace Platform

}  // namespace engine
