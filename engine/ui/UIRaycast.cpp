#include "engine/ui/UIRaycast.h"

#include <algorithm>

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UILayout.h"

namespace engine::UIRaycast {

std::vector<Canvas*> CanvasesInDrawOrder() {
    std::vector<Canvas*> world, overlay;
    if (!World::HasCurrent()) return {};
    for (Canvas* canvas : World::Current().FindObjectsOfType<Canvas>()) {
        if (!canvas->IsShown()) continue;
        (canvas->IsWorldSpace() ? world : overlay).push_back(canvas);
    }
    std::stable_sort(world.begin(), world.end(), [](const Canvas* a, const Canvas* b) {
        const int la = a->SortingLayerIndex(), lb = b->SortingLayerIndex();
        return la != lb ? la < lb : a->m_sortOrder < b->m_sortOrder;
    });
    std::stable_sort(overlay.begin(), overlay.end(),
                     [](const Canvas* a, const Canvas* b) { return a->m_sortOrder < b->m_sortOrder; });
    world.insert(world.end(), overlay.begin(), overlay.end());
    return world;
}

std::vector<Hit> All(Vec2 screenPoint) {
    std::vector<Hit> hits;
    const std::vector<Canvas*> canvases = CanvasesInDrawOrder();
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        Canvas* canvas = *it;
        Vec2 point;
        if (!canvas->ScreenToCanvas(screenPoint, point)) continue;
        std::vector<Hit> inCanvas;  // back to front
        UILayout::Walk(*canvas, [&](const UILayout::Element& e) {
            for (Graphic* graphic : e.node->GetComponents<Graphic>())
                if (graphic->IsEnabled() && graphic->m_raycastTarget && graphic->HitTest(point, e))
                    inCanvas.push_back({e.node, graphic, canvas});
        });
        hits.insert(hits.end(), inCanvas.rbegin(), inCanvas.rend());
    }
    return hits;
}

}  // namespace engine::UIRaycast
