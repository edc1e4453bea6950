/*
 * Finds the UI graphics under a screen point by gathering the shown canvases in draw order and
 * reading that order backwards. CanvasesInDrawOrder takes the canvases signed in with UISystem,
 * pairs each with its scene's rank, sorts world-space and overlay ones apart and joins the two
 * lists. All goes through the result from the front and collects hits on each canvas the point
 * maps onto. Nothing is kept between calls.
 */
#include "engine/ui/UIRaycast.h"

#include <algorithm>
#include <iterator>

#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UILayout.h"
#include "engine/ui/UISystem.h"

namespace engine::UIRaycast {
namespace {

struct Shown {
    Canvas* canvas;
    std::size_t sceneRank;  // in the world's list of loaded scenes
};

int Depth(const Node* node) {
    int depth = 0;
    for (; node->Parent(); node = node->Parent()) ++depth;
    return depth;
}

// Whether `a` comes before `b` in a walk over the loaded scenes (scenes in load order,
// a parent before its children, earlier siblings and components first): the order the
// render system keeps among canvases that sort equal, so the raycast agrees with what
// is drawn in front.
bool TreeBefore(const Shown& a, const Shown& b) {
    // std::sort may compare an element with itself and needs false then; the component loop below
    // would answer true.
    if (a.canvas == b.canvas) return false;
    if (a.sceneRank != b.sceneRank) return a.sceneRank < b.sceneRank;
    const Node* x = a.canvas->GetNode();
    const Node* y = b.canvas->GetNode();
    if (x == y) {
        for (const Canvas* canvas : x->GetComponents<Canvas>()) {
            if (canvas == a.canvas) return true;
            if (canvas == b.canvas) return false;
        }
        return false;
    }
    // The deeper node climbs until both stand on one level. With one canvas at depth 0 and another
    // two levels below it, the second climbs twice and meets the first, and 0 < 2 puts the
    // ancestor first, so behind.
    const int depthX = Depth(x), depthY = Depth(y);
    for (int d = depthX; d > depthY; --d) x = x->Parent();
    for (int d = depthY; d > depthX; --d) y = y->Parent();
    if (x == y) return depthX < depthY;  // one holds the other
    // Climbs to the two siblings where the branches part. Two roots of a scene both have a null
    // parent, which ends the climb there at the latest.
    while (x->Parent() != y->Parent()) {
        x = x->Parent();
        y = y->Parent();
    }
    return x->SiblingIndex() < y->SiblingIndex();
}

}  // namespace

std::vector<Canvas*> CanvasesInDrawOrder() {
    if (!World::HasCurrent()) return {};
    UISystem* ui = World::Current().FindSystem<UISystem>();
    if (!ui) return {};
    const std::vector<Scene*> scenes = World::Current().Scenes();
    std::vector<Shown> world, overlay;
    ui->ForEachCanvas([&](Canvas& canvas) {
        if (!canvas.IsShown()) return;
        const auto scene = std::find(scenes.begin(), scenes.end(), canvas.GetNode()->GetScene());
        if (scene == scenes.end()) return;  // not (or no longer) loaded
        const Shown shown{&canvas, static_cast<std::size_t>(std::distance(scenes.begin(), scene))};
        (canvas.IsWorldSpace() ? world : overlay).push_back(shown);
    });
    std::sort(world.begin(), world.end(), [](const Shown& a, const Shown& b) {
        const int la = a.canvas->SortingLayerIndex(), lb = b.canvas->SortingLayerIndex();
        if (la != lb) return la < lb;
        if (a.canvas->m_sortOrder != b.canvas->m_sortOrder) return a.canvas->m_sortOrder < b.canvas->m_sortOrder;
        return TreeBefore(a, b);
    });
    // Sorting layers play no part among overlays. They are appended after the world-space list
    // whatever their order: an overlay at -5 still comes after a world canvas at 100.
    std::sort(overlay.begin(), overlay.end(), [](const Shown& a, const Shown& b) {
        if (a.canvas->m_sortOrder != b.canvas->m_sortOrder) return a.canvas->m_sortOrder < b.canvas->m_sortOrder;
        return TreeBefore(a, b);
    });
    std::vector<Canvas*> out;
    out.reserve(world.size() + overlay.size());
    for (const Shown& shown : world) out.push_back(shown.canvas);
    for (const Shown& shown : overlay) out.push_back(shown.canvas);
    return out;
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
        // A walk that gave A, B, C is appended as C, B, A. Several graphics on one node give a hit
        // each, the later component in front.
        hits.insert(hits.end(), inCanvas.rbegin(), inCanvas.rend());
    }
    return hits;
}

}  // namespace engine::UIRaycast
