#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/core/Node.h"

namespace engine {

namespace {
// The world keeps its scenes in the order they were made.
std::uint64_t g_scenesMade = 0;
}  // namespace

Scene::Scene(std::string name, bool persistent)
    : m_name(std::move(name)), m_persistent(persistent), m_treeRank(persistent ? UINT64_MAX : ++g_scenesMade) {}
Scene::~Scene() { m_roots.Clear(); }

std::vector<Node*> Scene::RootNodes() const {
    std::vector<Node*> out;
    for (Node* root : m_roots)
        if (!root->IsDestroyed()) out.push_back(root);
    return out;
}

int Scene::RootCount() const {
    return static_cast<int>(std::count_if(m_roots.begin(), m_roots.end(), [](const Node* r) { return !r->IsDestroyed(); }));
}

void Scene::RenumberTreeOrder() {
    // Even gaps over the whole range, so that insertions rarely run out of room again.
    std::uint64_t count = 0;
    for (const Node* root : m_roots) count += root->SubtreeSize();
    const std::uint64_t stride = (UINT64_MAX / 2) / (count + 1);
    std::uint64_t next = 0;
    for (Node* root : m_roots) root->NumberSubtree(next, stride);
    m_treeOrderStale = false;
    ++Node::s_treeOrderChanges;
}

}  // namespace engine
