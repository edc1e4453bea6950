/*
 * Makes instances of a node template, by copying a prototype when that is possible and by building
 * from the JSON description otherwise. BuildPrototype keeps the built tree, whether it can be
 * copied, and the last failure in mutable members that Prototype and MakeInstance rely on. The
 * Instantiate overloads only choose the placement and pass it to MakeInstance.
 */
#include "engine/scene/NodeTemplate.h"

#include <nlohmann/json.hpp>

#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/platform/Log.h"
#include "engine/resources/DataAssets.h"
#include "engine/scene/SceneBuilder.h"
#include "engine/scene/TreeCopy.h"

namespace engine {

// Starts with an empty Json so that Description() has something to refer to before SetDescription.
// The constructor and destructor are defined here because the header only forward-declares the
// Json type, which the unique_ptr needs complete.
NodeTemplate::NodeTemplate() : m_description(std::make_unique<Json>()) {}
NodeTemplate::~NodeTemplate() = default;

void NodeTemplate::SetDescription(Json description) {
    *m_description = std::move(description);
    // A prototype of the old description would make stale copies.
    m_prototype.Reset();
    // Allows a new attempt in the same world after the old description failed there.
    m_failedUnder.Reset();
}

const Node* NodeTemplate::Prototype() const {
    const Node* prototype = BuildPrototype();
    // The flag is cleared when a new failure is recorded, so repeated calls log the same one only
    // once.
    if (!prototype && !m_failureLogged) {
        Log::Error(m_failure);
        m_failureLogged = true;
    }
    return prototype;
}

const Node* NodeTemplate::BuildPrototype() const {
    if (Node* built = m_prototype.Get()) return built;
    Node& holder = World::Current().PrototypeHolder();
    // A failed build is not repeated under the same holder; a world with another holder gets its
    // own attempt.
    if (m_failedUnder == &holder) return nullptr;
    try {
        // The holder is inactive: no creation step runs.
        Node* built = SceneBuilder::BuildFromTemplate(*this, nullptr, Node::MakeName(Name()), {.parent = &holder});
        m_prototype = built;
        m_copyable = TreeCopy::CanCopy(*built);
    } catch (const ContentError& error) {
        m_failedUnder = &holder;
        m_failure = error.what();
        m_failureLogged = false;
    }
    return m_prototype.Get();
}

const NodeName& NodeTemplate::CloneName() const {
    // Name() is read only on the first call, so it must be final by then.
    if (!m_cloneName) m_cloneName = Node::MakeName(Name() + "(Clone)");
    return m_cloneName;
}

Node* NodeTemplate::MakeInstance(Node* parent, Scene* scene, const Vec3* position, const float* rotation) const {
    // Copied from the prototype when every component can be; a broken template is read
    // again, so that each attempt reports its error.
    const Node* prototype = BuildPrototype();
    // With no prototype, BuildFromTemplate builds from the description instead.
    if (prototype && !m_copyable) prototype = nullptr;
    try {
        return SceneBuilder::BuildFromTemplate(*this, prototype, CloneName(),
                                               {.parent = parent, .scene = scene, .position = position, .rotation = rotation});
    } catch (const ContentError& error) {
        Log::Error(error.what());
        return nullptr;
    }
}

Node* Instantiate(const NodeTemplate& nodeTemplate, Node* parent) {
    return nodeTemplate.MakeInstance(parent, nullptr, nullptr, nullptr);
}

Node* Instantiate(const NodeTemplate& nodeTemplate, Vec3 position, float rotation, Node* parent) {
    // Pointers to the by-value parameters are enough, as the placement is applied before
    // MakeInstance returns.
    return nodeTemplate.MakeInstance(parent, nullptr, &position, &rotation);
}

Node* Instantiate(const NodeTemplate& nodeTemplate, Scene& scene) {
    return nodeTemplate.MakeInstance(nullptr, &scene, nullptr, nullptr);
}

Node* Instantiate(const NodeTemplate& nodeTemplate, Vec3 position, float rotation, Scene& scene) {
    return nodeTemplate.MakeInstance(nullptr, &scene, &position, &rotation);
}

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
