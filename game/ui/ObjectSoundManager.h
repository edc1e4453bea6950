#pragma once
// Lets animations and button bindings in the scenes play an SE by name.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/TypeBuilderFwd.h"

namespace game {

class ObjectSoundManager : public engine::Component {
public:
    static void Describe(engine::TypeBuilder<ObjectSoundManager>& t);

    void PlaySe(std::string seName);
};

}  // namespace game
