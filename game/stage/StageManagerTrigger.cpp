// The stage trigger store and the condition formulas of the next-stage choice.
//
// A formula is read in three passes: the parenthesised groups become a tree (each
// inner group leaves a '#' in its parent's text), every name in every group is
// replaced by the decimal text of its value, and each group's text is folded left to
// right without precedence. Stage data is outside input, so a formula the language
// cannot read (a stray ')', two operands side by side, a dangling '!', '<' or '>',
// a '#' without a group) is false with a log line, never a crash. Groups may nest as
// deep as the text is long, so no pass recurses over the tree.
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <utility>

#include "engine/platform/Log.h"
#include "game/stage/StageManager.h"
#include "game/stage/StageTriggerInfo.h"

namespace game {

namespace {

using TRIGGER_TYPE = StageManager::StageTrigger::TRIGGER_TYPE;
using OPERATOR = StageManager::OPERATOR;

bool IsSurroundingBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string ToLowerAscii(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

// Integer text: a signed decimal number that fits an int, blanks around it allowed.
std::optional<int> ParseIntegerText(std::string_view text) {
    while (!text.empty() && IsSurroundingBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsSurroundingBlank(text.back())) text.remove_suffix(1);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    const std::int64_t limit = negative ? -static_cast<std::int64_t>(std::numeric_limits<int>::min())
                                        : std::numeric_limits<int>::max();
    std::int64_t value = 0;
    for (char c : text) {
        if (!StageManager::_isNumber(c)) return std::nullopt;
        value = value * 10 + (c - '0');
        if (value > limit) return std::nullopt;
    }
    return static_cast<int>(negative ? -value : value);
}

// Flag text: a number (true unless 0) when it starts with a digit, else true exactly
// for "true" in any case. An empty text is no flag.
std::optional<bool> ParseFlagText(std::string_view text) {
    if (text.empty()) return std::nullopt;
    if (StageManager::_isNumber(text.front())) {
        const std::optional<int> number = ParseIntegerText(text);
        if (!number) return std::nullopt;
        return *number != 0;
    }
    return ToLowerAscii(text) == "true";
}

// A formula's operand after the names were replaced: the whole text is one number.
std::optional<int> ParseOperand(std::string_view text) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || stop != end) return std::nullopt;
    return value;
}

int Apply(OPERATOR op, int c, int v) {
    switch (op) {
        case OPERATOR::Equality: return c == v ? 1 : 0;
        case OPERATOR::NoEquality: return c != v ? 1 : 0;
        case OPERATOR::LeftBig: return c > v ? 1 : 0;
        case OPERATOR::RightBig: return c < v ? 1 : 0;
        case OPERATOR::LeftBigEquality: return c >= v ? 1 : 0;
        case OPERATOR::RightBigEquality: return c <= v ? 1 : 0;
        case OPERATOR::And: return c != 0 && v != 0 ? 1 : 0;
        case OPERATOR::Or: return c != 0 || v != 0 ? 1 : 0;
    }
    return 0;
}

void LogBadTrigger(const StageTriggerInfo& info, std::string_view problem) {
    engine::Log::Error("StageManager : stage trigger " + info.m_triggerName + " : " + std::string(problem) + " : " +
                       info.m_triggerParam);
}

}  // namespace

// ---- The store ------------------------------------------------------------------

StageManager::StageTriggerNode::~StageTriggerNode() {
    // Unhook the subtree level by level; destroying it as it hangs would recurse
    // once per level of nesting.
    std::vector<std::unique_ptr<StageTriggerNode>> pending = std::move(childs);
    while (!pending.empty()) {
        std::unique_ptr<StageTriggerNode> node = std::move(pending.back());
        pending.pop_back();
        for (auto& child : node->childs) pending.push_back(std::move(child));
        node->childs.clear();
    }
}

StageManager::StageTriggerNode* StageManager::StageTriggerNode::Add(std::unique_ptr<StageTriggerNode> node) {
    if (!node) return nullptr;
    node->parent = this;
    childs.push_back(std::move(node));
    return childs.back().get();
}

StageManager::StageTrigger* StageManager::FindStageTrigger(TRIGGER_TYPE type, std::string_view name) const {
    for (const auto& trigger : m_stageTriggerList) {
        if (trigger->GetTriggerType() == type && trigger->m_name == name) return trigger.get();
    }
    return nullptr;
}

void StageManager::SetStageTrigger(const StageTriggerInfo& triggerInfo) {
    const std::string& name = triggerInfo.m_triggerName;
    const TRIGGER_TYPE type = triggerInfo.m_triggerType;
    const std::string& text = triggerInfo.m_triggerParam;

    if (ToLowerAscii(text) == "clear") {
        const auto found = std::find_if(m_stageTriggerList.begin(), m_stageTriggerList.end(), [&](const auto& trigger) {
            return trigger->GetTriggerType() == type && trigger->m_name == name;
        });
        if (found != m_stageTriggerList.end()) m_stageTriggerList.erase(found);
        return;
    }

    StageTrigger* existing = FindStageTrigger(type, name);
    switch (type) {
        case TRIGGER_TYPE::BLANK:
            return;
        case TRIGGER_TYPE::BOOL: {
            const std::optional<bool> flag = ParseFlagText(text);
            if (!flag) return LogBadTrigger(triggerInfo, "not a flag");
            if (existing) {
                static_cast<StageTriggerBool*>(existing)->m_param = *flag;
            } else {
                m_stageTriggerList.push_back(std::make_unique<StageTriggerBool>(name, *flag));
            }
            return;
        }
        case TRIGGER_TYPE::TRIGGER: {
            const std::optional<bool> flag = text.empty() ? std::optional<bool>(true) : ParseFlagText(text);
            if (!flag) return LogBadTrigger(triggerInfo, "not a flag");
            if (existing) {
                static_cast<StageTriggerTrigger*>(existing)->m_param = *flag;
            } else {
                m_stageTriggerList.push_back(std::make_unique<StageTriggerTrigger>(name, *flag));
            }
            return;
        }
        case TRIGGER_TYPE::INTEGGER: {
            const std::optional<int> number = ParseIntegerText(text);
            if (!number) return LogBadTrigger(triggerInfo, "not an integer");
            if (!existing) {
                m_stageTriggerList.push_back(std::make_unique<StageTriggerIntegger>(name, *number));
                return;
            }
            int& counter = static_cast<StageTriggerIntegger*>(existing)->m_param;
            const std::int64_t sum = static_cast<std::int64_t>(counter) + *number;
            if (sum < std::numeric_limits<int>::min() || sum > std::numeric_limits<int>::max()) {
                return LogBadTrigger(triggerInfo, "counter overflows at " + std::to_string(counter) + " plus");
            }
            counter = static_cast<int>(sum);
            return;
        }
    }
    LogBadTrigger(triggerInfo, "unknown kind " + std::to_string(static_cast<int>(type)));
}

void StageManager::_ConsumeUseTrigger() {
    for (const std::string& name : m_stageTriggerUseTrigger) {
        std::erase_if(m_stageTriggerList, [&](const auto& trigger) {
            return trigger->GetTriggerType() == TRIGGER_TYPE::TRIGGER && trigger->m_name == name;
        });
    }
    m_stageTriggerUseTrigger.clear();
}

// ---- Formulas -------------------------------------------------------------------

bool StageManager::CheckStageTrigger(std::string_view stageTrigger) {
    // Blanks, ASCII and ideographic (U+3000, typed with Japanese input), carry no
    // meaning; other white space does.
    static constexpr std::string_view IDEOGRAPHIC_SPACE = "\xE3\x80\x80";
    std::string text;
    text.reserve(stageTrigger.size());
    for (std::size_t i = 0; i < stageTrigger.size();) {
        if (stageTrigger[i] == ' ') {
            ++i;
        } else if (stageTrigger.substr(i, IDEOGRAPHIC_SPACE.size()) == IDEOGRAPHIC_SPACE) {
            i += IDEOGRAPHIC_SPACE.size();
        } else {
            text += stageTrigger[i++];
        }
    }
    const std::optional<bool> result = _CheckStageTrigger(text);
    if (!result) {
        engine::Log::Error("StageManager : malformed stage trigger formula : " + std::string(stageTrigger));
        return false;
    }
    return *result;
}

std::optional<bool> StageManager::_CheckStageTrigger(std::string_view stageTrigger) {
    StageTriggerNode root;
    StageTriggerNode* current = &root;
    bool unmatched = false;
    for (char c : stageTrigger) {
        if (c == '(') {
            current->formula += TRIGGER_REPLACED;
            current = current->Add(std::make_unique<StageTriggerNode>());
        } else if (c == ')') {
            if (current->parent) {
                current = current->parent;
            } else {
                unmatched = true;
            }
        } else {
            current->formula += c;
        }
    }
    // The names are read even when the formula is malformed, so that every formula
    // the choice evaluates uses up the one-shot triggers it names.
    _CheckStageTriggerParam(root);
    const std::optional<bool> result = _CheckStageTriggerNode(root);
    if (unmatched) return std::nullopt;
    return result;
}

int StageManager::GetStageTriggerValue(const std::string& name) {
    for (const auto& trigger : m_stageTriggerList) {
        if (trigger->m_name != name) continue;
        switch (trigger->GetTriggerType()) {
            case TRIGGER_TYPE::BOOL:
                return static_cast<const StageTriggerBool&>(*trigger).m_param ? 1 : 0;
            case TRIGGER_TYPE::INTEGGER:
                return static_cast<const StageTriggerIntegger&>(*trigger).m_param;
            case TRIGGER_TYPE::TRIGGER:
                m_stageTriggerUseTrigger.push_back(name);
                return static_cast<const StageTriggerTrigger&>(*trigger).m_param ? 1 : 0;
            default:
                return 0;
        }
    }
    return 0;
}

void StageManager::_CheckStageTriggerParam(StageTriggerNode& root) {
    // Each group before its inner groups, in order of appearance.
    std::vector<StageTriggerNode*> stack{&root};
    while (!stack.empty()) {
        StageTriggerNode* node = stack.back();
        stack.pop_back();

        std::string out;
        std::string name;
        bool inName = false;
        for (char c : node->formula) {
            if (_isNumber(c) && !inName) {
                out += c;
            } else if (_isEquality(c) || _isLogical(c) || c == TRIGGER_REPLACED || c == '!') {
                if (inName) {
                    out += std::to_string(GetStageTriggerValue(name));
                    name.clear();
                }
                out += c;
                inName = false;
            } else {
                name += c;
                inName = true;
            }
        }
        if (inName) out += std::to_string(GetStageTriggerValue(name));
        node->formula = std::move(out);

        for (auto child = node->childs.rbegin(); child != node->childs.rend(); ++child) stack.push_back(child->get());
    }
}

std::optional<bool> StageManager::_CheckStageTriggerNode(const StageTriggerNode& root) const {
    // List the groups so that every group comes before its inner groups and those sit
    // side by side; folding from the back then settles the inner groups first.
    std::vector<const StageTriggerNode*> nodes{&root};
    std::vector<std::size_t> firstChild;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        firstChild.push_back(nodes.size());
        for (const auto& child : nodes[i]->childs) nodes.push_back(child.get());
    }
    std::vector<std::uint8_t> values(nodes.size());
    for (std::size_t i = nodes.size(); i-- > 0;) {
        const std::span<const std::uint8_t> childValues(values.data() + firstChild[i], nodes[i]->childs.size());
        const std::optional<bool> value = FoldStageTriggerNode(nodes[i]->formula, childValues);
        if (!value) return std::nullopt;
        values[i] = *value ? 1 : 0;
    }
    return values[0] != 0;
}

std::optional<bool> StageManager::FoldStageTriggerNode(std::string_view formula,
                                                       std::span<const std::uint8_t> childValues) {
    std::vector<int> values;
    std::vector<OPERATOR> ops;
    std::size_t k = 0;
    bool negate = false;
    std::string pending;
    bool afterOperand = false;  // an operand ended and no operator followed yet

    const auto readPending = [&] {
        if (pending.empty()) return true;
        const std::optional<int> value = ParseOperand(pending);
        if (!value) return false;
        values.push_back(*value);
        pending.clear();
        return true;
    };
    const auto addOperator = [&](OPERATOR op) {
        if (!readPending()) return false;
        ops.push_back(op);
        afterOperand = false;
        return true;
    };

    for (std::size_t i = 0; i < formula.size(); ++i) {
        const char c = formula[i];
        const bool last = i + 1 == formula.size();
        const bool nextIsEquality = !last && formula[i + 1] == '=';
        bool ok = true;
        switch (c) {
            case TRIGGER_REPLACED:
                if (afterOperand || !pending.empty() || k >= childValues.size()) return std::nullopt;
                values.push_back((childValues[k++] != 0) != negate ? 1 : 0);
                afterOperand = true;
                break;
            case '!':
                if (last) return std::nullopt;
                if (nextIsEquality) {
                    ok = addOperator(OPERATOR::NoEquality);
                    ++i;
                } else {
                    negate = true;  // for every later group of this text
                }
                break;
            case '=':
                ok = addOperator(OPERATOR::Equality);
                break;
            case '<':
                if (last) return std::nullopt;
                ok = addOperator(nextIsEquality ? OPERATOR::RightBigEquality : OPERATOR::RightBig);
                if (nextIsEquality) ++i;
                break;
            case '>':
                if (last) return std::nullopt;
                ok = addOperator(nextIsEquality ? OPERATOR::LeftBigEquality : OPERATOR::LeftBig);
                if (nextIsEquality) ++i;
                break;
            case '&':
                ok = addOperator(OPERATOR::And);
                break;
            case '|':
                ok = addOperator(OPERATOR::Or);
                break;
            default:
                if (pending.empty() && afterOperand) return std::nullopt;
                pending += c;
                break;
        }
        if (!ok) return std::nullopt;
    }
    if (!readPending()) return std::nullopt;

    // Left to right, no precedence; operators beyond the operands are ignored. Every
    // operand after the first had an operator before it, so there are enough.
    if (values.empty()) return false;
    if (ops.size() + 1 < values.size()) return std::nullopt;
    int c = values[0];
    for (std::size_t j = 0; j + 1 < values.size(); ++j) c = Apply(ops[j], c, values[j + 1]);
    return c != 0;
}

}  // namespace game
