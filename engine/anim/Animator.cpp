// Design note. Everything an animator calls out to (events, behaviours) may change
// the animator under it: play another state, set a new controller, disable it,
// deactivate or destroy its node. So each callback is followed by a check
// (StillOn) against a generation counter bumped at every state change, and the
// update stops or carries on with the new state instead of touching stale data.
// The controller is held by a local shared_ptr for the whole update.
//
// Sections: set-up and state info; parameters (SetFloat ... GetBool); states (Play,
// entering and leaving, transitions); the update (advancing time, events, curves);
// target matching; the load check and registration.
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "engine/anim/AnimatorSystem.h"
#include "engine/core/ReadContext.h"
#include "engine/core/RecycledMemory.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/platform/Log.h"

namespace engine {
namespace {

// A frame that jumps over more loops of a short clip fires the events of the last
// ones only, so a hitch cannot turn into thousands of calls.
constexpr int MAX_EVENT_LOOPS = 8;
// Play() called from the callbacks of a Play() deeper than this is refused.
constexpr int MAX_PLAY_DEPTH = 8;

const char* ParameterTypeName(AnimatorController::ParameterType type) {
    switch (type) {
        case AnimatorController::ParameterType::Float: return "float";
        case AnimatorController::ParameterType::Int: return "int";
        case AnimatorController::ParameterType::Bool: return "bool";
        case AnimatorController::ParameterType::Trigger: return "trigger";
    }
    return "?";
}

// Parameters() returns a reference, so the answer without a controller must be an object that
// outlives the call.
const std::vector<AnimatorController::Parameter> NO_PARAMETERS;

// Whether a component's registered type (or one of its bases) has this name.
bool IsOfType(const Component& component, const std::string& typeName) {
    // Starts at the component's own type and climbs through its bases. A null from the registry
    // ends the walk, which then answers false.
    const TypeRegistry& registry = TypeRegistry::Get();
    for (const TypeInfo* level = registry.Of(component); level; level = registry.BaseOf(*level))
        if (level->name == typeName) return true;
    return false;
}

// The field is looked up by name, so its type has to be compared before the cast; a field called
// m_color of another type counts as no colour at all.
Color* ColorField(Component& component) {
    const auto field = TypeRegistry::Get().FieldAddress(component, "m_color");
    if (!field || field->second != typeid(Color)) return nullptr;
    return static_cast<Color*>(field->first);
}

}  // namespace

Animator::Animator() = default;
Animator::~Animator() = default;

void Animator::OnCreate() {
    World::Current().System<AnimatorSystem>().Add(*this);
    // Parameters set by components created before this one are kept.
    if (m_setUpFor != m_controller) Setup();
}

// Setup() runs even when the same controller is passed again, so this call also restarts the
// animator and puts its parameters back to their defaults.
void Animator::SetController(std::shared_ptr<AnimatorController> controller) {
    m_controller = std::move(controller);
    Setup();
}

// Rebuilds what is derived from the controller: the behaviours here, the values and the start
// state in Rewind(). m_setUpFor has to be assigned before Rewind() is called, because Rewind()
// compares it with m_controller and would otherwise call back here without end.
void Animator::Setup() {
    m_setUpFor = m_controller;
    // Callback loops further up the stack compare this counter, so they stop before they index the
    // lists cleared below.
    ++m_generation;
    // A behaviour may be the caller (a new controller set from its callback): its
    // instance lives on until the next update.
    for (auto& list : m_behaviours)
        for (auto& behaviour : list) m_retired.push_back(std::move(behaviour));
    m_behaviours.clear();
    m_bindings.clear();
    m_values.clear();
    // Without a controller the function ends here, and -1 makes CurrentState() return null.
    m_state = -1;
    if (!m_controller) return;
    m_behaviours.reserve(m_controller->States().size());
    for (const auto& state : m_controller->States()) {
        // A state without behaviours gets an empty list too, so that an index into States() is
        // also the index into m_behaviours.
        auto& made = m_behaviours.emplace_back();
        for (const auto& entry : state.behaviours)
            if (auto behaviour = AnimatorController::MakeBehaviour(entry, m_controller->File()))
                made.push_back(std::move(behaviour));
    }
    Rewind();
}

// Leaves the old state without calling OnStateExit. The default state is only selected here; with
// m_entered false, the next Advance() calls EnterState() and so OnStateEnter.
void Animator::Rewind() {
    // m_controller is a public field and can be assigned without SetController(). The comparison
    // notices that, and Setup() comes back here once the two agree.
    if (m_setUpFor != m_controller) {
        Setup();
        return;
    }
    ++m_generation;
    m_bindings.clear();  // nodes may have come and gone while it was away
    m_values.clear();
    m_state = -1;
    m_time = 0;
    // FireEvents() leaves out the lower bound of its interval, so starting from 0 would lose
    // events placed at time 0. Any value below 0 lets them through.
    m_eventsDoneTo = -1;
    m_entered = false;
    m_match = {};
    if (!m_controller) return;
    m_values.reserve(m_controller->Parameters().size());
    for (const auto& parameter : m_controller->Parameters()) m_values.push_back(parameter.defaultValue);
    m_state = m_controller->DefaultState();
}

const AnimatorController::State* Animator::CurrentState() const {
    // Covers both "no state" (-1) and an index beyond the states of the present controller.
    if (!m_controller || m_state < 0 || m_state >= static_cast<int>(m_controller->States().size())) return nullptr;
    return &m_controller->States()[static_cast<std::size_t>(m_state)];
}

float Animator::StateLength() const {
    const auto* state = CurrentState();
    // A state without a clip counts as one second long, so its normalised time equals its seconds
    // and exit times still work.
    return state && state->clip ? state->clip->Length() : 1.0f;
}

// The result is not wrapped: a 2 s clip at m_time 5 gives 2.5, meaning two full loops and half of
// the third.
double Animator::NormalizedTime() const { return m_time / StateLength(); }

AnimatorStateInfo Animator::Info() const {
    AnimatorStateInfo info;
    const auto* state = CurrentState();
    if (!state) return info;
    info.name = state->name;
    info.normalizedTime = static_cast<float>(NormalizedTime());
    info.length = StateLength();
    info.speed = state->speed;
    info.loop = state->clip && state->clip->IsLooping();
    return info;
}

AnimatorStateInfo Animator::GetCurrentStateInfo(int layer) const {
    if (layer != 0) return {};
    return Info();
}

bool Animator::StillOn(std::uint64_t generation) const {
    // The two controller tests also catch a callback that assigned m_controller directly, which
    // does not bump the generation. Being disabled is not covered, so callers that care ask
    // IsActiveAndEnabled() as well.
    return !IsDestroyed() && m_generation == generation && m_setUpFor == m_controller && m_controller;
}

// ---- parameters ---------------------------------------------------------------

const std::vector<AnimatorController::Parameter>& Animator::Parameters() const {
    return m_controller ? m_controller->Parameters() : NO_PARAMETERS;
}

int Animator::ParameterFor(const std::string& name, AnimatorController::ParameterType type, const char* setter) const {
    // Built only for a warning: setters run every frame.
    const auto who = [this] {
        return "animator on \"" + (GetNode() ? GetNode()->Name() : std::string("?")) + "\": ";
    };
    if (!m_controller) {
        Log::Warning(who() + setter + "(\"" + name + "\"): no controller");
        return -1;
    }
    const int index = m_controller->FindParameter(name);
    if (index < 0) {
        Log::Warning(who() + setter + "(\"" + name + "\"): " + m_controller->File() + " has no such parameter");
        return -1;
    }
    const auto actual = m_controller->Parameters()[static_cast<std::size_t>(index)].type;
    // The types must match exactly, with no conversion between them: GetBool() on a trigger logs a
    // line and returns false.
    if (actual != type) {
        Log::Warning(who() + setter + "(\"" + name + "\"): the parameter is a " + ParameterTypeName(actual) + ", not a " +
                     ParameterTypeName(type));
        return -1;
    }
    return index;
}

// The index must come from the present controller, which must not be null. Before set-up m_values
// is empty, so the declared default is read instead.
float Animator::Value(int index) const {
    const auto i = static_cast<std::size_t>(index);
    if (i < m_values.size()) return m_values[i];
    return m_controller->Parameters()[i].defaultValue;
}

void Animator::Store(int index, float value) {
    // A setter may run before OnCreate(). Setting up here, before the write, makes OnCreate() find
    // m_setUpFor already equal to m_controller, so it does not set up again and the value
    // survives.
    if (m_setUpFor != m_controller || m_values.size() != m_controller->Parameters().size()) Setup();
    m_values[static_cast<std::size_t>(index)] = value;
}

void Animator::SetFloat(const std::string& name, float value) {
    if (const int i = ParameterFor(name, AnimatorController::ParameterType::Float, "SetFloat"); i >= 0)
        Store(i, value);
}
void Animator::SetInteger(const std::string& name, int value) {
    // Values of all types share one float array. Integers up to 16,777,216 in size are held
    // exactly; larger ones may be rounded.
    if (const int i = ParameterFor(name, AnimatorController::ParameterType::Int, "SetInteger"); i >= 0)
        Store(i, static_cast<float>(value));
}
void Animator::SetBool(const std::string& name, bool value) {
    // Stored as 1 or 0 because the If and IfNot conditions test the value against zero.
    if (const int i = ParameterFor(name, AnimatorController::ParameterType::Bool, "SetBool"); i >= 0)
        Store(i, value ? 1.0f : 0.0f);
}
void Animator::SetTrigger(const std::string& name) {
    if (const int i = ParameterFor(name, AnimatorController::ParameterType::Trigger, "SetTrigger"); i >= 0)
        Store(i, 1);
}
void Animator::ResetTrigger(const std::string& name) {
    if (const int i = ParameterFor(name, AnimatorController::ParameterType::Trigger, "ResetTrigger"); i >= 0)
        Store(i, 0);
}
float Animator::GetFloat(const std::string& name) const {
    const int i = ParameterFor(name, AnimatorController::ParameterType::Float, "GetFloat");
    return i >= 0 ? Value(i) : 0.0f;
}
int Animator::GetInteger(const std::string& name) const {
    const int i = ParameterFor(name, AnimatorController::ParameterType::Int, "GetInteger");
    return i >= 0 ? static_cast<int>(Value(i)) : 0;
}
bool Animator::GetBool(const std::string& name) const {
    const int i = ParameterFor(name, AnimatorController::ParameterType::Bool, "GetBool");
    return i >= 0 && Value(i) != 0;
}

// ---- states -------------------------------------------------------------------

void Animator::Play(const std::string& stateName) {
    // Has to come before the state is entered: a Setup() later on would rewind to the default
    // state and undo this call.
    if (m_setUpFor != m_controller) Setup();
    const int index = m_controller ? m_controller->FindState(stateName) : -1;
    if (index < 0) {
        Log::Warning("animator on \"" + (GetNode() ? GetNode()->Name() : std::string("?")) + "\": Play(\"" +
                     stateName + "\"): " + (m_controller ? m_controller->File() + " has no such state" : "no controller"));
        return;
    }
    // Exit and enter callbacks may call Play() again, and each nested call adds one to
    // m_playDepth. Depths 0 to 7 go ahead; a call that finds 8 is refused, which ends two states
    // that keep playing each other.
    if (m_playDepth >= MAX_PLAY_DEPTH) {
        Log::Warning("animator on \"" + GetNode()->Name() + "\": Play(\"" + stateName +
                     "\") refused: state behaviours keep switching states");
        return;
    }
    ++m_playDepth;
    // The default state may be selected but not yet entered by an update. It had no OnStateEnter,
    // so it gets no OnStateExit either.
    if (m_entered) ExitState();
    EnterState(index);
    --m_playDepth;
}

void Animator::ExitState() {
    const std::uint64_t generation = m_generation;
    // Taken once before the callbacks, so the behaviours are all told the same final time of the
    // state being left.
    const AnimatorStateInfo info = Info();
    const std::size_t state = static_cast<std::size_t>(m_state);
    // An m_state of -1 turns into a huge unsigned number and fails this test too.
    if (state >= m_behaviours.size()) return;
    // Loops by index and checks StillOn() before the list is touched again, because a callback
    // that sets a new controller clears m_behaviours. The behaviour that was running stays alive
    // in m_retired.
    for (std::size_t i = 0; i < m_behaviours[state].size(); ++i) {
        m_behaviours[state][i]->OnStateExit(*this, info);
        if (!StillOn(generation)) return;
    }
}

void Animator::EnterState(int index) {
    // All bookkeeping is finished before the first callback, so a behaviour that calls Play(),
    // MatchTarget() or GetCurrentStateInfo() from OnStateEnter already works on the new state.
    ++m_generation;
    m_state = index;
    m_time = 0;
    m_eventsDoneTo = -1;
    m_entered = true;
    // A match belongs to one visit of a state. Clearing it before the callbacks drops the old
    // state's request but keeps one made in OnStateEnter.
    m_match = {};
    // Read after the bump above, so that only changes made by the callbacks count as a state
    // change.
    const std::uint64_t generation = m_generation;
    const AnimatorStateInfo info = Info();
    const std::size_t state = static_cast<std::size_t>(index);
    if (state >= m_behaviours.size()) return;
    for (std::size_t i = 0; i < m_behaviours[state].size(); ++i) {
        m_behaviours[state][i]->OnStateEnter(*this, info);
        if (!StillOn(generation)) return;
    }
}

bool Animator::ConditionsHold(const AnimatorController::Transition& transition) const {
    // Compared with unwrapped time: with an exit time of 0.75 a looping state may leave at any
    // moment after three quarters of its first loop, not just at that point of each loop.
    if (transition.hasExitTime && NormalizedTime() < transition.exitTime) return false;
    using Mode = AnimatorController::ConditionMode;
    // All conditions must hold. A transition with an empty list and no exit time is therefore
    // taken at the first chance.
    for (const auto& condition : transition.conditions) {
        const float value = Value(condition.parameter);
        bool holds = false;
        switch (condition.mode) {
            case Mode::If: holds = value != 0; break;
            case Mode::IfNot: holds = value == 0; break;
            case Mode::Greater: holds = value > condition.threshold; break;
            case Mode::Less: holds = value < condition.threshold; break;
            case Mode::Equals: holds = value == condition.threshold; break;
            case Mode::NotEqual: holds = value != condition.threshold; break;
        }
        if (!holds) return false;
    }
    return true;
}

// Any-state transitions go before the state's own, and within each list the first that holds wins,
// so their order in the controller matters. True means that the state was left or that a callback
// changed the animator, not that the target was reached.
bool Animator::TakeTransition() {
    const AnimatorController::Transition* chosen = nullptr;
    for (const auto& transition : m_controller->AnyStateTransitions()) {
        // Without this, an any-state transition whose condition stays true would restart its own
        // target at every update.
        if (transition.target == m_state && !transition.canTransitionToSelf) continue;
        if (ConditionsHold(transition)) {
            chosen = &transition;
            break;
        }
    }
    if (!chosen)
        for (const auto& transition : CurrentState()->transitions)
            if (ConditionsHold(transition)) {
                chosen = &transition;
                break;
            }
    if (!chosen) return false;
    // Only the triggers of the chosen transition are used up; one tested by a losing transition
    // stays set for later updates. This comes before ExitState(), so a trigger set again by an
    // exit callback is not lost.
    for (const auto& condition : chosen->conditions) {
        const auto& parameter = m_controller->Parameters()[static_cast<std::size_t>(condition.parameter)];
        if (parameter.type == AnimatorController::ParameterType::Trigger)
            Store(condition.parameter, 0);
    }
    const int target = chosen->target;
    const std::uint64_t generation = m_generation;
    ExitState();
    // An exit callback that played another state or changed the controller has already decided
    // what comes next, so the target is dropped.
    if (!StillOn(generation)) return true;
    EnterState(target);
    return true;
}

// ---- the update ---------------------------------------------------------------

void Animator::Advance(float deltaTime) {
    // Behaviours replaced since the last update are destroyed here, after the callbacks that may
    // have replaced them have returned.
    m_retired.clear();
    if (m_setUpFor != m_controller) Setup();
    if (!m_controller || !CurrentState()) return;
    const auto controller = m_controller;  // kept alive through the callbacks
    // Set-up and rewinding only select the default state; its OnStateEnter calls happen here, at
    // the first update after them.
    if (!m_entered) {
        EnterState(m_state);
        if (IsDestroyed() || !m_controller) return;
    }
    std::uint64_t generation = m_generation;

    // A negative product becomes 0, so time never runs backwards and m_eventsDoneTo stays a valid
    // lower bound.
    const float rate = std::max(0.0f, m_speed * CurrentState()->speed);
    // A NaN, infinite or negative delta counts as no time. Otherwise 0.02 s at animator speed 2
    // and state speed 1.5 advances the state by 0.06 s.
    const double dt = std::isfinite(deltaTime) && deltaTime > 0 ? static_cast<double>(deltaTime) * rate : 0.0;
    m_time += dt;
    FireEvents(m_eventsDoneTo, m_time);
    if (!IsActiveAndEnabled() || !m_controller) return;

    // The pose at the new time first, so that a state left at its end leaves its
    // last keys behind (a flag switched back on, a colour restored).
    if (StillOn(generation)) WriteCurves();
    if (!IsActiveAndEnabled() || !m_controller) return;

    // If an event or a curve has already changed the state, no transition is tried in this update;
    // control goes on to the behaviours of the new state.
    if (StillOn(generation) && TakeTransition()) {
        if (!IsActiveAndEnabled() || !m_controller) return;
        // The new state's events at time 0 fire on entry.
        if (CurrentState() && m_time == 0) FireEvents(m_eventsDoneTo, 0);
        if (!IsActiveAndEnabled() || !m_controller) return;
        // Writes the new state's first pose in the same update, so the old state's last pose is
        // not left standing for another frame.
        WriteCurves();
        if (!IsActiveAndEnabled() || !m_controller) return;
    }

    // Events, curves or the transition may have changed the state on purpose. The loop below needs
    // the present generation, or it would stop after its first behaviour.
    generation = m_generation;
    if (const std::size_t state = static_cast<std::size_t>(m_state); state < m_behaviours.size()) {
        const AnimatorStateInfo info = Info();
        for (std::size_t i = 0; i < m_behaviours[state].size(); ++i) {
            m_behaviours[state][i]->OnStateUpdate(*this, info);
            if (!StillOn(generation)) break;
        }
    }
    if (!IsActiveAndEnabled() || !m_controller || !CurrentState()) return;
    // Comes after both curve writes, so the match has the last word on the node's position and
    // rotation.
    ApplyMatch();
}

// Fires events in the interval after `from` up to and including `to`. An event exactly on the
// border of two updates therefore fires once, in the earlier one.
void Animator::FireEvents(double from, double to) {
    const auto* state = CurrentState();
    if (!state || !state->clip || state->clip->Events().empty() || to <= from) {
        // With nothing to fire the mark still moves on, but never back, so time already covered is
        // not offered again.
        m_eventsDoneTo = std::max(m_eventsDoneTo, to);
        return;
    }
    // Set before any event is called. If a callback enters another state, EnterState() resets the
    // mark to -1, and a write after the calls would overwrite that.
    m_eventsDoneTo = to;
    const auto clip = state->clip;
    const double length = clip->Length();
    long long firstLoop = 0, lastLoop = 0;
    if (clip->IsLooping()) {
        // `from` is -1 on a fresh state and is raised to 0 for the loop count. For a 1 s clip
        // going from 0.9 to 2.1, loops 0 to 2 are searched: an event at 0.5 is tried at 0.5, 1.5
        // and 2.5, and only 1.5 lies in the interval.
        firstLoop = std::max(0LL, static_cast<long long>(std::floor(std::max(from, 0.0) / length)));
        lastLoop = static_cast<long long>(std::floor(to / length));
        // A jump from 0 to 100 in a 1 s clip searches loops 92 to 100 and passes over the earlier
        // ones.
        firstLoop = std::max(firstLoop, lastLoop - MAX_EVENT_LOOPS);
    }
    const std::uint64_t generation = m_generation;
    Node* node = GetNode();
    for (long long loop = firstLoop; loop <= lastLoop; ++loop) {
        for (const auto& event : clip->Events()) {
            const double at = static_cast<double>(loop) * length + event.time;
            if (at <= from || at > to) continue;
            // Every component that has the method, taken before any call changes them
            // (in recycled memory: events fire all through play).
            std::vector<Ref<Component>, RecyclingAllocator<Ref<Component>>> receivers;
            node->ForEachComponent([&](Component& component) {
                if (TypeRegistry::Get().HasMethod(component, event.method)) receivers.emplace_back(&component);
            });
            if (receivers.empty()) {
                // The set remembers clip and method, so a looping clip logs a missing receiver
                // once per animator rather than at each pass.
                if (m_warned.insert(clip->File() + "#" + event.method).second)
                    Log::Warning(clip->File() + ": event \"" + event.method + "\" at " + std::to_string(event.time) +
                                 " s: no component on \"" + node->Name() + "\" has this method");
                continue;
            }
            for (const auto& receiver : receivers) {
                // An earlier call may have destroyed this component; its reference then yields
                // null and it is skipped.
                if (Component* component = receiver.Get())
                    TypeRegistry::Get().CallMethod(*component, event.method, event.argument);
                if (!StillOn(generation)) return;
                // m_time has already moved to `to`. With an event at 0.3 and `to` at 0.5, setting
                // the mark back to 0.3 makes the next update search from 0.3 and so pick up an
                // event at 0.4.
                if (!IsActiveAndEnabled()) {
                    // Stopped by its own event: the rest fire once it runs again.
                    m_eventsDoneTo = at;
                    return;
                }
            }
        }
    }
}

// Looks up nodes and components once per clip and keeps the result under the clip's address.
// Curves without a target are left out, and a node added later is not noticed until Setup() or
// Rewind() empties the cache.
std::shared_ptr<const Animator::Bindings> Animator::BindingsFor(const AnimationClip& clip) {
    if (const auto it = m_bindings.find(&clip); it != m_bindings.end()) return it->second;
    Bindings bindings;
    Node* root = GetNode();
    for (const auto& curve : clip.Curves()) {
        // Built only for a warning: every new instance binds its clips.
        const auto where = [&clip, &curve] { return clip.File() + ": " + curve.place + ": "; };
        Node* target = root->Find(curve.path);
        if (!target) {
            Log::Warning(where() + "no node \"" + curve.path + "\" under \"" + root->Name() + "\"; curve skipped");
            continue;
        }
        Binding binding;
        // Points into the clip's own curve list, so a binding must not outlive the clip.
        binding.curve = &curve;
        binding.node = target;
        using P = AnimationClip::Property;
        if (curve.property == P::Color || curve.property == P::Alpha || curve.property == P::Enabled) {
            Component* found = nullptr;
            target->ForEachComponent([&](Component& component) {
                // The first match in component order wins. With no component name, a colour or
                // alpha curve takes the first component that has a colour, and an enabled curve
                // takes the very first component.
                if (found) return;
                if (!curve.component.empty() && !IsOfType(component, curve.component)) return;
                if (curve.property != P::Enabled && !ColorField(component)) return;
                found = &component;
            });
            if (!found) {
                Log::Warning(where() + "no " +
                             (curve.component.empty() ? std::string("component with a colour")
                                                      : "\"" + curve.component + "\"" +
                                                            (curve.property == P::Enabled ? "" : " with a colour")) +
                             " on \"" + target->Name() + "\"; curve skipped");
                continue;
            }
            binding.component = found;
            // A raw address inside the component: it may be used only after binding.component has
            // been checked.
            if (curve.property != P::Enabled) binding.color = ColorField(*found);
        }
        bindings.push_back(std::move(binding));
    }
    std::shared_ptr<const Bindings> shared =
        std::allocate_shared<Bindings>(RecyclingAllocator<Bindings>{}, std::move(bindings));
    return m_bindings.emplace(&clip, std::move(shared)).first->second;
}

void Animator::WriteCurves() {
    const auto* state = CurrentState();
    if (!state || !state->clip || state->clip->Curves().empty()) return;
    const auto clip = state->clip;
    const double length = clip->Length();
    // A looping 2 s clip at m_time 5 is sampled at 1, and at exactly 4 it is back at 0. A clip
    // that does not loop stays at its end.
    const float t = static_cast<float>(clip->IsLooping() ? std::fmod(m_time, length) : std::min(m_time, length));
    const std::uint64_t generation = m_generation;
    // Held: activating a node or enabling a component may call back into us.
    const auto bindings = BindingsFor(*clip);
    using P = AnimationClip::Property;
    for (const auto& binding : *bindings) {
        Node* node = binding.node.Get();
        if (!node) continue;
        const auto v = AnimationClip::Sample(*binding.curve, t);
        // Read afresh for each binding, because a curve for a single axis replaces that axis and
        // writes the others back. Separate X and Y curves on one node thus add up, and an axis
        // without a curve keeps its value.
        Vec3 position = node->LocalPosition();
        Vec3 scale = node->LocalScale();
        switch (binding.curve->property) {
            case P::Position: node->SetLocalPosition({v[0], v[1], v[2]}); break;
            case P::PositionX: position.x = v[0]; node->SetLocalPosition(position); break;
            case P::PositionY: position.y = v[0]; node->SetLocalPosition(position); break;
            case P::PositionZ: position.z = v[0]; node->SetLocalPosition(position); break;
            case P::Rotation: node->SetLocalRotation(v[0]); break;
            case P::Scale: node->SetLocalScale({v[0], v[1], v[2]}); break;
            case P::ScaleX: scale.x = v[0]; node->SetLocalScale(scale); break;
            case P::ScaleY: scale.y = v[0]; node->SetLocalScale(scale); break;
            case P::ScaleZ: scale.z = v[0]; node->SetLocalScale(scale); break;
            // Sampled values are floats, so a flag counts as on from 0.5 upwards.
            case P::Active: node->SetActive(v[0] >= 0.5f); break;
            case P::Color:
                if (binding.component) *binding.color = {v[0], v[1], v[2], v[3]};
                break;
            case P::Alpha:
                if (binding.component) binding.color->a = v[0];
                break;
            case P::Enabled:
                if (Component* component = binding.component.Get()) component->SetEnabled(v[0] >= 0.5f);
                break;
        }
        // Setters above can run callbacks that switch the state or stop this animator; the
        // remaining curves of the old clip must then not be written.
        if (!StillOn(generation) || !IsActiveAndEnabled()) return;
    }
}

// ---- target matching ----------------------------------------------------------

void Animator::MatchTarget(Vec3 position, float rotation, const MatchTargetWeightMask& mask, float start, float end,
                           const std::string& part) {
    // A behaviour may ask at every update: repeats are ignored, even after the match is done,
    // until EnterState() or Rewind() clears it.
    if (m_match.requested) return;  // one match per state visit, as asked first
    // Refused before `requested` is set, so a bad call does not use up the state's one match.
    if (!std::isfinite(start) || !std::isfinite(end) || !std::isfinite(rotation) || !std::isfinite(position.x) ||
        !std::isfinite(position.y) || !std::isfinite(position.z))
        return;
    m_match.requested = true;
    m_match.position = position;
    m_match.rotation = rotation;
    m_match.mask = mask;
    m_match.start = start;
    m_match.end = end;
    m_match.part = part;
}

void Animator::ApplyMatch() {
    if (!m_match.requested || m_match.done) return;
    Node* node = GetNode();
    Node* part = node->Find(m_match.part);
    if (!part) {
        Log::Warning("animator on \"" + node->Name() + "\": MatchTarget: no node \"" + m_match.part + "\"");
        // Ends the match, so the warning is logged once and not at each update.
        m_match.done = true;
        return;
    }
    const double n = NormalizedTime();
    if (n < m_match.start) return;
    // The start pose is taken at the first update at or past `start`, and progress is measured
    // from that fixed pose rather than from the previous frame's result.
    if (!m_match.started) {
        m_match.started = true;
        m_match.fromPosition = part->Position();
        m_match.fromRotation = part->Rotation();
    }
    // With start 0.2 and end 0.6, a normalised time of 0.4 gives 0.5. An end not after the start
    // gives 1, which reaches the goal in one step and avoids dividing by zero.
    const float progress =
        m_match.end > m_match.start ? Mathf::Clamp01(static_cast<float>((n - m_match.start) / (m_match.end - m_match.start)))
                                    : 1.0f;
    const auto& w = m_match.mask;
    // Rotation first: turning the node moves a part that is not its pivot.
    const float wantedRotation = m_match.fromRotation +
                                 Mathf::DeltaAngle(m_match.fromRotation, m_match.rotation) * progress * w.rotationWeight;
    // The node is turned by the angle the part still lacks, since the part turns along with it.
    node->SetRotation(node->Rotation() + Mathf::DeltaAngle(part->Rotation(), wantedRotation));
    const Vec3 from = m_match.fromPosition;
    const Vec3 to = m_match.position;
    // Each axis covers its weighted share of the way: from 2 to 6 at progress 0.5 and weight 1
    // gives 4. A weight of 0 holds the part at its starting coordinate.
    const Vec3 wanted{from.x + (to.x - from.x) * progress * w.positionXYZWeight.x,
                      from.y + (to.y - from.y) * progress * w.positionXYZWeight.y,
                      from.z + (to.z - from.z) * progress * w.positionXYZWeight.z};
    // The part's position is read again after the rotation and the node shifted by what is
    // missing: with the node at 1, the part at 3 and 4 wanted, the node goes to 2.
    node->SetPosition(node->Position() + (wanted - part->Position()));
    // Marked after the final pose is written; from the next update on, the clip's curves move the
    // node unopposed.
    if (progress >= 1) m_match.done = true;
}

// ---- registration -------------------------------------------------------------

void Animator::MatchTargetWeightMask::Describe(TypeBuilder<Animator::MatchTargetWeightMask>& t) {
    t.Field("positionXYZWeight", &Animator::MatchTargetWeightMask::positionXYZWeight);
    t.Field("rotationWeight", &Animator::MatchTargetWeightMask::rotationWeight);
}

// Reports bad events while loading, where FireEvents() would only log them during play. Having no
// controller is not an error.
void Animator::CheckReferences(ReadContext& context) {
    if (!m_controller) return;
    const TypeRegistry& registry = TypeRegistry::Get();
    std::unordered_set<std::string> checked;
    for (const auto& state : m_controller->States()) {
        if (!state.clip) continue;
        for (const auto& event : state.clip->Events()) {
            // Each method name is tested once for the whole controller, so the message names the
            // first clip and time that use it.
            if (!checked.insert(event.method).second) continue;
            bool received = false;
            for (Component* component : GetNode()->Components())
                received = received || registry.HasMethod(*component, event.method);
            if (!received)
                context.Fail("on \"" + GetNode()->Path() + "\": " + state.clip->File() + ": event \"" + event.method +
                             "\" at " + std::to_string(event.time) + " s: no component on this node has this method");
        }
    }
}

void Animator::Describe(TypeBuilder<Animator>& t) {
    t.Base<Component>();
    t.Field("m_controller", &Animator::m_controller);
    t.Field("m_speed", &Animator::m_speed);
    t.CheckReferences(&Animator::CheckReferences);
}

}  // namespace engine
