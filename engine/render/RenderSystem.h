#pragma once
// Builds the frame's draw list in the world's render phase and hands it to the video
// device, if there is one. The list stays readable until the next frame (tests look
// at it). Order, back to front:
//   1. world drawables (sprites, particles, world-space canvases) through the main
//      camera, by sorting layer, then order (see WorldDrawable.h); nothing without a
//      camera;
//   2. screen drawables (screen-overlay canvases) by sort order (ScreenDrawable.h);
//   3. the overlay pass: components' OnOverlay, drawing through Overlay.h.
// The world gets the system from the first camera or sprite renderer; anything else
// that draws (a canvas, a component with an overlay) asks for it in its creation step:
// World::Current().System<RenderSystem>().
#include <array>
#include <cstddef>
#include <memory>
#include <typeinfo>
#include <vector>

#include "engine/core/World.h"
#include "engine/platform/DrawList.h"
#include "engine/render/ScreenDrawable.h"
#include "engine/render/WorldDrawable.h"

namespace engine {

class RenderSystem : public WorldSystem {
public:
    static constexpr SystemSlot SLOT = SystemSlot::Render;
    void Render() override;

    // The draw list of the last rendered frame.
    const DrawList& LastFrame() const { return m_list; }

private:
    static constexpr std::ptrdiff_t NONE = -1;
    // What a component type draws: where its WorldDrawable and ScreenDrawable parts
    // sit inside it (NONE: it is not one), and whether it is a camera.
    struct Kinds {
        const std::type_info* type;
        std::ptrdiff_t world;
        std::ptrdiff_t screen;
        bool camera;
    };
    struct WorldEntry {
        int layer;
        int order;
        int index;  // tree order
        WorldDrawable* drawable;
    };
    struct ScreenEntry {
        int order;
        int index;
        ScreenDrawable* drawable;
    };
    const Kinds& KindsOf(Component& c);
    // Puts the world items in drawing order: by layer, then order, then tree order.
    void OrderWorldItems();

    DrawList m_list;
    // Each known type once (held by pointer, so the cache's addresses stay), and a
    // small direct-mapped cache in front of the search: the walk meets a handful of
    // types in turn, which a one-entry memo kept missing.
    std::vector<std::unique_ptr<Kinds>> m_kinds;
    static constexpr std::size_t KIND_CACHE = 64;
    std::array<const Kinds*, KIND_CACHE> m_kindCache{};
    std::vector<WorldEntry> m_worldItems;
    // The ordering's scratch, kept for the next frame.
    struct Place {
        int layer;
        int order;
        std::size_t count;
        std::size_t start;
    };
    std::vector<Place> m_places;
    std::vector<std::size_t> m_placeOrder;
    std::vector<WorldEntry> m_sortedWorldItems;
    std::vector<ScreenEntry> m_screenItems;
};

}  // namespace engine
