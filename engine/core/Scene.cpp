#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/core/Node.h"

namespace engine {

Scene::Scene(std::string name, bool persistent) : m_name(std::move(name)), m_persistent(persistent) {}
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

}  // namespace engine
