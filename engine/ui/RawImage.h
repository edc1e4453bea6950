#pragma once
// A raw image: any texture (a face made at run time, the camera feed) over the
// element's rectangle, showing the part of it given by m_uvRect (texture
// coordinates from the bottom left). Without a texture it is a plain colour.
#include <memory>

#include "engine/ui/Graphic.h"
#include "engine/core/TypeBuilderFwd.h"

namespace engine {

class Texture;

class RawImage : public Graphic {
public:
    static void Describe(TypeBuilder<RawImage>& t);
    std::shared_ptr<Texture> m_texture;
    Rect m_uvRect{0, 0, 1, 1};

    void Draw(UIDrawContext& context, const UILayout::Element& element, Color color) override;
};

}  // namespace engine
