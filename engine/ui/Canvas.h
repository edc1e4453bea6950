#pragma once
// A canvas: the root of a tree of UI elements, drawn either over the world in screen
// pixels (screen overlay, by sort order) or in the world on a sorting layer, where its
// rectangle is in world units.
//
// A screen-overlay canvas covers the screen. Its units are scaled to a reference
// resolution: with ScaleWithScreenSize, one canvas unit is
// 2^lerp(log2(W / refW), log2(H / refH), m_matchWidthOrHeight) pixels, so with a
// match of 0 the canvas is always refW units wide and with 1 always refH units high.
//
// A world-space canvas takes its node's RectTransform size (world units), pivot and
// world position and is drawn through the main camera among the world's drawables.
//
// A canvas below another canvas is laid out and drawn as part of the outer one.
// Elements are drawn in tree order (parents before children, earlier siblings first)
// and the later an element is drawn, the more in front it is for the raycast.
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/ScreenDrawable.h"
#include "engine/render/WorldDrawable.h"
#include "engine/ui/UILayout.h"
#include "engine/core/TypeBuilderFwd.h"

namespace engine {

class Graphic;

class Canvas : public Component, public ScreenDrawable, public WorldDrawable {
public:
    static void Describe(TypeBuilder<Canvas>& t);
    bool IsBehaviour() const override { return false; }
    enum class RenderMode { ScreenSpaceOverlay = 0, WorldSpace = 1 };
    enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };

    RenderMode m_renderMode = RenderMode::ScreenSpaceOverlay;
    // Screen overlay: lower sort orders are drawn first. World space: the order within
    // the sorting layer.
    int m_sortOrder = 0;
    std::string m_sortingLayerName = "Default";
    ScaleMode m_scaleMode = ScaleMode::ScaleWithScreenSize;
    Vec2 m_referenceResolution{720, 1280};
    // 0 matches the reference width, 1 the reference height.
    float m_matchWidthOrHeight = 0;
    // Pixels per canvas unit with ConstantPixelSize.
    float m_scaleFactor = 1;

    // World space only for exactly that mode: any other value is a screen overlay.
    bool IsWorldSpace() const { return m_renderMode == RenderMode::WorldSpace; }
    // Screen pixels per canvas unit of a screen-overlay canvas, for the current screen.
    float ScaleFactor() const;
    // Drawn and hit by the raycast: active and enabled, and not inside another canvas.
    bool IsShown() const;
    bool IsRootCanvas() const;

    // The canvas's own rectangle in canvas units (world units for world space).
    UILayout::Placement RootPlacement() const;
    // Canvas units to screen pixels from the bottom left and back; false when the
    // canvas cannot be mapped (a world-space canvas without a camera).
    bool CanvasToScreen(Vec2 canvasPoint, Vec2& screen) const;
    bool ScreenToCanvas(Vec2 screen, Vec2& canvasPoint) const;
    // Screen pixels per canvas unit (vertical), 0 when it cannot be mapped.
    float PixelsPerUnit() const;

    // ScreenDrawable / WorldDrawable: each draws only in its own mode.
    int SortOrder() const override { return m_sortOrder; }
    void DrawScreen(DrawList& list) override;
    int SortingLayerIndex() const override;
    int SortingOrder() const override { return m_sortOrder; }
    void DrawWorld(WorldDrawContext& context) override;

    void OnCreate() override;

private:
    // The elements and button tints of the frame being drawn, kept so that drawing
    // allocates nothing once they have grown.
    std::vector<UILayout::Element> m_drawnElements;
    std::vector<std::pair<const Graphic*, Color>> m_tints;
};

}  // namespace engine
