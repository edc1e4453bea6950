#pragma once
// A candidate for the stage that follows, with its condition formula (empty: none).
#include <string>

#include "engine/core/TypeBuilderFwd.h"

namespace game {

struct NextStageInfo {
    static void Describe(engine::TypeBuilder<NextStageInfo>& t);

    std::string m_nextStageName;
    std::string m_stageTriggerInfo;
};

}  // namespace game
