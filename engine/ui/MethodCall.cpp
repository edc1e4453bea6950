#include "engine/ui/MethodCall.h"

#include "engine/core/Node.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/platform/Log.h"

namespace engine {

bool MethodCall::Invoke(const std::string& caller) const {
    Node* target = m_target.Get();
    if (!target) {
        Log::Error(caller + ": the target node of " + m_component + "." + m_method + " is gone or was never set");
        return false;
    }
    const TypeInfo* type = TypeRegistry::Get().Find(m_component);
    if (!type || !type->fromComponent) {
        Log::Error(caller + ": no component type named \"" + m_component + "\"");
        return false;
    }
    for (Component* component : target->Components()) {
        if (!type->fromComponent(component)) continue;
        if (TypeRegistry::Get().CallMethod(*component, m_method, m_argument)) return true;
        Log::Error(caller + ": " + m_component + " on \"" + target->Name() + "\" has no method \"" + m_method + "\"");
        return false;
    }
    Log::Error(caller + ": \"" + target->Name() + "\" has no " + m_component);
    return false;
}

void MethodCall::Describe(TypeBuilder<MethodCall>& t) {
    t.Field("m_target", &MethodCall::m_target);
    t.Field("m_component", &MethodCall::m_component);
    t.Field("m_method", &MethodCall::m_method);
    t.Field("m_argument", &MethodCall::m_argument);
}

}  // namespace engine
