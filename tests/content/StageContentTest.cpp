// The shipped stages: the run starts at "1", every name a candidate list or an extra
// stage uses has a template, every stage is reachable from "1", every formula parses
// and reads only triggers that something sets, every placement carries what its tag
// promises and lies where the driver pops it, and music and background ids are ones
// the sound catalogue and the background know.
#include <fstream>
#include <functional>
#include <map>
#include <queue>

#include <nlohmann/json.hpp>

#include "ContentSupport.h"
#include "engine/platform/LogCapture.h"
#include "game/combat/EnemyTestSupport.h"
#include "game/stage/EnemyGroup.h"
#include "game/stage/StageBase.h"

namespace content_test {
namespace {

using namespace engine;
using namespace game;

// The shipped layers are loaded for every template to read.
using StageContentWorld = enemy_test::EnemyWorld;

// Stages that only development builds and tests start from.
const std::set<std::string> DEVELOPMENT_STAGES = {"EnemyTest"};

struct Stage {
    std::shared_ptr<NodeTemplate> tmpl;
    const StageBase* base = nullptr;
};

std::map<std::string, Stage> ShippedStages() {
    std::map<std::string, Stage> stages;
    for (const auto& tmpl : Templates("Prefab/GameMain/Stage")) {
        const std::string file = std::filesystem::path(tmpl->Path()).stem().string();
        EXPECT_EQ(file.rfind("Stage", 0), 0u) << tmpl->Path();
        const Node* root = tmpl->Prototype();
        const StageBase* base = root ? root->GetComponent<StageBase>() : nullptr;
        EXPECT_NE(base, nullptr) << tmpl->Path() << " has no StageBase on its root";
        stages[file.substr(5)] = {tmpl, base};
    }
    return stages;
}

// The trigger names a formula reads: what remains between operators and brackets,
// numbers left out.
std::set<std::string> NamesRead(const std::string& formula) {
    std::set<std::string> names;
    std::string name;
    auto flush = [&] {
        if (!name.empty() && !std::isdigit(static_cast<unsigned char>(name[0])) && name[0] != '-') names.insert(name);
        name.clear();
    };
    for (char c : formula) {
        if (std::string("<=>&|!()# ").find(c) != std::string::npos) flush();
        else name += c;
    }
    flush();
    return names;
}

TEST_F(StageContentWorld, TheRunStartsAtOneEveryStageNamedHasATemplateAndEveryStageAndKindIsReached) {
    const auto stages = ShippedStages();
    ASSERT_TRUE(stages.count("1")) << "stage \"1\" is the first stage and every level's fallback";
    std::set<std::string> reached{"1"};
    std::queue<std::string> open;
    open.push("1");
    while (!open.empty()) {
        const std::string name = open.front();
        open.pop();
        const StageBase* base = stages.at(name).base;
        if (!base) continue;
        std::vector<std::string> next;
        for (const auto& info : base->m_nextStageList) next.push_back(info.m_nextStageName);
        for (const auto& info : base->m_addStageInfoList) next.push_back(info.m_addStageName);
        // A stage without a formula-free candidate must still lead on: the driver then
        // falls back to "1", which is in the set already.
        for (const std::string& n : next) {
            if (!stages.count(n)) {
                ADD_FAILURE() << "stage " << name << " names stage \"" << n << "\", which has no template";
                continue;
            }
            if (reached.insert(n).second) open.push(n);
        }
    }
    for (const auto& [name, stage] : stages)
        EXPECT_TRUE(DEVELOPMENT_STAGES.count(name) || reached.count(name)) << "stage " << name << " is never reached from \"1\"";

    // Every enemy, boss and block is placed by some stage of the run.
    std::set<std::string> placed;
    std::function<void(const nlohmann::json&)> collect = [&](const nlohmann::json& node) {
        if (node.contains("template") && node["template"].is_string()) placed.insert(node["template"].get<std::string>());
        if (node.contains("children"))
            for (const auto& child : node["children"]) collect(child);
    };
    for (const std::string& name : reached) {
        std::ifstream file(RepoDir() / "assets" / (stages.at(name).tmpl->Path() + ".json"));
        ASSERT_TRUE(file) << name;
        collect(nlohmann::json::parse(file, nullptr, true, true));
    }
    for (const char* folder : {"Prefab/GameMain/Enemy", "Prefab/GameMain/Block"})
        for (const auto& tmpl : Templates(folder))
            EXPECT_TRUE(placed.count(tmpl->Path())) << tmpl->Path() << " is never placed in the run";
}

// Every trigger setting of the stages and of everything they place (with the stages'
// overrides), by who sets it.
struct TriggerUse {
    std::string who;
    StageTriggerInfo info;
};

void CollectTriggers(Node* node, std::vector<TriggerUse>& out) {
    for (const StageTriggerInfo& t : node->GetComponent<EnemyBase>() ? node->GetComponent<EnemyBase>()->m_stageTriggerInfoList
                                                                      : std::vector<StageTriggerInfo>{})
        out.push_back({node->Name(), t});
    if (auto* part = node->GetComponent<EnemyPartsBase>())
        for (const StageTriggerInfo& t : part->m_stageTriggerInfoList) out.push_back({node->Name(), t});
    for (Node* child : node->Children()) CollectTriggers(child, out);
}

TEST_F(StageContentWorld, EveryFormulaParsesAndReadsOnlyTriggersThatAreSet) {
    std::vector<TriggerUse> sets;
    std::vector<std::pair<std::string, std::string>> formulas;  // stage, formula
    for (const auto& [name, stage] : ShippedStages()) {
        if (!stage.base) continue;
        for (const auto& t : stage.base->m_stageTriggerInfoList) sets.push_back({"stage " + name, t});
        for (const auto& info : stage.base->m_nextStageList)
            if (!info.m_stageTriggerInfo.empty()) formulas.emplace_back(name, info.m_stageTriggerInfo);
        Node* instance = Instantiate(*stage.tmpl);
        ASSERT_NE(instance, nullptr);
        CollectTriggers(instance, sets);
        Destroy(instance);
    }
    ASSERT_FALSE(formulas.empty()) << "some stages choose their successor by condition";

    std::set<std::string> setNames;
    for (const TriggerUse& use : sets) {
        SCOPED_TRACE(use.who + " sets " + use.info.m_triggerName);
        EXPECT_FALSE(use.info.m_triggerName.empty());
        EXPECT_GE(static_cast<int>(use.info.m_triggerType), 1) << "a BLANK trigger is never stored";
        EXPECT_LE(static_cast<int>(use.info.m_triggerType), 3);
        LogCapture log;
        stages->SetStageTrigger(use.info);
        for (const auto& line : log.Lines()) ADD_FAILURE() << line.text;
        setNames.insert(use.info.m_triggerName);
    }
    for (const auto& [stage, formula] : formulas) {
        SCOPED_TRACE("stage " + stage + ": " + formula);
        LogCapture log;
        stages->CheckStageTrigger(formula);
        EXPECT_FALSE(log.Contains("malformed")) << "the formula breaks the language's limits";
        for (const std::string& name : NamesRead(formula))
            EXPECT_TRUE(setNames.count(name)) << "reads the trigger \"" << name << "\", which nothing sets";
    }
}

TEST_F(StageContentWorld, EveryPlacementCarriesItsComponentAndLiesWithinItsStage) {
    int groups = 0, partialGroups = 0, levelConditioned = 0;
    for (const auto& [name, stage] : ShippedStages()) {
        if (!stage.base) continue;
        SCOPED_TRACE("stage " + name);
        EXPECT_GT(stage.base->m_stageSize, 0);
        Node* instance = Instantiate(*stage.tmpl);
        ASSERT_NE(instance, nullptr);
        for (Node* child : instance->Children()) {
            SCOPED_TRACE(child->Name());
            const float y = child->LocalPosition().y;
            const float x = child->LocalPosition().x;
            EXPECT_GE(y, 0) << "below the stage's origin: pops on its first frame";
            EXPECT_LE(y, static_cast<float>(stage.base->m_stageSize)) << "above the stage's end: never pops";
            EXPECT_LE(std::abs(x), 360.f) << "outside the play field";
            const std::string& tag = child->Tag();
            if (tag == "Enemy" || tag == "Block") {
                auto* enemy = child->GetComponent<EnemyBase>();
                ASSERT_NE(enemy, nullptr);
                EXPECT_EQ(tag == "Block", dynamic_cast<EnemyBlock*>(enemy) != nullptr);
                EXPECT_GT(enemy->m_popRate, 0) << "never pops";
                const int condition = static_cast<int>(enemy->m_popLevelCondition);
                EXPECT_TRUE(condition >= 0 && condition <= 4);
                levelConditioned += condition != 0 ? 1 : 0;
            } else if (tag == "EnemyGroup") {
                auto* group = child->GetComponent<EnemyGroup>();
                ASSERT_NE(group, nullptr);
                ++groups;
                ASSERT_FALSE(group->m_objectList.empty()) << "an empty group";
                const int members = static_cast<int>(group->m_objectList.size());
                EXPECT_GE(group->m_popNum, 0);
                partialGroups += group->m_popNum > 0 && group->m_popNum < members ? 1 : 0;
                levelConditioned += static_cast<int>(group->m_popLevelCondition) != 0 ? 1 : 0;
                for (const auto& member : group->m_objectList) {
                    ASSERT_TRUE(member) << "a group member that is not there";
                    EXPECT_TRUE(member->IsChildOf(child)) << member->Name() << " is not inside its group";
                    EXPECT_TRUE(member->CompareTag("Enemy") || member->CompareTag("Block") || member->CompareTag("EnemyGroup"))
                        << member->Name();
                }
            }
        }
        Destroy(instance);
    }
    EXPECT_GE(groups, 1);
    EXPECT_GE(partialGroups, 1) << "some group pops a random subset";
    EXPECT_GE(levelConditioned, 1) << "some placements depend on the level";
}

TEST_F(StageContentWorld, MusicIsInTheCatalogueAndBackgroundsAreOnesTheBackgroundShows) {
    const auto music = SoundCatalogue("music");
    const auto background = Resources::Load<AnimatorController>("Anim/Main/Background");
    ASSERT_TRUE(background);
    const int bgId = background->FindParameter("bgId");
    ASSERT_GE(bgId, 0);
    std::set<int> shown;
    for (const auto& state : background->States())
        for (const auto& transition : state.transitions)
            for (const auto& condition : transition.conditions)
                if (condition.parameter == bgId) shown.insert(static_cast<int>(condition.threshold));
    for (const auto& [name, stage] : ShippedStages()) {
        if (!stage.base) continue;
        SCOPED_TRACE("stage " + name);
        EXPECT_TRUE(stage.base->m_bgmName.empty() || music.count(stage.base->m_bgmName)) << stage.base->m_bgmName;
        EXPECT_TRUE(stage.base->m_bgID == 0 || shown.count(stage.base->m_bgID)) << "bgId " << stage.base->m_bgID;
    }
}

}  // namespace
}  // namespace content_test
