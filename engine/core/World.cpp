#include "engine/core/World.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "engine/core/CachedCast.h"
#include "engine/core/Guarded.h"
#include "engine/platform/EventQueue.h"
#include "engine/platform/Log.h"

namespace engine {
namespace {
constexpr std::size_t RECLAIM_AHEAD = 8;
}  // namespace

World::World() : m_previous(s_current) {
    s_current = this;
    m_persistent = std::make_unique<Scene>("DontDestroyOnLoad", true);
}

World::~World() {
    // Tear down while this world is still the current one: destructors may ask it.
    s_current = this;
    m_tasks = std::make_unique<TaskScheduler>();
    for (auto& system : m_systems) system.reset();
    for (StepList* list : StepLists()) list->Clear();
    m_scenes.clear();
    m_persistent.reset();
    m_prototypes.reset();
    s_current = m_previous;
}

World& World::Fallback() {
    // A program that never made a world still gets one, so lookups never crash.
    static World fallback;
    return fallback;
}

// ---- scenes -----------------------------------------------------------------

Scene& World::CreateScene(std::string name) {
    m_scenes.push_back(std::make_unique<Scene>(std::move(name)));
    Scene& scene = *m_scenes.back();
    if (!m_activeScene) m_activeScene = &scene;
    return scene;
}

Scene* World::ActiveScene() const { return m_activeScene; }

void World::SetActiveScene(Scene* scene) {
    if (scene && scene->IsLoaded() && !scene->IsPersistent()) m_activeScene = scene;
}

std::vector<Scene*> World::Scenes() const {
    std::vector<Scene*> out;
    for (const auto& scene : m_scenes)
        if (scene->IsLoaded()) out.push_back(scene.get());
    out.push_back(m_persistent.get());
    return out;
}

Scene& World::PersistentScene() { return *m_persistent; }

void World::MarkPersistent(Node* node) {
    if (!node || node->IsDestroyed()) return;
    Node* root = node->Root();
    if (root->m_scene == m_persistent.get()) return;
    std::unique_ptr<Node> owned = root->Detach();
    owned->SetSceneRecursive(m_persistent.get());
    m_persistent->m_roots.Insert(std::move(owned));
}

Node& World::PrototypeHolder() {
    if (!m_prototypes) {
        m_prototypes = std::make_unique<Scene>("Prototypes");
        m_prototypes->m_loaded = false;
    }
    if (m_prototypes->m_roots.Empty()) Node::CreateRoot("Prototypes", *m_prototypes)->SetActive(false);
    return *m_prototypes->m_roots.Front();
}

void World::UnloadSceneNow(Scene& scene) {
    if (scene.IsPersistent() || !scene.IsLoaded()) return;
    for (Node* root : scene.RootNodes()) DestroyNode(*root);
    scene.m_loaded = false;
    scene.MarkDestroyed();
    m_doomed.push_back(&scene);
    if (m_activeScene == &scene) {
        m_activeScene = nullptr;
        for (const auto& other : m_scenes)
            if (other->IsLoaded()) {
                m_activeScene = other.get();
                break;
            }
    }
}

// ---- objects ----------------------------------------------------------------

void World::ComponentAttached(Component& component) {
    if (!component.m_node->IsActiveInHierarchy()) return;
    if (m_creationBatch > 0) m_toCreate.push_back(&component);
    else RunCreation(component);
}

void World::RunCreation(Component& component) {
    if (component.m_created || component.IsDestroyed()) return;
    component.m_created = true;
    // Before the step: a system that the step makes finds the component itself.
    ForSystems([&](WorldSystem& s) { s.ComponentCreated(component); });
    Guarded(component, "creation step", [&] { component.OnCreate(); });
    if (!component.IsDestroyed() && !component.m_startQueued) {
        component.m_startQueued = true;
        m_toStart.push_back(&component);
    }
}

void World::EndCreationBatch() {
    if (--m_creationBatch > 0) return;
    // Creation steps may create more components; those run here too, in order.
    for (std::size_t i = 0; i < m_toCreate.size(); ++i) {
        Component* component = m_toCreate[i].Get();
        if (component && component->m_node->IsActiveInHierarchy()) RunCreation(*component);
    }
    m_toCreate.clear();
}

void World::NodeActivityChanged(Node& node, bool active) {
    // By index: a callback may add components to this node while we walk.
    for (std::size_t i = 0; i < node.m_components.size(); ++i) {
        Component* component = node.m_components[i].get();
        if (component->IsDestroyed()) continue;
        if (active) {
            if (component->m_created) ForSystems([&](WorldSystem& s) { s.ComponentActivated(*component); });
            else if (m_creationBatch > 0) m_toCreate.push_back(component);
            else RunCreation(*component);
        } else {
            m_tasks->StopAll(*component);
            ForSystems([&](WorldSystem& s) { s.ComponentGone(*component); });
        }
    }
}

void World::EnabledChanged(Component& component) {
    if (!component.m_enabled) ForSystems([&](WorldSystem& s) { s.ComponentGone(component); });
    else if (component.m_created) ForSystems([&](WorldSystem& s) { s.ComponentEnabled(component); });
}

void World::Destroy(Object* object) {
    if (!object || object->IsDestroyed()) return;
    if (auto* node = CachedCast<Node>(object)) DestroyNode(*node);
    else if (auto* component = CachedCast<Component>(object)) DestroyComponent(*component);
    else if (auto* scene = CachedCast<Scene>(object)) UnloadSceneNow(*scene);
}

void World::DestroyComponent(Component& component) {
    if (component.IsDestroyed()) return;
    // Whatever registered itself in its creation step unregisters here, also when
    // its node is inactive by now (a pooled object parked when its scene unloads).
    const bool created = component.m_created;
    m_tasks->StopAll(component);
    m_tasks->CancelInvoke(component, nullptr);
    ForSystems([&](WorldSystem& s) { s.ComponentGone(component); });
    component.MarkDestroyed();
    m_doomed.push_back(&component);
    if (created) Guarded(component, "destruction step", [&] { component.OnDestroyed(); });
}

void World::DestroyNode(Node& node) {
    if (node.IsDestroyed()) return;
    // By index: destruction steps may add components or children while we walk.
    for (std::size_t i = 0; i < node.m_components.size(); ++i) DestroyComponent(*node.m_components[i]);
    for (Node* child : node.m_children) DestroyNode(*child);
    node.MarkDestroyed();
    node.m_activeInHierarchy = false;
    m_doomed.push_back(&node);
}

Node* World::FindNode(const std::string& name) const {
    const std::function<Node*(Node&)> search = [&](Node& node) -> Node* {
        if (!node.IsActiveInHierarchy()) return nullptr;
        if (node.Name() == name) return &node;
        for (Node* child : node.m_children)
            if (Node* found = search(*child)) return found;
        return nullptr;
    };
    for (Scene* scene : Scenes())
        for (Node* root : scene->m_roots)
            if (Node* found = search(*root)) return found;
    return nullptr;
}

void World::WalkComponents(bool includeInactive, const std::function<bool(Component&)>& visit) const {
    ForEachComponentInTree(includeInactive, [&](Component& c) { return visit(c); });
}

// ---- the frame --------------------------------------------------------------

void World::RunPendingStarts() {
    // Components made by a first-run step start in the same pass. The two lists
    // trade places, so neither allocates again once warm.
    std::vector<Ref<Component>>& waiting = m_startWaiting;
    waiting.clear();
    for (std::size_t i = 0; i < m_toStart.size(); ++i) {
        Component* component = m_toStart[i].Get();
        if (!component) continue;
        if (!component->IsActiveAndEnabled()) {
            waiting.push_back(component);
            continue;
        }
        component->m_started = true;
        component->m_startNumber = ++m_starts;
        for (StepList* list : StepLists()) list->Add(*component);
        Guarded(*component, "first-run step", [&] { component->OnStart(); });
    }
    m_toStart.swap(waiting);
    waiting.clear();
}

template <class F>
void World::RunStep(StepList& list, unsigned char idle, const char* what, F&& step) {
    // Components started meanwhile wait for the next frame; the destroyed ones leave
    // here or in the reclaim step.
    list.Walk([&](Component& c) {
        if (!c.IsActiveAndEnabled()) return !c.IsDestroyed();
        Guarded(c, what, [&] { step(c); });
        return (c.m_idleSteps & idle) == 0;
    });
}

void World::RunOverlayPass() {
    RunStep(m_overlays, Component::IDLE_OVERLAY, "overlay pass", [](Component& c) { c.OnOverlay(); });
}

void World::SendBackground(bool paused) {
    ForSystems([&](WorldSystem& s) { s.BackgroundChanged(paused); });
    // In the order they started, as the frame's steps go.
    std::vector<Component*> started;
    ForEachComponentInTree(false, [&started](Component& c) {
        if (c.m_started) started.push_back(&c);
        return false;
    });
    std::sort(started.begin(), started.end(),
              [](const Component* a, const Component* b) { return a->m_startNumber < b->m_startNumber; });
    for (Component* c : started)
        if (!c->IsDestroyed() && c->m_node->IsActiveInHierarchy())
            Guarded(*c, "background notification", [&] { c->OnBackground(paused); });
}

void World::Step(float realDeltaTime) {
    s_current = this;
    ++m_frame;
    if (!(realDeltaTime >= 0) || !std::isfinite(realDeltaTime)) realDeltaTime = 0;
    m_unscaledDeltaTime = realDeltaTime;
    m_deltaTime = realDeltaTime * m_timeScale;
    m_unscaledTime += realDeltaTime;
    m_time += m_deltaTime;

    ForSystems([](WorldSystem& s) { s.FrameBegin(); });
    PlatformEvents::Drain();
    RunPendingStarts();

    m_accumulator += m_deltaTime;
    int steps = 0;
    while (m_accumulator >= FIXED_DELTA_TIME * (1 - 1e-4f) && steps < MAX_PHYSICS_STEPS) {
        m_accumulator -= FIXED_DELTA_TIME;
        ++steps;
        m_inPhysics = true;
        RunStep(m_physicsTicks, Component::IDLE_PHYSICS, "physics tick", [](Component& c) { c.OnPhysics(); });
        ForSystems([](WorldSystem& s) { s.PhysicsStep(FIXED_DELTA_TIME); });
        m_inPhysics = false;
    }
    // A long hitch drops the time it could not simulate instead of spiralling.
    if (steps == MAX_PHYSICS_STEPS) m_accumulator = std::min(m_accumulator, FIXED_DELTA_TIME);
    if (m_accumulator < 0) m_accumulator = 0;

    RunStep(m_frameTicks, Component::IDLE_FRAME, "frame tick", [](Component& c) { c.OnFrame(); });

    m_tasks->StepFrame(m_deltaTime, m_frame);
    ForSystems([&](WorldSystem& s) { s.Animate(m_deltaTime); });
    ForSystems([](WorldSystem& s) { s.SceneFlow(); });
    ForSystems([](WorldSystem& s) { s.Render(); });
    ForSystems([](WorldSystem& s) { s.EndOfFrame(); });
    m_tasks->StepEndOfFrame(m_frame);
    Reclaim();
}

void World::Reclaim() {
    if (m_doomed.empty()) return;

    // Only the top of each destroyed subtree is taken out; the rest goes with it.
    // The lists are members that keep their room, as objects go every frame.
    auto& nodes = m_reclaimNodes;
    auto& components = m_reclaimComponents;
    auto& scenes = m_reclaimScenes;
    std::vector<Object*>& doomed = m_reclaiming;
    doomed.swap(m_doomed);
    // Nodes and components first: they are nearly all of it, and each failed cast
    // walks the type's bases.
    for (std::size_t i = 0; i < doomed.size(); ++i) {
        // Each was touched long before in the frame: ask ahead for the next ones.
        if (i + RECLAIM_AHEAD < doomed.size()) __builtin_prefetch(doomed[i + RECLAIM_AHEAD]);
        Object* object = doomed[i];
        if (auto* node = CachedCast<Node>(object)) {
            const bool ownerDoomed = node->m_parent ? node->m_parent->IsDestroyed() : node->m_scene->IsDestroyed();
            if (!ownerDoomed) nodes.push_back(node->Detach());
        } else if (auto* component = CachedCast<Component>(object)) {
            if (component->m_started)
                for (StepList* list : StepLists()) list->Remove(*component);
            Node* owner = component->m_node;
            if (!owner->IsDestroyed()) {
                auto& list = owner->m_components;
                auto it = std::find_if(list.begin(), list.end(), [&](const auto& c) { return c.get() == component; });
                components.push_back(std::move(*it));
                list.erase(it);
            }
        } else if (auto* scene = CachedCast<Scene>(object)) {
            auto it = std::find_if(m_scenes.begin(), m_scenes.end(), [&](const auto& s) { return s.get() == scene; });
            if (it != m_scenes.end()) {
                scenes.push_back(std::move(*it));
                m_scenes.erase(it);
            }
        }
    }
    doomed.clear();
    // Destructors may destroy more (their objects wait in m_doomed for next frame).
    components.clear();
    nodes.clear();
    scenes.clear();
}

}  // namespace engine
