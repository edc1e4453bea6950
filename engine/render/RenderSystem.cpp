#include "engine/render/RenderSystem.h"

#include <algorithm>

#include "engine/platform/Devices.h"
#include "engine/render/Camera.h"
#include "engine/render/OverlayPass.h"
#include "engine/render/ScreenDrawable.h"
#include "engine/render/WorldDrawable.h"

namespace engine {

void RenderSystem::Render() {
    World& world = World::Current();
    const ScreenSize screen = Devices::Screen();
    m_list.Clear();
    m_list.width = screen.width;
    m_list.height = screen.height;

    // One walk gathers both kinds; the stable sorts keep tree order among equals.
    struct WorldEntry {
        int layer;
        int order;
        WorldDrawable* drawable;
    };
    struct ScreenEntry {
        int order;
        ScreenDrawable* drawable;
    };
    std::vector<WorldEntry> worldItems;
    std::vector<ScreenEntry> screenItems;
    Camera* camera = nullptr;
    world.WalkComponents(false, [&](Component& c) {
        if (!c.IsActiveAndEnabled()) return false;
        if (auto* drawable = dynamic_cast<WorldDrawable*>(&c))
            worldItems.push_back({drawable->SortingLayerIndex(), drawable->SortingOrder(), drawable});
        if (auto* drawable = dynamic_cast<ScreenDrawable*>(&c)) screenItems.push_back({drawable->SortOrder(), drawable});
        if (!camera) camera = dynamic_cast<Camera*>(&c);
        return false;
    });

    m_list.clearColor = camera ? camera->BackgroundColor() : Color::Black();
    if (camera) {
        std::stable_sort(worldItems.begin(), worldItems.end(), [](const WorldEntry& a, const WorldEntry& b) {
            return a.layer != b.layer ? a.layer < b.layer : a.order < b.order;
        });
        WorldDrawContext context(m_list, *camera, screen);
        for (const WorldEntry& entry : worldItems) entry.drawable->DrawWorld(context);
    }
    std::stable_sort(screenItems.begin(), screenItems.end(),
                     [](const ScreenEntry& a, const ScreenEntry& b) { return a.order < b.order; });
    for (const ScreenEntry& entry : screenItems) entry.drawable->DrawScreen(m_list);

    {
        OverlayPass pass(m_list);
        world.RunOverlayPass();
    }

    if (VideoDevice* video = Devices::Video()) video->Present(m_list);
}

}  // namespace engine
