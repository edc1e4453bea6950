// Feeds arbitrary bytes to the stage trigger formulas, as stage data would: as a
// condition formula over a small fixed store, then as the value text of each kind of
// trigger.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/platform/Log.h"
#include "fuzz/support/FuzzSupport.h"
#include "game/stage/StageManager.h"
#include "game/stage/StageTriggerInfo.h"

namespace {

using TRIGGER_TYPE = game::StageManager::StageTrigger::TRIGGER_TYPE;

void FillStore(game::StageManager& manager) {
    manager.SetStageTrigger({"a", TRIGGER_TYPE::INTEGGER, "1"});
    manager.SetStageTrigger({"b", TRIGGER_TYPE::INTEGGER, "-2"});
    manager.SetStageTrigger({"kills", TRIGGER_TYPE::INTEGGER, "2147483647"});
    manager.SetStageTrigger({"flag", TRIGGER_TYPE::BOOL, "true"});
    manager.SetStageTrigger({"boss", TRIGGER_TYPE::TRIGGER, ""});
    manager.SetStageTrigger({"a", TRIGGER_TYPE::TRIGGER, "0"});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::RegisterTypes();
    fuzzsupport::SilenceLog();
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    game::StageManager manager;
    FillStore(manager);
    const bool first = manager.CheckStageTrigger(text);
    // The formula reads the store but never changes it, so a second reading agrees.
    if (manager.CheckStageTrigger(text) != first) __builtin_trap();
    manager._ConsumeUseTrigger();

    for (TRIGGER_TYPE type : {TRIGGER_TYPE::BLANK, TRIGGER_TYPE::BOOL, TRIGGER_TYPE::INTEGGER, TRIGGER_TYPE::TRIGGER}) {
        manager.SetStageTrigger({"a", type, std::string(text)});
        manager.SetStageTrigger({std::string(text), type, "1"});
    }
    manager.CheckStageTrigger(text);
    return 0;
}
