#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "StageTriggerSupport.h"
#include "engine/platform/LogCapture.h"
#include "game/stage/StageManager.h"

using game::StageManager;
using game::StageTriggerInfo;
using testsupport::Bool;
using testsupport::Dump;
using testsupport::Int;
using testsupport::OneShot;
using testsupport::SetAll;

namespace {

struct FormulaCase {
    std::string formula;
    std::vector<StageTriggerInfo> store;
    bool expected;
};

}  // namespace

TEST(StageTriggerFormula, ReadsFormulasOverTheStore) {
    const std::vector<FormulaCase> cases = {
        // Empty and blank formulas never hold.
        {"", {}, false},
        {"   ", {}, false},
        {"\xE3\x80\x80", {}, false},
        {" \xE3\x80\x80 ", {Int("a", "1")}, false},
        // A name that is not in the store reads 0.
        {"x=0", {}, true},
        {"x", {}, false},
        {"x!=0", {}, false},
        // A name may stand anywhere; alone it holds when its value is not 0.
        {"a=1", {Int("a", "1")}, true},
        {"1=a", {Int("a", "1")}, true},
        {"a=1", {Int("a", "2")}, false},
        {"1=a", {Int("a", "2")}, false},
        {"a", {Int("a", "1")}, true},
        {"a", {Int("a", "0")}, false},
        {"a", {Int("a", "-3")}, true},
        {"a", {Bool("a", "true")}, true},
        {"a", {Bool("a", "0")}, false},
        {"a>b", {Int("a", "3"), Int("b", "2")}, true},
        {"a<b", {Int("a", "3"), Int("b", "2")}, false},
        // Operands are whole numbers, counters may be negative.
        {"kills>=10", {Int("kills", "12")}, true},
        {"kills<9", {Int("kills", "12")}, false},
        {"kills>11", {Int("kills", "12")}, true},
        {"kills>12", {Int("kills", "12")}, false},
        {"kills<=12", {Int("kills", "12")}, true},
        {"kills<13", {Int("kills", "12")}, true},
        {"kills!=12", {Int("kills", "12")}, false},
        {"kills=12", {Int("kills", "12")}, true},
        {"kills=1", {Int("kills", "12")}, false},
        {"kills=120", {Int("kills", "12")}, false},
        {"10<=kills", {Int("kills", "12")}, true},
        {"007=7", {}, true},
        {"kills<0", {Int("kills", "-5")}, true},
        {"0>kills", {Int("kills", "-5")}, true},
        {"kills=floor", {Int("kills", "-5"), Int("floor", "-5")}, true},
        // A '-' in the text begins a name (here an unknown one, so 0).
        {"kills>-10", {Int("kills", "-5")}, false},
        // A '!' inverts every later group of the same text.
        {"!(a=1)&(b=1)", {Int("a", "2"), Int("b", "3")}, true},
        {"!(a=1)&(b=1)", {Int("a", "1"), Int("b", "3")}, false},
        {"!(a=1)&(b=1)", {Int("a", "2"), Int("b", "1")}, false},
        {"!(a=1)&(b=1)", {Int("a", "1"), Int("b", "1")}, false},
        {"(a=1)&!(b=1)&(c=1)", {Int("a", "1")}, true},
        {"(a=1)&!(b=1)&(c=1)", {Int("a", "1"), Int("c", "1")}, false},
        {"!(a=1)", {Int("a", "1")}, false},
        {"!((a=1))", {Int("a", "1")}, false},
        {"!()", {}, true},
        // In front of a name or a digit it does nothing.
        {"!a=1", {Int("a", "1")}, true},
        {"!a=1", {Int("a", "2")}, false},
        {"!1=a", {Int("a", "1")}, true},
        // Left to right without precedence; surplus operators are ignored.
        {"a==1", {Int("a", "1")}, true},
        {"a==1", {Int("a", "2")}, false},
        {"a=1|", {Int("a", "1")}, true},
        {"a=1&", {Int("a", "1")}, true},
        {"=1", {}, true},
        {"a=1&b=2", {Int("a", "1"), Int("b", "2")}, false},
        {"(a=1)&(b=2)", {Int("a", "1"), Int("b", "2")}, true},
        {"(a=1)&(b=2)", {Int("a", "1"), Int("b", "3")}, false},
        {"(a=1)&(b=2)", {Int("a", "0"), Int("b", "2")}, false},
        {"(a=1)|(b=2)", {Int("b", "2")}, true},
        {"(a=1)|(b=2)", {}, false},
        {"(a=1)=0", {Int("a", "2")}, true},
        {"1", {}, true},
        {"0", {}, false},
        // Groups: nested, empty, or left open at the end.
        {"(((a=1)))", {Int("a", "1")}, true},
        {"()", {}, false},
        {"(a=1", {Int("a", "1")}, true},
        {"((a=1)", {Int("a", "1")}, true},
        // Blanks and ideographic spaces go; other white space is part of a name.
        {"( a = 1 ) & ( b\xE3\x80\x80=\xE3\x80\x80" "2 )", {Int("a", "1"), Int("b", "2")}, true},
        {"a\t=1", {Int("a", "1")}, false},
        // Names are exact and case-sensitive, may hold digits and any script.
        {"A=1", {Int("a", "1")}, false},
        {"a1=3", {Int("a1", "3")}, true},
        {"ボス撃破=1", {Int("ボス撃破", "1")}, true},
        // The first entry of that name counts, whatever its kind.
        {"x=1", {Bool("x", "true"), Int("x", "5")}, true},
        {"x=5", {Bool("x", "true"), Int("x", "5")}, false},
        // One-shot triggers read as flags.
        {"boss=1", {OneShot("boss", "")}, true},
        {"boss", {OneShot("boss", "0")}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("formula: " + c.formula);
        StageManager manager;
        SetAll(manager, c.store);
        engine::LogCapture log;
        EXPECT_EQ(manager.CheckStageTrigger(c.formula), c.expected);
        EXPECT_TRUE(log.Lines().empty());
    }
}

TEST(StageTriggerFormula, MalformedFormulasAreFalseWithOneLogLine) {
    const std::vector<FormulaCase> cases = {
        // A ')' without '('.
        {")", {}, false},
        {"a=1)", {Int("a", "1")}, false},
        {"(a=1))", {Int("a", "1")}, false},
        {"())", {}, false},
        {")(a=1)", {Int("a", "1")}, false},
        // Two operands side by side.
        {"1(a=1)", {Int("a", "1")}, false},
        {"(a=1)1", {Int("a", "1")}, false},
        {"(a=1)(b=1)", {Int("a", "1"), Int("b", "1")}, false},
        {"()()", {}, false},
        {"a(b=1)", {Int("a", "1"), Int("b", "1")}, false},
        {"(a=1)a", {Int("a", "1")}, false},
        {"1!(a=1)", {Int("a", "1")}, false},
        // '!', '<' or '>' at the end of a group.
        {"!", {}, false},
        {"a!", {Int("a", "1")}, false},
        {"(a=1)!", {Int("a", "0")}, false},
        {"!(a=1)!", {Int("a", "0")}, false},
        {"a<", {}, false},
        {"a>", {}, false},
        {"(a<)", {}, false},
        {"(a>)|(b=0)", {}, false},
        // More '#' than groups.
        {"#", {}, false},
        {"#=0", {}, false},
        {"(a=1)&#", {Int("a", "1")}, false},
        // Operands that are no int.
        {"99999999999=1", {}, false},
        {"kills=2147483648", {Int("kills", "1")}, false},
        {"1a", {Int("a", "-3")}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("formula: " + c.formula);
        StageManager manager;
        SetAll(manager, c.store);
        engine::LogCapture log;
        EXPECT_FALSE(manager.CheckStageTrigger(c.formula));
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].level, engine::LogLevel::Error);
        EXPECT_NE(log.Lines()[0].text.find(c.formula), std::string::npos) << log.Lines()[0].text;
    }
}

TEST(StageTriggerFormula, OneShotTriggersAreMarkedWhenReadAndUsedUpByTheChoice) {
    StageManager manager;
    SetAll(manager, {OneShot("boss", ""), Int("kills", "5")});

    // kills alone makes the formula hold; boss was read all the same.
    EXPECT_TRUE(manager.CheckStageTrigger("(boss=1)|(kills>=3)"));
    EXPECT_EQ(manager.m_stageTriggerUseTrigger, std::vector<std::string>{"boss"});
    manager._ConsumeUseTrigger();
    EXPECT_EQ(Dump(manager), std::vector<std::string>{"INTEGGER kills=5"});
    EXPECT_TRUE(manager.m_stageTriggerUseTrigger.empty());

    EXPECT_FALSE(manager.CheckStageTrigger("boss=1"));
    EXPECT_TRUE(manager.m_stageTriggerUseTrigger.empty());
}

TEST(StageTriggerFormula, EveryReadOfAOneShotTriggerIsRecorded) {
    StageManager manager;
    SetAll(manager, {OneShot("boss", ""), OneShot("spare", ""), Bool("flag", "1")});

    EXPECT_FALSE(manager.CheckStageTrigger("(boss=0)&(flag=1)"));
    EXPECT_FALSE(manager.CheckStageTrigger("(boss=1)&(boss=0)"));
    EXPECT_EQ(manager.m_stageTriggerUseTrigger, (std::vector<std::string>{"boss", "boss", "boss"}));
    // A malformed formula still reads its names.
    engine::LogCapture log;
    EXPECT_FALSE(manager.CheckStageTrigger("(boss=1))"));
    EXPECT_EQ(manager.m_stageTriggerUseTrigger.size(), 4u);

    manager._ConsumeUseTrigger();
    EXPECT_EQ(Dump(manager), (std::vector<std::string>{"TRIGGER spare=1", "BOOL flag=1"}));
}

TEST(StageTriggerFormula, OnlyOneShotEntriesAreUsedUp) {
    StageManager manager;
    // The one-shot entry comes first, so it is the one the name reads.
    SetAll(manager, {OneShot("gate", ""), Bool("gate", "1")});
    EXPECT_TRUE(manager.CheckStageTrigger("gate"));
    manager._ConsumeUseTrigger();
    EXPECT_EQ(Dump(manager), std::vector<std::string>{"BOOL gate=1"});

    // Now the flag answers and nothing is recorded.
    SetAll(manager, {OneShot("gate", "")});
    EXPECT_TRUE(manager.CheckStageTrigger("gate"));
    EXPECT_TRUE(manager.m_stageTriggerUseTrigger.empty());
}

TEST(StageTriggerFormula, DeeplyNestedGroupsEvaluate) {
    const std::size_t depth = 50000;
    StageManager manager;
    SetAll(manager, {Int("a", "1")});
    engine::LogCapture log;
    EXPECT_TRUE(manager.CheckStageTrigger(std::string(depth, '(') + "a=1" + std::string(depth, ')')));
    EXPECT_TRUE(manager.CheckStageTrigger("!" + std::string(depth, '(') + "a=0"));
    EXPECT_FALSE(manager.CheckStageTrigger(std::string(depth, '(') + "a=1" + std::string(depth + 1, ')')));
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST(StageTriggerFormula, GroupsBecomeATreeWithNamesReplacedByValues) {
    StageManager manager;
    SetAll(manager, {Int("kills", "12"), Bool("boss", "1")});

    StageManager::StageTriggerNode root;
    root.formula = "boss=#";
    StageManager::StageTriggerNode* child = root.Add(std::make_unique<StageManager::StageTriggerNode>());
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->parent, &root);
    child->formula = "10<=kills&!missing";
    manager._CheckStageTriggerParam(root);
    EXPECT_EQ(root.formula, "1=#");
    EXPECT_EQ(child->formula, "10<=12&!0");
    EXPECT_EQ(manager._CheckStageTriggerNode(root), std::optional<bool>(false));
    child->formula = "10<=12";
    EXPECT_EQ(manager._CheckStageTriggerNode(root), std::optional<bool>(true));
}

TEST(StageTriggerFormula, CharacterClasses) {
    for (int code = 0; code < 256; ++code) {
        const char c = static_cast<char>(code);
        EXPECT_EQ(StageManager::_isNumber(c), c >= '0' && c <= '9') << code;
        EXPECT_EQ(StageManager::_isEquality(c), c == '<' || c == '=' || c == '>') << code;
        EXPECT_EQ(StageManager::_isLogical(c), c == '&' || c == '|') << code;
    }
}
