#pragma once
// The desktop's advertising service: a "house ad" of our own. An ad loads when the
// shipped card template (HouseAd/HouseAdCard) is there and fails to load when it is
// not; shown, the card is made in the scene that survives scene changes, on a
// canvas above everything. Events: opening when the card appears, user earned
// reward when its countdown has run out, closed when it is dismissed; each through
// the platform event queue.
#include <memory>
#include <string>

#include "engine/platform/AdService.h"

namespace backends {

class HouseAdService final : public engine::AdService {
public:
    static constexpr const char* CARD_TEMPLATE = "HouseAd/HouseAdCard";

    // Registers the card's type (once) for the template.
    HouseAdService();

    void Initialize(std::function<void()> onInitialized) override;
    std::shared_ptr<engine::RewardedAd> CreateRewardedAd(const std::string& adUnitId) override;
};

// The service for a provider name of the project settings ("house", "none",
// "failToShow"); an unknown name is a log line and "none".
std::unique_ptr<engine::AdService> MakeAdService(const std::string& provider);

}  // namespace backends
