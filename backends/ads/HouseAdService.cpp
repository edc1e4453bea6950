/*
 * Implements rewarded ads with a card built from a template. LoadAd fetches the template, Show
 * instantiates it and hooks its two callbacks, and these turn the card's progress into ad events.
 * MakeAdService picks the service by provider name.
 */
#include "backends/ads/HouseAdService.h"

#include "backends/ads/HouseAdCard.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/platform/EventQueue.h"
#include "engine/platform/Log.h"
#include "engine/resources/Resources.h"
#include "engine/scene/NodeTemplate.h"

namespace backends {

using namespace engine;

namespace {

class HouseAd final : public RewardedAd {
public:
    void LoadAd(const AdRequest&) override {
        m_card = Resources::Load<NodeTemplate>(HouseAdService::CARD_TEMPLATE);
        if (!m_card) Log::Warning(std::string("house ad: no card (") + HouseAdService::CARD_TEMPLATE + "); the ad fails to load");
        Raise(m_card ? Event::Loaded : Event::FailedToLoad);
    }

    // m_shown is never reset, so an ad object is good for one Show; a further call raises
    // FailedToShow.
    bool IsLoaded() const override { return m_card != nullptr && !m_shown; }

    void Show() override {
        if (!IsLoaded()) {
            Raise(Event::FailedToShow);
            return;
        }
        // Set before the card is made, so an ad whose template turns out to lack a HouseAdCard is
        // used up as well.
        m_shown = true;
        Node* root = Instantiate(*m_card, World::Current().PersistentScene());
        HouseAdCard* card = root ? root->GetComponentInChildren<HouseAdCard>(true) : nullptr;
        if (!card) {
            Log::Error(std::string("house ad: ") + HouseAdService::CARD_TEMPLATE + " has no HouseAdCard");
            if (root) Destroy(root);
            Raise(Event::FailedToShow);
            return;
        }
        // The card holds only a weak reference: it does not keep the ad alive, and once the ad is
        // gone its callbacks do nothing.
        std::weak_ptr<RewardedAd> weak = weak_from_this();
        card->onRewarded = [weak] {
            if (auto ad = weak.lock()) static_cast<HouseAd&>(*ad).Raise(Event::UserEarnedReward);
        };
        card->onClosed = [weak] {
            if (auto ad = weak.lock()) static_cast<HouseAd&>(*ad).Raise(Event::Closed);
        };
        Raise(Event::Opening);
    }

private:
    std::shared_ptr<NodeTemplate> m_card;
    bool m_shown = false;
};

}  // namespace

HouseAdService::HouseAdService() {
    // The registry outlives a service, so a second service must not register the type again.
    if (!TypeRegistry::Get().Find(typeid(HouseAdCard))) RegisterType<HouseAdCard>("HouseAdCard");
}

void HouseAdService::Initialize(std::function<void()> onInitialized) { PlatformEvents::Post(std::move(onInitialized)); }

// Shared ownership is required: without it weak_from_this in Show gives an empty pointer and the
// card's events are lost.
std::shared_ptr<RewardedAd> HouseAdService::CreateRewardedAd(const std::string&) { return std::make_shared<HouseAd>(); }

std::unique_ptr<AdService> MakeAdService(const std::string& provider) {
    if (provider == "house") return std::make_unique<HouseAdService>();
    if (provider == "failToShow") return std::make_unique<FailToShowAdService>();
    if (provider != "none") Log::Warning("ads: unknown provider '" + provider + "' in the project settings; no ads");
    return std::make_unique<NoAdService>();
}

}  // namespace backends
