#pragma once
// The base of everything a canvas draws (image, raw image, text): a colour, and
// whether the raycast can hit it.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/UIDrawContext.h"
#include "engine/ui/UILayout.h"
#include "engine/core/TypeBuilderFwd.h"

namespace engine {

class Graphic : public Component {
public:
    static void Describe(TypeBuilder<Graphic>& t);
    Color m_color = Color::White();
    // Hit by the raycast (whatever its colour's alpha: an invisible element can take
    // touches).
    bool m_raycastTarget = true;

    // Appends the element's draw commands; `color` is m_color with any tint applied
    // (a button that is not interactable dims its target graphic).
    virtual void Draw(UIDrawContext& context, const UILayout::Element& element, Color color) = 0;
    // Whether a point (canvas units) hits it: inside its rectangle and its clip.
    virtual bool HitTest(Vec2 canvasPoint, const UILayout::Element& element) const;
};

}  // namespace engine
