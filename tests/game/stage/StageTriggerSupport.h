/*
 * Bool, Int and OneShot build records through Info with the kind filled in, SetAll feeds a list of
 * them to one StageManager, and Dump reads the store back for comparison. Values stay text in the
 * records, so parsing is left to SetStageTrigger and a test can pass unreadable ones.
 */
#pragma once
// Small helpers for the stage trigger tests: trigger records by kind, and the store
// written out as text so that whole stores compare in one expectation.
#include <string>
#include <vector>

#include "game/stage/StageManager.h"
#include "game/stage/StageTriggerInfo.h"

namespace testsupport {

using TRIGGER_TYPE = game::StageManager::StageTrigger::TRIGGER_TYPE;

// The braces fill the record by position, so name, kind and text must keep the field order of
// StageTriggerInfo.
inline game::StageTriggerInfo Info(std::string name, TRIGGER_TYPE type, std::string param) {
    return {std::move(name), type, std::move(param)};
}
inline game::StageTriggerInfo Bool(std::string name, std::string param) {
    return Info(std::move(name), TRIGGER_TYPE::BOOL, std::move(param));
}
inline game::StageTriggerInfo Int(std::string name, std::string param) {
    return Info(std::move(name), TRIGGER_TYPE::INTEGGER, std::move(param));
}
inline game::StageTriggerInfo OneShot(std::string name, std::string param) {
    return Info(std::move(name), TRIGGER_TYPE::TRIGGER, std::move(param));
}

// List order matters: counters add up step by step, and a new entry goes behind the existing ones.
inline void SetAll(game::StageManager& manager, const std::vector<game::StageTriggerInfo>& infos) {
    for (const auto& info : infos) manager.SetStageTrigger(info);
}

// "KIND name=value" per entry, in store order.
inline std::vector<std::string> Dump(const game::StageManager& manager) {
    using game::StageManager;
    std::vector<std::string> lines;
    for (const auto& trigger : manager.m_stageTriggerList) {
        // The static_casts below are not checked at run time, so each case must name the class
        // that belongs to its kind.
        switch (trigger->GetTriggerType()) {
            case TRIGGER_TYPE::BOOL:
                lines.push_back("BOOL " + trigger->m_name + "=" +
                                (static_cast<const StageManager::StageTriggerBool&>(*trigger).m_param ? "1" : "0"));
                break;
            case TRIGGER_TYPE::INTEGGER:
                lines.push_back("INTEGGER " + trigger->m_name + "=" +
                                std::to_string(static_cast<const StageManager::StageTriggerIntegger&>(*trigger).m_param));
                break;
            case TRIGGER_TYPE::TRIGGER:
                lines.push_back("TRIGGER " + trigger->m_name + "=" +
                                (static_cast<const StageManager::StageTriggerTrigger&>(*trigger).m_param ? "1" : "0"));
                break;
            // Any other kind still gets a line, without a value, so an entry that should not be
            // there makes the comparison fail instead of going unseen.
            default:
                lines.push_back("BLANK " + trigger->m_name);
                break;
        }
    }
    return lines;
}

}  // namespace testsupport
