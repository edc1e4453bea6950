#pragma once
// The stage driver: it scrolls the stages, pops their placements and chains each
// stage to the next. The next stage is chosen by condition formulas over the stage
// triggers that the run collects as it goes (flags, counters and one-shot signals).
//
// Section index: stage driver (scrolling, placements, chaining, template cache);
// stage triggers (store, setting, formula evaluation).
//
// The driver never stands still on bad content: a stage name without a template is
// a content error and the level's fallback stage is taken instead; a placement
// without the component its tag promises is dropped.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/TypeBuilderFwd.h"
#include "engine/core/Object.h"
#include "engine/scene/NodeTemplate.h"
#include "game/stage/AddStageInfo.h"

namespace engine {
class Animator;
class Node;
}  // namespace engine

namespace game {

struct StageTriggerInfo;
class StageBase;
class StageDisplay;
class EnemyBase;
class EnemyBlock;

class StageManager : public engine::Component {
public:
    // The difficulty condition of a placement, over the current level L and the
    // placement's parameter P: always, L = P, L != P, L >= P, L <= P.
    enum class POP_LEVEL_CONDITION : int { All = 0, Equality = 1, NoEquality = 2, BigEquality = 3, SmallEquality = 4 };

    // A boss on the field has gone: the stages scroll again.
    void BossDestroy() { m_isBossStop = false; }

    // The stages stand still while a popped boss lives.
    bool m_isBossStop = false;

    // ---- Stage driver -----------------------------------------------------------

    static void Describe(engine::TypeBuilder<StageManager>& t);

    static constexpr const char* STAGE_TEMPLATE_PATH = "Prefab/GameMain/Stage/Stage";
    static constexpr int STAGE_LEVEL_1 = 0;
    static constexpr int STAGE_LEVEL_2 = 1;
    static constexpr int STAGE_LEVEL_3 = 2;
    // Fallback stage names by level.
    static const std::vector<std::string> RANDAM_STAGE_LIST[3];

    // An entry of the template cache; no template when the loader found none.
    struct StageData {
        std::string m_name;
        std::shared_ptr<engine::NodeTemplate> m_stageTemplate;
    };

    // Whether a placement of that condition and parameter may pop at `level`; an
    // unknown condition counts as All.
    static bool CheckPopLevel(POP_LEVEL_CONDITION condition, int param, int level);

    void OnStart() override;
    void OnFrame() override;

    void InitStage();
    void NextStage();
    void UpdateStageSound();
    void NextStageLoad(bool isFirst);
    engine::Task NextStageLoadAsync();
    int GetStageTemplateIndex(const std::string& stageName) const;
    void SetNextStageId();
    // The cached template of that stage, or none (a content error in the log).
    std::shared_ptr<engine::NodeTemplate> GetStageTemplate(const std::string& stageName) const;
    void UpdateStageLevel();
    // The nodes with the members of nested groups after each group's node; a node
    // met twice (groups that list each other) is taken once.
    static void EnemyGroupRemove(const std::vector<engine::Ref<engine::Node>>& objects,
                                 std::vector<engine::Ref<engine::Node>>& removeObjects);

    engine::Ref<engine::Animator> m_bgAnimator;
    float m_scrollSpeed = 0;
    engine::Ref<StageDisplay> m_stageDisplay;
    int m_debugStageExp = 0;
    std::string m_debugStageName;
    std::shared_ptr<engine::NodeTemplate> m_debugStageTemplate;
    engine::Ref<engine::Node> m_stageObject;
    engine::Ref<StageBase> m_stageBase;
    std::vector<engine::Ref<StageBase>> m_addStageList;
    std::vector<engine::Ref<StageBase>> m_removeAddStageList;
    std::vector<engine::Ref<EnemyBase>> m_popEnemyList;
    std::vector<engine::Ref<EnemyBlock>> m_popBlockList;
    std::vector<engine::Ref<EnemyBase>> m_poppingEnemies;  // the frame's pops, while they run
    std::vector<engine::Ref<EnemyBlock>> m_poppingBlocks;
    std::vector<engine::Ref<engine::Node>> m_enemyGroupPopList;
    std::vector<engine::Ref<engine::Node>> m_destroyObjectList;
    std::vector<StageData> m_stageTemplateList;
    std::vector<AddStageInfo> m_addStageInfoList;
    int m_stageNo = 0;
    std::string m_nextStage;
    std::vector<AddStageInfo> m_nextAddStageInfoList;
    bool m_isNext = false;
    bool m_isNextLoading = false;
    int m_stageExp = 0;
    int m_stageLevel = 0;
    int m_stageNextLevel = 0;

    // ---- Stage triggers ---------------------------------------------------------

    // A named value of the trigger store. The kind decides how a formula reads it;
    // a plain StageTrigger is a BLANK and is never stored.
    class StageTrigger {
    public:
        enum class TRIGGER_TYPE : int { BLANK = 0, BOOL = 1, INTEGGER = 2, TRIGGER = 3 };

        explicit StageTrigger(std::string name = {}) : m_name(std::move(name)) {}
        virtual ~StageTrigger() = default;

        virtual TRIGGER_TYPE GetTriggerType() const { return TRIGGER_TYPE::BLANK; }

        std::string m_name;
    };

    // A flag.
    class StageTriggerBool final : public StageTrigger {
    public:
        explicit StageTriggerBool(std::string name = {}, bool param = false)
            : StageTrigger(std::move(name)), m_param(param) {}
        TRIGGER_TYPE GetTriggerType() const override { return TRIGGER_TYPE::BOOL; }

        bool m_param;
    };

    // A counter: setting it again adds to it.
    class StageTriggerIntegger final : public StageTrigger {
    public:
        explicit StageTriggerIntegger(std::string name = {}, int param = 0)
            : StageTrigger(std::move(name)), m_param(param) {}
        TRIGGER_TYPE GetTriggerType() const override { return TRIGGER_TYPE::INTEGGER; }

        int m_param;
    };

    // A one-shot signal: used up by the first next-stage choice that reads it.
    class StageTriggerTrigger final : public StageTrigger {
    public:
        explicit StageTriggerTrigger(std::string name = {}, bool param = false)
            : StageTrigger(std::move(name)), m_param(param) {}
        TRIGGER_TYPE GetTriggerType() const override { return TRIGGER_TYPE::TRIGGER; }

        bool m_param;
    };

    // The operators of a formula, in the order their characters are tested.
    enum class OPERATOR : int {
        Equality = 0,          // "="
        NoEquality = 1,        // "!="
        LeftBig = 2,           // ">"
        RightBig = 3,          // "<"
        LeftBigEquality = 4,   // ">="
        RightBigEquality = 5,  // "<="
        And = 6,               // "&"
        Or = 7,                // "|"
    };

    // One parenthesised group of a formula. Its text holds TRIGGER_REPLACED where each
    // inner group stood; the inner groups are its childs, in order of appearance.
    class StageTriggerNode {
    public:
        StageTriggerNode() = default;
        ~StageTriggerNode();
        StageTriggerNode(const StageTriggerNode&) = delete;
        StageTriggerNode& operator=(const StageTriggerNode&) = delete;

        // Takes the node as the last inner group; returns it.
        StageTriggerNode* Add(std::unique_ptr<StageTriggerNode> node);

        std::string formula;
        std::vector<std::unique_ptr<StageTriggerNode>> childs;
        StageTriggerNode* parent = nullptr;  // none for the root
    };

    static constexpr char TRIGGER_REPLACED = '#';

    // Sets, adds to or clears one trigger. A parameter text that cannot be read
    // leaves the trigger as it was and writes a log line.
    void SetStageTrigger(const StageTriggerInfo& triggerInfo);

    // Evaluates a condition formula over the store. Reading a one-shot trigger marks
    // it in m_stageTriggerUseTrigger. A malformed formula is false and writes one log
    // line naming it.
    bool CheckStageTrigger(std::string_view stageTrigger);

    // The stages of CheckStageTrigger, on a text without blanks: build the group
    // tree, replace names by values, evaluate. The evaluating stages give none for a
    // malformed formula.
    std::optional<bool> _CheckStageTrigger(std::string_view stageTrigger);
    void _CheckStageTriggerParam(StageTriggerNode& root);
    std::optional<bool> _CheckStageTriggerNode(const StageTriggerNode& root) const;

    // Removes every one-shot trigger named in m_stageTriggerUseTrigger and clears the
    // record; the next-stage choice calls it once it has chosen.
    void _ConsumeUseTrigger();

    static bool _isNumber(char c) { return c >= '0' && c <= '9'; }
    static bool _isEquality(char c) { return c == '<' || c == '=' || c == '>'; }
    static bool _isLogical(char c) { return c == '&' || c == '|'; }

    // The store, in order of creation; an entry is known by kind and name together.
    std::vector<std::unique_ptr<StageTrigger>> m_stageTriggerList;
    // Names of one-shot triggers read since the last next-stage choice (repeats kept).
    std::vector<std::string> m_stageTriggerUseTrigger;

private:
    // ---- Stage driver -----------------------------------------------------------

    // One stage's placements, by tag, against the top of the field.
    void TestPlacements(engine::Node& stage, float top);
    void TestPopPlacement(engine::Node& child, EnemyBase& enemy, float stageY, float top, bool isBlock);
    void TestGroup(engine::Node& child, float stageY, float top);
    void DropPlacement(engine::Node& child);
    // Loads one stage into the cache (or moves its entry last); waits for the load.
    engine::Task FetchStage(std::string stageName);
    // The fallback when the next stage has no template: the level's fallback entry.
    void FallBackNextStage();
    float ScreenTop() const;

    // The stage last found without a template, so a hopeless fallback is said once.
    std::string m_missingStage;

    // ---- Stage triggers ---------------------------------------------------------

    StageTrigger* FindStageTrigger(StageTrigger::TRIGGER_TYPE type, std::string_view name) const;
    int GetStageTriggerValue(const std::string& name);
    static std::optional<bool> FoldStageTriggerNode(std::string_view formula, std::span<const std::uint8_t> childValues);
};

}  // namespace game
