#pragma once
// A state behaviour: a small object attached to a state of an animator controller,
// told when its animator enters the state, on every update while in it, and when it
// leaves. Each animator gets its own instances, with the field values the
// controller file gives.
//
// A behaviour type describes its fields in a static Describe, like components, and
// is listed with RegisterStateMachineBehaviour<Hover>("Hover") (in a .cpp that
// includes engine/scene/TypeBuilder.h).
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "engine/core/TypeBuilderFwd.h"

namespace engine {

class Animator;
struct AnimatorStateInfo;

class StateMachineBehaviour {
public:
    virtual ~StateMachineBehaviour() = default;

    virtual void OnStateEnter(Animator& animator, const AnimatorStateInfo& state) {}
    virtual void OnStateUpdate(Animator& animator, const AnimatorStateInfo& state) {}
    virtual void OnStateExit(Animator& animator, const AnimatorStateInfo& state) {}

    // A new behaviour of a registered type and the address its fields are read
    // through; null when no type has that name.
    struct Made {
        std::unique_ptr<StateMachineBehaviour> behaviour;
        void* fields = nullptr;
    };
    static Made Create(std::string_view typeName);
    static void RegisterFactory(std::string name, std::function<Made()> make);
};

// Registers a behaviour type under `name` (in a module's registration list), with
// the fields of its static Describe.
template <class T>
void RegisterStateMachineBehaviour(std::string name) {
    static_assert(std::is_base_of_v<StateMachineBehaviour, T>);
    RegisterType<T>(name);
    StateMachineBehaviour::RegisterFactory(std::move(name), [] {
        auto made = std::make_unique<T>();
        void* fields = made.get();
        return StateMachineBehaviour::Made{std::move(made), fields};
    });
}

}  // namespace engine
