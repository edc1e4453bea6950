#pragma once
// The pause service of the main scene. Its flag feeds the run state's pause query;
// the menu, the freezing of objects and the background pause join it with the
// pause screen.
#include "engine/core/TypeBuilderFwd.h"
#include "game/frame/SingletonComponent.h"

namespace game {

class PauseManager : public SingletonComponent<PauseManager> {
public:
    static void Describe(engine::TypeBuilder<PauseManager>& t);

    void OnStart() override { m_isPouse = false; }

    bool m_isPouse = false;
};

}  // namespace game
