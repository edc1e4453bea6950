/*
 * Links a pause menu back to the service that opened it; Resume does nothing when that service was
 * not set or is gone.
 */
#include "game/frame/PauseObjectBase.h"

#include "engine/scene/TypeBuilder.h"
#include "game/frame/PauseManager.h"

namespace game {

void PauseObjectBase::SetManager(PauseManager* pauseManager) { m_pauseManager = pauseManager; }

void PauseObjectBase::Resume() {
    if (PauseManager* manager = m_pauseManager.Get()) manager->Resume();
}

void PauseObjectBase::Describe(engine::TypeBuilder<PauseObjectBase>& t) { t.Method("Resume", &PauseObjectBase::Resume); }

}  // namespace game
