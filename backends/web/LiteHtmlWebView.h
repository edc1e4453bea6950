#pragma once
// The desktop and headless web view: the page at the URL it is given (loaded once)
// is fetched in the background with libcurl, laid out by litehtml at the strip's
// width and drawn into the frame's draw list; its images follow in the background
// as well. Results come back through the platform event queue, so parsing and
// drawing stay on the main thread and a slow or dead server never holds a frame up.
// A page that cannot be fetched (offline, an error status, too large) or parsed
// leaves the view with nothing to show, after one log line. A tapped link's address
// (as the page wrote it) is the page's message, sent through the event queue.
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "backends/web/HttpFetch.h"
#include "engine/platform/WebView.h"

namespace backends {

class LiteHtmlWebView final : public engine::BlankWebView {
public:
    static constexpr std::size_t MAX_PAGE_BYTES = 1u << 20;
    static constexpr std::size_t MAX_IMAGE_BYTES = 2u << 20;
    static constexpr int MAX_IMAGES = 16;

    explicit LiteHtmlWebView(FetchLimits limits = {});
    ~LiteHtmlWebView() override;

    void LoadURL(const std::string& url) override;
    bool IsShown() const override;
    void Draw(engine::DrawList& list, int screenWidth, int screenHeight) override;
    void Tap(engine::Vec2 point, int screenWidth, int screenHeight) override;

    // Shows a page from text as if it had been fetched from `url` (fuzzing, tests).
    void ShowPage(const std::string& html, const std::string& url);

    // For tests: the page has been parsed / how many images have arrived.
    bool HasPage() const;
    int ImagesLoaded() const;

private:
    struct State;
    static void Parse(State& state, const std::string& html);
    void StartImageFetch(const std::string& url);
    // Fetches on a worker and hands the result to `done` on the main thread while the
    // view still lives.
    void FetchInBackground(const std::string& url, std::size_t maxBytes,
                           std::function<void(State&, const FetchResult&)> done);
    void Layout(int width, int height);

    FetchLimits m_limits;
    std::shared_ptr<State> m_state;
    std::shared_ptr<std::atomic<bool>> m_cancel = std::make_shared<std::atomic<bool>>(false);
    std::vector<std::thread> m_workers;
    bool m_loadStarted = false;
};

class LiteHtmlWebViewFactory final : public engine::WebViewFactory {
public:
    explicit LiteHtmlWebViewFactory(FetchLimits limits = {}) : m_limits(limits) {}
    std::unique_ptr<engine::WebView> Create() override { return std::make_unique<LiteHtmlWebView>(m_limits); }

private:
    FetchLimits m_limits;
};

}  // namespace backends
