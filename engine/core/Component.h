#pragma once
// A component: behaviour or data attached to a node. The world calls its lifecycle
// steps in this order: creation step, first-run step (once, before its first tick),
// frame ticks and physics ticks, contact steps, overlay pass, background
// notification, destruction step. Inactive nodes get none of them, except the
// destruction step: every component whose creation step ran gets it, active or not.
// A disabled component gets no frame or physics tick, but its frame tasks go on. An
// exception escaping a step is logged with the component's type and node path, and
// the frame goes on.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Object.h"
#include "engine/task/Task.h"

namespace engine {

class Node;
class Collider;

class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    Node* GetNode() const { return m_node; }
    bool IsEnabled() const { return m_enabled; }
    void SetEnabled(bool enabled);
    // Enabled, not destroyed, and on a node that is active in the hierarchy.
    bool IsActiveAndEnabled() const;

    // The registered type name (as scene files write it), or the C++ name.
    std::string TypeName() const;

    // True for components whose enabled switch pauses what they do (game scripts,
    // animators, colliders, audio sources, UI elements); false for those it would
    // hide or that hold state (renderers, canvases, cameras, particle systems, rigid
    // bodies, rect transforms). A pause disables only behaviours.
    virtual bool IsBehaviour() const { return true; }

    // Lifecycle steps; see the file comment. The world skips the ticks and the
    // overlay pass of a component whose type leaves them out: these do-nothing
    // versions tell it so when they first run. So an override never calls them.
    virtual void OnCreate() {}
    virtual void OnStart() {}
    virtual void OnFrame() { m_idleSteps |= IDLE_FRAME; }
    virtual void OnPhysics() { m_idleSteps |= IDLE_PHYSICS; }
    virtual void OnContactBegin(Collider& other) { m_idleSteps |= IDLE_CONTACT_BEGIN; }
    virtual void OnContactStay(Collider& other) { m_idleSteps |= IDLE_CONTACT_STAY; }
    virtual void OnContactEnd(Collider& other) { m_idleSteps |= IDLE_CONTACT_END; }
    virtual void OnOverlay() { m_idleSteps |= IDLE_OVERLAY; }
    virtual void OnBackground(bool paused) {}
    virtual void OnDestroyed() {}
    // Told when the enabled switch changes (engine modules use it).
    virtual void OnEnabledChanged(bool enabled) {}

    // Frame tasks owned by this component. Starting one runs it up to its first wait.
    TaskHandle StartTask(Task task);
    void StopTask(TaskHandle handle);
    void StopAllTasks();

    // Timed calls of a registered method by name: first after `delay` seconds of game
    // time, then (for the repeating form) every `interval` seconds.
    void Invoke(const std::string& method, float delay);
    void InvokeRepeating(const std::string& method, float delay, float interval);
    void CancelInvoke();
    void CancelInvoke(const std::string& method);
    bool IsInvoking(const std::string& method) const;

    // Shortcuts to the node's lookups.
    template <class T>
    T* GetComponent() const;

    // The contact steps, a bit each, for the ones a component or node is known to
    // leave out (the physics step stops calling them; see Node::IgnoredContactSteps).
    static constexpr unsigned char IDLE_CONTACT_BEGIN = 8, IDLE_CONTACT_STAY = 16, IDLE_CONTACT_END = 32;
    // True once the do-nothing version of that contact step has run.
    bool IgnoresContactStep(unsigned char step) const { return (m_idleSteps & step) != 0; }

    bool HasRunCreation() const { return m_created; }
    bool HasStarted() const { return m_started; }

private:
    friend class Node;
    friend class World;
    friend class StepList;

    static constexpr unsigned char IDLE_FRAME = 1, IDLE_PHYSICS = 2, IDLE_OVERLAY = 4;
    // Its place in each of the world's step lists (StepList.h).
    static constexpr std::size_t STEP_LISTS = 3;
    static constexpr std::uint32_t NOT_LISTED = UINT32_MAX;

    Node* m_node = nullptr;
    unsigned char m_idleSteps = 0;  // the steps found to be the do-nothing versions
    bool m_enabled = true;
    bool m_created = false;
    bool m_started = false;
    bool m_startQueued = false;
    std::array<std::uint32_t, STEP_LISTS> m_stepPlaces{NOT_LISTED, NOT_LISTED, NOT_LISTED};
    std::uint64_t m_startNumber = 0;  // the order of first-run steps, for background notifications
};

// Destroys a node (with its subtree) or a component: it counts as none at once, its
// memory is reclaimed at the end of the frame.
void Destroy(Object* object);

}  // namespace engine

#include "engine/core/Node.h"

// Inline: the world asks it for every ticking component, twice a frame.
inline bool engine::Component::IsActiveAndEnabled() const {
    return m_enabled && !IsDestroyed() && m_node && m_node->IsActiveInHierarchy();
}

template <class T>
T* engine::Component::GetComponent() const {
    return m_node ? m_node->GetComponent<T>() : nullptr;
}
