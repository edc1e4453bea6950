#pragma once
// Demo: keeps a rigid body going back and forth along x between -m_limit and m_limit
// by turning its velocity round at either end.
#include "engine/core/Component.h"
#include "engine/core/TypeBuilderFwd.h"

namespace demo {

class Patrol : public engine::Component {
public:
    static void Describe(engine::TypeBuilder<Patrol>& t);
    float m_limit = 3;

    void OnPhysics() override;
};

}  // namespace demo
