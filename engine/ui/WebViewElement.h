#pragma once
// Puts an in-app web view (engine/platform/WebView.h) on the screen: attached to a
// node, it makes a child node with a screen-overlay canvas above every other canvas
// (one canvas unit a pixel) whose one element draws the view and takes the taps on
// the view's strip. While the view shows nothing, the element is neither drawn nor
// hit, so the UI beneath gets every tap.
#include <memory>

#include "engine/platform/WebView.h"
#include "engine/ui/Graphic.h"

namespace engine {

class WebViewElement : public Graphic {
public:
    // Above the game's canvases and the fade overlay; a house ad card sits higher.
    static constexpr int SORT_ORDER = 30000;
    // A press that moves further than this (pixels) is not a tap.
    static constexpr float TAP_SLOP = 24;

    // Makes the child node, its canvas and the element, with a new view from the
    // platform's web view factory.
    static WebViewElement* Attach(Node& node);

    WebView* View() const { return m_view.get(); }

    void Draw(UIDrawContext& context, const UILayout::Element& element, Color color) override;
    bool HitTest(Vec2 canvasPoint, const UILayout::Element& element) const override;

    void OnStart() override;

private:
    void PointerDown(Vec2 screenPoint);
    void PointerUp(Vec2 screenPoint);

    std::unique_ptr<WebView> m_view;
    Vec2 m_press{};
    bool m_pressed = false;
};

}  // namespace engine
