#pragma once
// A node template: a node tree described in a JSON file, instantiated as often as
// wanted. References inside a template point into each copy.
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Math.h"
#include "engine/resources/Asset.h"

namespace engine {

class Node;
class Scene;

class NodeTemplate : public Asset {
public:
    nlohmann::json description;  // one node, as in scene files
    std::string file;            // for error messages
};

// Makes a copy of the template under `parent` (or as a root of the active scene),
// named after the template with "(Clone)" appended. Position and rotation, when
// given, are world values. On a content error the partial copy is removed, the
// error is logged and null returned.
Node* Instantiate(const NodeTemplate& nodeTemplate, Node* parent = nullptr);
Node* Instantiate(const NodeTemplate& nodeTemplate, Vec3 position, float rotation, Node* parent = nullptr);

}  // namespace engine
