#pragma once
// A method call stored in a scene file: the component of a type on a node, a method
// registered for that type, and an optional argument. Buttons keep a list of them
// for their click.
//
//     { "m_target": "TitleCanvas/StartButton", "m_component": "TitleButtonEvent",
//       "m_method": "ClickStart" }
#include <string>

#include "engine/core/Object.h"
#include "engine/core/MethodArg.h"
#include "engine/core/TypeBuilderFwd.h"

namespace engine {

class Node;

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
};

}  // namespace engine
