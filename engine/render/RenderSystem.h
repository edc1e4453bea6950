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
// World::Current().System<RenderSystem>(). The system lists every component that
// draws or sees when its creation step runs (and those made before the system was),
// and keeps the list in tree order by the nodes' tree order numbers.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/World.h"
#include "engine/platform/DrawList.h"
#include "engine/render/ScreenDrawable.h"
#include "engine/render/WorldDrawable.h"

namespace engine {

class RenderSystem : public WorldSystem {
public:
    static constexpr SystemSlot SLOT = SystemSlot::Render;
    RenderSystem();
    void Render() override;
    void ComponentCreated(Component& component) override;
    // What may change whether a listed component is shown: it is read again.
    void ComponentGone(Component& component) override { NoteChanged(component); }
    void ComponentActivated(Component& component) override { NoteChanged(component); }
    void ComponentEnabled(Component& component) override { NoteChanged(component); }

    // The draw list of the last rendered frame.
    const DrawList& LastFrame() const { return m_list; }

private:
    static constexpr std::int32_t NONE = -1;
    // A component that draws or sees, from its creation step until it is destroyed,
    // with its place in tree order as last read. One cache line each.
    struct Listed {
        Ref<Component> component;
        Component* live;        // resolved this frame (before that, as last seen)
        const Node* node;       // the component's, so the frame's pass can ask ahead for it
        std::uint64_t rank;     // its scene's
        std::uint64_t order;    // its node's
        std::uint64_t listing;  // components of one node keep the order they were listed in
        // Where its WorldDrawable and ScreenDrawable parts sit inside it (NONE: it is not one).
        std::int32_t world;
        std::int32_t screen;
        bool camera;
        bool shown;             // this frame: enabled, on an active node of a loaded scene
        bool operator<(const Listed& other) const {
            if (rank != other.rank) return rank < other.rank;
            return order != other.order ? order < other.order : listing < other.listing;
        }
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
    void List(Component& c);
    void NoteChanged(const Component& c) {
        const std::uint32_t slot = c.SlotIndex();
        if (slot < m_slotMarks.size() && (m_slotMarks[slot] & LISTED)) m_slotMarks[slot] |= CHANGED;
    }
    // Drops the destroyed, reads each one's place and whether it is shown, and puts
    // the list (with those listed since the last frame) in tree order, which is what
    // the draw order falls back on.
    void KeepTreeOrder(World& world);
    // How many entries ahead the pass asks for memory.
    static constexpr std::size_t AHEAD = 12;
    // One pass over the list for the above; false if the places are out of order. A
    // scene whose numbering had to be redone (one outside the world's list) changes
    // the places read before it: that reads them again and says so.
    // With `everything` false, only the entries marked CHANGED are read again (going
    // marks them too): nothing else can have changed them while
    // Node::TreeOrderChanges() stands still.
    bool Refresh(std::vector<Listed>& list, bool everything, bool& renumbered);
    // Puts the world items in drawing order: by layer, then order, then tree order.
    void OrderWorldItems();

    DrawList m_list;
    // Walking the whole tree every frame to find the few components that draw among
    // thousands of nodes cost more than drawing them: they are listed when made.
    std::vector<Listed> m_listed;
    // By object slot: LISTED for a slot whose component was listed, CHANGED once its
    // being shown may have changed since the last frame. Most of thousands of entries
    // stay as they were from frame to frame, and reading each one's component and node
    // again cost more than anything else the list does.
    static constexpr std::uint8_t LISTED = 1, CHANGED = 2;
    std::vector<std::uint8_t> m_slotMarks;
    std::uint32_t m_treeOrderSeen = 0;
    std::uint64_t m_listings = 0;
    std::vector<Listed> m_newlyListed;
    std::vector<Listed> m_merged;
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
