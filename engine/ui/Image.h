#pragma once
// An image: a sprite (or a plain colour without one) stretched over the element's
// rectangle. A filled image shows only the part given by the fill amount (0..1),
// growing horizontally or vertically from one edge: a gauge.
#include <memory>

#include "engine/ui/Graphic.h"
#include "engine/core/TypeBuilderFwd.h"

namespace engine {

class Sprite;

class Image : public Graphic {
public:
    static void Describe(TypeBuilder<Image>& t);
    enum class Type { Simple = 0, Filled = 1 };
    enum class FillMethod { Horizontal = 0, Vertical = 1 };
    // Where a filled image grows from.
    enum class FillOrigin { LeftOrBottom = 0, RightOrTop = 1 };

    std::shared_ptr<Sprite> m_sprite;
    Type m_type = Type::Simple;
    FillMethod m_fillMethod = FillMethod::Horizontal;
    FillOrigin m_fillOrigin = FillOrigin::LeftOrBottom;
    // Read through FillAmount(): a scene file or a script may store anything here.
    float m_fillAmount = 1;

    // The fill amount limited to 0..1 (0 for a value that is not a number).
    float FillAmount() const;
    void SetFillAmount(float amount);

    // The part of the rectangle that is drawn (all of it unless filled), canvas units.
    Rect FilledRect(Rect rect) const;

    void Draw(UIDrawContext& context, const UILayout::Element& element, Color color) override;
};

}  // namespace engine
