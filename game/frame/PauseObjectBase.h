#pragma once
// The root component of the pause menu: it knows the pause service that opened it.
#include "engine/core/TypeBuilderFwd.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace game {

class PauseManager;

class PauseObjectBase : public engine::Component {
public:
    static void Describe(engine::TypeBuilder<PauseObjectBase>& t);

    void SetManager(PauseManager* pauseManager);
    void Resume();

    engine::Ref<PauseManager> m_pauseManager;
};

}  // namespace game
