#pragma once
// A numbered button of an on-screen controller: its UI button's click (bound to
// OnClick in the scene) is passed to the hub with the button's number.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/TypeBuilderFwd.h"

namespace engine {
class Node;
}

namespace game {

class VCManager;

class VCButton : public engine::Component {
public:
    static void Describe(engine::TypeBuilder<VCButton>& t);

    void OnStart() override;
    void OnClick();

    engine::Ref<engine::Node> m_vcManagerObject;
    int m_buttonId = 0;
    engine::Ref<VCManager> m_vcManager;
};

}  // namespace game
