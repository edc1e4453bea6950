#include "engine/scene/SceneBuilder.h"

#include <algorithm>

#include "engine/core/Layers.h"
#include "engine/core/World.h"
#include "engine/platform/Log.h"
#include "engine/resources/DataAssets.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/NodeTemplate.h"

namespace engine {
namespace {

// Template instances may contain instances; a template that contains itself stops here.
constexpr int MAX_TEMPLATE_DEPTH = 24;

const std::vector<std::string_view> NODE_KEYS = {"name", "tag", "layer", "active", "position",
                                                 "rotation", "scale", "components", "children"};
const std::vector<std::string_view> INSTANCE_KEYS = {"template", "name", "tag", "layer", "active", "position",
                                                     "rotation", "scale", "overrides", "children"};

// Opens a creation batch for the build; closing it runs the creation steps.
struct BatchGuard {
    BatchGuard() { World::Current().BeginCreationBatch(); }
    ~BatchGuard() { World::Current().EndCreationBatch(); }
};

void CheckKeys(const Json& description, const std::vector<std::string_view>& allowed, ReadContext& context) {
    if (!description.is_object()) context.Fail("expected a node object, found " + detail::JsonKind(description));
    for (const auto& [key, value] : description.items())
        if (std::find(allowed.begin(), allowed.end(), key) == allowed.end())
            context.Fail("unknown node key \"" + key + "\"");
}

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
    if (entry.contains("enabled")) {
        ReadContext::Scope scope(context, "enabled");
        bool enabled = true;
        ReadField(entry["enabled"], enabled, context);
        component.SetEnabled(enabled);
    }
    std::vector<std::string_view> keys = skip;
    keys.push_back("enabled");
    ReadContext::NodeScope node(context, component.GetNode());
    ReadComponentFields(component, entry, context, keys);
}

class Builder {
public:
    explicit Builder(int depth) : m_depth(depth) {}

    // Builds one node description; the caller resolves the context's references.
    Node* Build(const Json& description, Node* parent, Scene* scene, ReadContext& context,
                const std::string* nameOverride = nullptr) {
        if (description.is_object() && description.contains("template"))
            return BuildInstance(description, parent, scene, context, nameOverride);
        CheckKeys(description, NODE_KEYS, context);
        const std::string name = nameOverride ? *nameOverride : NameOf(description, context, "Node");
        Node* node = parent ? Node::Create(name, parent) : Node::CreateRoot(name, *scene);
        if (!m_root) m_root = node;
        ApplyProperties(*node, description, context);
        if (description.contains("components")) {
            ReadContext::Scope scope(context, "components");
            ForEachItem(description["components"], context, "a list of components",
                        [&](const Json& entry) { AddComponent(*node, entry, context); });
        }
        BuildChildren(*node, description, context);
        return node;
    }

private:
    void AddComponent(Node& node, const Json& entry, ReadContext& context) {
        if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string())
            context.Fail("a component needs a \"type\" name");
        const std::string type = entry["type"].get<std::string>();
        const TypeInfo* info = TypeRegistry::Get().Find(type);
        if (!info || !info->create) context.Fail("unknown component type \"" + type + "\"");
        Component* component = node.AttachComponent(info->create());
        ReadComponentEntry(*component, entry, context, {"type"});
    }

    void BuildChildren(Node& node, const Json& description, ReadContext& context) {
        if (!description.contains("children")) return;
        ReadContext::Scope scope(context, "children");
        ForEachItem(description["children"], context, "a list of child nodes",
                    [&](const Json& child) { Build(child, &node, nullptr, context); });
    }

    Node* BuildInstance(const Json& description, Node* parent, Scene* scene, ReadContext& context,
                        const std::string* nameOverride) {
        CheckKeys(description, INSTANCE_KEYS, context);
        std::string path;
        {
            ReadContext::Scope scope(context, "template");
            ReadField(description["template"], path, context);
            if (m_depth >= MAX_TEMPLATE_DEPTH) context.Fail("templates nest too deep at \"" + path + "\"");
        }
        const auto nodeTemplate = Resources::Load<NodeTemplate>(path);
        if (!nodeTemplate) {
            ReadContext::Scope scope(context, "template");
            context.Fail("no template \"" + path + "\"");
        }
        const std::string name = nameOverride ? *nameOverride : NameOf(description, context, nodeTemplate->Name());
        Node* root = nullptr;
        try {
            root = BuildTemplateTree(*nodeTemplate, parent, scene, name, m_depth + 1);
        } catch (const ContentError& error) {
            // Say where the template was used, too.
            ReadContext::Scope scope(context, "template");
            context.Fail(std::string("in \"") + path + "\": " + error.what());
        }
        if (!m_root) m_root = root;
        ApplyProperties(*root, description, context);
        if (description.contains("overrides")) {
            ReadContext::Scope scope(context, "overrides");
            ForEachItem(description["overrides"], context, "a list of overrides",
                        [&](const Json& entry) { ApplyOverride(*root, entry, context); });
        }
        BuildChildren(*root, description, context);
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
        Node* node = root.Find(path);
        if (!node) context.Fail("no node \"" + path + "\" in the template");
        const std::string type = entry["type"].get<std::string>();
        for (Component* component : node->Components()) {
            if (component->TypeName() != type) continue;
            ReadComponentEntry(*component, entry, context, {"type", "path"});
            return;
        }
        context.Fail("no component \"" + type + "\" at \"" + path + "\"");
    }

public:
    static Node* BuildTemplateTree(const NodeTemplate& nodeTemplate, Node* parent, Scene* scene,
                                   const std::string& name, int depth) {
        ReadContext context(nodeTemplate.file.empty() ? nodeTemplate.Path() : nodeTemplate.file);
        Node* root = nullptr;
        context.resolveNode = [&root](const std::string& path) { return root ? root->Find(path) : nullptr; };
        Builder builder(depth);
        try {
            root = builder.Build(nodeTemplate.Description(), parent, scene, context, &name);
            context.RunDeferred();
        } catch (...) {
            if (builder.m_root) World::Current().Destroy(builder.m_root);
            throw;
        }
        return root;
    }

    Node* m_root = nullptr;  // the first node this builder made, removed on failure

private:
    int m_depth;
};

}  // namespace

namespace SceneBuilder {

std::vector<Node*> BuildScene(const Json& document, Scene& scene, const std::string& file) {
    ReadContext context(file);
    std::vector<Node*> roots;
    context.resolveNode = [&roots](const std::string& path) -> Node* {
        const auto slash = path.find('/');
        const std::string first = path.substr(0, slash);
        for (Node* root : roots)
            if (!root->IsDestroyed() && root->Name() == first)
                return slash == std::string::npos ? root : root->Find(path.substr(slash + 1));
        return nullptr;
    };
    BatchGuard batch;
    try {
        if (!document.is_object()) context.Fail("a scene file is an object with a \"nodes\" list");
        for (const auto& [key, value] : document.items())
            if (key != "nodes") context.Fail("unknown scene key \"" + key + "\"");
        if (!document.contains("nodes") || !document["nodes"].is_array())
            context.Fail("a scene file is an object with a \"nodes\" list");
        ReadContext::Scope scope(context, "nodes");
        ForEachItem(document["nodes"], context, "a list of nodes", [&](const Json& description) {
            Builder builder(0);
            try {
                roots.push_back(builder.Build(description, nullptr, &scene, context));
            } catch (...) {
                if (builder.m_root) World::Current().Destroy(builder.m_root);
                throw;
            }
        });
        context.RunDeferred();
    } catch (...) {
        for (Node* root : roots) World::Current().Destroy(root);
        throw;
    }
    return roots;
}

Node* BuildTree(const Json& description, Node* parent, Scene* scene, const std::string& file) {
    NodeTemplate nodeTemplate;
    nodeTemplate.SetDescription(description);
    nodeTemplate.file = file;
    std::string name = "Node";
    if (description.is_object() && description.contains("name") && description["name"].is_string())
        name = description["name"].get<std::string>();
    if (!parent && !scene) {
        World& world = World::Current();
        scene = world.ActiveScene() ? world.ActiveScene() : &world.CreateScene("Untitled");
    }
    BatchGuard batch;
    return Builder::BuildTemplateTree(nodeTemplate, parent, scene, name, 0);
}

}  // namespace SceneBuilder

namespace {
Node* InstantiateImpl(const NodeTemplate& nodeTemplate, Node* parent, Scene* scene, const Vec3* position,
                      const float* rotation) {
    World& world = World::Current();
    if (!parent && !scene) scene = world.ActiveScene() ? world.ActiveScene() : &world.CreateScene("Untitled");
    BatchGuard batch;
    try {
        Node* root = Builder::BuildTemplateTree(nodeTemplate, parent, parent ? nullptr : scene,
                                                nodeTemplate.Name() + "(Clone)", 0);
        if (position) root->SetPosition(*position);
        if (rotation) root->SetRotation(*rotation);
        return root;
    } catch (const ContentError& error) {
        Log::Error(error.what());
        return nullptr;
    }
}
}  // namespace

Node* Instantiate(const NodeTemplate& nodeTemplate, Node* parent) {
    return InstantiateImpl(nodeTemplate, parent, nullptr, nullptr, nullptr);
}

Node* Instantiate(const NodeTemplate& nodeTemplate, Vec3 position, float rotation, Node* parent) {
    return InstantiateImpl(nodeTemplate, parent, nullptr, &position, &rotation);
}

Node* Instantiate(const NodeTemplate& nodeTemplate, Scene& scene) {
    return InstantiateImpl(nodeTemplate, nullptr, &scene, nullptr, nullptr);
}

Node* Instantiate(const NodeTemplate& nodeTemplate, Vec3 position, float rotation, Scene& scene) {
    return InstantiateImpl(nodeTemplate, nullptr, &scene, &position, &rotation);
}

NodeTemplate::NodeTemplate() : m_description(std::make_unique<Json>()) {}
NodeTemplate::~NodeTemplate() = default;

void NodeTemplate::SetDescription(Json description) { *m_description = std::move(description); }

const Node* NodeTemplate::Prototype() const {
    if (Node* built = m_prototype.Get()) return built;
    Node& holder = World::Current().PrototypeHolder();
    if (m_failedUnder == &holder) return nullptr;
    try {
        // The holder is inactive: no creation step runs, so the batch stays empty.
        m_prototype = Builder::BuildTemplateTree(*this, &holder, nullptr, Name(), 0);
    } catch (const ContentError& error) {
        Log::Error(error.what());
        m_failedUnder = &holder;
    }
    return m_prototype.Get();
}

// Node templates load from JSON files in the asset folder.
void RegisterNodeTemplateLoader() {
    Resources::RegisterLoader<NodeTemplate>({{".json"}, JsonFileLoader("node template", [](const Json& document, const std::string& file) {
        if (!document.is_object()) throw ContentError(file + ": a template is one node object");
        auto nodeTemplate = std::make_shared<NodeTemplate>();
        nodeTemplate->SetDescription(document);
        nodeTemplate->file = file;
        return std::shared_ptr<Asset>(nodeTemplate);
    }), {}});
}

}  // namespace engine
