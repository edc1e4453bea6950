#pragma once
// The pause service of the main scene (on the main camera's node). Pause shows the
// pause menu, optionally stops game time, freezes every Pauser and stops the sound
// effects; Resume undoes all of it. Sending the app to the background pauses too,
// when so configured, but only during the opening or play.
#include <memory>

#include "engine/core/TypeBuilderFwd.h"
#include "engine/core/Node.h"
#include "engine/scene/NodeTemplate.h"
#include "game/frame/SingletonComponent.h"

namespace game {

class PauseManager : public SingletonComponent<PauseManager> {
public:
    static void Describe(engine::TypeBuilder<PauseManager>& t);

    void OnStart() override { m_isPouse = false; }
    void OnBackground(bool paused) override;

    void Pause();
    void Resume();

    std::shared_ptr<engine::NodeTemplate> m_pauseTemplate;
    bool m_backGroundPause = false;
    bool m_timeScalePause = false;
    engine::Ref<engine::Node> m_pauseInstance;
    bool m_isPouse = false;
};

}  // namespace game
