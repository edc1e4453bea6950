#pragma once
// A falling test object. Paused, it stops for good: nothing gives its speed back.
#include "engine/core/TypeBuilderFwd.h"
#include "engine/core/Component.h"

namespace game {

class Fish : public engine::Component {
public:
    static void Describe(engine::TypeBuilder<Fish>& t);

    void OnStart() override;
    void OnFrame() override;
};

}  // namespace game
