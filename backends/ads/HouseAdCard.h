#pragma once
// The house ad's card, made from the shipped template "HouseAd/HouseAdCard": a
// picture, a line of text, a countdown in unscaled seconds (a paused game does not
// stop it), then a close button. The reward is earned only when the countdown has
// run out; closing is possible only then.
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/TypeBuilderFwd.h"
#include "engine/ui/Text.h"

namespace backends {

class HouseAdCard : public engine::Component {
public:
    static void Describe(engine::TypeBuilder<HouseAdCard>& t);

    float m_seconds = 5;
    engine::Ref<engine::Text> m_countdownText;
    engine::Ref<engine::Node> m_closeButton;
    // "%num" becomes the whole seconds left.
    std::string m_countdownFormat = "あと %num 秒";

    std::function<void()> onRewarded;
    std::function<void()> onClosed;

    void OnStart() override;
    void OnFrame() override;
    // The close button's click.
    void Close();

    bool Rewarded() const { return m_rewarded; }
    float Remaining() const { return m_remaining; }

private:
    void ShowRemaining();

    float m_remaining = 0;
    bool m_rewarded = false;
    bool m_closed = false;
};

}  // namespace backends
