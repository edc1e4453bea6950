#pragma once
// The UI hit test: the elements under a screen point, front-most first.
//
// Front to back: screen-overlay canvases by descending sort order, then world-space
// canvases (drawn behind them) by descending sorting layer and order; canvases that
// sort equal go as they are drawn, the later in the scenes' tree the more in front.
// Inside a canvas, later in the draw order is further in front (a child before its
// parent, a later sibling before an earlier one). Only graphics that are raycast
// targets, enabled, on active nodes of shown canvases, and inside their clip (a
// scroll view's viewport) count. Layout is done at the time of the call. The canvases
// are the ones signed in with the UI system, so a hit test walks no scene.
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Canvas;
class Graphic;
class Node;

namespace UIRaycast {

struct Hit {
    Node* node = nullptr;
    Graphic* graphic = nullptr;
    Canvas* canvas = nullptr;
};

// `screenPoint` in pixels from the bottom left (as touches are).
std::vector<Hit> All(Vec2 screenPoint);

// The shown canvases of the loaded scenes, back to front.
std::vector<Canvas*> CanvasesInDrawOrder();

}  // namespace UIRaycast
}  // namespace engine
