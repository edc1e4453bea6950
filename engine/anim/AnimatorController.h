#pragma once
// An animator controller asset: the parameters, the states (a clip and a speed
// each), the transitions between them and the state behaviours. It is shared and
// never changed; each Animator keeps its own parameter values and playing state.
//
// File format (".controller.json", comments allowed):
//   { "parameters": [ { "name": "hp", "type": "int", "default": 3 },
//                     { "name": "hit", "type": "trigger" } ],
//     "defaultState": "Idle",
//     "states": [
//       { "name": "Idle", "clip": "Anim/Enemy/Idle", "speed": 1,
//         "behaviours": [ { "type": "Hover", "height": 2 } ],
//         "transitions": [
//           { "to": "Hit", "conditions": [ { "parameter": "hit", "mode": "if" } ] },
//           { "to": "Walk", "exitTime": 1 } ] } ],
//     "anyStateTransitions": [
//       { "to": "Dead", "conditions": [ { "parameter": "hp", "mode": "less", "threshold": 1 } ] } ] }
// Parameter types: "float", "int", "bool", "trigger". Condition modes: "if" and
// "ifNot" (bool, trigger), "greater", "less", "equals", "notEqual" (int, float).
// A transition fires when all its conditions hold and, with an exit time, once the
// state's normalised time has reached it. A transition naming a state or parameter
// that does not exist, a missing clip and an unknown behaviour are skipped with a log
// line; a malformed file is refused.
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/anim/AnimationClip.h"
#include "engine/resources/Asset.h"

namespace engine {

class StateMachineBehaviour;

class AnimatorController : public Asset {
public:
    enum class ParameterType { Float, Int, Bool, Trigger };

    struct Parameter {
        std::string name;
        ParameterType type = ParameterType::Float;
        float defaultValue = 0;  // bools and triggers: 0 or 1
    };

    enum class ConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

    struct Condition {
        int parameter = 0;  // index into Parameters()
        ConditionMode mode = ConditionMode::If;
        float threshold = 0;
    };

    struct Transition {
        int target = 0;  // index into States()
        std::vector<Condition> conditions;
        bool hasExitTime = false;
        float exitTime = 1;
        // Transitions from any state skip the state they lead to unless this is set.
        bool canTransitionToSelf = false;
    };

    struct Behaviour {
        std::string type;
        std::shared_ptr<const nlohmann::json> fields;  // checked when the controller was read
        std::string place;
    };

    struct State {
        std::string name;
        std::shared_ptr<AnimationClip> clip;  // may be none: the state then lasts 1 s
        float speed = 1;
        std::vector<Transition> transitions;
        std::vector<Behaviour> behaviours;
    };

    // Reads a controller; clips load through the resource loader. Throws ContentError
    // for a malformed file; skips (and logs) what refers to something missing.
    static std::shared_ptr<AnimatorController> Parse(const nlohmann::json& document, const std::string& file);

    const std::vector<Parameter>& Parameters() const { return m_parameters; }
    const std::vector<State>& States() const { return m_states; }
    const std::vector<Transition>& AnyStateTransitions() const { return m_anyState; }
    int DefaultState() const { return m_defaultState; }
    // Index of the parameter or state with this name, or -1.
    int FindParameter(const std::string& name) const;
    int FindState(const std::string& name) const;
    const std::string& File() const { return m_file; }

    // Makes the behaviour with its fields read; null (after a log line) if it cannot.
    static std::unique_ptr<StateMachineBehaviour> MakeBehaviour(const Behaviour& spec, const std::string& file);

private:
    std::vector<Parameter> m_parameters;
    std::vector<State> m_states;
    std::vector<Transition> m_anyState;
    int m_defaultState = 0;
    std::string m_file;
};

// Controllers load from .controller.json files.
void RegisterAnimatorControllerLoader();

}  // namespace engine
