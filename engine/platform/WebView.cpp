#include "engine/platform/WebView.h"

#include <algorithm>

namespace engine {

void BlankWebView::SetMargins(int left, int top, int right, int bottom) {
    m_left = left;
    m_top = top;
    m_right = right;
    m_bottom = bottom;
}

Rect BlankWebView::ScreenRect(int screenWidth, int screenHeight) const {
    // Margins wider than the screen give size 0, not a negative one. On a 720 x 1280 screen, a top
    // margin of 1180 alone leaves a strip 100 high at y 1180.
    const float width = std::max(0, screenWidth - m_left - m_right);
    const float height = std::max(0, screenHeight - m_top - m_bottom);
    return {static_cast<float>(m_left), static_cast<float>(m_top), width, height};
}

namespace {
WebViewFactory*& Current() {
    static WebViewFactory* factory = nullptr;
    return factory;
}
}  // namespace

namespace Platform {
void SetWebViewFactory(WebViewFactory* factory) { Current() = factory; }
std::unique_ptr<WebView> CreateWebView() {
    if (WebViewFactory* factory = Current())
        if (auto view = factory->Create()) return view;
    return std::make_unique<BlankWebView>();
}
}  // namespace Platform

}  // namespace engine
