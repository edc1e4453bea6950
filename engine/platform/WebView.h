#pragma once
// An in-app web view: a page shown in a strip of the screen that passes messages
// from the page to the app. The game sets it up as a phone's web view is set up
// (initialise with a message callback, margins, visibility, background, scrolling,
// load a URL); the engine's WebViewElement (engine/ui) draws it above the UI, sends
// it the taps on its strip and keeps those taps from the UI beneath.
//
// The desktop and headless view (backends/web) lays pages out with litehtml and
// fetches them with libcurl; a tapped link's address is the page's message. Where
// no view is wired in, a view that never shows anything stands in. An Android
// build fills this class from the platform's web view.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/platform/DrawList.h"

namespace engine {

class WebView {
public:
    struct InitOptions {
        std::function<void(const std::string&)> onMessage;
        bool transparent = false;
        std::string userAgent;  // empty: the view's own
        // Use the newer system web engine where the platform has a choice.
        bool preferNewerEngine = true;
    };

    virtual ~WebView() = default;

    virtual void Init(const InitOptions& options) = 0;
    // Absolute screen pixels from each edge.
    virtual void SetMargins(int left, int top, int right, int bottom) = 0;
    virtual void SetVisibility(bool visible) = 0;
    virtual bool GetVisibility() const = 0;
    virtual void SetBackgroundColor(Color color) = 0;
    virtual void SetScrollEnabled(bool enabled) = 0;
    virtual void LoadURL(const std::string& url) = 0;

    // For the engine, on the main thread.
    // Visible with a page to show: only then is anything drawn or a tap taken.
    virtual bool IsShown() const = 0;
    // The strip in screen pixels from the top left, for a screen of the given size.
    virtual Rect ScreenRect(int screenWidth, int screenHeight) const = 0;
    virtual void Draw(DrawList& list, int screenWidth, int screenHeight) = 0;
    // A tap at a point in screen pixels from the top left.
    virtual void Tap(Vec2 point, int screenWidth, int screenHeight) = 0;
};

// Keeps margins and visibility; never has a page to show.
class BlankWebView : public WebView {
public:
    void Init(const InitOptions& options) override { m_options = options; }
    void SetMargins(int left, int top, int right, int bottom) override;
    void SetVisibility(bool visible) override { m_visible = visible; }
    bool GetVisibility() const override { return m_visible; }
    void SetBackgroundColor(Color color) override { m_background = color; }
    void SetScrollEnabled(bool enabled) override { m_scroll = enabled; }
    void LoadURL(const std::string& url) override { m_url = url; }
    bool IsShown() const override { return false; }
    Rect ScreenRect(int screenWidth, int screenHeight) const override;
    void Draw(DrawList&, int, int) override {}
    void Tap(Vec2, int, int) override {}

    const InitOptions& Options() const { return m_options; }
    int MarginLeft() const { return m_left; }
    int MarginTop() const { return m_top; }
    int MarginRight() const { return m_right; }
    int MarginBottom() const { return m_bottom; }
    Color Background() const { return m_background; }
    bool ScrollEnabled() const { return m_scroll; }
    const std::string& Url() const { return m_url; }

protected:
    InitOptions m_options;
    int m_left = 0, m_top = 0, m_right = 0, m_bottom = 0;
    bool m_visible = false;
    bool m_scroll = true;
    Color m_background = Color::White();
    std::string m_url;
};

class WebViewFactory {
public:
    virtual ~WebViewFactory() = default;
    virtual std::unique_ptr<WebView> Create() = 0;
};

namespace Platform {
void SetWebViewFactory(WebViewFactory* factory);
// A new view from the wired factory, or a BlankWebView.
std::unique_ptr<WebView> CreateWebView();
}  // namespace Platform

}  // namespace engine
