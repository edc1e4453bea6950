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
    Node* globalObject = GlobalScript::getObject();
    auto* global = globalObject ? globalObject->GetComponent<GlobalScript>() : nullptr;
    if (!global) return;
    text->SetText(std::to_string(global->m_point));
}

void GameUiController::Describe(TypeBuilder<GameUiController>& t) { t.Field("scoreText", &GameUiController::scoreText); }

}  // namespace game
