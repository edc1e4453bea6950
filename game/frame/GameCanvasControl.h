#pragma once
// Keeps the game's canvas within the play-field height: on a screen taller than the
// field the canvas is drawn in the world, m_maxHeight high, about the origin.
#include "engine/core/TypeBuilderFwd.h"
#include "engine/core/Component.h"

namespace game {

class GameCanvasControl : public engine::Component {
public:
    static void Describe(engine::TypeBuilder<GameCanvasControl>& t);

    void OnStart() override;
};

}  // namespace game
