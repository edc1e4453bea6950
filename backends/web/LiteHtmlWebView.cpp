/*
 * Connects background fetches, litehtml and the engine's draw list. LoadURL starts a worker whose
 * result is posted back and parsed into a document; parsing and layout make the container ask for
 * images, which take the same route and mark the layout dirty when they arrive. Draw and Tap both
 * call Layout first, so that drawing and hit-testing use the strip's current size. Posted
 * callbacks hold State weakly, so one that arrives after the view is gone does nothing.
 */
#include "backends/web/LiteHtmlWebView.h"

#include <span>

#include <litehtml.h>

#include "backends/web/PageContainer.h"
#include "engine/platform/EventQueue.h"
#include "engine/platform/Log.h"
#include "engine/render/ImageLoader.h"

namespace backends {

using engine::PlatformEvents::Post;

// What posted callbacks may touch, kept apart from the view so that they can hold it by weak
// pointer. `document` is declared after the container and the context it uses, so it is destroyed
// before them.
struct LiteHtmlWebView::State {
    PageContainer container;
    litehtml::context context;
    litehtml::document::ptr document;
    std::string url;
    int layoutWidth = -1;
    int layoutHeight = -1;
    bool dirty = false;
    int imagesLoaded = 0;
    int imagesWanted = 0;
};

LiteHtmlWebView::LiteHtmlWebView(FetchLimits limits) : m_limits(limits), m_state(std::make_shared<State>()) {
    m_state->context.load_master_stylesheet(PageContainer::MasterCss());
    m_state->container.onImageWanted = [this](const std::string& url) { StartImageFetch(url); };
    std::weak_ptr<State> weak = m_state;
    m_state->container.onLinkTapped = [this, weak](const std::string& href) {
        // Copied at the time of the tap so that the posted event needs no pointer to the view. The
        // event still checks `weak`, since the view may be destroyed before the queue is handled.
        auto onMessage = m_options.onMessage;
        Post([weak, onMessage, href] {
            if (weak.lock() && onMessage) onMessage(href);
        });
    };
}

LiteHtmlWebView::~LiteHtmlWebView() {
    // The flag has to be set before the joins: it makes running transfers give up early, where
    // otherwise each join could wait for the full time-out.
    m_cancel->store(true);
    for (auto& worker : m_workers)
        if (worker.joinable()) worker.join();
    // The document's elements call back into the container while they go.
    if (m_state) m_state->document.reset();
}

void LiteHtmlWebView::LoadURL(const std::string& url) {
    BlankWebView::LoadURL(url);
    if (m_loadStarted) return;  // the page is loaded once
    m_loadStarted = true;
    m_state->url = url;
    m_state->container.SetPageUrl(url);
    FetchInBackground(url, MAX_PAGE_BYTES, [url](State& state, const FetchResult& result) {
        if (!result.ok) {
            engine::Log::Warning("web view: " + url.substr(0, 200) + ": " + result.error + "; nothing is shown");
            return;
        }
        Parse(state, result.body);
    });
}

// The worker captures copies and a weak pointer, not `this`. The smaller of the view's own size
// limit and the caller's applies. Finished threads stay in m_workers until the destructor joins
// them.
void LiteHtmlWebView::FetchInBackground(const std::string& url, std::size_t maxBytes,
                                        std::function<void(State&, const FetchResult&)> done) {
    std::weak_ptr<State> weak = m_state;
    FetchLimits limits = m_limits;
    limits.maxBytes = std::min(limits.maxBytes, maxBytes);
    m_workers.emplace_back([weak, url, limits, cancel = m_cancel, done = std::move(done)] {
        FetchResult result = Fetch(url, limits, cancel.get());
        if (cancel->load()) return;
        // The answer is handled on the main thread, and only while the view lives.
        Post([weak, done, result = std::move(result)] {
            if (auto state = weak.lock()) done(*state, result);
        });
    });
}

void LiteHtmlWebView::Parse(State& state, const std::string& html) {
    // litehtml reads up to the first NUL; a page is text.
    state.document = litehtml::document::createFromString(html.c_str(), &state.container, &state.context);
    if (!state.document) {
        engine::Log::Warning("web view: " + state.url.substr(0, 200) + ": the page could not be read; nothing is shown");
        return;
    }
    state.dirty = true;
}

// Marks the load as started, so a later LoadURL does not fetch over this page. The page address is
// set before Parse because relative image addresses are resolved against it.
void LiteHtmlWebView::ShowPage(const std::string& html, const std::string& url) {
    m_loadStarted = true;
    m_state->url = url;
    m_state->container.SetPageUrl(url);
    Parse(*m_state, html);
}

void LiteHtmlWebView::StartImageFetch(const std::string& url) {
    // Counts requests, not successes: a failed image keeps its slot, and the 17th distinct request
    // is dropped.
    if (m_state->imagesWanted >= MAX_IMAGES) return;
    ++m_state->imagesWanted;
    FetchInBackground(url, MAX_IMAGE_BYTES, [url](State& state, const FetchResult& result) {
        if (!result.ok) {
            engine::Log::Warning("web view: image " + url.substr(0, 200) + ": " + result.error);
            return;
        }
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(result.body.data());
        auto texture = engine::ImageLoader::Decode(std::span(bytes, result.body.size()), url.substr(0, 200));
        if (!texture) return;
        state.container.SetImage(url, std::move(texture));
        ++state.imagesLoaded;
        // The image measured 0 x 0 until now, so the page has to be laid out again even though the
        // strip's size is unchanged.
        state.dirty = true;
    });
}

bool LiteHtmlWebView::HasPage() const { return m_state->document != nullptr; }
int LiteHtmlWebView::ImagesLoaded() const { return m_state->imagesLoaded; }

bool LiteHtmlWebView::IsShown() const { return GetVisibility() && HasPage(); }

// Does nothing while neither the content nor the size has changed, which keeps repeated Draw calls
// cheap. The viewport must be set first, because litehtml reads it back through the container when
// it evaluates media queries and lays the page out.
void LiteHtmlWebView::Layout(int width, int height) {
    State& state = *m_state;
    if (!state.document) return;
    if (!state.dirty && width == state.layoutWidth && height == state.layoutHeight) return;
    state.container.SetViewport(width, height);
    state.document->media_changed();
    state.document->render(width);
    state.layoutWidth = width;
    state.layoutHeight = height;
    state.dirty = false;
}

void LiteHtmlWebView::Draw(engine::DrawList& list, int screenWidth, int screenHeight) {
    if (!IsShown()) return;
    const engine::Rect strip = ScreenRect(screenWidth, screenHeight);
    if (strip.width <= 0 || strip.height <= 0) return;
    Layout(static_cast<int>(strip.width), static_cast<int>(strip.height));
    State& state = *m_state;
    state.container.Begin(&list, strip);
    // Pushed before the document draws, so the background comes ahead of the page's own commands
    // in the list.
    if (m_background.a > 0) {
        engine::DrawCommand fill;
        fill.corners = {engine::Vec2{strip.x, strip.y}, engine::Vec2{strip.xMax(), strip.y}, engine::Vec2{strip.xMax(), strip.yMax()},
                        engine::Vec2{strip.x, strip.yMax()}};
        fill.color = m_background;
        fill.source = "webview";
        list.commands.push_back(std::move(fill));
    }
    const litehtml::position clip(static_cast<int>(strip.x), static_cast<int>(strip.y), static_cast<int>(strip.width),
                                  static_cast<int>(strip.height));
    state.document->draw(0, static_cast<int>(strip.x), static_cast<int>(strip.y), &clip);
    // The list belongs to the caller's frame, so null is passed in its place; the container's
    // drawing methods return early when they have no list.
    state.container.Begin(nullptr, strip);
}

// Turns a screen point into page coordinates: with the strip at (40, 100), a tap at (55, 130)
// becomes (15, 30). A touch has no hover, so the pointer is first moved there, then pressed and
// released, which litehtml takes as a click and reports to on_anchor_click. The `redraw` areas are
// ignored because Draw emits the page afresh each time.
void LiteHtmlWebView::Tap(engine::Vec2 point, int screenWidth, int screenHeight) {
    if (!IsShown()) return;
    const engine::Rect strip = ScreenRect(screenWidth, screenHeight);
    Layout(static_cast<int>(strip.width), static_cast<int>(strip.height));
    const int x = static_cast<int>(point.x - strip.x);
    const int y = static_cast<int>(point.y - strip.y);
    litehtml::position::vector redraw;
    m_state->document->on_mouse_over(x, y, x, y, redraw);
    m_state->document->on_lbutton_down(x, y, x, y, redraw);
    m_state->document->on_lbutton_up(x, y, x, y, redraw);
}

}  // namespace backends
