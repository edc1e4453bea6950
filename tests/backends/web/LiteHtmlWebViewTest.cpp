#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "backends/headless/RecordingUrlOpener.h"
#include "backends/web/LiteHtmlWebView.h"
#include "backends/web/LocalHttpServer.h"
#include "engine/core/World.h"
#include "engine/platform/EventQueue.h"
#include "engine/platform/LogCapture.h"
#include "engine/platform/ServiceSettings.h"
#include "engine/platform/UrlOpener.h"
#include "engine/ui/UIRaycast.h"
#include "engine/ui/WebViewElement.h"
#include "game/records/BannerObject.h"

using namespace engine;
using backends::LiteHtmlWebView;
using webtest::LocalHttpServer;

namespace {

constexpr int W = 720, H = 1280, TOP = 1139;

std::string Fixture(const char* name) {
    std::ifstream in(std::string(MUGSHOT_FIXTURE_DIR) + "/web/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs the main thread's side (the event queue) until the condition holds; the
// fetches themselves run on their own threads against the local server.
bool Until(const std::function<bool()>& condition, const std::function<void()>& step = [] { PlatformEvents::Drain(); }) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        step();
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

struct BannerServer : LocalHttpServer {
    BannerServer() {
        Add("/mybanner.php", {200, "text/html; charset=utf-8", Fixture("mybanner.php"), ""});
        Add("/logo.svg", {200, "image/svg+xml", Fixture("logo.svg"), ""});
    }
};

const DrawCommand* FindText(const DrawList& list, const std::string& text) {
    for (const auto& c : list.commands)
        if (c.kind == DrawCommand::Kind::Text && c.text == text) return &c;
    return nullptr;
}

struct WebViewTest : testing::Test {
    WebViewTest() { PlatformEvents::Clear(); }
    ~WebViewTest() override { PlatformEvents::Clear(); }
    BannerServer server;
    LiteHtmlWebView view;
    std::vector<std::string> messages;
    void Open(const std::string& url) {
        WebView::InitOptions options;
        options.onMessage = [this](const std::string& m) { messages.push_back(m); };
        view.Init(options);
        view.SetMargins(0, TOP, 0, 0);
        view.SetVisibility(true);
        view.SetBackgroundColor({1, 1, 1, 0});
        view.SetScrollEnabled(false);
        view.LoadURL(url);
    }
};

}  // namespace

TEST_F(WebViewTest, ThePageAndItsImageAreFetchedInTheBackgroundAndDrawnInTheStrip) {
    Open(server.Url("/mybanner.php"));
    EXPECT_FALSE(view.IsShown()) << "nothing until the page has come";
    ASSERT_TRUE(Until([&] { return view.HasPage() && view.ImagesLoaded() == 1; }));
    EXPECT_TRUE(view.IsShown());

    DrawList list;
    view.Draw(list, W, H);
    const DrawCommand* title = FindText(list, "マグショットの");
    ASSERT_NE(title, nullptr);
    EXPECT_GE(title->position.y, TOP);
    EXPECT_GT(title->position.x, 96) << "beside the floated image";
    bool image = false, background = false;
    for (const auto& c : list.commands) {
        EXPECT_TRUE(c.clip.width >= 0 && c.clip.x >= 0 && c.clip.y >= TOP && c.clip.xMax() <= W && c.clip.yMax() <= H) << c.text;
        image |= c.texture != nullptr && c.corners[0].y >= TOP;
        background |= c.texture == nullptr && c.kind == DrawCommand::Kind::Quad && c.color.r < 0.2f && c.color.b > 0.2f;
    }
    EXPECT_TRUE(image) << "the logo arrived and is drawn";
    EXPECT_TRUE(background) << "the page's own background";
    const auto requests = server.Requests();
    EXPECT_EQ(requests, (std::vector<std::string>{"/mybanner.php", "/logo.svg"}));

    view.LoadURL(server.Url("/mybanner.php"));  // loaded once: asked again, nothing is fetched
    for (int i = 0; i < 5; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        PlatformEvents::Drain();
    }
    EXPECT_EQ(server.Requests().size(), 2u);
}

TEST_F(WebViewTest, ATappedLinkIsThePagesMessageAndHidingStopsDrawingAndTaps) {
    Open(server.Url("/mybanner.php"));
    ASSERT_TRUE(Until([&] { return view.HasPage(); }));
    DrawList list;
    view.Draw(list, W, H);
    const DrawCommand* link = FindText(list, "ストアで");
    ASSERT_NE(link, nullptr);
    const Vec2 point{link->position.x + 10, link->position.y + link->fontSize / 2};
    view.Tap(point, W, H);
    EXPECT_TRUE(messages.empty()) << "delivered through the event queue";
    PlatformEvents::Drain();
    EXPECT_EQ(messages, (std::vector<std::string>{"https://example.com/store?id=mugshot"}));

    view.Tap({5, TOP + 5.0f}, W, H);  // no link there
    PlatformEvents::Drain();
    EXPECT_EQ(messages.size(), 1u);

    view.SetVisibility(false);
    DrawList hidden;
    view.Draw(hidden, W, H);
    EXPECT_TRUE(hidden.commands.empty());
    view.Tap(point, W, H);
    PlatformEvents::Drain();
    EXPECT_EQ(messages.size(), 1u);
}

namespace {
struct FailureCase {
    const char* name;
    std::string path;
    LocalHttpServer::Response response;
    const char* logged;
};
void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }
class WebViewFailureTest : public testing::TestWithParam<FailureCase> {};
}  // namespace

TEST_P(WebViewFailureTest, ThePageIsNotShownAndOneLineSaysWhy) {
    PlatformEvents::Clear();
    const FailureCase& c = GetParam();
    LocalHttpServer server;
    server.Add("/mybanner.php", c.response);
    LogCapture log;
    LiteHtmlWebView view;
    view.SetVisibility(true);
    view.LoadURL(server.Url("/mybanner.php"));
    ASSERT_TRUE(Until([&] { return log.Count("web view:") > 0; }));
    EXPECT_EQ(log.Count("nothing is shown"), 1);
    EXPECT_EQ(log.Count(c.logged), 1) << log.Lines().front().text;
    EXPECT_FALSE(view.IsShown());
}

INSTANTIATE_TEST_SUITE_P(
    Pages, WebViewFailureTest,
    testing::Values(FailureCase{"ErrorStatus", "/mybanner.php", {500, "text/html", "<p>oops</p>", ""}, "HTTP status 500"},
                    FailureCase{"TooLarge", "/mybanner.php", {200, "text/html", std::string(LiteHtmlWebView::MAX_PAGE_BYTES + 1, 'a'), ""},
                                "larger than"},
                    FailureCase{"RedirectToAnotherScheme", "/mybanner.php", {302, "text/html", "", "file:///etc/passwd"},
                                "mybanner.php"}),
    [](const testing::TestParamInfo<FailureCase>& param) { return std::string(param.param.name); });

TEST(WebViewOffline, AServerThatIsDownLeavesTheStripHidden) {
    PlatformEvents::Clear();
    std::string url;
    {
        LocalHttpServer gone;
        url = gone.Url("/mybanner.php");
    }  // the port is closed now
    LogCapture log;
    LiteHtmlWebView view;
    view.SetVisibility(true);
    view.LoadURL(url);
    ASSERT_TRUE(Until([&] { return log.Count("nothing is shown") == 1; }));
    EXPECT_FALSE(view.IsShown());
    DrawList list;
    view.Draw(list, W, H);
    EXPECT_TRUE(list.commands.empty());
}

TEST(WebBanner, TheBannerDrawsTheLocalPageBlocksTapsBeneathAndOpensItsLink) {
    PlatformEvents::Clear();
    BannerServer server;
    backends::LiteHtmlWebViewFactory factory;
    backends::RecordingUrlOpener opener;
    Platform::SetWebViewFactory(&factory);
    Platform::SetUrlOpener(&opener);
    ServiceSettings settings = Platform::Services();
    settings.bannerHost = server.Url("");
    Platform::SetServices(settings);
    {
        World world;
        Node* node = Node::Create("BannerObject");
        auto* banner = node->AddComponent<game::BannerObject>();
        ASSERT_TRUE(Until([&] { return banner->View() && banner->View()->IsShown(); }, [&] { world.Step(1.0f / 60); }));
        const Vec2 inStrip{100, 60};  // from the bottom left
        auto hits = UIRaycast::All(inStrip);
        ASSERT_FALSE(hits.empty());
        EXPECT_NE(dynamic_cast<WebViewElement*>(hits.front().graphic), nullptr) << "the strip takes the tap";
        EXPECT_TRUE(UIRaycast::All({100, 400}).empty()) << "above the strip the UI gets it";

        DrawList list;
        banner->View()->Draw(list, W, H);
        const DrawCommand* link = FindText(list, "ストアで");
        ASSERT_NE(link, nullptr);
        banner->View()->Tap({link->position.x + 10, link->position.y + link->fontSize / 2}, W, H);
        const DrawCommand* script = FindText(list, "x");
        ASSERT_NE(script, nullptr);
        banner->View()->Tap({script->position.x + 2, script->position.y + script->fontSize / 2}, W, H);
        world.Step(1.0f / 60);
        EXPECT_EQ(opener.Opened(), (std::vector<std::string>{"https://example.com/store?id=mugshot"}))
            << "the javascript: link is dropped";

        banner->Close();
        EXPECT_TRUE(UIRaycast::All(inStrip).empty()) << "a hidden strip blocks nothing";
    }
    Platform::SetServices(ServiceSettings{});
    Platform::SetWebViewFactory(nullptr);
    Platform::SetUrlOpener(nullptr);
}
