/*
 * Polls two keys each frame; pressing both at once still gives one Click, and a node without a
 * Button ignores them.
 */
#include "game/ui/PauseKey.h"

#include "engine/scene/TypeBuilder.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"

namespace game {

using namespace engine;

void PauseKey::OnFrame() {
    if (!Input::GetKeyDown(Key::Escape) && !Input::GetKeyDown(Key::Start)) return;
    if (Button* button = GetComponent<Button>()) button->Click();
}

void PauseKey::Describe(TypeBuilder<PauseKey>&) {}

}  // namespace game
