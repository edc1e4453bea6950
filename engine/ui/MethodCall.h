#pragma once
// A method call stored in a scene file: the component of a type on a node, a method
// registered for that type, and an optional argument. Buttons keep a list of them
// for their click.
//
//     { "m_target": "TitleCanvas/StartButton", "m_component": "TitleButtonEvent",
//       "m_method": "ClickStart" }
//
// A call read from a file is checked once its tree is built: a target without the
// component, or a component without the method, is a load error naming the file and
// the node. The component and method found then are kept, so a click calls them
// without a lookup by name.
#include <string>

#include "engine/core/MethodArg.h"
#include "engine/core/Object.h"
#include "engine/core/TypeBuilderFwd.h"

namespace engine {

class Component;
struct MethodInfo;
class Node;
class ReadContext;
struct TypeInfo;

struct MethodCall {
    static void Describe(TypeBuilder<MethodCall>& t);
    Ref<Node> m_target;
    // The registered type name of the component (a base type's name finds derived ones).
    std::string m_component;
    std::string m_method;
    MethodArg m_argument;

    // Makes the call; false (with a log line naming `caller`) when the target node, its
    // component or the method is missing.
    bool Invoke(const std::string& caller) const;

    // The reference-pass check of a call read from a file.
    void CheckReferences(ReadContext& context);

    // What the call reaches, kept by the check or the first call (not content).
    struct Resolved {
        Ref<Component> component;
        const TypeInfo* owner = nullptr;
        const MethodInfo* method = nullptr;
    };
    mutable Resolved m_resolved = {};

private:
    // Finds the component and method on the target and keeps them; otherwise says
    // what is missing.
    bool Resolve(std::string& problem) const;
};

}  // namespace engine
