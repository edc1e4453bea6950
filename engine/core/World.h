#pragma once
// The world: scenes, the frame loop and its time, the lists of live components, and
// the engine modules (systems) that take part in each frame.
//
// One frame (Step):
//   1. systems' FrameBegin (input, window, background), then the platform events
//      (ads, web view) queued since the last frame
//   2. pending first-run steps, in creation order
//   3. physics: while the accumulated scaled time holds a fixed step (at most
//      MAX_PHYSICS_STEPS a frame), physics ticks, then the systems' PhysicsStep
//   4. frame ticks
//   5. frame tasks and timed calls
//   6. systems' Animate (animators, particles)
//   7. systems' SceneFlow (scene loading and unloading)
//   8. systems' Render (the overlay pass runs from there)
//   9. systems' EndOfFrame (screen capture), then tasks waiting for the frame's end
//  10. destroyed objects are reclaimed
//
// Creation and destruction during a phase never disturb the walk: new components
// wait for their first-run step, destroyed ones count as none at once and their
// memory goes in step 10.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/StepList.h"
#include "engine/task/TaskScheduler.h"

namespace engine {

class World;

// The engine modules that take part in the frame, in the order they run within each
// phase. Each has a fixed slot here, so making one in the middle of a phase (a
// contact callback that makes the first particle system) never moves another.
enum class SystemSlot : std::size_t {
    Input,      // frame begin: this frame's touches, before anything reads them
    UI,         // frame begin: the touches to the UI
    Cameras,    // frame begin: the newest frame of each playing camera feed
    Animators,  // animate
    Particles,  // animate, after the animators so that particles follow animated nodes
    Resources,  // scene flow: asynchronous asset loads
    Scenes,     // scene flow: scene loads, after the asset loads they may wait for
    Render,     // render: the draw list, then the overlay pass
    Audio,      // background notification; silences sources that go away
    Physics,    // frame begin, physics steps, end of frame: after the others
    Settings,   // frame begin, background notification: saves the settings store
    COUNT
};

// An engine module that takes part in the frame. Each declares its slot:
//     static constexpr SystemSlot SLOT = SystemSlot::Physics;
class WorldSystem {
public:
    virtual ~WorldSystem() = default;
    virtual void FrameBegin() {}
    virtual void PhysicsStep(float fixedDeltaTime) {}
    virtual void Animate(float deltaTime) {}
    virtual void SceneFlow() {}
    virtual void Render() {}
    virtual void EndOfFrame() {}
    // Told when a component's creation step is about to run (once per component).
    virtual void ComponentCreated(Component& component) {}
    // Told just before a node's subtree or a component is reclaimed or goes inactive.
    virtual void ComponentGone(Component& component) {}
    // Told when a component that has had its creation step is on a node that became
    // active in the hierarchy again (the creation step runs only once).
    virtual void ComponentActivated(Component& component) {}
    // Told when the enabled switch of a component that has had its creation step
    // turns on again.
    virtual void ComponentEnabled(Component& component) {}
    virtual void BackgroundChanged(bool paused) {}
};

class World {
public:
    static constexpr float FIXED_DELTA_TIME = 0.02f;
    static constexpr int MAX_PHYSICS_STEPS = 8;

    // A new world becomes the current one; the previous one is current again when
    // this one is destroyed.
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // Inline: the clock and the lookups ask for it many times a frame.
    static World& Current() { return s_current ? *s_current : Fallback(); }
    static bool HasCurrent() { return s_current != nullptr; }

    // Runs one frame that lasted `realDeltaTime` seconds of real time.
    void Step(float realDeltaTime);

    // Time.
    float DeltaTime() const { return m_inPhysics ? FIXED_DELTA_TIME * m_timeScale : m_deltaTime; }
    float UnscaledDeltaTime() const { return m_unscaledDeltaTime; }
    float FixedDeltaTime() const { return FIXED_DELTA_TIME; }
    float TimeScale() const { return m_timeScale; }
    void SetTimeScale(float scale) { m_timeScale = scale < 0 ? 0 : scale; }
    double Time() const { return m_time; }
    double UnscaledTime() const { return m_unscaledTime; }
    std::uint64_t FrameCount() const { return m_frame; }

    // Scenes. The first scene made is the active one.
    Scene& CreateScene(std::string name);
    Scene* ActiveScene() const;
    void SetActiveScene(Scene* scene);
    // Loaded scenes in load order, the persistent one last.
    std::vector<Scene*> Scenes() const;
    // The same without a list (hot paths).
    template <class F>
    void ForEachScene(F&& visit) const {
        for (const auto& scene : m_scenes)
            if (scene->IsLoaded()) visit(*scene);
        visit(*m_persistent);
    }
    Scene& PersistentScene();
    // Moves a root node (or the root of the given node) to the persistent scene.
    void MarkPersistent(Node* node);
    // An inactive node outside every loaded scene, under which node templates keep
    // their read-only prototypes (NodeTemplate::Prototype).
    Node& PrototypeHolder();
    // Destroys the scene's nodes and drops it from the loaded scenes now.
    void UnloadSceneNow(Scene& scene);

    // Objects.
    void Destroy(Object* object);
    // The first active node with this name in the loaded scenes.
    Node* FindNode(const std::string& name) const;
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        T* found = nullptr;
        WalkComponents(includeInactive, [&](Component& c) {
            found = CachedCast<T>(&c);
            return found != nullptr;
        });
        return found;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        WalkComponents(includeInactive, [&](Component& c) {
            if (auto* typed = CachedCast<T>(&c)) out.push_back(typed);
            return false;
        });
        return out;
    }
    // Calls `visit` on every live component of the loaded scenes in tree order until
    // it returns true.
    void WalkComponents(bool includeInactive, const std::function<bool(Component&)>& visit) const;
    // The same walk for every frame's use: no allocation, no indirect call per item.
    template <class F>
    void ForEachComponentInTree(bool includeInactive, F&& visit) const {
        for (const auto& scene : m_scenes)
            if (scene->IsLoaded() && VisitScene(*scene, includeInactive, visit)) return;
        VisitScene(*m_persistent, includeInactive, visit);
    }

    // While a batch is open, creation steps wait; closing the outermost batch runs
    // them in creation order. Scene and template instantiation use it, so that every
    // field and reference is set before any creation step runs.
    void BeginCreationBatch() { ++m_creationBatch; }
    void EndCreationBatch();

    // The overlay pass: every live, enabled component's OnOverlay.
    void RunOverlayPass();

    // Systems, each made on first use into its slot.
    template <class T>
    T& System() {
        auto& slot = m_systems[static_cast<std::size_t>(T::SLOT)];
        if (!slot) slot = std::make_unique<T>();
        return static_cast<T&>(*slot);
    }
    template <class T>
    T* FindSystem() const {
        return static_cast<T*>(m_systems[static_cast<std::size_t>(T::SLOT)].get());
    }

    TaskScheduler& Tasks() { return *m_tasks; }

    // The app went to (true) or came back from (false) the background.
    void SendBackground(bool paused);

    // For nodes and components.
    void ComponentAttached(Component& component);
    void NodeActivityChanged(Node& node, bool active);
    void EnabledChanged(Component& component);

private:
    template <class F>
    static bool VisitScene(const Scene& scene, bool includeInactive, F& visit) {
        for (const Node* root : scene.m_roots)
            if (VisitNode(*root, includeInactive, visit)) return true;
        return false;
    }
    template <class F>
    static bool VisitNode(const Node& node, bool includeInactive, F& visit) {
        if (node.IsDestroyed() || (!includeInactive && !node.IsActiveInHierarchy())) return false;
        for (const auto& component : node.m_components)
            if (!component->IsDestroyed() && visit(*component)) return true;
        for (const Node* child : node.m_children)
            if (VisitNode(*child, includeInactive, visit)) return true;
        return false;
    }

    // Runs `step` on each active, enabled component of `list`, and drops those that
    // turn out not to have it (marked with `idle`).
    template <class F>
    static void RunStep(StepList& list, unsigned char idle, const char* what, F&& step);
    void RunCreation(Component& component);
    void RunPendingStarts();
    void Reclaim();
    void DestroyNode(Node& node);
    void DestroyComponent(Component& component);
    // In slot order; a system made meanwhile in a later slot takes part at once.
    template <class F>
    void ForSystems(F&& f) {
        for (auto& system : m_systems)
            if (system) f(*system);
    }

    static World& Fallback();
    static inline World* s_current = nullptr;

    World* m_previous = nullptr;
    std::vector<std::unique_ptr<Scene>> m_scenes;
    std::unique_ptr<Scene> m_persistent;
    std::unique_ptr<Scene> m_prototypes;  // never loaded, never listed
    Scene* m_activeScene = nullptr;

    // The components past their first-run step, less those whose type has no such
    // step (found when it first runs): most components never tick, and parked pool
    // objects are many. Background notifications, rare, walk the tree instead of a
    // list of every started component that each bullet made and destroyed paid for.
    StepList m_physicsTicks{0};
    StepList m_frameTicks{1};
    StepList m_overlays{2};
    // All three, for what happens to a component in each of them alike.
    std::array<StepList*, Component::STEP_LISTS> StepLists() { return {&m_physicsTicks, &m_frameTicks, &m_overlays}; }
    std::uint64_t m_starts = 0;
    std::vector<Ref<Component>> m_toStart;   // waiting for their first-run step
    std::vector<Ref<Component>> m_toCreate;  // creation steps held by a batch
    std::vector<Object*> m_doomed;           // destroyed, reclaimed at the frame's end
    // Reused by RunPendingStarts and Reclaim.
    std::vector<Ref<Component>> m_startWaiting;
    std::vector<Object*> m_reclaiming;
    std::vector<std::unique_ptr<Node>> m_reclaimNodes;
    std::vector<std::unique_ptr<Component>> m_reclaimComponents;
    std::vector<std::unique_ptr<Scene>> m_reclaimScenes;
    int m_creationBatch = 0;

    std::array<std::unique_ptr<WorldSystem>, static_cast<std::size_t>(SystemSlot::COUNT)> m_systems;
    std::unique_ptr<TaskScheduler> m_tasks = std::make_unique<TaskScheduler>();

    float m_timeScale = 1;
    float m_deltaTime = 0;
    float m_unscaledDeltaTime = 0;
    float m_accumulator = 0;
    double m_time = 0;
    double m_unscaledTime = 0;
    std::uint64_t m_frame = 0;
    bool m_inPhysics = false;
};

// Static shortcuts to the current world's clock.
namespace Time {
inline float DeltaTime() { return World::Current().DeltaTime(); }
inline float UnscaledDeltaTime() { return World::Current().UnscaledDeltaTime(); }
inline float FixedDeltaTime() { return World::Current().FixedDeltaTime(); }
inline float TimeScale() { return World::Current().TimeScale(); }
inline void SetTimeScale(float scale) { World::Current().SetTimeScale(scale); }
inline double Now() { return World::Current().Time(); }
inline std::uint64_t FrameCount() { return World::Current().FrameCount(); }
}  // namespace Time

// Static shortcuts to lookups in the current world.
inline Node* FindNode(const std::string& name) { return World::Current().FindNode(name); }
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
    return World::Current().FindObjectOfType<T>(includeInactive);
}
inline void DontDestroyOnLoad(Node* node) { World::Current().MarkPersistent(node); }

}  // namespace engine
