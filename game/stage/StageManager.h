#pragma once
// The stage driver: it scrolls the stages, pops their placements and chains each
// stage to the next. The next stage is chosen by condition formulas over the stage
// triggers that the run collects as it goes (flags, counters and one-shot signals).
//
// Section index: stage triggers (store, setting, formula evaluation).
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Component.h"

namespace game {

struct StageTriggerInfo;

class StageManager : public engine::Component {
public:
    // The difficulty condition of a placement, over the current level L and the
    // placement's parameter P: always, L = P, L != P, L >= P, L <= P.
    enum class POP_LEVEL_CONDITION : int { All = 0, Equality = 1, NoEquality = 2, BigEquality = 3, SmallEquality = 4 };

    // A boss on the field has gone: the stages scroll again.
    void BossDestroy() { m_isBossStop = false; }

    // The stages stand still while a popped boss lives.
    bool m_isBossStop = false;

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
    // ---- Stage triggers ---------------------------------------------------------

    StageTrigger* FindStageTrigger(StageTrigger::TRIGGER_TYPE type, std::string_view name) const;
    int GetStageTriggerValue(const std::string& name);
    static std::optional<bool> FoldStageTriggerNode(std::string_view formula, std::span<const std::uint8_t> childValues);
};

}  // namespace game
