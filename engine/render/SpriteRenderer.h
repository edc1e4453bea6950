#pragma once
// Draws a sprite at its node: pivot on the node's position, the node's rotation and
// scale applied, tinted by a colour, optionally mirrored, sorted by sorting layer and
// order among everything drawn in the world.
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/render/Sprite.h"
#include "engine/render/WorldDrawable.h"
#include "engine/core/TypeBuilderFwd.h"

namespace engine {

class SpriteRenderer : public Component, public WorldDrawable {
public:
    static void Describe(TypeBuilder<SpriteRenderer>& t);
    bool IsBehaviour() const override { return false; }
    std::shared_ptr<Sprite> m_sprite;
    Color m_color = Color::White();
    // Mirror the picture about the node's vertical (flipX) or horizontal (flipY) axis.
    bool m_flipX = false;
    bool m_flipY = false;
    // A name from SortingLayers::Names().
    std::string m_sortingLayerName = "Default";
    int m_sortingOrder = 0;

    // The sprite's box in world space (the node's transform applied); an empty box at
    // the node's position without a sprite.
    Sprite::Bounds WorldBounds() const;

    int SortingLayerIndex() const override;
    int SortingOrder() const override { return m_sortingOrder; }
    void DrawWorld(WorldDrawContext& context) override;
    void OnCreate() override;
};

}  // namespace engine
