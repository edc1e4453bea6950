#pragma once
// One bullet pool: the parked nodes of one name, last parked on top.
#include <string>
#include <vector>

#include "engine/core/Node.h"

namespace game {

struct BulletStackInfo {
    std::string m_name;
    std::vector<engine::Ref<engine::Node>> parkedNodes;  // a stack: back() is the top
};

}  // namespace game
