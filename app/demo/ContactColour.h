#pragma once
// Demo: a trigger contact shows as a colour. While any collider touches this node's
// colliders, its sprite renderer takes the touch colour, else the idle colour.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/TypeBuilderFwd.h"

namespace demo {

class ContactColour : public engine::Component {
public:
    static void Describe(engine::TypeBuilder<ContactColour>& t);
    engine::Color m_idleColor{0.9f, 0.2f, 0.2f, 1.0f};
    engine::Color m_touchColor{0.2f, 0.9f, 0.3f, 1.0f};

    void OnStart() override;
    void OnContactBegin(engine::Collider& other) override;
    void OnContactEnd(engine::Collider& other) override;
    int Touching() const { return m_touching; }

private:
    void Show();
    int m_touching = 0;
};

}  // namespace demo
