/*
 * Draws a tree of UI elements and converts between canvas units and screen pixels. DrawScreen and
 * DrawWorld each return early unless the canvas is a root in their mode; otherwise they set up a
 * context with the matching point mapping and share DrawCanvas, which walks the layout, gathers
 * button tints and then draws. Overlay conversions rest on ScaleFactor, world-space ones on the
 * main camera.
 */
#include "engine/ui/Canvas.h"

#include <cmath>
#include <utility>
#include <vector>

#include "engine/core/Node.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/platform/Devices.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SortingLayers.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace engine {
namespace {

// Turns down zero, negative, infinite and NaN values, which would spoil the divisions and
// logarithms below.
bool Positive(float v) { return std::isfinite(v) && v > 0; }

// Elements in draw order, with the tint that buttons which are not interactable put
// on their target graphics.
// The lists are the canvas's own, kept between frames.
void DrawCanvas(const Canvas& canvas, UIDrawContext& context, std::vector<UILayout::Element>& elements,
                std::vector<std::pair<const Graphic*, Color>>& tints) {
    elements.clear();
    // Tints need a full pass before drawing starts, because a button's target may be on an element
    // drawn earlier than the button itself.
    tints.clear();
    UILayout::Walk(canvas, [&](const UILayout::Element& e) { elements.push_back(e); });
    // (The components are visited in place: a list of them per element and frame was
    // most of the frame's allocations.)
    for (const auto& e : elements)
        e.node->ForEachComponent([&](Component& c) {
            const auto* button = dynamic_cast<const Button*>(&c);
            if (button && button->IsActiveAndEnabled() && !button->IsInteractable())
                if (const Graphic* target = button->TargetGraphic()) tints.emplace_back(target, button->m_disabledColor);
        });
    for (const auto& e : elements) {
        // Wholly clipped away (a list entry scrolled out of its viewport): nothing to draw.
        if (e.clip.width >= 0) {
            // A negative clip width stands for no clip, and such elements skip this test.
            const Rect visible = UILayout::Intersect(e.placement.rect, e.clip);
            if (visible.width <= 0 || visible.height <= 0) continue;
        }
        e.node->ForEachComponent([&](Component& c) {
            auto* graphic = dynamic_cast<Graphic*>(&c);
            if (!graphic || !graphic->IsEnabled()) return;
            // Tints go onto this copy, so m_color stays as set. If two buttons dim the same
            // graphic, both tints are applied.
            Color color = graphic->m_color;
            for (const auto& [target, tint] : tints)
                if (target == graphic) color = color * tint;
            graphic->Draw(context, e, color);
        });
    }
}

}  // namespace

// The result is finite and above zero: unusable settings or an empty screen give 1. RootPlacement
// and ScreenToCanvas divide by it and depend on that.
float Canvas::ScaleFactor() const {
    if (m_scaleMode == ScaleMode::ConstantPixelSize) return Positive(m_scaleFactor) ? m_scaleFactor : 1;
    const ScreenSize screen = Devices::Screen();
    if (screen.width <= 0 || screen.height <= 0 || !Positive(m_referenceResolution.x) ||
        !Positive(m_referenceResolution.y))
        return 1;
    // Blending the logarithms lets opposite changes cancel out. With a 720x1280 reference, a
    // 1440x640 screen gives 1 and -1; a match of 0.5 blends them to 0, a scale of 1, where
    // averaging the ratios 2 and 0.5 would give 1.25.
    const float logWidth = std::log2(static_cast<float>(screen.width) / m_referenceResolution.x);
    const float logHeight = std::log2(static_cast<float>(screen.height) / m_referenceResolution.y);
    const float match = std::isnan(m_matchWidthOrHeight) ? 0 : Mathf::Clamp01(m_matchWidthOrHeight);
    const float scale = std::exp2(logWidth + (logHeight - logWidth) * match);
    return Positive(scale) ? scale : 1;
}

// The search starts at the parent so that the canvas does not find itself.
bool Canvas::IsRootCanvas() const {
    const Node* node = GetNode();
    return node && (!node->Parent() || !node->Parent()->GetComponentInParent<Canvas>());
}

bool Canvas::IsShown() const { return IsActiveAndEnabled() && IsRootCanvas(); }

UILayout::Placement Canvas::RootPlacement() const {
    UILayout::Placement out;
    const Node* node = GetNode();
    // Without a node the placement goes back with `valid` not set here.
    if (!node) return out;
    if (!IsWorldSpace()) {
        const ScreenSize screen = Devices::Screen();
        const float scale = ScaleFactor();
        // On a 1440x2560 screen with a 720x1280 reference the scale is 2, so the canvas measures
        // 720x1280 units.
        out.size = {std::max(0, screen.width) / scale, std::max(0, screen.height) / scale};
        out.rect = {0, 0, out.size.x, out.size.y};
        out.valid = true;
        return out;
    }
    const auto* rt = node->GetComponent<RectTransform>();
    // Without a RectTransform the size is zero and the pivot is the middle; negative sizes are cut
    // to 0.
    const Vec2 size = rt ? Vec2{std::max(0.0f, rt->m_sizeDelta.x), std::max(0.0f, rt->m_sizeDelta.y)} : Vec2{};
    const Vec2 pivot = rt ? rt->m_pivot : Vec2{0.5f, 0.5f};
    const Vec3 scale = node->LossyScale();
    // Absolute values keep the extent from turning negative on a mirrored node. `size` stays
    // unscaled, while `rect` includes the scale.
    out.unit = {std::fabs(scale.x), std::fabs(scale.y)};
    out.size = size;
    const Vec2 extent{size.x * out.unit.x, size.y * out.unit.y};
    // The node's position is where the pivot lies: a 4x2 extent with pivot 0.5, 0.5 at (10, 5) has
    // its lower left corner at (8, 4).
    const Vec2 origin = node->Position().XY() - Vec2{pivot.x * extent.x, pivot.y * extent.y};
    out.rect = {origin.x, origin.y, extent.x, extent.y};
    out.valid = true;
    return out;
}

bool Canvas::CanvasToScreen(Vec2 p, Vec2& screen) const {
    if (!IsWorldSpace()) {
        screen = p * ScaleFactor();
        return true;
    }
    const Camera* camera = Camera::Main();
    // The node is needed for its z, the plane the canvas point lies in. On failure `screen` keeps
    // its old value.
    if (!camera || !GetNode()) return false;
    screen = camera->WorldToScreenPoint(Vec3{p.x, p.y, GetNode()->Position().z}).XY();
    return true;
}

bool Canvas::ScreenToCanvas(Vec2 screen, Vec2& p) const {
    if (!IsWorldSpace()) {
        p = screen / ScaleFactor();
        return true;
    }
    const Camera* camera = Camera::Main();
    if (!camera) return false;
    p = camera->ScreenToWorldPoint(Vec3{screen.x, screen.y, 0}).XY();
    return true;
}

float Canvas::PixelsPerUnit() const {
    if (!IsWorldSpace()) return ScaleFactor();
    const Camera* camera = Camera::Main();
    return camera ? camera->PixelsPerUnit(Devices::Screen()) : 0;
}

void Canvas::DrawScreen(DrawList& list) {
    // A nested canvas is drawn with its outer one; drawing it here too would show it twice.
    if (IsWorldSpace() || !IsRootCanvas()) return;
    const float scale = ScaleFactor();
    const float height = list.height > 0 ? static_cast<float>(list.height) : static_cast<float>(Devices::Screen().height);
    // Canvas y counts up from the bottom and is turned around for the list: with scale 2 and
    // height 1280, the point (10, 20) becomes (20, 1240).
    UIDrawContext context(list, [scale, height](Vec2 p) { return Vec2{p.x * scale, height - p.y * scale}; }, scale,
                          Devices::Fonts());
    DrawCanvas(*this, context, m_drawnElements, m_tints);
}

int Canvas::SortingLayerIndex() const { return SortingLayers::IndexOf(m_sortingLayerName); }

void Canvas::DrawWorld(WorldDrawContext& world) {
    if (!IsWorldSpace() || !IsRootCanvas() || !GetNode()) return;
    const float z = GetNode()->Position().z;
    // All points get the node's z, so the whole canvas is drawn in one plane.
    UIDrawContext context(world.List(), [&world, z](Vec2 p) { return world.ToScreen(Vec3{p.x, p.y, z}); },
                          world.PixelsPerUnit(), Devices::Fonts());
    DrawCanvas(*this, context, m_drawnElements, m_tints);
}

// A canvas draws and takes touches.
void Canvas::OnCreate() {
    World::Current().System<RenderSystem>();
    World::Current().System<UISystem>().Add(*this);
}

// The two scratch lists are not registered, as each draw refills them.
void Canvas::Describe(TypeBuilder<Canvas>& t) {
    t.Base<Component>();
    t.Field("m_renderMode", &Canvas::m_renderMode);
    t.Field("m_sortOrder", &Canvas::m_sortOrder);
    t.Field("m_sortingLayerName", &Canvas::m_sortingLayerName);
    t.Field("m_scaleMode", &Canvas::m_scaleMode);
    t.Field("m_referenceResolution", &Canvas::m_referenceResolution);
    t.Field("m_matchWidthOrHeight", &Canvas::m_matchWidthOrHeight);
    t.Field("m_scaleFactor", &Canvas::m_scaleFactor);
}

}  // namespace engine
