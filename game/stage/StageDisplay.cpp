/*
 * Shows the stage number on a text and hides it again. OnCreate finds the text and animator,
 * OnStart hides the node, SetStage shows it with a new number, and AnimationEnd hides it once
 * more. A missing text or animator is logged once in OnCreate and skipped afterwards.
 */
#include "game/stage/StageDisplay.h"

#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Node.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/platform/Log.h"
#include "engine/ui/Text.h"

namespace game {

using namespace engine;

void StageDisplay::OnCreate() {
    m_text = GetComponent<Text>();
    m_animator = GetComponent<Animator>();
    if (!m_text) Log::Error("StageDisplay on " + GetNode()->Name() + ": no text on its node");
    if (!m_animator)
        Log::Error("StageDisplay on " + GetNode()->Name() + ": no animator on its node; the banner hides only by AnimationEnd");
}

void StageDisplay::OnStart() {
    if (Animator* animator = m_animator.Get()) animator->SetEnabled(false);
    GetNode()->SetActive(false);
}

void StageDisplay::SetStage(int stageNum) {
    GetNode()->SetActive(true);
    if (Animator* animator = m_animator.Get()) animator->SetEnabled(true);
    std::string text = "ステージ&num";
    const std::string number = std::to_string(stageNum);
    // The search goes on behind the inserted number, so inserted text is not scanned again. A
    // stageNum of 12 turns the pattern into "ステージ12".
    for (std::size_t at = text.find("&num"); at != std::string::npos; at = text.find("&num", at + number.size()))
        text.replace(at, 4, number);
    if (Text* label = m_text.Get()) label->SetText(text);
}

void StageDisplay::AnimationEnd() {
    if (Animator* animator = m_animator.Get()) animator->SetEnabled(false);
    GetNode()->SetActive(false);
}

void StageDisplay::Describe(TypeBuilder<StageDisplay>& t) {
    t.Method("SetStage", &StageDisplay::SetStage);
    t.Method("AnimationEnd", &StageDisplay::AnimationEnd);
}

}  // namespace game
