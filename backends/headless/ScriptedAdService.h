#pragma once
// The advertising service of headless runs and tests, scripted per run: each ad
// loads after a number of frames, or fails to, or never answers; shown, it opens,
// then after a number of frames earns its reward and closes, or fails to show, or
// never answers. Every call is recorded. Events go through the platform event
// queue like a real service's, so the frame counts are counted in queue drains.
//
// Script text (the --ads option): comma-separated keys, for example
//   "load=30,show=close:120"  "load=fail"  "load=never"  "show=fail"  "show=never"
//   "reward=no" (closes without the reward)
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/AdService.h"

namespace backends {

class ScriptedAdService final : public engine::AdService {
public:
    struct Script {
        enum class Load { After, Fail, Never };
        enum class Show { CloseAfter, Fail, Never };
        Load load = Load::After;
        int loadFrames = 1;
        Show show = Show::CloseAfter;
        int closeFrames = 1;
        bool reward = true;
    };

    ScriptedAdService() = default;
    explicit ScriptedAdService(Script script) : m_script(script) {}

    // Null with `error` set when the text is not a script.
    static std::optional<Script> Parse(const std::string& text, std::string& error);

    void Initialize(std::function<void()> onInitialized) override;
    std::shared_ptr<engine::RewardedAd> CreateRewardedAd(const std::string& adUnitId) override;

    void SetScript(Script script) { m_script = script; }
    // "Initialize", "CreateRewardedAd <unit>", "LoadAd", "IsLoaded", "Show", in order.
    const std::vector<std::string>& Calls() const { return *m_calls; }

private:
    Script m_script;
    std::shared_ptr<std::vector<std::string>> m_calls = std::make_shared<std::vector<std::string>>();
};

}  // namespace backends
