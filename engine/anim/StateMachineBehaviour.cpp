/*
 * Makes state behaviours by name: RegisterFactory stores a factory, Create calls it, and an
 * unregistered name gives an empty Made.
 */
#include "engine/anim/StateMachineBehaviour.h"

#include <unordered_map>

namespace engine {
namespace {

// Built on first use, so it exists whichever caller comes first.
std::unordered_map<std::string, std::function<StateMachineBehaviour::Made()>>& Factories() {
    static std::unordered_map<std::string, std::function<StateMachineBehaviour::Made()>> factories;
    return factories;
}

}  // namespace

StateMachineBehaviour::Made StateMachineBehaviour::Create(std::string_view typeName) {
    const auto it = Factories().find(std::string(typeName));
    if (it == Factories().end()) return {};
    return it->second();
}

void StateMachineBehaviour::RegisterFactory(std::string name, std::function<Made()> make) {
    // Registering a name again replaces its factory.
    Factories()[std::move(name)] = std::move(make);
}

}  // namespace engine
