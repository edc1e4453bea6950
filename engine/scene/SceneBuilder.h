#pragma once
// Builds nodes from their JSON description (scene files and node templates).
//
// A node:
//   { "name": "Enemy", "tag": "Enemy", "layer": "Enemy", "active": true,
//     "position": [0, 4, 0], "rotation": 90, "scale": [1, 1, 1],
//     "components": [ { "type": "SpriteRenderer", "enabled": true, "m_order": 2 } ],
//     "children": [ ... ] }
// A template instance:
//   { "template": "Prefab/Enemy/FishPrefab", "name": "Fish", "position": [1, 2],
//     "overrides": [ { "path": "Body", "type": "Enemy", "m_hp": 30 } ],
//     "children": [ ... extra children ... ] }
// A scene file: { "nodes": [ node, ... ] }. References are paths of node names: in a
// scene starting with a root's name, in a template relative to the template's root.
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "engine/core/ReadContext.h"

namespace engine {

class Node;
class NodeTemplate;
class Scene;

namespace SceneBuilder {

// Builds the roots of a scene file into `scene`. Throws ContentError; whatever was
// built before the error has been destroyed by then.
std::vector<Node*> BuildScene(const nlohmann::json& document, Scene& scene, const std::string& file);

// Builds one node tree under `parent` (or as a root of `scene`). References resolve
// inside the new tree. Throws ContentError after destroying the partial tree.
Node* BuildTree(const nlohmann::json& description, Node* parent, Scene* scene, const std::string& file);

// Where an instance goes: under `parent`, else as a root of `scene`, else of the
// active scene; position and rotation, when given, are world values set before any
// creation step runs.
struct Placement {
    Node* parent = nullptr;
    Scene* scene = nullptr;
    const Vec3* position = nullptr;
    const float* rotation = nullptr;
};

// Makes a template's tree named `name`: a copy of `prototype` when one is given
// (engine/scene/TreeCopy.h), else read from the template's description. Throws
// ContentError after destroying the partial tree.
Node* BuildFromTemplate(const NodeTemplate& nodeTemplate, const Node* prototype, const NodeName& name,
                        const Placement& where);

}  // namespace SceneBuilder

}  // namespace engine
