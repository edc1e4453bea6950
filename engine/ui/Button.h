#pragma once
// A button: a press and a release on it (see UISystem) calls its m_onClick list, in
// order, while it is enabled and interactable. A disabled button stays as it looks
// and does nothing; a button that is not interactable does nothing either and dims
// its target graphic (by default the graphic on its own node) by m_disabledColor.
//
// The button is found from the element the touch hits, walking up from it, so a
// label or an icon below the button's node presses the button.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/MethodCall.h"
#include "engine/core/TypeBuilderFwd.h"

namespace engine {

class Graphic;

class Button : public Component {
public:
    static void Describe(TypeBuilder<Button>& t);
    bool m_interactable = true;
    std::vector<MethodCall> m_onClick;
    Ref<Graphic> m_targetGraphic;
    Color m_disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    bool IsInteractable() const { return m_interactable; }
    void SetInteractable(bool interactable) { m_interactable = interactable; }
    // Enabled, on an active node, and interactable.
    bool CanClick() const { return IsActiveAndEnabled() && m_interactable; }
    // The graphic it dims: m_targetGraphic, or the first graphic on its node.
    Graphic* TargetGraphic() const;

    // Calls m_onClick when it can be clicked; true if it could.
    bool Click();
};

}  // namespace engine
