/*
 * Runs a countdown that ends in one reward and then allows one close. OnStart hides the close
 * button, OnFrame counts down and gives the reward, and Close destroys the card. Two flags keep
 * each callback from firing twice.
 */
#include "backends/ads/HouseAdCard.h"

#include <cmath>
#include <string>

#include "engine/core/Node.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/core/World.h"

namespace backends {

using namespace engine;

void HouseAdCard::OnStart() {
    m_remaining = m_seconds > 0 ? m_seconds : 0;
    if (m_closeButton) m_closeButton->SetActive(false);
    ShowRemaining();
}

void HouseAdCard::OnFrame() {
    if (m_rewarded) return;
    m_remaining -= Time::UnscaledDeltaTime();
    if (m_remaining > 0) {
        ShowRemaining();
        return;
    }
    m_remaining = 0;
    // Set before the callback, and tested first in OnFrame, so the reward is given once.
    m_rewarded = true;
    if (m_countdownText) m_countdownText->GetNode()->SetActive(false);
    if (m_closeButton) m_closeButton->SetActive(true);
    if (onRewarded) onRewarded();
}

void HouseAdCard::ShowRemaining() {
    if (!m_countdownText) return;
    std::string text = m_countdownFormat;
    // Rounded up, so 4.2 seconds left shows 5 and the last number before the reward is 1.
    const std::string seconds = std::to_string(static_cast<int>(std::ceil(m_remaining)));
    if (const auto at = text.find("%num"); at != std::string::npos) text.replace(at, 4, seconds);
    m_countdownText->SetText(text);
}

void HouseAdCard::Close() {
    if (!m_rewarded || m_closed) return;
    m_closed = true;
    // The whole tree goes, not just this node.
    Destroy(GetNode()->Root());
    if (onClosed) onClosed();
}

void HouseAdCard::Describe(TypeBuilder<HouseAdCard>& t) {
    t.Field("m_seconds", &HouseAdCard::m_seconds);
    t.Field("m_countdownText", &HouseAdCard::m_countdownText);
    t.Field("m_closeButton", &HouseAdCard::m_closeButton);
    t.Field("m_countdownFormat", &HouseAdCard::m_countdownFormat);
    t.Method("Close", &HouseAdCard::Close);
}

}  // namespace backends
