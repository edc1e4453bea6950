#pragma once
// Pointer events for code: a component that passes a finger's down, drag and up on
// its element (or an element below its node) to listeners added at run time.
//
// Down comes when a finger goes down on the element, drag on every move of that
// finger once it has left its press point by UISystem::DRAG_THRESHOLD pixels, up when
// the finger lifts or is lost, wherever it is then. Each listener belongs to a
// component; the listener is skipped once that component is destroyed, so a handler
// bound to its owner's `this` never outlives it.
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/PointerEvent.h"
#include "engine/core/TypeBuilderFwd.h"

namespace engine {

class EventTrigger : public Component {
public:
    static void Describe(TypeBuilder<EventTrigger>& t);
    enum class EventType { PointerDown, Drag, PointerUp };
    using Callback = std::function<void(const PointerEvent&)>;

    void AddListener(EventType type, Component* owner, Callback callback);
    void RemoveListeners(Component* owner);
    bool HasListener(EventType type) const;

    // Calls the type's live listeners in the order they were added (nothing while the
    // trigger is disabled).
    void Send(EventType type, const PointerEvent& event);

private:
    struct Entry {
        EventType type;
        Ref<Component> owner;
        Callback callback;
    };
    std::vector<Entry> m_entries;
};

}  // namespace engine
