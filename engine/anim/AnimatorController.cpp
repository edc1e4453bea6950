/*
 * Builds an animator controller from its JSON document. Parse works in passes: parameters, then
 * states with their names, speeds and clips, then each state's transitions and behaviours, then
 * the any-state transitions and the default state. The order matters because ReadTransition turns
 * names into indexes with FindState and FindParameter, which see only what has been added already.
 * Trouble takes one of two ways: context.Fail gives up the whole file with the place in it, while
 * Skip logs a line and drops just the piece that refers to something missing.
 */
#include "engine/anim/AnimatorController.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/StateMachineBehaviour.h"
#include "engine/core/ContentError.h"
#include "engine/platform/Log.h"
#include "engine/resources/DataAssets.h"
#include "engine/resources/Resources.h"
#include "engine/scene/FieldReader.h"

namespace engine {
namespace {

using Json = nlohmann::json;

// Refuses a key outside the known list, so that a misspelt "exitTme" stops the file instead of
// quietly leaving the default in force. The callers check first that the value is an object, since
// only object iterators have a key().
void CheckKeys(const Json& object, std::initializer_list<const char*> known, ReadContext& context) {
    for (auto it = object.begin(); it != object.end(); ++it) {
        const std::string& key = it.key();
        if (std::none_of(known.begin(), known.end(), [&](const char* k) { return key == k; }))
            context.Fail("unknown key \"" + key + "\"");
    }
}

void Skip(const ReadContext& context, const std::string& what) {
    Log::Warning(context.File() + ": " + context.Location() + ": " + what + "; skipped");
}

// The pointer leads into the document itself and lives no longer than it does. A key that is
// present with a null value still gives a pointer, so callers that treat null as absent must test
// is_null() themselves.
const Json* Member(const Json& object, const char* key) {
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

// Reads a float and refuses infinity and NaN. JSON can spell 1e39, which is beyond the largest
// float (about 3.4e38). Without the check a NaN exit time would also pass the "less than 0" test
// in ReadTransition.
float ReadNumber(const Json& value, ReadContext& context) {
    float number = 0;
    ReadField(value, number, context);
    if (!std::isfinite(number)) context.Fail("number out of range");
    return number;
}

// Reads the type before the default, because the type decides how the default is read. Name and
// type are required; without a default the value stays 0.
AnimatorController::Parameter ReadParameter(const Json& entry, ReadContext& context) {
    if (!entry.is_object()) context.Fail("a parameter is an object");
    CheckKeys(entry, {"name", "type", "default"}, context);
    AnimatorController::Parameter parameter;
    {
        ReadContext::Scope scope(context, "name");
        const Json* name = Member(entry, "name");
        if (!name) context.Fail("missing");
        ReadField(*name, parameter.name, context);
        if (parameter.name.empty()) context.Fail("a parameter needs a name");
    }
    {
        ReadContext::Scope scope(context, "type");
        const Json* type = Member(entry, "type");
        if (!type) context.Fail("missing");
        std::string kind;
        ReadField(*type, kind, context);
        if (kind == "float") parameter.type = AnimatorController::ParameterType::Float;
        else if (kind == "int") parameter.type = AnimatorController::ParameterType::Int;
        else if (kind == "bool") parameter.type = AnimatorController::ParameterType::Bool;
        else if (kind == "trigger") parameter.type = AnimatorController::ParameterType::Trigger;
        else context.Fail("expected \"float\", \"int\", \"bool\" or \"trigger\"");
    }
    if (const Json* value = Member(entry, "default")) {
        ReadContext::Scope scope(context, "default");
        switch (parameter.type) {
            case AnimatorController::ParameterType::Float: parameter.defaultValue = ReadNumber(*value, context); break;
            case AnimatorController::ParameterType::Int: {
                int v = 0;
                ReadField(*value, v, context);
                // All parameter types share one float for their default. Whole numbers are exact
                // in it up to 16777216; beyond that they may be rounded.
                parameter.defaultValue = static_cast<float>(v);
                break;
            }
            // Bool and Trigger both come here: the file gives true or false, stored as 1 or 0.
            default: {
                bool v = false;
                ReadField(*value, v, context);
                parameter.defaultValue = v ? 1.0f : 0.0f;
                break;
            }
        }
    }
    return parameter;
}

// Returns false (after a log line) when the transition refers to something missing.
bool ReadTransition(const Json& entry, const AnimatorController& controller, ReadContext& context,
                    AnimatorController::Transition& out) {
    if (!entry.is_object()) context.Fail("a transition is an object");
    CheckKeys(entry, {"to", "conditions", "exitTime", "canTransitionToSelf"}, context);
    {
        ReadContext::Scope scope(context, "to");
        const Json* to = Member(entry, "to");
        if (!to) context.Fail("missing");
        std::string target;
        ReadField(*to, target, context);
        // Needs the complete list of states, so Parse calls this function only after its first
        // pass over them.
        out.target = controller.FindState(target);
        if (out.target < 0) {
            Skip(context, "no state \"" + target + "\"");
            // Leaves before the exit time and the conditions are read, so mistakes in those go
            // unreported until the target exists.
            return false;
        }
    }
    if (const Json* exit = Member(entry, "exitTime")) {
        ReadContext::Scope scope(context, "exitTime");
        // An explicit null means the same as leaving the key out: no exit time.
        out.hasExitTime = !exit->is_null();
        if (out.hasExitTime) {
            out.exitTime = ReadNumber(*exit, context);
            if (out.exitTime < 0) context.Fail("an exit time is 0 or more");
        }
    }
    if (const Json* self = Member(entry, "canTransitionToSelf")) {
        ReadContext::Scope scope(context, "canTransitionToSelf");
        ReadField(*self, out.canTransitionToSelf, context);
    }
    // A return inside the lambda below ends only one condition, so this flag carries the failure
    // out. The remaining conditions are still read, and each bad one gets its own log line. One
    // bad condition drops the whole transition, because without it the transition would fire more
    // easily than the file asks.
    bool usable = true;
    if (const Json* conditions = Member(entry, "conditions")) {
        ReadContext::Scope scope(context, "conditions");
        ForEachItem(*conditions, context, "a list of conditions", [&](const Json& c) {
            if (!c.is_object()) context.Fail("a condition is an object");
            CheckKeys(c, {"parameter", "mode", "threshold"}, context);
            AnimatorController::Condition condition;
            std::string name, mode;
            {
                ReadContext::Scope s(context, "parameter");
                const Json* parameter = Member(c, "parameter");
                if (!parameter) context.Fail("missing");
                ReadField(*parameter, name, context);
            }
            {
                ReadContext::Scope s(context, "mode");
                const Json* m = Member(c, "mode");
                if (!m) context.Fail("missing");
                ReadField(*m, mode, context);
            }
            // Optional for every mode; a comparison without a threshold compares with 0.
            if (const Json* threshold = Member(c, "threshold")) {
                ReadContext::Scope s(context, "threshold");
                condition.threshold = ReadNumber(*threshold, context);
            }
            using Mode = AnimatorController::ConditionMode;
            if (mode == "if") condition.mode = Mode::If;
            else if (mode == "ifNot") condition.mode = Mode::IfNot;
            else if (mode == "greater") condition.mode = Mode::Greater;
            else if (mode == "less") condition.mode = Mode::Less;
            else if (mode == "equals") condition.mode = Mode::Equals;
            else if (mode == "notEqual") condition.mode = Mode::NotEqual;
            else context.Fail("unknown condition mode \"" + mode + "\"");
            condition.parameter = controller.FindParameter(name);
            if (condition.parameter < 0) {
                Skip(context, "no parameter \"" + name + "\"");
                usable = false;
                return;
            }
            const auto type = controller.Parameters()[static_cast<std::size_t>(condition.parameter)].type;
            const bool flag = type == AnimatorController::ParameterType::Bool ||
                              type == AnimatorController::ParameterType::Trigger;
            const bool flagMode = condition.mode == Mode::If || condition.mode == Mode::IfNot;
            // The mode must suit the type: If and IfNot go with flags, the comparisons with
            // numbers. "greater" on a bool has flag true and flagMode false, so it is skipped.
            // "ifNot" on a trigger passes the first test, as both are true, but the second refuses
            // it: a trigger takes "if" alone.
            if (flag != flagMode || (type == AnimatorController::ParameterType::Trigger && condition.mode != Mode::If)) {
                Skip(context, "mode \"" + mode + "\" does not suit parameter \"" + name + "\"");
                usable = false;
                return;
            }
            out.conditions.push_back(condition);
        });
    }
    // Comes before the test for empty conditions, so a transition whose only condition was dropped
    // is not logged a second time for having none.
    if (!usable) return false;
    // Without either it would fire on every update.
    if (out.conditions.empty() && !out.hasExitTime) {
        Skip(context, "a transition needs a condition or an exit time");
        return false;
    }
    return true;
}

}  // namespace

// Searches in order and returns the first match. Parse relies on the -1 to spot duplicates, and so
// keeps names unique; the index is what conditions store.
int AnimatorController::FindParameter(const std::string& name) const {
    for (std::size_t i = 0; i < m_parameters.size(); ++i)
        if (m_parameters[i].name == name) return static_cast<int>(i);
    return -1;
}

// Works like FindParameter, over the states. Transitions and the default state hold the index, so
// states must not be reordered or removed once those are resolved.
int AnimatorController::FindState(const std::string& name) const {
    for (std::size_t i = 0; i < m_states.size(); ++i)
        if (m_states[i].name == name) return static_cast<int>(i);
    return -1;
}

// Creates the object by type name, then reads the stored fields into it. Each call gives a
// separate instance owned by the caller. Parse uses it as a trial run, and any failure returns
// null rather than throwing ContentError.
std::unique_ptr<StateMachineBehaviour> AnimatorController::MakeBehaviour(const Behaviour& entry, const std::string& file) {
    auto made = StateMachineBehaviour::Create(entry.type);
    if (!made.behaviour) {
        Log::Warning(file + ": " + entry.place + ": no state behaviour type \"" + entry.type + "\"; skipped");
        return nullptr;
    }
    const TypeInfo* info = TypeRegistry::Get().Find(entry.type);
    // With no fields to read, the behaviour keeps the values its constructor gave it.
    if (info && entry.fields && !entry.fields->empty()) {
        ReadContext context(file);
        // The context is new and knows only the file, so the place saved by Parse is put back for
        // the error messages.
        ReadContext::Scope scope(context, entry.place);
        try {
            // Reads through the address the factory took from the concrete type. The base pointer
            // in made.behaviour may differ from it when a type has several bases.
            ReadRecordFields(*info, made.fields, *entry.fields, context);
        } catch (const ContentError& e) {
            // A bad field costs this one behaviour, not the whole controller.
            Log::Warning(std::string(e.what()) + "; behaviour skipped");
            return nullptr;
        }
    }
    // The move is needed: a member of a local is not moved implicitly on return, and a unique_ptr
    // cannot be copied.
    return std::move(made.behaviour);
}

std::shared_ptr<AnimatorController> AnimatorController::Parse(const Json& document, const std::string& file) {
    ReadContext context(file);
    if (!document.is_object()) context.Fail("a controller is a JSON object");
    CheckKeys(document, {"parameters", "defaultState", "states", "anyStateTransitions"}, context);
    auto controller = std::make_shared<AnimatorController>();
    controller->m_file = file;

    if (const Json* parameters = Member(document, "parameters")) {
        ReadContext::Scope scope(context, "parameters");
        ForEachItem(*parameters, context, "a list of parameters", [&](const Json& entry) {
            Parameter parameter = ReadParameter(entry, context);
            // Refused because lookups go by name and would never reach the second one.
            if (controller->FindParameter(parameter.name) >= 0) context.Fail("a second parameter \"" + parameter.name + "\"");
            controller->m_parameters.push_back(std::move(parameter));
        });
    }

    const Json* states = Member(document, "states");
    {
        ReadContext::Scope scope(context, "states");
        if (!states || !states->is_array() || states->empty()) context.Fail("a controller needs a list of at least one state");
        // Names first, so that transitions may lead to states further down.
        ForEachItem(*states, context, "a list of states", [&](const Json& entry) {
            if (!entry.is_object()) context.Fail("a state is an object");
            CheckKeys(entry, {"name", "clip", "speed", "behaviours", "transitions"}, context);
            State state;
            {
                ReadContext::Scope s(context, "name");
                const Json* name = Member(entry, "name");
                if (!name) context.Fail("missing");
                ReadField(*name, state.name, context);
                if (state.name.empty()) context.Fail("a state needs a name");
                if (controller->FindState(state.name) >= 0) context.Fail("a second state \"" + state.name + "\"");
            }
            if (const Json* speed = Member(entry, "speed")) {
                ReadContext::Scope s(context, "speed");
                state.speed = ReadNumber(*speed, context);
            }
            if (const Json* clip = Member(entry, "clip"); clip && !clip->is_null()) {
                ReadContext::Scope s(context, "clip");
                std::string path;
                ReadField(*clip, path, context);
                // A clip that does not load leaves the pointer empty, but the state is still
                // added, so transitions to it keep working.
                state.clip = Resources::Load<AnimationClip>(path);
                if (!state.clip) Skip(context, "no animation clip \"" + path + "\"");
            }
            controller->m_states.push_back(std::move(state));
        });
        ForEachItem(*states, context, "a list of states", [&](const Json& entry, std::size_t i) {
            // The index fits because the first pass added exactly one state for each entry or gave
            // up. The reference stays valid because m_states no longer grows.
            State& state = controller->m_states[i];
            if (const Json* transitions = Member(entry, "transitions")) {
                ReadContext::Scope s(context, "transitions");
                ForEachItem(*transitions, context, "a list of transitions", [&](const Json& transitionEntry) {
                    Transition transition;
                    if (ReadTransition(transitionEntry, *controller, context, transition))
                        state.transitions.push_back(std::move(transition));
                });
            }
            if (const Json* behaviours = Member(entry, "behaviours")) {
                ReadContext::Scope s(context, "behaviours");
                ForEachItem(*behaviours, context, "a list of behaviours", [&](const Json& behaviourEntry) {
                    // The order of the tests matters: operator[] on a const object requires the
                    // key to be there.
                    if (!behaviourEntry.is_object() || !behaviourEntry.contains("type") || !behaviourEntry["type"].is_string())
                        context.Fail("a behaviour is an object with a \"type\" name");
                    Behaviour behaviour;
                    behaviour.type = behaviourEntry["type"].get<std::string>();
                    // Keeps a copy of its own, since the behaviour outlives the document. With
                    // "type" taken out only the fields remain; an entry such as { "type": "Hover"
                    // } leaves an empty object, which MakeBehaviour does not read.
                    auto fields = std::make_shared<Json>(behaviourEntry);
                    fields->erase("type");
                    behaviour.fields = std::move(fields);
                    // Saved as text now, because the context with its scopes ends with Parse while
                    // MakeBehaviour can be called later.
                    behaviour.place = context.Location();
                    // Made once here so that a bad field shows when the file is read.
                    if (MakeBehaviour(behaviour, file)) state.behaviours.push_back(std::move(behaviour));
                });
            }
        });
    }

    if (const Json* any = Member(document, "anyStateTransitions")) {
        ReadContext::Scope scope(context, "anyStateTransitions");
        ForEachItem(*any, context, "a list of transitions", [&](const Json& entry) {
            Transition transition;
            if (ReadTransition(entry, *controller, context, transition))
                controller->m_anyState.push_back(std::move(transition));
        });
    }

    if (const Json* initial = Member(document, "defaultState")) {
        ReadContext::Scope scope(context, "defaultState");
        std::string name;
        ReadField(*initial, name, context);
        const int index = controller->FindState(name);
        if (index < 0) Skip(context, "no state \"" + name + "\", the first state is the default");
        // FindState gives -1 for an unknown name, and max(-1, 0) makes that 0, the first state; a
        // found index such as 2 stays 2. As the list of states is never empty, the default is a
        // valid index.
        controller->m_defaultState = std::max(index, 0);
    }
    return controller;
}

// Ties the file ending to Parse. The lambda is there to return the controller as a plain Asset
// pointer, the type the loader works with.
void RegisterAnimatorControllerLoader() {
    Resources::RegisterLoader<AnimatorController>({{".controller.json"},
        JsonFileLoader("animator controller", [](const Json& document, const std::string& file) -> std::shared_ptr<Asset> {
            return AnimatorController::Parse(document, file);
        }),
        {}});
}
}  // namespace engine
