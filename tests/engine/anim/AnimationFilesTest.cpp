// Controller and clip files are content: malformed ones are refused with the file
// and the place named; references to missing things are skipped with a log line.
#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/ContentError.h"
#include "engine/platform/LogCapture.h"
#include "engine/platform/Platform.h"
#include "engine/resources/Resources.h"
#include "support/TempDir.h"
#include "support/AssetDirScope.h"

using namespace engine;

namespace {

// One row of the tables of malformed files, shared by the controller and the clip test.
struct Refusal {
    // Must be well-formed JSON: the tables test what the parsers refuse in its content, and a
    // syntax error would throw another exception before they are reached.
    const char* json;
    const char* place;  // expected in the message, after the file name
};

// Turns a refusal into its message, so that a table row can be checked as text. Only ContentError
// is caught; anything else escapes and fails the test, so a parser that throws the wrong type is
// not taken for one that refuses. "accepted" holds no file name, so a file wrongly let through
// fails the callers' first check and shows up in their output.
std::string RefusalOf(const std::function<void()>& parse) {
    try {
        parse();
    } catch (const ContentError& e) {
        return e.what();
    }
    return "accepted";
}

}  // namespace

TEST(ControllerFile, MalformedControllersAreRefusedNamingThePlace) {
    // A missing states list and an empty one are both refused, so a loaded controller has at least
    // one state. A duplicate is blamed on the later entry: two states named A are reported at
    // states[1].name. Misspelt keys such as "spead" are refused, not ignored.
    const Refusal cases[] = {
        {R"([])", "(top)"},
        {R"({})", "states"},
        {R"({"states": []})", "states"},
        {R"({"states": [{}]})", "states[0].name"},
        {R"({"states": [{"name": "A"}, {"name": "A"}]})", "states[1].name"},
        {R"({"states": [{"name": "A", "spead": 2}]})", "states[0]: unknown key \"spead\""},
        {R"({"states": [{"name": "A", "speed": "fast"}]})", "states[0].speed"},
        {R"({"parameters": [{"name": "p", "type": "double"}], "states": [{"name": "A"}]})", "parameters[0].type"},
        {R"({"parameters": [{"name": "p", "type": "int", "default": 1.5}], "states": [{"name": "A"}]})",
         "parameters[0].default"},
        {R"({"parameters": [{"type": "int"}], "states": [{"name": "A"}]})", "parameters[0].name"},
        {R"({"parameters": [{"name": "p", "type": "int"}, {"name": "p", "type": "bool"}], "states": [{"name": "A"}]})",
         "parameters[1]"},
        {R"({"states": [{"name": "A", "transitions": [5]}]})", "states[0].transitions[0]"},
        {R"({"states": [{"name": "A", "transitions": [{"to": "A", "exitTime": -1}]}]})",
         "states[0].transitions[0].exitTime"},
        {R"({"parameters": [{"name": "p", "type": "bool"}],
             "states": [{"name": "A", "transitions": [{"to": "A", "conditions": [{"parameter": "p", "mode": "maybe"}]}]}]})",
         "states[0].transitions[0].conditions[0]"},
        {R"({"states": [{"name": "A", "behaviours": [{"start": 1}]}]})", "states[0].behaviours[0]"},
        {R"({"states": [{"name": "A", "clip": 7}]})", "states[0].clip"},
        {R"({"states": [{"name": "A"}], "defaultState": 0})", "defaultState"},
        {R"({"states": [{"name": "A"}], "anyStateTransitions": {}})", "anyStateTransitions"},
        {R"({"states": [{"name": "A"}, {"name": "B", "transitions": {}}]})",
         "states[1].transitions: expected a list of transitions, found an object"},
    };
    // Every row runs even if an earlier one fails, as the checks aren't fatal; each prints its
    // JSON to tell the rows apart.
    for (const auto& c : cases) {
        const std::string message = RefusalOf(
            [&] { AnimatorController::Parse(nlohmann::json::parse(c.json), "Anim/Bad.controller.json"); });
        EXPECT_NE(message.find("Anim/Bad.controller.json: "), std::string::npos) << c.json << "\n" << message;
        // The place is searched for as a part of the message, so a short one like
        // "states[0].behaviours[0]" also matches a message that goes deeper.
        EXPECT_NE(message.find(c.place), std::string::npos) << c.json << "\n" << message;
    }
}

// Each row is sound in form but refers to something it can't use. The transition is dropped and
// the controller still loads, where a malformed file would have thrown.
TEST(ControllerFile, ReferencesToMissingThingsAreSkippedWithALogLine) {
    struct Skipped {
        // Completed by the test into a whole file, so a row may use p and t but must not declare
        // parameters itself.
        const char* states;  // the states list, with parameter "p" (bool) and "t" (trigger) declared
        const char* logged;
    };
    const Skipped cases[] = {
        {R"([{"name": "A", "transitions": [{"to": "Nowhere", "exitTime": 1}]}])",
         "states[0].transitions[0].to: no state \"Nowhere\""},
        {R"([{"name": "A", "transitions": [{"to": "A", "conditions": [{"parameter": "q", "mode": "if"}]}]}])",
         "conditions[0]: no parameter \"q\""},
        {R"([{"name": "A", "transitions": [{"to": "A", "conditions": [{"parameter": "t", "mode": "greater"}]}]}])",
         "mode \"greater\" does not suit parameter \"t\""},
        {R"([{"name": "A", "transitions": [{"to": "A", "conditions": [{"parameter": "t", "mode": "ifNot"}]}]}])",
         "mode \"ifNot\" does not suit parameter \"t\""},
        {R"([{"name": "A", "transitions": [{"to": "A"}]}])", "a transition needs a condition or an exit time"},
    };
    for (const auto& c : cases) {
        // Made anew for each row, so the count of one line below isn't disturbed by the rows
        // before it.
        LogCapture log;
        const std::string text = std::string(R"({"parameters": [{"name": "p", "type": "bool"}, {"name": "t", "type": "trigger"}],
                                                 "states": )") + c.states + "}";
        const auto controller = AnimatorController::Parse(nlohmann::json::parse(text), "skip.controller.json");
        ASSERT_TRUE(controller) << c.states;
        // Each row has one state with one transition, so an empty list means that very transition
        // was dropped.
        EXPECT_TRUE(controller->States()[0].transitions.empty()) << c.states;
        // Exactly one line: a transition dropped for a bad condition must not be reported again
        // for having no condition left.
        EXPECT_EQ(log.Count("skip.controller.json: "), 1) << c.states;
        EXPECT_TRUE(log.Contains(c.logged)) << c.states;
    }
}

// Three faults in one file, each with its own log line: the first doesn't keep the others from
// being found, and the state itself survives without its clip and behaviour.
TEST(ControllerFile, MissingClipUnknownBehaviourAndDefaultStateAreSkipped) {
    LogCapture log;
    const auto controller = AnimatorController::Parse(nlohmann::json::parse(R"({
        "defaultState": "Gone",
        "states": [ { "name": "A", "clip": "Anim/NoSuchClip",
                      "behaviours": [ { "type": "NoSuchBehaviour" } ] },
                    { "name": "B" } ] })"),
                                                      "skip.controller.json");
    ASSERT_TRUE(controller);
    EXPECT_FALSE(controller->States()[0].clip);
    EXPECT_TRUE(controller->States()[0].behaviours.empty());
    // "Gone" names neither A nor B, so the first state in the file is the default.
    EXPECT_EQ(controller->DefaultState(), 0);
    EXPECT_TRUE(log.Contains("states[0].clip: no animation clip \"Anim/NoSuchClip\""));
    EXPECT_TRUE(log.Contains("states[0].behaviours[0]: no state behaviour type \"NoSuchBehaviour\""));
    EXPECT_TRUE(log.Contains("defaultState: no state \"Gone\""));
}

TEST(ClipFile, MalformedClipsAreRefusedNamingThePlace) {
    // Some rows turn on values and not on form. A key time of -1 is refused, and so is 1e39, a
    // valid double but beyond the largest float, about 3.4e38. A position key with a single number
    // is too short. An event at 2 in a clip whose length is given as 1 is refused, while a clip
    // without a length grows to hold its events, as the next test shows.
    const Refusal cases[] = {
        {R"("clip")", "(top)"},
        {R"({"length": -1})", "length"},
        {R"({"lenght": 1})", "unknown key \"lenght\""},
        {R"({"loop": 1})", "loop"},
        {R"({"curves": [{"property": "position"}]})", "curves[0].keys"},
        {R"({"curves": [{"property": "position", "keys": []}]})", "curves[0].keys"},
        {R"({"curves": [{"property": "wobble", "keys": [[0, 1]]}]})", "curves[0].property"},
        {R"({"curves": [{"keys": [[0, 1]]}]})", "curves[0].property"},
        {R"({"curves": [{"property": "rotation", "keys": [[0]]}]})", "curves[0].keys[0]"},
        {R"({"curves": [{"property": "rotation", "keys": [[-1, 0]]}]})", "curves[0].keys[0]"},
        {R"({"curves": [{"property": "position", "keys": [[0, 1]]}]})", "curves[0].keys[0]"},
        {R"({"curves": [{"property": "active", "keys": [[0, 1]]}]})", "curves[0].keys[0]"},
        {R"({"curves": [{"property": "rotation", "keys": [[0, 1e39]]}]})", "curves[0].keys[0]"},
        {R"({"curves": [{"property": "rotation", "interpolation": "cubic", "keys": [[0, 1]]}]})",
         "curves[0].interpolation"},
        {R"({"curves": [{"property": "enabled", "keys": [[0, true]]}]})", "curves[0]"},
        {R"({"curves": [{"path": 3, "property": "rotation", "keys": [[0, 1]]}]})", "curves[0].path"},
        {R"({"events": [{"time": 0.5}]})", "events[0].method"},
        {R"({"events": [{"method": "Hit"}]})", "events[0].time"},
        {R"({"events": [{"time": 0, "method": "Hit", "argument": [1]}]})", "events[0].argument"},
        {R"({"length": 1, "events": [{"time": 2, "method": "Late"}]})", "past the clip's end"},
    };
    for (const auto& c : cases) {
        const std::string message =
            RefusalOf([&] { AnimationClip::Parse(nlohmann::json::parse(c.json), "Anim/Bad.anim.json"); });
        EXPECT_NE(message.find("Anim/Bad.anim.json: "), std::string::npos) << c.json << "\n" << message;
        // For an unknown key or a late event the table expects wording from the message, not only
        // a place.
        EXPECT_NE(message.find(c.place), std::string::npos) << c.json << "\n" << message;
    }
}

// Covers what the parser settles by itself: a length that isn't given, and keys and events listed
// out of order.
TEST(ClipFile, LengthKeysAndEventsAreTidiedUp) {
    const auto clip = AnimationClip::Parse(nlohmann::json::parse(R"({
        "curves": [ { "property": "position.x", "keys": [[1, 10], [0, 0], [0.5, 4]] },
                    { "property": "rotation", "interpolation": "step", "keys": [[0, 0], [1, 90]] } ],
        "events": [ { "time": 1.5, "method": "B" }, { "time": 0.25, "method": "A", "argument": "x" } ] })"),
                                           "tidy");
    // The curves end at 1 and the later event is at 1.5, so the length is 1.5.
    EXPECT_FLOAT_EQ(clip->Length(), 1.5f);  // the last key or event
    // Events are put in order of time: A at 0.25 comes first though the file lists it second.
    EXPECT_EQ(clip->Events()[0].method, "A");
    EXPECT_EQ(std::get<std::string>(clip->Events()[0].argument), "x");
    const auto& x = clip->Curves()[0];
    // Only right if the keys were sorted to 0, 0.5 and 1: a quarter of a second is halfway from
    // value 0 to value 4, giving 2.
    EXPECT_FLOAT_EQ(AnimationClip::Sample(x, 0.25f)[0], 2.0f);
    // Halfway between the keys at 0.5 and 1, so midway from 4 to 10, giving 7.
    EXPECT_FLOAT_EQ(AnimationClip::Sample(x, 0.75f)[0], 7.0f);
    // Past the last key its value is held, neither wrapped nor extended along the slope.
    EXPECT_FLOAT_EQ(AnimationClip::Sample(x, 5.0f)[0], 10.0f);
    // A step curve keeps the earlier key's value right up to the next key: still 0 just before the
    // jump to 90 at time 1.
    EXPECT_FLOAT_EQ(AnimationClip::Sample(clip->Curves()[1], 0.99f)[0], 0.0f);

    // One key at time 0 gives no length of its own, so the minimum applies; with a length of 0,
    // dividing by it would leave no usable normalised time.
    const auto pose = AnimationClip::Parse(nlohmann::json::parse(R"({"curves": [{"property": "alpha", "keys": [[0, 1]]}]})"),
                                           "pose");
    EXPECT_FLOAT_EQ(pose->Length(), AnimationClip::MIN_LENGTH);  // a single pose still has a finite normalised time
}

// Parse throws on a bad file, as the tests above show; Load must instead give nothing and log, so
// one damaged file doesn't stop its caller.
TEST(AnimationAssets, DamagedFilesLoadAsNothingWithALogLineNamingTheFile) {
    testsupport::TempDir dir;
    // Declared after the directory, so it is destroyed first, while the directory still exists.
    testsupport::AssetDirScope assets(dir.Path());
    // Each stream is a temporary that closes at the end of its statement, so the files are
    // complete on disk before the first Load. The Broken files are not valid JSON; the Wrong ones
    // are, but hold a value of the wrong type, so both kinds of failure are covered.
    std::ofstream(dir.Path() / "Broken.controller.json") << "{ \"states\": [ ";
    std::ofstream(dir.Path() / "Wrong.controller.json") << "{ \"states\": [ { \"name\": 1 } ] }";
    std::ofstream(dir.Path() / "Broken.anim.json") << "not json";
    std::ofstream(dir.Path() / "Wrong.anim.json") << "{ \"length\": \"long\" }";
    std::ofstream(dir.Path() / "Fine.anim.json") << "// a comment is allowed\n{ \"length\": 2 }";
    LogCapture log;
    // The same short name serves both types: the type asked for decides whether
    // Broken.controller.json or Broken.anim.json is read.
    EXPECT_FALSE(Resources::Load<AnimatorController>("Broken"));
    EXPECT_FALSE(Resources::Load<AnimatorController>("Wrong"));
    EXPECT_FALSE(Resources::Load<AnimationClip>("Broken"));
    EXPECT_FALSE(Resources::Load<AnimationClip>("Wrong"));
    EXPECT_TRUE(log.Contains("Broken.controller.json"));
    // For valid JSON the line must also name the place, so the parser's message has to reach the
    // log and not just the file name.
    EXPECT_TRUE(log.Contains("Wrong.controller.json: states[0].name"));
    EXPECT_TRUE(log.Contains("Broken.anim.json"));
    EXPECT_TRUE(log.Contains("Wrong.anim.json: length"));
    // Loaded after the four failures, so they must not have spoilt later loads; its leading
    // comment line must not count as damage.
    const auto fine = Resources::Load<AnimationClip>("Fine");
    ASSERT_TRUE(fine);
    EXPECT_FLOAT_EQ(fine->Length(), 2.0f);
}
