#pragma once
// The description on the root of every stage template: its length, numbering,
// music and background, its successors, the triggers it sets when left and the
// extra stages laid in while it scrolls. Its direct children are its placements.
#include <string>
#include <vector>

#include "engine/core/TypeBuilderFwd.h"
#include "engine/core/Component.h"
#include "game/stage/AddStageInfo.h"
#include "game/stage/NextStageInfo.h"
#include "game/stage/StageTriggerInfo.h"

namespace game {

class StageBase : public engine::Component {
public:
    static void Describe(engine::TypeBuilder<StageBase>& t);

    // Moves the stage by scrollY; true once its upper end is at or below screenTop.
    bool Scroll(float screenTop, float scrollY);

    int m_stageSize = 0;
    bool m_addStageNo = false;
    std::string m_bgmName;
    std::vector<NextStageInfo> m_nextStageList;
    int m_stageExp = 0;
    int m_bgID = 0;
    std::vector<StageTriggerInfo> m_stageTriggerInfoList;
    std::vector<AddStageInfo> m_addStageInfoList;
};

}  // namespace game
