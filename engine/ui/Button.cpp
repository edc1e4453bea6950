/*
 * Runs a button's click list and picks the graphic that the canvas tints while the button is not
 * interactable.
 */
#include "engine/ui/Button.h"

#include "engine/core/Node.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/Graphic.h"

namespace engine {

Graphic* Button::TargetGraphic() const {
    // A target that has been destroyed falls back to the node's own graphic, just like one never
    // set.
    if (Graphic* target = m_targetGraphic.Get()) return target;
    return GetNode() ? GetNode()->GetComponent<Graphic>() : nullptr;
}

bool Button::Click() {
    if (!CanClick()) return false;
    // A handler may change the list or destroy the button.
    const std::vector<MethodCall> calls = m_onClick;
    // Built before the loop, while the node is still there to be named in the log.
    const std::string caller = "Button \"" + GetNode()->Name() + "\"";
    for (const MethodCall& call : calls) call.Invoke(caller);
    return true;
}

void Button::Describe(TypeBuilder<Button>& t) {
    t.Base<Component>();
    t.Field("m_interactable", &Button::m_interactable);
    t.Field("m_onClick", &Button::m_onClick);
    t.Field("m_targetGraphic", &Button::m_targetGraphic);
    t.Field("m_disabledColor", &Button::m_disabledColor);
}

}  // namespace engine
