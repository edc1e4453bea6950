/*
 * Copies a node tree in two passes. CopyNode makes the nodes and components from the top down,
 * copies the registered fields as they are, and records each original with its twin in a CopyMap.
 * RemapAll then runs the remap function of each field that may hold references, because a
 * reference can point to a node that is made later in the walk. CanCopy has to hold for the tree
 * beforehand: the copy uses type infos and copy functions without checking them.
 */
#include "engine/scene/TreeCopy.h"

#include <algorithm>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/scene/CopyMap.h"

namespace engine {

void CopyMap::Add(const Object& original, Object& copy) {
    m_pairs.emplace_back(&original, &copy);
    m_sorted = false;
}

// Sorts by the original's address on the first lookup after an Add, then searches by halves, so a
// whole copy normally sorts once. Gives null for an object that was not added.
Object* CopyMap::Find(const Object* original) const {
    if (!m_sorted) {
        std::sort(m_pairs.begin(), m_pairs.end());
        m_sorted = true;
    }
    const auto it = std::lower_bound(m_pairs.begin(), m_pairs.end(), original,
                                     [](const auto& pair, const Object* key) { return pair.first < key; });
    return it != m_pairs.end() && it->first == original ? it->second : nullptr;
}

namespace detail {

// Serves a record whose type has registered fields of its own; an unregistered type is left as it
// is.
void RemapRecord(const std::type_info& type, void* record, const CopyMap& map) {
    const TypeInfo* info = TypeRegistry::Get().Find(type);
    if (!info) return;
    for (const FieldInfo& field : info->fields)
        if (field.remap) field.remap(record, map);
}

}  // namespace detail

namespace {

// Calls visit(level, owner part) for each level of the component's type chain that
// declares fields.
template <class F>
void ForEachFieldLevel(const TypeInfo& info, Component& component, F&& visit) {
    for (const TypeInfo* level : TypeRegistry::Get().FieldChainOf(info).levels)
        visit(*level, level->fromComponent ? level->fromComponent(&component) : nullptr);
}

struct Copier {
    CopyMap& map;
    std::vector<std::pair<Component*, const TypeInfo*>>& made;
    Node* root = nullptr;

    Node* CopyNode(const Node& original, Node* parent, Scene* scene, const NodeName& name) {
        Node* copy = parent ? Node::Create(name, parent) : scene ? Node::CreateRoot(name, *scene) : Node::Create(name);
        // Kept from the first node on, so that Copy can destroy the partial tree if a later step
        // throws.
        if (!root) root = copy;
        copy->SetTag(original.Tag());
        copy->SetLayer(original.Layer());
        copy->SetLocalPosition(original.LocalPosition());
        copy->SetLocalRotation(original.LocalRotation());
        copy->SetLocalScale(original.LocalScale());
        // Before the components, as a file sets it, so an inactive node's wait.
        if (!original.IsActiveSelf()) copy->SetActive(false);
        map.Add(original, *copy);
        std::size_t count = 0;
        original.ForEachComponent([&count](Component&) { ++count; });
        copy->ReserveComponents(count);
        const TypeRegistry& registry = TypeRegistry::Get();
        original.ForEachComponent([&](Component& component) {
            const TypeInfo* info = registry.Of(component);
            Component* twin = copy->AttachComponent(info->create());
            if (!component.IsEnabled()) twin->SetEnabled(false);
            ForEachFieldLevel(*info, component, [&](const TypeInfo& level, void* from) {
                // Each level declares its fields against its own class, so both sides are
                // converted to that level's part of the component.
                void* to = level.fromComponent(twin);
                for (const FieldInfo& field : level.fields) field.copy(to, from);
            });
            map.Add(component, *twin);
            made.emplace_back(twin, info);
        });
        // A child is placed by its parent, so no scene is passed.
        original.ForEachChild([&](const Node& child) { CopyNode(child, copy, nullptr, child.SharedName()); });
        return copy;
    }

    void RemapAll() {
        // Only the fields that may hold references (most hold none).
        const TypeRegistry& registry = TypeRegistry::Get();
        for (const auto& [component, info] : made)
            for (const auto& [level, field] : registry.FieldChainOf(*info).references)
                field->remap(level->fromComponent(component), map);
    }
};

// Scratch lists kept between copies, so that a warm copy allocates only the objects
// it makes; a copy made while another is under way (from an enabled-switch callback)
// gets lists of its own.
struct Scratch {
    CopyMap map;
    std::vector<std::pair<Component*, const TypeInfo*>> made;
    bool busy = false;
};

}  // namespace

namespace TreeCopy {

bool CanCopy(const Node& root) {
    bool copyable = true;
    const TypeRegistry& registry = TypeRegistry::Get();
    root.ForEachComponent([&](Component& component) {
        const TypeInfo* info = registry.Of(component);
        // A type that is abstract or has no default constructor is registered without create.
        if (!info || !info->create) {
            copyable = false;
            return;
        }
        ForEachFieldLevel(*info, component, [&](const TypeInfo& level, void* owner) {
            if (!owner) copyable = false;
            // The copy function is empty for a field type that cannot be copy-assigned, such as a
            // unique_ptr.
            for (const FieldInfo& field : level.fields) copyable = copyable && field.copy;
        });
    });
    root.ForEachChild([&](const Node& child) { copyable = copyable && CanCopy(child); });
    return copyable;
}

Node* Copy(const Node& original, Node* parent, Scene* scene, const NodeName& name) {
    static Scratch shared;
    Scratch own;
    Scratch& scratch = shared.busy ? own : shared;
    scratch.busy = true;
    // Cleared at the start, which also drops what a failed copy left behind.
    scratch.map.Clear();
    scratch.made.clear();
    Copier copier{scratch.map, scratch.made};
    try {
        copier.CopyNode(original, parent, scene, name);
        copier.RemapAll();
    } catch (...) {
        // Released before the rethrow; otherwise later copies would use fresh lists for good.
        scratch.busy = false;
        if (copier.root) World::Current().Destroy(copier.root);
        throw;
    }
    scratch.busy = false;
    return copier.root;
}

}  // namespace TreeCopy

}  // namespace engine
