/*
 * Shows a web view as one UI graphic and passes taps on to it. Attach builds the canvas, the strip
 * and the element, and OnStart connects the strip's event trigger; from then on a press is
 * remembered and judged when the finger lifts. The view itself is asked where it lies on the
 * current screen, so hit-testing and tapping use the same rectangle and need no layout element.
 */
#include "engine/ui/WebViewElement.h"

#include <cmath>

#include "engine/core/Node.h"
#include "engine/platform/Devices.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventTrigger.h"

namespace engine {

WebViewElement* WebViewElement::Attach(Node& node) {
    Node* child = Node::Create("WebView", &node);
    auto* canvas = child->AddComponent<Canvas>();
    canvas->m_scaleMode = Canvas::ScaleMode::ConstantPixelSize;
    canvas->m_scaleFactor = 1;
    canvas->m_sortOrder = SORT_ORDER;
    Node* strip = Node::Create("Strip", child);
    auto* element = strip->AddComponent<WebViewElement>();
    element->m_view = Platform::CreateWebView();
    // Must be on the node by the time the element starts: OnStart looks for it and, finding none,
    // connects no taps.
    strip->AddComponent<EventTrigger>();
    return element;
}

void WebViewElement::OnStart() {
    auto* trigger = GetComponent<EventTrigger>();
    if (!trigger) return;
    trigger->AddListener(EventTrigger::EventType::PointerDown, this,
                         [this](const PointerEvent& event) { PointerDown(event.position); });
    trigger->AddListener(EventTrigger::EventType::PointerUp, this,
                         [this](const PointerEvent& event) { PointerUp(event.position); });
}

void WebViewElement::Draw(UIDrawContext& context, const UILayout::Element&, Color) {
    if (!m_view || !m_view->IsShown()) return;
    const ScreenSize screen = Devices::Screen();
    m_view->Draw(context.List(), screen.width, screen.height);
}

bool WebViewElement::HitTest(Vec2 canvasPoint, const UILayout::Element&) const {
    if (!m_view || !m_view->IsShown()) return false;
    const Canvas* canvas = GetNode() ? GetNode()->GetComponentInParent<Canvas>() : nullptr;
    Vec2 screen{};
    if (!canvas || !canvas->CanvasToScreen(canvasPoint, screen)) return false;
    const ScreenSize size = Devices::Screen();
    // Screen points count y from the bottom, the view's rectangle from the top: on a screen 1920
    // high, y 1900 becomes 20.
    const Vec2 topLeft{screen.x, static_cast<float>(size.height) - screen.y};
    return m_view->ScreenRect(size.width, size.height).Contains(topLeft);
}

void WebViewElement::PointerDown(Vec2 screenPoint) {
    m_press = screenPoint;
    m_pressed = true;
}

void WebViewElement::PointerUp(Vec2 screenPoint) {
    if (!m_pressed) return;
    m_pressed = false;
    if (!m_view || !m_view->IsShown()) return;
    // Straight distance from press to lift, with 24 itself still a tap: (100, 100) to (110, 124)
    // is 26 and is dropped.
    if (std::hypot(screenPoint.x - m_press.x, screenPoint.y - m_press.y) > TAP_SLOP) return;
    const ScreenSize size = Devices::Screen();
    const Vec2 topLeft{screenPoint.x, static_cast<float>(size.height) - screenPoint.y};
    if (!m_view->ScreenRect(size.width, size.height).Contains(topLeft)) return;
    m_view->Tap(topLeft, size.width, size.height);
}

}  // namespace engine
