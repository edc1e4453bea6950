/*
 * Keeps pointer callbacks, each tied to an owner component, and on Send calls those of the
 * matching type whose owner still exists.
 */
#include "engine/ui/EventTrigger.h"

#include <algorithm>

#include "engine/scene/TypeBuilder.h"

namespace engine {

void EventTrigger::AddListener(EventType type, Component* owner, Callback callback) {
    // An empty std::function throws when called, so it is kept out of the list here.
    if (!owner || !callback) return;
    m_entries.push_back({type, owner, std::move(callback)});
}

void EventTrigger::RemoveListeners(Component* owner) {
    // This also clears out listeners whose owner is gone; the other methods merely skip them.
    std::erase_if(m_entries, [owner](const Entry& e) { return !e.owner || e.owner.Get() == owner; });
}

bool EventTrigger::HasListener(EventType type) const {
    return std::any_of(m_entries.begin(), m_entries.end(),
                       [type](const Entry& e) { return e.type == type && e.owner; });
}

void EventTrigger::Send(EventType type, const PointerEvent& event) {
    if (!IsActiveAndEnabled()) return;
    // A listener may add or remove listeners.
    const std::vector<Entry> entries = m_entries;
    // The owner is tested right before each call, so a listener whose owner was destroyed by an
    // earlier one is skipped. A listener removed during the loop still gets this event.
    for (const Entry& entry : entries)
        if (entry.type == type && entry.owner) entry.callback(event);
}

void EventTrigger::Describe(TypeBuilder<EventTrigger>& t) {
    t.Base<Component>();
}

}  // namespace engine
