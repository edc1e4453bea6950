/*
 * Runs lists of trigger records through StageManager::SetStageTrigger and compares the resulting
 * store, written out as text, with the expected lines. Two tables share one case type. In the
 * first, no step logs anything; in the second, the last step is refused, the store stays as the
 * earlier steps left it and one error is logged. A new StageManager is made for each case, so no
 * counter or flag carries over. A separate test reads stored flags back through CheckStageTrigger
 * formulas.
 */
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
using testsupport::Info;
using testsupport::Int;
using testsupport::OneShot;
using testsupport::SetAll;
using testsupport::TRIGGER_TYPE;

namespace {

// The steps run in order against one store, and the expected lines use the format and order of
// Dump; an empty list means an empty store. The refusal table treats the last step as the one
// under test, so a case there needs at least one step.
struct StoreCase {
    std::string what;
    std::vector<StageTriggerInfo> steps;
    std::vector<std::string> expected;
};

}  // namespace

// Counter texts add to what is stored, while BOOL and TRIGGER texts replace it: " -3 ", "+4" and
// "\t10\n" give -3 + 4 + 10 = 11, but a flag set to 1 and then 0 ends as 0. An entry is found by
// name and kind together, so clearing the counter "a" leaves the flag "a" alone. A flag text with
// a leading digit counts as a number, and nonzero gives 1; of the words, "true" in upper or mixed
// case also gives 1.
TEST(StageTriggerStore, SetStageTriggerSetsAddsToAndClears) {
    const std::vector<StoreCase> cases = {
        {"counters accumulate", {Int("kills", "1"), Int("kills", "1"), Int("kills", "1")}, {"INTEGGER kills=3"}},
        {"clear removes the counter",
         {Int("kills", "1"), Int("kills", "1"), Int("kills", "1"), Int("kills", "clear")},
         {}},
        {"clear in any case", {Int("kills", "5"), Int("kills", "Clear")}, {}},
        {"clear of a missing entry", {Int("kills", "CLEAR")}, {}},
        {"clear takes only its kind", {Bool("a", "1"), Int("a", "5"), Int("a", "clear")}, {"BOOL a=1"}},
        {"kinds of one name coexist", {Bool("a", "1"), Int("a", "5")}, {"BOOL a=1", "INTEGGER a=5"}},
        {"store order is creation order",
         {Int("b", "1"), Bool("a", "1"), Int("b", "1")},
         {"INTEGGER b=2", "BOOL a=1"}},
        {"integer text with sign and blanks", {Int("n", " -3 "), Int("n", "+4"), Int("n", "\t10\n")}, {"INTEGGER n=11"}},
        {"integer limits", {Int("max", "2147483647"), Int("min", "-2147483648")},
         {"INTEGGER max=2147483647", "INTEGGER min=-2147483648"}},
        {"BOOL from 0", {Bool("a", "0")}, {"BOOL a=0"}},
        {"BOOL from 2", {Bool("a", "2")}, {"BOOL a=1"}},
        {"BOOL from TRUE", {Bool("a", "TRUE")}, {"BOOL a=1"}},
        {"BOOL from True", {Bool("a", "True")}, {"BOOL a=1"}},
        {"BOOL from another word", {Bool("a", "yes")}, {"BOOL a=0"}},
        {"BOOL from false", {Bool("a", "false")}, {"BOOL a=0"}},
        {"BOOL from -1 (no leading digit, not true)", {Bool("a", "-1")}, {"BOOL a=0"}},
        {"BOOL is set, not added to", {Bool("a", "1"), Bool("a", "0")}, {"BOOL a=0"}},
        {"TRIGGER from empty", {OneShot("boss", "")}, {"TRIGGER boss=1"}},
        {"TRIGGER from 0", {OneShot("boss", "0")}, {"TRIGGER boss=0"}},
        {"TRIGGER from true", {OneShot("boss", "true")}, {"TRIGGER boss=1"}},
        {"TRIGGER is set again", {OneShot("boss", "0"), OneShot("boss", "")}, {"TRIGGER boss=1"}},
        {"BLANK stores nothing", {Info("a", TRIGGER_TYPE::BLANK, "1")}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StageManager manager;
        engine::LogCapture log;
        SetAll(manager, c.steps);
        EXPECT_EQ(Dump(manager), c.expected);
        // Clearing a missing entry and storing a BLANK record are quiet no-ops, unlike the
        // unreadable texts in the other table.
        EXPECT_TRUE(log.Lines().empty());
    }
}

// The flag set from "2" has to equal 1 in a formula, because the store keeps a flag and not the
// number it was read from.
TEST(StageTriggerStore, FlagsReadInFormulasAsOneAndZero) {
    StageManager manager;
    SetAll(manager, {Bool("zero", "0"), Bool("two", "2"), Bool("caps", "TRUE")});
    EXPECT_TRUE(manager.CheckStageTrigger("zero=0"));
    EXPECT_TRUE(manager.CheckStageTrigger("two=1"));
    EXPECT_TRUE(manager.CheckStageTrigger("caps=1"));
}

// A counter is checked on its sum as well as on its text: 2147483647 plus 1 does not fit an int,
// so the addition is refused and the old value stays instead of wrapping round.
TEST(StageTriggerStore, UnreadableTextsLeaveTheTriggerAsItWas) {
    const std::vector<StoreCase> cases = {
        {"not a number", {Int("kills", "abc")}, {}},
        {"empty counter text", {Int("kills", "")}, {}},
        {"fraction", {Int("kills", "5"), Int("kills", "1.5")}, {"INTEGGER kills=5"}},
        {"trailing letters", {Int("kills", "5"), Int("kills", "1x")}, {"INTEGGER kills=5"}},
        {"blank after the sign", {Int("kills", "- 1")}, {}},
        {"sign alone", {Int("kills", "-")}, {}},
        {"two signs", {Int("kills", "+-1")}, {}},
        {"hexadecimal", {Int("kills", "0x10")}, {}},
        {"too big", {Int("kills", "2147483648")}, {}},
        {"too small", {Int("kills", "-2147483649")}, {}},
        {"far too big", {Int("kills", "5"), Int("kills", "99999999999999999999")}, {"INTEGGER kills=5"}},
        {"counter overflows", {Int("kills", "2147483647"), Int("kills", "1")}, {"INTEGGER kills=2147483647"}},
        {"counter underflows", {Int("kills", "-2147483648"), Int("kills", "-1")}, {"INTEGGER kills=-2147483648"}},
        {"empty flag text", {Bool("a", "")}, {}},
        {"empty flag text on a set flag", {Bool("a", "1"), Bool("a", "")}, {"BOOL a=1"}},
        {"flag number with letters", {Bool("a", "1"), Bool("a", "0x")}, {"BOOL a=1"}},
        {"flag number too big", {Bool("a", "99999999999")}, {}},
        {"one-shot number with letters", {OneShot("boss", "7up")}, {}},
        {"unknown kind", {Info("a", static_cast<TRIGGER_TYPE>(9), "1")}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StageManager manager;
        // The earlier steps run before the capture starts, so the single log line counted below
        // belongs to the last step. With one step this range is empty and the store starts empty.
        SetAll(manager, std::vector<StageTriggerInfo>(c.steps.begin(), c.steps.end() - 1));
        engine::LogCapture log;
        manager.SetStageTrigger(c.steps.back());
        EXPECT_EQ(Dump(manager), c.expected);
        // This has to be an ASSERT: the next line indexes the first entry, which does not exist
        // when nothing was logged.
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].level, engine::LogLevel::Error);
        EXPECT_TRUE(log.Contains(c.steps.back().m_triggerName));
    }
}
