/*
 * Plays out a rewarded ad's life from a script, with no ad network behind it. Parse turns option
 * text into a Script, and the service copies its current Script into each ad it creates, so
 * SetScript reaches only ads created later. LoadAd and Show schedule their outcomes on the
 * platform event queue, and an ad opens only once a successful load has been delivered. The
 * service and its ads append to one shared call list.
 */
#include "backends/headless/ScriptedAdService.h"

#include <charconv>
#include <sstream>

#include "engine/platform/EventQueue.h"

namespace backends {

using engine::PlatformEvents::Post;
using engine::RewardedAd;

namespace {

// Runs `action` at the drain `frames` frames from the next one.
void AfterFrames(int frames, std::function<void()> action) {
    // The countdown posts itself again from inside each drain: 2 runs the action in the third
    // drain from now, 0 or less in the next.
    if (frames <= 0) {
        Post(std::move(action));
        return;
    }
    Post([frames, action = std::move(action)]() mutable { AfterFrames(frames - 1, std::move(action)); });
}

class ScriptedAd final : public RewardedAd {
public:
    ScriptedAd(ScriptedAdService::Script script, std::shared_ptr<std::vector<std::string>> calls)
        : m_script(script), m_calls(std::move(calls)) {}

    void LoadAd(const engine::AdRequest&) override {
        m_calls->push_back("LoadAd");
        using Load = ScriptedAdService::Script::Load;
        if (m_script.load == Load::Never) return;
        // The queued action holds only a weak reference, so an ad dropped before its turn gets no
        // event; lock() then keeps it alive while its handler runs.
        std::weak_ptr<ScriptedAd> weak = std::static_pointer_cast<ScriptedAd>(shared_from_this());
        const bool fails = m_script.load == Load::Fail;
        // One is taken off because loadFrames 1 means the very next drain; 0 lands there too.
        AfterFrames(m_script.loadFrames - 1, [weak, fails] {
            if (auto ad = weak.lock()) {
                ad->m_loaded = !fails;
                ad->Deliver(fails ? Event::FailedToLoad : Event::Loaded);
            }
        });
    }

    bool IsLoaded() const override {
        m_calls->push_back("IsLoaded");
        return m_loaded;
    }

    void Show() override {
        m_calls->push_back("Show");
        if (!m_loaded) {
            Raise(Event::FailedToShow);
            return;
        }
        // A load is spent by one Show, whatever the script makes of it; the next Show needs a new
        // LoadAd first.
        m_loaded = false;
        using ShowKind = ScriptedAdService::Script::Show;
        if (m_script.show == ShowKind::Never) return;
        if (m_script.show == ShowKind::Fail) {
            Raise(Event::FailedToShow);
            return;
        }
        Raise(Event::Opening);
        std::weak_ptr<ScriptedAd> weak = std::static_pointer_cast<ScriptedAd>(shared_from_this());
        const bool reward = m_script.reward;
        // Not reduced by one as in LoadAd: closeFrames 1 closes in the second drain from here. The
        // reward comes before the close, in the same drain.
        AfterFrames(m_script.closeFrames, [weak, reward] {
            if (auto ad = weak.lock()) {
                if (reward) ad->Deliver(Event::UserEarnedReward);
                ad->Deliver(Event::Closed);
            }
        });
    }

private:
    // Already on the main thread inside a drain: the handler runs now.
    void Deliver(Event event) {
        if (auto handler = HandlerFor(event)) handler();
    }

    ScriptedAdService::Script m_script;
    std::shared_ptr<std::vector<std::string>> m_calls;
    bool m_loaded = false;
};

bool ReadCount(const std::string& text, int& out) {
    // The whole text must be a number: "", "12x" and "-1" are refused. `out` may be changed even
    // then, so use it only on true.
    const auto result = std::from_chars(text.data(), text.data() + text.size(), out);
    return result.ec == std::errc() && result.ptr == text.data() + text.size() && out >= 0 && out <= 1'000'000;
}

}  // namespace

std::optional<ScriptedAdService::Script> ScriptedAdService::Parse(const std::string& text, std::string& error) {
    Script script;
    std::stringstream items(text);
    std::string item;
    // Items are not trimmed, and a later one overrides an earlier one with the same key. Empty
    // text gives the defaults; a doubled comma makes an empty item, which is an error.
    while (std::getline(items, item, ',')) {
        const auto equals = item.find('=');
        const std::string key = item.substr(0, equals);
        const std::string value = equals == std::string::npos ? "" : item.substr(equals + 1);
        int count = 0;
        if (key == "load" && value == "fail") {
            script.load = Script::Load::Fail;
        } else if (key == "load" && value == "never") {
            script.load = Script::Load::Never;
        } else if (key == "load" && ReadCount(value, count)) {
            script.load = Script::Load::After;
            script.loadFrames = count;
        } else if (key == "show" && value == "fail") {
            script.show = Script::Show::Fail;
        } else if (key == "show" && value == "never") {
            script.show = Script::Show::Never;
        } else if (key == "show" && value.rfind("close:", 0) == 0 && ReadCount(value.substr(6), count)) {
            script.show = Script::Show::CloseAfter;
            script.closeFrames = count;
        } else if (key == "reward" && (value == "yes" || value == "no")) {
            script.reward = value == "yes";
        } else {
            error = "'" + item + "' is not one of load=N|fail|never, show=close:N|fail|never, reward=yes|no";
            return std::nullopt;
        }
    }
    return script;
}

void ScriptedAdService::Initialize(std::function<void()> onInitialized) {
    m_calls->push_back("Initialize");
    Post(std::move(onInitialized));
}

std::shared_ptr<RewardedAd> ScriptedAdService::CreateRewardedAd(const std::string& adUnitId) {
    m_calls->push_back("CreateRewardedAd " + adUnitId);
    return std::make_shared<ScriptedAd>(m_script, m_calls);
}

}  // namespace backends
