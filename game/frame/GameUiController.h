#pragma once
// The score text: the run state's points, every frame.
#include "engine/core/TypeBuilderFwd.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Text;
}

namespace game {

class GlobalScript;

class GameUiController : public engine::Component {
public:
    static void Describe(engine::TypeBuilder<GameUiController>& t);

    void OnFrame() override;

    engine::Ref<engine::Text> scoreText;

private:
    bool m_logged = false;
    engine::Ref<GlobalScript> m_global;  // found by its node's name, kept while it stays
};

}  // namespace game
