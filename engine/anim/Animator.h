#pragma once
// The animator component: plays the states of an animator controller on its node.
//
// Each update (phase 6 of the frame, by the animator system) it advances the current
// state's time by the frame's scaled time × its speed × the state's speed, fires the
// clip events the time passed, writes the clip's curves, takes at most one
// transition (writing the new state's curves at its start), updates the state
// behaviours and applies target matching.
//
// A disabled animator stands still and keeps its time and parameters. Deactivating
// its node rewinds it: default state, time 0, parameters at their defaults, as a
// freshly made animator.
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/anim/AnimatorStateInfo.h"
#include "engine/anim/StateMachineBehaviour.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/RecycledMemory.h"
#include "engine/core/TypeBuilderFwd.h"

namespace engine {

class ReadContext;

class Animator : public Component {
public:
    static void Describe(TypeBuilder<Animator>& t);
    // Per-axis weights of a target match's position and the weight of its rotation.
    struct MatchTargetWeightMask {
        static void Describe(TypeBuilder<MatchTargetWeightMask>& t);
        Vec3 positionXYZWeight{1, 1, 1};
        float rotationWeight = 0;
    };

    Animator();
    ~Animator() override;

    void OnCreate() override;
    // The load's reference pass: every event of the controller's clips must reach a
    // method of some component on this node.
    void CheckReferences(ReadContext& context);

    const std::shared_ptr<AnimatorController>& Controller() const { return m_controller; }
    // Starts over with the new controller (its default state, default parameters).
    void SetController(std::shared_ptr<AnimatorController> controller);

    // Switches to the state at once, from its beginning. An unknown name is a log line.
    void Play(const std::string& state);

    // Parameter setters. A name the controller does not declare, or a parameter of
    // another type, is a log line and changes nothing.
    void SetFloat(const std::string& name, float value);
    void SetInteger(const std::string& name, int value);
    void SetBool(const std::string& name, bool value);
    // A trigger stays set until a transition uses it or it is reset.
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    float GetFloat(const std::string& name) const;
    int GetInteger(const std::string& name) const;
    bool GetBool(const std::string& name) const;
    // The controller's parameters (name and type); empty without a controller.
    const std::vector<AnimatorController::Parameter>& Parameters() const;

    // The state playing on a layer; only layer 0 exists (other layers read empty).
    AnimatorStateInfo GetCurrentStateInfo(int layer = 0) const;

    // Multiplies the playback rate of every state; below 0 counts as 0.
    float Speed() const { return m_speed; }
    void SetSpeed(float speed) { m_speed = speed; }

    // Moves the node so that `part` (a descendant by relative path; "" is the node
    // itself) reaches `position` (world) and `rotation` (degrees) between the current
    // state's normalised times `start` and `end`, weighted by `mask`. It starts from
    // where the part is at `start` and goes on, once asked, until `end` or until the
    // state changes; while it runs it wins over the clip's curves on the node.
    void MatchTarget(Vec3 position, float rotation, const MatchTargetWeightMask& mask, float start, float end = 1,
                     const std::string& part = "");
    bool IsMatchingTarget() const { return m_match.requested && !m_match.done; }

    // One update of `deltaTime` seconds of scaled time (the animator system calls it).
    void Advance(float deltaTime);
    // Back to the default state at time 0 with default parameters.
    void Rewind();

    // Scene fields.
    std::shared_ptr<AnimatorController> m_controller;
    float m_speed = 1;

private:
    struct Binding {
        const AnimationClip::Curve* curve = nullptr;
        Ref<Node> node;
        Ref<Component> component;
        Color* color = nullptr;  // inside `component`, for colour and alpha
    };
    // Each new instance binds the clips it plays: in recycled memory, so that costs
    // no heap once warm.
    using Bindings = std::vector<Binding, RecyclingAllocator<Binding>>;
    struct Match {
        bool requested = false;
        bool started = false;
        bool done = false;
        Vec3 position;
        float rotation = 0;
        MatchTargetWeightMask mask;
        float start = 0, end = 1;
        std::string part;
        Vec3 fromPosition;
        float fromRotation = 0;
    };

    const AnimatorController::State* CurrentState() const;
    float StateLength() const;
    double NormalizedTime() const;
    void Setup();
    void EnterState(int index);
    void ExitState();
    bool TakeTransition();
    bool ConditionsHold(const AnimatorController::Transition& transition) const;
    void FireEvents(double from, double to);
    void WriteCurves();
    void ApplyMatch();
    // Shared, so that a writer keeps its list while callbacks it causes clear the cache
    // (a copy per frame and animator was most of the animators' allocations).
    std::shared_ptr<const Bindings> BindingsFor(const AnimationClip& clip);
    // Index of a parameter of this type, or -1 after a log line.
    int ParameterFor(const std::string& name, AnimatorController::ParameterType type, const char* setter) const;
    // A parameter's value (its default until the animator is set up), and a write.
    float Value(int index) const;
    void Store(int index, float value);
    AnimatorStateInfo Info() const;
    // False once the animator was destroyed, changed state, or lost its controller
    // while callbacks ran.
    bool StillOn(std::uint64_t generation) const;

    std::shared_ptr<AnimatorController> m_setUpFor;
    // Every animator made in play sets these up: in recycled memory, as its bindings.
    std::vector<float, RecyclingAllocator<float>> m_values;  // one per parameter
    int m_state = -1;
    double m_time = 0;
    double m_eventsDoneTo = -1;  // events at times up to this have fired
    bool m_entered = false;
    std::uint64_t m_generation = 0;  // bumped at every state change
    int m_playDepth = 0;
    using Behaviours =
        std::vector<std::unique_ptr<StateMachineBehaviour>, RecyclingAllocator<std::unique_ptr<StateMachineBehaviour>>>;
    std::vector<Behaviours, RecyclingAllocator<Behaviours>> m_behaviours;  // per state
    std::vector<std::unique_ptr<StateMachineBehaviour>> m_retired;
    using BindingEntry = std::pair<const AnimationClip* const, std::shared_ptr<const Bindings>>;
    std::unordered_map<const AnimationClip*, std::shared_ptr<const Bindings>, std::hash<const AnimationClip*>,
                       std::equal_to<const AnimationClip*>, RecyclingAllocator<BindingEntry>>
        m_bindings;
    std::unordered_set<std::string> m_warned;
    Match m_match;
};

}  // namespace engine
