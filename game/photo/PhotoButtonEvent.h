#pragma once
// Relays the photo scene's buttons to its controller, found by its node's name.
#include "engine/core/Component.h"
#include "engine/core/TypeBuilderFwd.h"

namespace game {

class PhotoButtonEvent : public engine::Component {
public:
    static void Describe(engine::TypeBuilder<PhotoButtonEvent>& t);

    void ClickOk();
    void ClickBack();
    void ClickCameraChange();

private:
    static void Forward(int bid);
};

}  // namespace game
