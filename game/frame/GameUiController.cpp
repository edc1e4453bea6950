#include "game/frame/GameUiController.h"

#include <string>

#include "engine/core/Node.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/platform/Log.h"
#include "engine/ui/Text.h"
#include "game/frame/GlobalScript.h"

namespace game {

using namespace engine;

void GameUiController::OnFrame() {
    Text* text = scoreText.Get();
    if (!text) {
        if (!m_logged) Log::Error("GameUiController on " + GetNode()->Name() + ": scoreText is not set");
        m_logged = true;
        return;
    }
    // Looked up by name only when the one found last is gone: a search of the whole
    // tree every frame was one of the dearest parts of a busy frame.
    GlobalScript* global = m_global.Get();
    if (!global || !global->GetNode()->IsActiveInHierarchy() || global->GetNode()->Name() != "GlobalObject") {
        Node* globalObject = GlobalScript::getObject();
        global = globalObject ? globalObject->GetComponent<GlobalScript>() : nullptr;
        m_global = global;
    }
    if (!global) return;
    text->SetText(std::to_string(global->m_point));
}

void GameUiController::Describe(TypeBuilder<GameUiController>& t) { t.Field("scoreText", &GameUiController::scoreText); }

}  // namespace game
