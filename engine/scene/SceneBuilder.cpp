/*
 * Builds node trees from JSON for whole scenes, single trees and template instances. The public
 * functions set up a Builder and do their work inside its Run, which holds a creation batch open
 * and destroys the recorded nodes if anything throws. Build makes a node, then its properties,
 * components and children, and hands descriptions with a "template" key to BuildInstance, which
 * builds the template's tree and then applies the instance's changes. References are queued in a
 * ReadContext while nodes are made, and RunDeferred must be called once the tree they point into
 * is complete, before the batch closes.
 */
#include "engine/scene/SceneBuilder.h"

#include <algorithm>

#include "engine/core/Layers.h"
#include "engine/core/World.h"
#include "engine/platform/Log.h"
#include "engine/resources/DataAssets.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/NodeTemplate.h"
#include "engine/scene/TreeCopy.h"

namespace engine {
namespace {

// Template instances may contain instances; a template that contains itself stops here.
constexpr int MAX_TEMPLATE_DEPTH = 24;

// Keys outside these lists are errors, so a new node key must be added here as well as read below.
const std::vector<std::string_view> NODE_KEYS = {"name", "tag", "layer", "active", "position",
                                                 "rotation", "scale", "components", "children"};
// An instance has no "components" key: the components come from the template, and "overrides"
// changes their fields.
const std::vector<std::string_view> INSTANCE_KEYS = {"template", "name", "tag", "layer", "active", "position",
                                                     "rotation", "scale", "overrides", "children"};

// Opens a creation batch for the build; closing it runs the creation steps.
struct BatchGuard {
    // Tied to scope so that the batch is closed on the error path as well.
    BatchGuard() { World::Current().BeginCreationBatch(); }
    ~BatchGuard() { World::Current().EndCreationBatch(); }
};

// Called before the node is made, so a misspelt key fails without creating anything for that
// description.
void CheckKeys(const Json& description, const std::vector<std::string_view>& allowed, ReadContext& context) {
    if (!description.is_object()) context.Fail("expected a node object, found " + detail::JsonKind(description));
    for (const auto& [key, value] : description.items())
        if (std::find(allowed.begin(), allowed.end(), key) == allowed.end())
            context.Fail("unknown node key \"" + key + "\"");
}

// The fallback is "Node" for a plain node and the template's name for an instance.
std::string NameOf(const Json& description, ReadContext& context, const std::string& fallback) {
    if (!description.contains("name")) return fallback;
    ReadContext::Scope scope(context, "name");
    std::string name;
    ReadField(description["name"], name, context);
    return name;
}

// Tag, layer, activity and transform; every key optional.
void ApplyProperties(Node& node, const Json& description, ReadContext& context) {
    if (description.contains("tag")) {
        ReadContext::Scope scope(context, "tag");
        std::string tag;
        ReadField(description["tag"], tag, context);
        node.SetTag(tag);
    }
    if (description.contains("layer")) {
        ReadContext::Scope scope(context, "layer");
        std::string layer;
        ReadField(description["layer"], layer, context);
        const int index = Layers::NameToLayer(layer);
        // NameToLayer gives a negative index for a name it does not know, which must not reach
        // SetLayer.
        if (index < 0) context.Fail("unknown layer \"" + layer + "\"");
        node.SetLayer(index);
    }
    if (description.contains("position")) {
        ReadContext::Scope scope(context, "position");
        Vec3 position;
        ReadField(description["position"], position, context);
        node.SetLocalPosition(position);
    }
    if (description.contains("rotation")) {
        ReadContext::Scope scope(context, "rotation");
        float rotation = 0;
        ReadField(description["rotation"], rotation, context);
        node.SetLocalRotation(rotation);
    }
    if (description.contains("scale")) {
        ReadContext::Scope scope(context, "scale");
        Vec3 scale{1, 1, 1};
        const Json& value = description["scale"];
        // ReadField gives a two-item vector z = 0, which would flatten the scale, so z is set back
        // to 1: [2, 3] becomes (2, 3, 1). Other values, wrong ones included, take the plain path
        // and its checks.
        if (value.is_array() && value.size() == 2) {
            ReadField(value, scale, context);
            scale.z = 1;
        } else {
            ReadField(value, scale, context);
        }
        node.SetLocalScale(scale);
    }
    if (description.contains("active")) {
        ReadContext::Scope scope(context, "active");
        bool active = true;
        ReadField(description["active"], active, context);
        node.SetActive(active);
    }
}

void ReadComponentEntry(Component& component, const Json& entry, ReadContext& context,
                        const std::vector<std::string_view>& skip) {
    // "enabled" belongs to the component itself and is not a registered field, so it is read here
    // and then added to the keys that ReadComponentFields passes over.
    if (entry.contains("enabled")) {
        ReadContext::Scope scope(context, "enabled");
        bool enabled = true;
        ReadField(entry["enabled"], enabled, context);
        component.SetEnabled(enabled);
    }
    std::vector<std::string_view> keys = skip;
    keys.push_back("enabled");
    // Makes the component's node the current one, which the queued reference check captures along
    // with its location.
    ReadContext::NodeScope node(context, component.GetNode());
    ReadComponentFields(component, entry, context, keys);
}

// One build: the trees it makes go under `parent` or become roots of `scene` (the
// active scene when neither is given). It remembers each node it puts there, nested
// templates' included, so that an error anywhere removes all of them in one place.
class Builder {
public:
    // The parent given here is also what MakeNode compares against to tell the top nodes of the
    // build from those further down.
    Builder(Node* parent, Scene* scene) : m_parent(parent), m_scene(scene) {}

    // Runs `build` inside one creation batch, so that every field and reference is
    // set before any creation step runs; on an error removes what was made and
    // passes the error on.
    template <class F>
    auto Run(F&& build) {
        // Declared outside the try block, so the batch is still open while the catch destroys
        // nodes; creation steps can run only after that clean-up.
        BatchGuard batch;
        try {
            return build();
        } catch (...) {
            // Only the top nodes are recorded, so this relies on Destroy taking their subtrees
            // along.
            for (Node* node : m_made) World::Current().Destroy(node);
            throw;
        }
    }

    // Builds one node description at `parent` (null: a root of the build's scene);
    // the caller's context resolves its references afterwards.
    Node* Build(const Json& description, Node* parent, ReadContext& context, const std::string* nameOverride,
                int depth) {
        // A value that is not an object falls through to CheckKeys, which reports it.
        if (description.is_object() && description.contains("template"))
            return BuildInstance(description, parent, context, nameOverride, depth);
        CheckKeys(description, NODE_KEYS, context);
        // An override wins over the "name" key, so the root of a template takes the name its user
        // chose.
        Node* node = MakeNode(nameOverride ? *nameOverride : NameOf(description, context, "Node"), parent);
        ApplyProperties(*node, description, context);
        if (description.contains("components")) {
            ReadContext::Scope scope(context, "components");
            ForEachItem(description["components"], context, "a list of components",
                        [&](const Json& entry) { AddComponent(*node, entry, context); });
        }
        // The depth is passed on unchanged, because it counts templates inside templates and not
        // levels of nodes.
        BuildChildren(*node, description, context, depth);
        return node;
    }

    // Builds a tree whose references are paths from its own root, with a context of
    // its own (a template's file, or a tree given on its own).
    Node* BuildRooted(const Json& description, Node* parent, const std::string& file, const std::string* name,
                      int depth) {
        ReadContext context(file);
        Node* root = nullptr;
        // The resolver holds root by reference, and root stays null until Build returns. It works
        // because references are looked up only in RunDeferred, which must be called before this
        // function ends.
        context.resolveNode = [&root](const std::string& path) { return root ? root->Find(path) : nullptr; };
        root = Build(description, parent, context, name, depth);
        context.RunDeferred();
        return root;
    }

    Node* BuildTemplate(const NodeTemplate& nodeTemplate, Node* parent, const std::string& name, int depth) {
        // Errors name the template's file, or its asset path when no file was set.
        return BuildRooted(nodeTemplate.Description(), parent, nodeTemplate.file.empty() ? nodeTemplate.Path() : nodeTemplate.file,
                           &name, depth);
    }

private:
    Node* MakeNode(const std::string& name, Node* parent) {
        // A parent decides the place on its own; the scene counts only for roots, and without one
        // the node goes to the active scene.
        Node* node = parent ? Node::Create(name, parent) : m_scene ? Node::CreateRoot(name, *m_scene) : Node::Create(name);
        // In a scene build m_parent is null, so the roots are recorded and their children are not.
        // The root of a nested template placed at the same level passes this test too.
        if (parent == m_parent) m_made.push_back(node);
        return node;
    }

    void AddComponent(Node& node, const Json& entry, ReadContext& context) {
        if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string())
            context.Fail("a component needs a \"type\" name");
        const std::string type = entry["type"].get<std::string>();
        const TypeInfo* info = TypeRegistry::Get().Find(type);
        // A registered type without a create function, such as a plain record, cannot be attached
        // to a node.
        if (!info || !info->create) context.Fail("unknown component type \"" + type + "\"");
        // Attached before its fields are read, because ReadComponentEntry asks the component for
        // its node.
        Component* component = node.AttachComponent(info->create());
        ReadComponentEntry(*component, entry, context, {"type"});
    }

    void BuildChildren(Node& node, const Json& description, ReadContext& context, int depth) {
        if (!description.contains("children")) return;
        ReadContext::Scope scope(context, "children");
        ForEachItem(description["children"], context, "a list of child nodes",
                    [&](const Json& child) { Build(child, &node, context, nullptr, depth); });
    }

    // The order of steps matters: the template's tree is finished first, with its own references
    // resolved from its own root, and then the instance's properties, overrides and extra children
    // are laid over it. References in those later parts use the caller's context, so their paths
    // start from the caller's root and not the template's.
    Node* BuildInstance(const Json& description, Node* parent, ReadContext& context, const std::string* nameOverride,
                        int depth) {
        CheckKeys(description, INSTANCE_KEYS, context);
        std::string path;
        {
            ReadContext::Scope scope(context, "template");
            ReadField(description["template"], path, context);
            // The first instance in a scene has depth 0 and its template is built at depth 1, so
            // 24 templates can nest and an instance inside the 24th fails. The check comes before
            // the load and the recursion.
            if (depth >= MAX_TEMPLATE_DEPTH) context.Fail("templates nest too deep at \"" + path + "\"");
        }
        const auto nodeTemplate = Resources::Load<NodeTemplate>(path);
        if (!nodeTemplate) {
            ReadContext::Scope scope(context, "template");
            context.Fail("no template \"" + path + "\"");
        }
        const std::string name = nameOverride ? *nameOverride : NameOf(description, context, nodeTemplate->Name());
        Node* root = nullptr;
        try {
            root = BuildTemplate(*nodeTemplate, parent, name, depth + 1);
        } catch (const ContentError& error) {
            // Say where the template was used, too.
            ReadContext::Scope scope(context, "template");
            // The inner message already holds the place inside the template's file, and failing
            // again adds the place in the caller's. With nested templates the text grows by one
            // such layer at each level.
            context.Fail(std::string("in \"") + path + "\": " + error.what());
        }
        ApplyProperties(*root, description, context);
        if (description.contains("overrides")) {
            ReadContext::Scope scope(context, "overrides");
            ForEachItem(description["overrides"], context, "a list of overrides",
                        [&](const Json& entry) { ApplyOverride(*root, entry, context); });
        }
        // These children are added to the ones the template made, under the same root.
        BuildChildren(*root, description, context, depth);
        return root;
    }

    void ApplyOverride(Node& root, const Json& entry, ReadContext& context) {
        if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string())
            context.Fail("an override needs a component \"type\"");
        std::string path;
        if (entry.contains("path")) {
            ReadContext::Scope scope(context, "path");
            ReadField(entry["path"], path, context);
        }
        // The path is taken from the root of this instance, so an override can reach nodes deep in
        // the template but none outside it.
        Node* node = root.Find(path);
        if (!node) context.Fail("no node \"" + path + "\" in the template");
        const std::string type = entry["type"].get<std::string>();
        // The first component with this type name is changed and the search ends, so a second one
        // of the same type on the node cannot be reached.
        for (Component* component : node->Components()) {
            if (component->TypeName() != type) continue;
            // "type" and "path" only locate the component, so they are kept out of its fields.
            ReadComponentEntry(*component, entry, context, {"type", "path"});
            return;
        }
        context.Fail("no component \"" + type + "\" at \"" + path + "\"");
    }

    Node* m_parent;
    Scene* m_scene;
    // Nodes placed directly at m_parent, in the order they were made; Run destroys them on an
    // error.
    std::vector<Node*> m_made;
};

}  // namespace

namespace SceneBuilder {

std::vector<Node*> BuildScene(const Json& document, Scene& scene, const std::string& file) {
    ReadContext context(file);
    std::vector<Node*> roots;
    // A scene has no single root, so the first part of the path picks a root by name and the rest
    // is searched below it: "Canvas/Score" finds the root "Canvas" and then "Score" under it. With
    // two roots of the same name the first in the file is used, even if the rest of the path
    // exists only under the other.
    context.resolveNode = [&roots](const std::string& path) -> Node* {
        const auto slash = path.find('/');
        const std::string first = path.substr(0, slash);
        for (Node* root : roots)
            if (!root->IsDestroyed() && root->Name() == first)
                return slash == std::string::npos ? root : root->Find(path.substr(slash + 1));
        return nullptr;
    };
    Builder builder(nullptr, &scene);
    return builder.Run([&] {
        if (!document.is_object()) context.Fail("a scene file is an object with a \"nodes\" list");
        // The document's shape is checked in full before the first node is made.
        for (const auto& [key, value] : document.items())
            if (key != "nodes") context.Fail("unknown scene key \"" + key + "\"");
        if (!document.contains("nodes") || !document["nodes"].is_array())
            context.Fail("a scene file is an object with a \"nodes\" list");
        ReadContext::Scope scope(context, "nodes");
        ForEachItem(document["nodes"], context, "a list of nodes", [&](const Json& description) {
            // The roots are collected as they are built, for the resolver above as well as for the
            // result.
            roots.push_back(builder.Build(description, nullptr, context, nullptr, 0));
        });
        // Runs after the last root is built, so a node can refer to a root that comes later in the
        // file. It stays inside Run, so a path that finds nothing removes the whole scene's nodes.
        context.RunDeferred();
        return roots;
    });
}

Node* BuildTree(const Json& description, Node* parent, Scene* scene, const std::string& file) {
    // The scene is dropped when there is a parent, since the new tree then belongs where its
    // parent is.
    Builder builder(parent, parent ? nullptr : scene);
    return builder.Run([&] { return builder.BuildRooted(description, parent, file, nullptr, 0); });
}

Node* BuildFromTemplate(const NodeTemplate& nodeTemplate, const Node* prototype, const NodeName& name,
                        const Placement& where) {
    Scene* scene = where.parent ? nullptr : where.scene;
    Builder builder(where.parent, scene);
    return builder.Run([&] {
        // A copy needs no JSON and no reference paths, while the other way reads the description
        // and resolves its references before it returns.
        Node* root = prototype ? TreeCopy::Copy(*prototype, where.parent, scene, name)
                               : builder.BuildTemplate(nodeTemplate, where.parent, *name, 0);
        // Set after the tree is built, so these values replace the template's own, and still
        // inside the batch, so creation steps already see the final place. A null pointer keeps
        // what the template gave.
        if (where.position) root->SetPosition(*where.position);
        if (where.rotation) root->SetRotation(*where.rotation);
        return root;
    });
}

}  // namespace SceneBuilder

}  // namespace engine
