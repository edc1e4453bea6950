#pragma once
// Instances made by copying a template's prototype instead of reading its file
// again: each node with its name, tag, layer, active flag and transform, each
// component made by its type and filled field by field from the registered fields
// (engine/scene/CopyMap.h points copied references into the copy).
//
// The copy comes into being exactly as a tree read from its file does: nodes and
// components in the same order, a component's enabled switch before its fields,
// references filled in once the whole tree exists, all inside the caller's creation
// batch. What a load's reference pass keeps besides fields (a button's resolved
// call) is found again on first use.
#include "engine/core/Node.h"

namespace engine {

namespace TreeCopy {

// Whether every component in the tree has a registered type that makes it and can
// copy all of its fields.
bool CanCopy(const Node& root);

// Copies the tree under `parent` (or as a root of `scene`, or of the active scene);
// the copy's root is named `name`, the other nodes share their originals' names. The caller holds a creation batch open.
Node* Copy(const Node& original, Node* parent, Scene* scene, const NodeName& name);

}  // namespace TreeCopy

}  // namespace engine
