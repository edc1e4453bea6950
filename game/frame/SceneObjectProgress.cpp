/*
 * Writes the load progress into a label as a percentage, and does nothing when no label is set.
 */
#include "game/frame/SceneObjectProgress.h"

#include <cstdio>

#include "engine/scene/TypeBuilder.h"
#include "engine/ui/Text.h"

namespace game {

using namespace engine;

std::string SceneObjectProgress::ProgressText(float progress) {
    // A held load gives 0.9 / 0.9 x 100 = 100, while a progress of 1 would read as about 111.
    const float percent = progress / 0.9f * 100.0f;
    char number[32];
    std::snprintf(number, sizeof number, "%.7g", static_cast<double>(percent));
    return std::string("LOADING : ") + number + "%";
}

void SceneObjectProgress::SetSceneLoadProgress(float progress) {
    if (m_text) m_text->SetText(ProgressText(progress));
}

void SceneObjectProgress::Describe(TypeBuilder<SceneObjectProgress>& t) {
    t.Base<SceneObjectProgressBase>();
    t.Field("m_text", &SceneObjectProgress::m_text);
}

}  // namespace game
