/*
 * Turns a stored node, component type name and method name into an actual call. Resolve does the
 * lookup and keeps the result in m_resolved; CheckReferences runs it to report a bad call to the
 * read context, and Invoke repeats it only when the kept component is gone or is not on the
 * current target node.
 */
#include "engine/ui/MethodCall.h"

#include "engine/core/Node.h"
#include "engine/core/ReadContext.h"
#include "engine/core/TypeRegistry.h"
#include "engine/platform/Log.h"
#include "engine/scene/TypeBuilder.h"

namespace engine {

bool MethodCall::Resolve(std::string& problem) const {
    // Cleared first, so a failed lookup leaves no old component behind for Invoke to use.
    m_resolved = {};
    Node* target = m_target.Get();
    if (!target) {
        problem = "the target node of " + m_component + "." + m_method + " is gone or was never set";
        return false;
    }
    const TypeRegistry& registry = TypeRegistry::Get();
    const TypeInfo* type = registry.Find(m_component);
    // A type without fromComponent is not accepted, since the loop below uses that function to
    // test each component.
    if (!type || !type->fromComponent) {
        problem = "no component type named \"" + m_component + "\"";
        return false;
    }
    for (Component* component : target->Components()) {
        if (!type->fromComponent(component)) continue;
        // The method is looked up on the component's actual type, so m_component may name a base
        // type while the method belongs to a derived one.
        const TypeInfo* actual = registry.Of(*component);
        const auto method = actual ? registry.FindMethod(*actual, m_method) : std::nullopt;
        // The first component that matches decides: if it lacks the method, later ones of the same
        // type are not tried.
        if (!method) {
            problem = m_component + " on \"" + target->Name() + "\" has no method \"" + m_method + "\"";
            return false;
        }
        m_resolved = {Ref<Component>(component), method->owner, method->method};
        return true;
    }
    problem = "\"" + target->Name() + "\" has no " + m_component;
    return false;
}

bool MethodCall::Invoke(const std::string& caller) const {
    Component* component = m_resolved.component.Get();
    // Code may point the call elsewhere after the load; then it is found again.
    if (!component || component->GetNode() != m_target.Get()) {
        std::string problem;
        if (!Resolve(problem)) {
            Log::Error(caller + ": " + problem);
            return false;
        }
        component = m_resolved.component.Get();
    }
    return TypeRegistry::Get().Call(*component, {m_resolved.owner, m_resolved.method}, m_argument);
}

void MethodCall::CheckReferences(ReadContext& context) {
    std::string problem;
    if (Resolve(problem)) return;
    // The owner's path is added so that the message tells which node holds the call, not just what
    // it points to.
    const Node* owner = context.CurrentNode();
    context.Fail(owner ? "on \"" + owner->Path() + "\": " + problem : problem);
}

void MethodCall::Describe(TypeBuilder<MethodCall>& t) {
    t.Field("m_target", &MethodCall::m_target);
    t.Field("m_component", &MethodCall::m_component);
    t.Field("m_method", &MethodCall::m_method);
    t.Field("m_argument", &MethodCall::m_argument);
    t.CheckReferences(&MethodCall::CheckReferences);
}

}  // namespace engine
