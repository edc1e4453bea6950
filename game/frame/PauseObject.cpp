/*
 * Switches the resume and title buttons of the pause menu together, skipping a reference that is
 * unset, and registers both for the type builder.
 */
#include "game/frame/PauseObject.h"

#include "engine/scene/TypeBuilder.h"

namespace game {

void PauseObject::EnableItems(bool b) {
    if (engine::Button* button = m_resumeButton.Get()) button->SetEnabled(b);
    if (engine::Button* button = m_titleButton.Get()) button->SetEnabled(b);
}

void PauseObject::Describe(engine::TypeBuilder<PauseObject>& t) {
    t.Base<PauseObjectBase>();
    t.Field("m_resumeButton", &PauseObject::m_resumeButton);
    t.Field("m_titleButton", &PauseObject::m_titleButton);
}

}  // namespace game
