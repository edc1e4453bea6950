#pragma once
// A node template: a node tree described in a JSON file, instantiated as often as
// wanted. References inside a template point into each copy.
//
// The file is read once per world, into the prototype below; instances are copies of
// it (engine/scene/TreeCopy.h), which is several times cheaper than reading the file
// again and what bullets and lasers made in play rely on. A template with a
// component that cannot be copied field by field is read from its file each time.
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "engine/core/Object.h"
#include "engine/resources/Asset.h"

namespace engine {

class Node;
class Scene;

class NodeTemplate : public Asset {
public:
    NodeTemplate();
    ~NodeTemplate() override;

    // One node, as in scene files.
    const nlohmann::json& Description() const { return *m_description; }
    void SetDescription(nlohmann::json description);
    std::string file;  // for error messages

    // A read-only copy of the template for reading its components and fields without
    // making an instance: `bulletTemplate.Prototype()->GetComponent<BulletBase>()`.
    // Built once per world and never live: it sits under an inactive node outside
    // every loaded scene, so its components get no step, no physics, no drawing, and
    // no lookup finds it. Null (logged once) if the template has a content error.
    const Node* Prototype() const;

    // The name of every instance's root, the template's name + "(Clone)"; made once and
    // shared, so asking for it (pools look instances up by it) allocates nothing.
    const NodeName& CloneName() const;

private:
    friend Node* Instantiate(const NodeTemplate&, Node*);
    friend Node* Instantiate(const NodeTemplate&, Vec3, float, Node*);
    friend Node* Instantiate(const NodeTemplate&, Scene&);
    friend Node* Instantiate(const NodeTemplate&, Vec3, float, Scene&);

    // The prototype, built on first use; null without a log line when the template
    // has a content error.
    const Node* BuildPrototype() const;
    // Instances are copies of the prototype (built once, no file read again) when
    // every component of it can be copied; otherwise they are read from the file.
    Node* MakeInstance(Node* parent, Scene* scene, const Vec3* position, const float* rotation) const;

    std::unique_ptr<nlohmann::json> m_description;
    mutable Ref<Node> m_prototype;
    mutable bool m_copyable = false;
    mutable Ref<Node> m_failedUnder;  // the prototype holder of the world it failed in
    mutable std::string m_failure;
    mutable NodeName m_cloneName;  // made on first use
    mutable bool m_failureLogged = false;
};

// Makes a copy of the template under `parent` (or as a root of the active scene, or
// of the given scene), named after the template with "(Clone)" appended. Position
// and rotation, when given, are world values. On a content error the partial copy
// is removed, the error is logged and null returned.
Node* Instantiate(const NodeTemplate& nodeTemplate, Node* parent = nullptr);
Node* Instantiate(const NodeTemplate& nodeTemplate, Vec3 position, float rotation, Node* parent = nullptr);
// As a root of `scene`: a scene loaded additively stays behind the active one for a
// frame, and its objects belong to it.
Node* Instantiate(const NodeTemplate& nodeTemplate, Scene& scene);
Node* Instantiate(const NodeTemplate& nodeTemplate, Vec3 position, float rotation, Scene& scene);

// Node templates load from JSON files in the asset folder.
void RegisterNodeTemplateLoader();

}  // namespace engine
