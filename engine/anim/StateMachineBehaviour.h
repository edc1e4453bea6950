#pragma once
// A state behaviour: a small object attached to a state of an animator controller,
// told when its animator enters the state, on every update while in it, and when it
// leaves. Each animator gets its own instances, with the field values the
// controller file gives.
//
// A behaviour type registers itself next to its definition, with its fields:
//
//     const StateMachineBehaviourRegistration<Hover> hoverType("Hover", "Bobs while idle",
//         [](TypeBuilder<Hover>& t) { t.Field("height", &Hover::height); });
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/TypeRegistry.h"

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

template <class T>
struct StateMachineBehaviourRegistration {
    StateMachineBehaviourRegistration(std::string name, std::string description,
                                      void (*describe)(TypeBuilder<T>&) = nullptr)
        : m_type(name, std::move(description), describe) {
        static_assert(std::is_base_of_v<StateMachineBehaviour, T>);
        StateMachineBehaviour::RegisterFactory(std::move(name), [] {
            auto made = std::make_unique<T>();
            void* fields = made.get();
            return StateMachineBehaviour::Made{std::move(made), fields};
        });
    }

private:
    TypeRegistration<T> m_type;
};

}  // namespace engine
