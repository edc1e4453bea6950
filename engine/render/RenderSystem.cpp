#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <cstdint>

#include "engine/platform/Devices.h"
#include "engine/render/Camera.h"
#include "engine/render/OverlayPass.h"

namespace engine {

const RenderSystem::Kinds& RenderSystem::KindsOf(Component& c) {
    // A dynamic_cast compares type names class by class; three of them for every
    // component every frame cost more than the drawing. A type's answers, and where
    // its interfaces sit inside it, are the same for all its objects.
    const std::type_info* type = &typeid(c);
    const Kinds*& cached = m_kindCache[(reinterpret_cast<std::uintptr_t>(type) >> 4) % KIND_CACHE];
    if (cached && cached->type == type) return *cached;
    auto found = std::find_if(m_kinds.begin(), m_kinds.end(), [type](const auto& k) { return k->type == type; });
    if (found == m_kinds.end()) {
        const auto offset = [&c](const void* part) {
            return part ? static_cast<const char*>(part) - reinterpret_cast<const char*>(&c) : NONE;
        };
        m_kinds.push_back(std::make_unique<Kinds>(Kinds{type, offset(dynamic_cast<WorldDrawable*>(&c)),
                                                        offset(dynamic_cast<ScreenDrawable*>(&c)),
                                                        dynamic_cast<Camera*>(&c) != nullptr}));
        found = m_kinds.end() - 1;
    }
    cached = found->get();
    return *cached;
}

void RenderSystem::Render() {
    World& world = World::Current();
    const ScreenSize screen = Devices::Screen();
    m_list.Clear();
    m_list.width = screen.width;
    m_list.height = screen.height;

    // One walk gathers both kinds; the sorts keep tree order among equals.
    m_worldItems.clear();
    m_screenItems.clear();
    Camera* camera = nullptr;
    world.ForEachComponentInTree(false, [&](Component& c) {
        if (!c.IsEnabled()) return false;
        const Kinds& kinds = KindsOf(c);
        char* base = reinterpret_cast<char*>(&c);
        if (kinds.world != NONE)
            m_worldItems.push_back({0, 0, static_cast<int>(m_worldItems.size()),
                                    reinterpret_cast<WorldDrawable*>(base + kinds.world)});
        if (kinds.screen != NONE) {
            auto* drawable = reinterpret_cast<ScreenDrawable*>(base + kinds.screen);
            m_screenItems.push_back({drawable->SortOrder(), static_cast<int>(m_screenItems.size()), drawable});
        }
        if (!camera && kinds.camera) camera = static_cast<Camera*>(&c);
        return false;
    });

    m_list.clearColor = camera ? camera->BackgroundColor() : Color::Black();
    if (camera) {
        // Their places in the sort are asked for only when something sees them.
        for (WorldEntry& entry : m_worldItems) {
            entry.layer = entry.drawable->SortingLayerIndex();
            entry.order = entry.drawable->SortingOrder();
        }
        std::sort(m_worldItems.begin(), m_worldItems.end(), [](const WorldEntry& a, const WorldEntry& b) {
            if (a.layer != b.layer) return a.layer < b.layer;
            return a.order != b.order ? a.order < b.order : a.index < b.index;
        });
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
