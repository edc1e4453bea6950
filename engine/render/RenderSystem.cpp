#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "engine/core/CachedCast.h"
#include "engine/platform/Devices.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/OverlayPass.h"

namespace engine {

RenderSystem::RenderSystem() {
    // Components made before the system was, on inactive nodes too.
    if (!World::HasCurrent()) return;
    World::Current().ForEachComponentInTree(true, [this](Component& c) {
        if (c.HasRunCreation()) List(c);
        return false;
    });
}

void RenderSystem::ComponentCreated(Component& component) { List(component); }

void RenderSystem::List(Component& c) {
    // Where the parts sit is the same for every object of a type (CachedCast.h).
    const auto offset = [&c](const void* part) {
        return part ? static_cast<std::int32_t>(static_cast<const char*>(part) - reinterpret_cast<const char*>(&c)) : NONE;
    };
    const std::int32_t world = offset(CachedCast<WorldDrawable>(&c));
    const std::int32_t screen = offset(CachedCast<ScreenDrawable>(&c));
    const bool camera = CachedCast<Camera>(&c) != nullptr;
    if (world == NONE && screen == NONE && !camera) return;
    m_newlyListed.push_back({&c, &c, c.GetNode(), 0, 0, m_listings++, world, screen, camera, false});
    if (c.SlotIndex() >= m_slotMarks.size()) m_slotMarks.resize(c.SlotIndex() + 1 + c.SlotIndex() / 2);
    // Added to what the slot holds: a CHANGED left by a component that had the slot
    // before (gone after the last frame's pass) still sends its entry to be dropped.
    m_slotMarks[c.SlotIndex()] |= LISTED;
}

bool RenderSystem::Refresh(std::vector<Listed>& list, bool everything, bool& renumbered) {
    for (;;) {
        bool renumberedNow = false, inOrder = true;
        std::size_t holes = 0;
        const Listed* previous = nullptr;
        for (std::size_t i = 0; i < list.size(); ++i) {
            // The pass is mostly waits for each component, its node and its handle's
            // slot, scattered in memory: ask a few entries ahead for what it reads.
            if (i + AHEAD < list.size()) {
                const Listed& ahead = list[i + AHEAD];
                if (ahead.live && (everything || (m_slotMarks[ahead.component.Slot()] & CHANGED))) {
                    ahead.component.Prefetch();
                    if (everything) {
                        __builtin_prefetch(ahead.live);
                        __builtin_prefetch(ahead.node);
                    }
                }
            }
            Listed& entry = list[i];
            // A component that went was marked CHANGED when it went (ComponentGone), and
            // the mark stays until a live entry is read again: an unmarked entry is still
            // there, and its handle's slot need not be read.
            std::uint8_t& mark = m_slotMarks[entry.component.Slot()];
            if (!everything && entry.live && !(mark & CHANGED)) {
                previous = &entry;
                continue;
            }
            Component* live = entry.live ? entry.component.Get() : nullptr;
            if (!live) {
                // A hole, closed later: it keeps the place of the entry before it, so
                // the list stays in order for merging.
                if (entry.live) {
                    entry.live = nullptr;
                    entry.shown = false;
                }
                entry.rank = previous ? previous->rank : 0;
                entry.order = previous ? previous->order : 0;
                entry.listing = previous ? previous->listing : 0;
                ++holes;
                continue;
            }
            mark &= static_cast<std::uint8_t>(~CHANGED);
            const Node* node = entry.node;
            Scene* scene = node->GetScene();
            if (scene->TreeOrderStale()) {
                scene->RefreshTreeOrder();
                renumberedNow = true;
            }
            // Written only when changed: most entries stay as they were, and a clean
            // line costs no write back.
            const std::uint64_t rank = scene->TreeRank(), order = node->TreeOrder();
            const bool shown = live->IsEnabled() && node->IsActiveInHierarchy() && scene->IsLoaded();
            if (entry.rank != rank) entry.rank = rank;
            if (entry.order != order) entry.order = order;
            if (entry.shown != shown) entry.shown = shown;
            if (previous && entry < *previous) inOrder = false;
            previous = &entry;
        }
        renumbered |= renumberedNow;
        if (renumberedNow) {
            everything = true;
            continue;
        }
        // Closing the holes moves every entry after the first: done once they are a
        // quarter of the list, it costs a few moves per entry that went.
        if (holes > list.size() / 4) std::erase_if(list, [](const Listed& entry) { return !entry.live; });
        return inOrder;
    }
}

void RenderSystem::KeepTreeOrder(World& world) {
    // Numbering redone in a scene changes every number read there before.
    world.ForEachScene([](Scene& scene) { scene.RefreshTreeOrder(); });
    const auto sort = [this](std::vector<Listed>& list, bool everything, bool& renumbered) {
        if (!Refresh(list, everything, renumbered)) std::sort(list.begin(), list.end());
    };
    const bool everything = Node::TreeOrderChanges() != m_treeOrderSeen;
    bool renumbered = false;
    sort(m_listed, everything, renumbered);
    if (!m_newlyListed.empty()) {
        renumbered = false;
        sort(m_newlyListed, true, renumbered);
        if (renumbered) sort(m_listed, true, renumbered);
        // New entries mostly go at the end (new nodes are mostly appended): only the
        // entries after the first new one are merged with them.
        const auto at = std::upper_bound(m_listed.begin(), m_listed.end(), m_newlyListed.front());
        m_merged.assign(at, m_listed.end());
        m_listed.erase(at, m_listed.end());
        std::merge(m_merged.begin(), m_merged.end(), m_newlyListed.begin(), m_newlyListed.end(), std::back_inserter(m_listed));
        m_newlyListed.clear();
    }
    // Read after every renumbering above.
    m_treeOrderSeen = Node::TreeOrderChanges();
}

void RenderSystem::OrderWorldItems() {
    // The items come in tree order and share a handful of places (layer, order): they
    // are counted into their places and laid out place by place, which keeps tree order
    // among equals without comparing each item with the others. Many places take the
    // general sort.
    static constexpr std::size_t MAX_PLACES = 32;
    m_places.clear();
    std::size_t place = 0;
    for (WorldEntry& entry : m_worldItems) {
        if (place >= m_places.size() || m_places[place].layer != entry.layer || m_places[place].order != entry.order) {
            place = 0;
            while (place < m_places.size() && (m_places[place].layer != entry.layer || m_places[place].order != entry.order))
                ++place;
            if (place == m_places.size()) {
                if (m_places.size() == MAX_PLACES) {
                    for (std::size_t i = 0; i < m_worldItems.size(); ++i) m_worldItems[i].index = static_cast<int>(i);
                    std::sort(m_worldItems.begin(), m_worldItems.end(), [](const WorldEntry& a, const WorldEntry& b) {
                        if (a.layer != b.layer) return a.layer < b.layer;
                        return a.order != b.order ? a.order < b.order : a.index < b.index;
                    });
                    return;
                }
                m_places.push_back({entry.layer, entry.order, 0, 0});
            }
        }
        ++m_places[place].count;
        entry.index = static_cast<int>(place);  // its place for now; its tree order is where it stands
    }
    m_placeOrder.resize(m_places.size());
    for (std::size_t i = 0; i < m_places.size(); ++i) m_placeOrder[i] = i;
    std::sort(m_placeOrder.begin(), m_placeOrder.end(), [this](std::size_t a, std::size_t b) {
        const Place& pa = m_places[a];
        const Place& pb = m_places[b];
        return pa.layer != pb.layer ? pa.layer < pb.layer : pa.order < pb.order;
    });
    std::size_t start = 0;
    for (std::size_t id : m_placeOrder) {
        m_places[id].start = start;
        start += m_places[id].count;
    }
    m_sortedWorldItems.resize(m_worldItems.size());
    for (std::size_t i = 0; i < m_worldItems.size(); ++i) {
        WorldEntry entry = m_worldItems[i];
        Place& at = m_places[static_cast<std::size_t>(entry.index)];
        entry.index = static_cast<int>(i);
        m_sortedWorldItems[at.start++] = entry;
    }
    m_worldItems.swap(m_sortedWorldItems);
}

void RenderSystem::Render() {
    World& world = World::Current();
    const ScreenSize screen = Devices::Screen();
    m_list.Clear();
    m_list.width = screen.width;
    m_list.height = screen.height;

    // Both kinds come in tree order; the sorts keep it among equals.
    KeepTreeOrder(world);
    m_worldItems.clear();
    m_screenItems.clear();
    Camera* camera = nullptr;
    for (const Listed& entry : m_listed) {
        if (!entry.shown) continue;
        Component& c = *entry.live;
        char* base = reinterpret_cast<char*>(&c);
        if (entry.world != NONE)
            m_worldItems.push_back({0, 0, static_cast<int>(m_worldItems.size()),
                                    reinterpret_cast<WorldDrawable*>(base + entry.world)});
        if (entry.screen != NONE) {
            auto* drawable = reinterpret_cast<ScreenDrawable*>(base + entry.screen);
            m_screenItems.push_back({drawable->SortOrder(), static_cast<int>(m_screenItems.size()), drawable});
        }
        if (!camera && entry.camera) camera = static_cast<Camera*>(&c);
    }

    m_list.clearColor = camera ? camera->BackgroundColor() : Color::Black();
    if (camera) {
        // Their places in the sort are asked for only when something sees them.
        for (WorldEntry& entry : m_worldItems) {
            entry.layer = entry.drawable->SortingLayerIndex();
            entry.order = entry.drawable->SortingOrder();
        }
        OrderWorldItems();
        WorldDrawContext context(m_list, *camera, screen);
        for (const WorldEntry& entry : m_worldItems) entry.drawable->DrawWorld(context);
    }
    std::sort(m_screenItems.begin(), m_screenItems.end(), [](const ScreenEntry& a, const ScreenEntry& b) {
        return a.order != b.order ? a.order < b.order : a.index < b.index;
    });
    for (const ScreenEntry& entry : m_screenItems) entry.drawable->DrawScreen(m_list);

    {
        OverlayPass pass(m_list);
        world.RunOverlayPass();
    }

    if (VideoDevice* video = Devices::Video()) video->Present(m_list);
}

}  // namespace engine
