#pragma once
// What the bullet and effect pools share: stacks of parked nodes keyed by node name
// (exact, case-sensitive), in the order the names were first seen. The pools own
// their records, never the nodes, which stay their scene's.
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Node.h"

namespace engine {
class NodeTemplate;
}

namespace game::NodePool {

// Pools are keyed by name, so two templates of one name in different folders would
// share a stack: logs a content error the first time a name turns up with a second
// path. `seen` maps names to the first path seen.
void CheckTemplateName(std::unordered_map<std::string, std::string>& seen, const engine::NodeTemplate& nodeTemplate);

// Pops the top node of the stack named `name`, activated. A destroyed node on top is
// dropped and the walk goes on, so that call yields none and the nodes below wait
// for the next one.
template <class Info>
engine::Node* Take(std::vector<Info>& infos, std::string_view name) {
    for (Info& info : infos) {
        if (info.m_name != name) continue;
        if (info.parkedNodes.empty()) return nullptr;
        engine::Node* node = info.parkedNodes.back().Get();
        info.parkedNodes.pop_back();
        if (!node) continue;
        node->SetActive(true);
        return node;
    }
    return nullptr;
}

// Parks `node` (inactive) under its current name, or destroys it when that stack
// already holds more than `poolMax` nodes. A node already in its stack is not pushed
// a second time. Stacks keep room for poolMax + 1 nodes, so steady play parks
// without allocating.
template <class Info>
void Park(std::vector<Info>& infos, engine::Node* node, std::size_t poolMax) {
    if (!node || node->IsDestroyed()) return;
    for (Info& info : infos) {
        if (info.m_name != node->Name()) continue;
        if (info.parkedNodes.size() > poolMax) {
            engine::Destroy(node);
            return;
        }
        node->SetActive(false);
        for (const engine::Ref<engine::Node>& parked : info.parkedNodes)
            if (parked.Get() == node) return;
        info.parkedNodes.emplace_back(node);
        return;
    }
    Info& info = infos.emplace_back();
    info.m_name = node->Name();
    info.parkedNodes.reserve(poolMax + 1);
    node->SetActive(false);
    info.parkedNodes.emplace_back(node);
}

}  // namespace game::NodePool
