// Any bytes as a stage template file, taken as the stage driver takes one: parsed as
// its loader parses it, its StageBase read through the prototype (successors' trigger
// formulas checked, extra stages looked up), then laid out in a scene over the
// shipped enemies and blocks and scrolled for a few frames.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/World.h"
#include "engine/resources/DataAssets.h"
#include "engine/resources/Resources.h"
#include "engine/scene/NodeTemplate.h"
#include "fuzz/support/FuzzSupport.h"
#include "game/stage/StageBase.h"
#include "game/stage/StageManager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::RegisterTypes();
    fuzzsupport::SilenceLog();
    nlohmann::json document;
    std::string error;
    if (!engine::ParseJsonWithComments(data, size, document, error) || !document.is_object()) return 0;
    auto stageTemplate = std::make_shared<engine::NodeTemplate>();
    stageTemplate->SetDescription(std::move(document));
    stageTemplate->file = "StageFuzz.json";

    engine::World world;
    engine::Scene& scene = world.CreateScene("Fuzz");
    const engine::Node* prototype = stageTemplate->Prototype();
    const game::StageBase* stage = prototype ? prototype->GetComponent<game::StageBase>() : nullptr;
    if (!stage) return 0;
    game::StageManager manager;
    for (const auto& next : stage->m_nextStageList) manager.CheckStageTrigger(next.m_stageTriggerInfo);
    for (const auto& extra : stage->m_addStageInfoList)
        if (extra.m_addStageName.size() < 64)
            engine::Resources::Load<engine::NodeTemplate>(game::StageManager::STAGE_TEMPLATE_PATH + extra.m_addStageName);

    engine::Node* root = engine::Instantiate(*stageTemplate, scene);
    if (!root) return 0;
    for (int frame = 0; frame < 3; ++frame) {
        if (auto* live = root->GetComponent<game::StageBase>()) live->Scroll(640, 200);
        world.Step(1.0f / 60);
    }
    return 0;
}
