/*
 * Reports a clash when pooled templates share a name but differ in path, at most once per name and
 * map.
 */
#include "game/combat/NodePool.h"

#include "engine/platform/Log.h"
#include "engine/scene/NodeTemplate.h"

namespace game::NodePool {

using namespace engine;

void CheckTemplateName(std::unordered_map<std::string, std::string>& seen, const NodeTemplate& nodeTemplate) {
    const std::string name = nodeTemplate.Name();
    // An existing entry is left untouched, so `it` holds the first path seen.
    const auto [it, added] = seen.try_emplace(name, nodeTemplate.Path());
    // An emptied path marks a name already reported.
    if (added || it->second == nodeTemplate.Path() || it->second.empty()) return;
    Log::Error("pooled template name \"" + name + "\" is used by both \"" + it->second + "\" and \"" +
               nodeTemplate.Path() + "\"; their nodes would share one pool");
    // Cleared after the message, which still quotes the path.
    it->second.clear();
}

}  // namespace game::NodePool
