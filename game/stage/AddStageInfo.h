#pragma once
// An extra stage laid in while a stage scrolls, its origin at m_offsetY above the
// main stage's origin.
#include <string>

#include "engine/core/TypeBuilderFwd.h"

namespace game {

struct AddStageInfo {
    static void Describe(engine::TypeBuilder<AddStageInfo>& t);

    std::string m_addStageName;
    float m_offsetY = 0;
};

}  // namespace game
