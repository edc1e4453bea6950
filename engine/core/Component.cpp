/*
 * Carries out the component calls that need the world: a change of the enabled switch goes to the
 * world and then to the component's own hook, and tasks and timed calls go to the current world's
 * task runner. It also writes the log line for an exception that escaped a component.
 */
#include "engine/core/Component.h"

#include <stdexcept>
#include <typeinfo>

#include "engine/core/Guarded.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/platform/Log.h"

namespace engine {

Component::~Component() = default;

void Component::SetEnabled(bool enabled) {
    if (m_enabled == enabled) return;
    m_enabled = enabled;
    // Without a current world the switch still changes and the hook below still runs.
    if (World::HasCurrent()) World::Current().EnabledChanged(*this);
    OnEnabledChanged(enabled);
}

std::string Component::TypeName() const {
    if (const TypeInfo* info = TypeRegistry::Get().Of(*this)) return info->name;
    // An unregistered type falls back to the C++ name, whose form depends on the compiler.
    return typeid(*this).name();
}

TaskHandle Component::StartTask(Task task) { return World::Current().Tasks().Start(*this, std::move(task)); }
void Component::StopTask(TaskHandle handle) { World::Current().Tasks().Stop(handle); }
void Component::StopAllTasks() { World::Current().Tasks().StopAll(*this); }

void Component::Invoke(const std::string& method, float delay) {
    World::Current().Tasks().Invoke(*this, method, delay, 0, false);
}
void Component::InvokeRepeating(const std::string& method, float delay, float interval) {
    World::Current().Tasks().Invoke(*this, method, delay, interval, true);
}
void Component::CancelInvoke() { World::Current().Tasks().CancelInvoke(*this, nullptr); }
void Component::CancelInvoke(const std::string& method) { World::Current().Tasks().CancelInvoke(*this, &method); }
bool Component::IsInvoking(const std::string& method) const {
    return World::Current().Tasks().IsInvoking(*this, method);
}

void LogEscapedException(const Component& component, const char* step, const std::exception_ptr& error) {
    // This text stays when the thrown object is not a std::exception. Rethrowing is how the type
    // behind an exception_ptr is found.
    std::string what = "an exception";
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
    }
    const Node* node = component.GetNode();
    Log::Error(component.TypeName() + " on \"" + (node ? node->Path() : std::string("?")) + "\": " + step +
               " ended by an exception: " + what);
}

void Destroy(Object* object) {
    if (object) World::Current().Destroy(object);
}

}  // namespace engine
