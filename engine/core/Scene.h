#pragma once
// A scene: a named list of root nodes. The world owns its scenes.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/NodeList.h"
#include "engine/core/Object.h"

namespace engine {

class Node;

class Scene : public Object {
public:
    explicit Scene(std::string name, bool persistent = false);
    ~Scene() override;

    const std::string& Name() const { return m_name; }
    bool IsLoaded() const { return m_loaded && !IsDestroyed(); }
    // The scene that nodes marked to survive scene changes move to; never unloaded.
    bool IsPersistent() const { return m_persistent; }
    // Live root nodes in order.
    std::vector<Node*> RootNodes() const;
    int RootCount() const;

    // Scenes in the order the world walks them (the order they were made, the
    // persistent scene last): compare these first, then Node::TreeOrder.
    std::uint64_t TreeRank() const { return m_treeRank; }
    // Renumbers the nodes' tree order if an insertion found no room for it.
    bool TreeOrderStale() const { return m_treeOrderStale; }
    void RefreshTreeOrder() {
        if (m_treeOrderStale) RenumberTreeOrder();
    }

private:
    friend class Node;
    friend class World;

    std::string m_name;
    bool m_loaded = true;
    bool m_persistent = false;
    void RenumberTreeOrder();

    NodeList m_roots;
    std::uint64_t m_treeRank;
    bool m_treeOrderStale = false;
};

}  // namespace engine
