#pragma once
// Relays the photo select scene's buttons to its controller, found by its node's name.
#include "engine/core/Component.h"
#include "engine/core/TypeBuilderFwd.h"

namespace game {

class PhotoSelectButtonEvent : public engine::Component {
public:
    static void Describe(engine::TypeBuilder<PhotoSelectButtonEvent>& t);

    void ClickBack();
    void ClickNomalReset();
    void ClickNomalPhoto();
    void ClickDamageReset();
    void ClickDamagePhoto();
    void ClickDamageCopy();

private:
    static void Forward(int bid);
};

}  // namespace game
