#pragma once
// A scene node: name, tag, layer, active flag, a transform, ordered children and
// components. Nodes are owned by their parent, root nodes by their scene.
//
// The transform is 2D with depth: a local position (x, y, z), a rotation about z in
// degrees and a local scale; world values compose through the parents.
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/CachedCast.h"
#include "engine/core/Math.h"
#include "engine/core/NodeList.h"
#include "engine/core/Object.h"
#include "engine/core/RecycledMemory.h"

namespace engine {

class Component;
class Scene;

enum class Space { Self, World };

// A node's name. Copies of a template share their originals' names, so making an
// instance copies no text.
using NodeName = std::shared_ptr<const std::string>;

class Node : public Object {
public:
    // A new node under `parent`, or a root of the active scene when parent is null.
    static Node* Create(std::string name, Node* parent = nullptr);
    static Node* Create(NodeName name, Node* parent = nullptr);
    // A new root node of the given scene.
    static Node* CreateRoot(std::string name, Scene& scene);
    static Node* CreateRoot(NodeName name, Scene& scene);
    ~Node() override;

    static NodeName MakeName(std::string name);
    const std::string& Name() const { return *m_name; }
    const NodeName& SharedName() const { return m_name; }
    void SetName(std::string name) { m_name = MakeName(std::move(name)); }
    const std::string& Tag() const { return m_tag; }
    void SetTag(std::string tag) { m_tag = std::move(tag); }
    bool CompareTag(const std::string& tag) const { return m_tag == tag; }
    int Layer() const { return m_layer; }
    void SetLayer(int layer) { m_layer = layer; }

    bool IsActiveSelf() const { return m_activeSelf; }
    bool IsActiveInHierarchy() const { return m_activeInHierarchy; }
    void SetActive(bool active);

    Scene* GetScene() const { return m_scene; }
    Node* Parent() const { return m_parent; }
    Node* Root();
    // Moves the node under `parent` (null: a root of its scene). With
    // keepWorldPosition the node stays where it is on screen.
    void SetParent(Node* parent, bool keepWorldPosition = true);
    // Counts the moves of existing nodes to other parents, in every world: what was
    // found up a node's ancestors stays found while this does not change.
    static std::uint32_t HierarchyChanges() { return s_hierarchyChanges; }
    bool IsChildOf(const Node* ancestor) const;

    // Live children in order (destroyed ones are left out).
    std::vector<Node*> Children() const;
    int ChildCount() const;
    Node* GetChild(int index) const;
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    // The names from the root down to this node ("Canvas/Score"), for messages.
    std::string Path() const;
    // Calls visit(Node&) on each live child in order without copying the list.
    template <class F>
    void ForEachChild(F&& visit) const {
        for (Node* child : m_children)
            if (!child->IsDestroyed()) visit(*child);
    }
    // A descendant by relative path of names ("Canvas/Score"); "" is this node.
    Node* Find(const std::string& path) const;
    // Grows with tree order within the node's scene (depth first, parents before their
    // children), so that a system can keep its own list in tree order without walking
    // the tree. Valid while the scene's order is fresh (Scene::RefreshTreeOrder).
    std::uint64_t TreeOrder() const { return m_treeOrder; }
    // Counts, in every world, the times placed nodes may have taken other tree order
    // numbers or scenes (a node moved, a scene renumbered or left to be): while it
    // stands still, every placed node keeps its number and scene.
    static std::uint32_t TreeOrderChanges() { return s_treeOrderChanges; }

    // Components.
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        return static_cast<T*>(AttachComponent(std::make_unique<T>(std::forward<Args>(args)...)));
    }
    Component* AttachComponent(std::unique_ptr<Component> component);
    // Makes room for `count` components in all, so that attaching them allocates no more.
    void ReserveComponents(std::size_t count);
    std::vector<Component*> Components() const;
    // Calls visit(Component&) on each live component in order without copying the
    // list (hot paths). Components added meanwhile are not visited.
    template <class F>
    void ForEachComponent(F&& visit) const {
        const std::size_t count = m_components.size();
        for (std::size_t i = 0; i < count && i < m_components.size(); ++i)
            if (Component* c = m_components[i].get(); IsLive(c)) visit(*c);
    }

    // The contact steps (Component::IDLE_CONTACT_*) that no component here takes: the
    // physics step learns them once every component ran the do-nothing version, and
    // skips them from then on. A component joining forgets them.
    unsigned char IgnoredContactSteps() const { return m_ignoredContactSteps; }
    void IgnoreContactSteps(unsigned char steps) { m_ignoredContactSteps |= steps; }
    // Counts the nodes, in every world, that forgot contact steps they had learned to
    // skip: what was learned of any node stays true while this does not change.
    static std::uint32_t ContactStepsForgotten() { return s_contactStepsForgotten; }

    template <class T>
    T* GetComponent() const {
        for (const auto& c : m_components)
            if (auto* typed = CachedCast<T>(c.get()); typed && IsLive(c.get())) return typed;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : m_components)
            if (auto* typed = CachedCast<T>(c.get()); typed && IsLive(c.get())) out.push_back(typed);
        return out;
    }
    // Depth first, this node first; inactive nodes only with includeInactive.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !m_activeInHierarchy) return nullptr;
        if (T* own = GetComponent<T>()) return own;
        for (Node* child : m_children) {
            if (child->IsDestroyed()) continue;
            if (T* found = child->GetComponentInChildren<T>(includeInactive)) return found;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        ForEachComponentInChildren<T>(includeInactive, [&out](T& c) { out.push_back(&c); });
        return out;
    }
    // Calls visit(T&) on the same components in the same order, without building a
    // list (hot paths). As with ForEachComponent, components added meanwhile are not
    // visited.
    template <class T, class F>
    void ForEachComponentInChildren(bool includeInactive, F&& visit) const {
        if (!includeInactive && !m_activeInHierarchy) return;
        ForEachComponent([&visit](Component& c) {
            if (auto* typed = CachedCast<T>(&c)) visit(*typed);
        });
        for (Node* child : m_children)
            if (!child->IsDestroyed()) child->ForEachComponentInChildren<T>(includeInactive, visit);
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const Node* node = this; node; node = node->m_parent)
            if (T* found = node->GetComponent<T>()) return found;
        return nullptr;
    }

    // Transform.
    Vec3 LocalPosition() const { return m_localPosition; }
    void SetLocalPosition(Vec3 position) { m_localPosition = position; }
    float LocalRotation() const { return m_localRotation; }
    void SetLocalRotation(float degrees) { m_localRotation = degrees; }
    Vec3 LocalScale() const { return m_localScale; }
    void SetLocalScale(Vec3 scale) { m_localScale = scale; }

    Vec3 Position() const;
    void SetPosition(Vec3 position);
    float Rotation() const;
    void SetRotation(float degrees);
    Vec3 LossyScale() const;
    // The node's own axes in world space.
    Vec3 Up() const;
    Vec3 Right() const;
    Vec3 Forward() const { return {0, 0, 1}; }
    void Translate(Vec3 delta, Space space = Space::Self);
    void Rotate(float degrees) { m_localRotation += degrees; }
    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;
    Vec3 TransformDirection(Vec3 local) const;
    // Asks for the memory an activity check and a transform read (from the flags to
    // the local scale), ahead of a walk over many nodes.
    void PrefetchTransform() const {
        __builtin_prefetch(&m_activeSelf);
        __builtin_prefetch(&m_localScale);
    }

private:
    friend class World;
    friend class Scene;
    friend class Component;
    friend class NodeList;

    explicit Node(NodeName name);
    static bool IsLive(const Component* component);
    void UpdateActiveInHierarchy(bool parentActive);
    void SetSceneRecursive(Scene* scene);
    // The list this node is in: its parent's children or its scene's roots.
    NodeList& Owner() const;
    std::unique_ptr<Node> Detach();
    void Adopt(std::unique_ptr<Node> child);
    // Numbers this subtree between the nodes before and after it, just placed in its
    // list; a gap too small leaves the scene's order for renumbering.
    void TakeTreeOrder();
    void NumberSubtree(std::uint64_t& next, std::uint64_t stride);
    std::uint64_t SubtreeSize() const;

    // What every frame reads of thousands of nodes (the step lists' activity checks,
    // world positions up the parents, the render system's tree order) comes first,
    // so that it shares the node's first cache lines.
    bool m_activeSelf = true;
    bool m_activeInHierarchy = true;
    unsigned char m_ignoredContactSteps = 0;
    bool m_placed = false;  // has been in a list: inserting it again is a move
    int m_layer = 0;
    Node* m_parent = nullptr;
    Scene* m_scene = nullptr;
    std::uint64_t m_treeOrder = 0;
    Vec3 m_localPosition{};
    float m_localRotation = 0;
    Vec3 m_localScale{1, 1, 1};
    // In recycled memory, as the node itself: instances come and go every frame.
    std::vector<std::unique_ptr<Component>, RecyclingAllocator<std::unique_ptr<Component>>> m_components;
    NodeLink m_link{this};
    NodeList m_children;
    NodeName m_name;
    std::string m_tag = "Untagged";

    static inline std::uint32_t s_hierarchyChanges = 0;
    static inline std::uint32_t s_contactStepsForgotten = 0;
    static inline std::uint32_t s_treeOrderChanges = 0;
};

}  // namespace engine
