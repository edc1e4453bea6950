/*
 * Drives the banner without a browser: one helper records the addresses it opens, another hands it
 * blank web views, and stepping the world lets it set itself up. The fixture installs both helpers
 * before a banner exists and removes them afterwards. Creating a banner does not yet create its
 * view; that happens in the first frame, so tests step once before they read factory.last. Page
 * messages are imitated by calling the view's onMessage option, and they end either in the opener
 * or in the log.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/platform/Devices.h"
#include "engine/platform/LogCapture.h"
#include "engine/platform/ServiceSettings.h"
#include "engine/platform/UrlOpener.h"
#include "engine/platform/WebView.h"
#include "game/records/BannerObject.h"

using namespace engine;
using namespace game;

namespace {

struct RecordingOpener final : UrlOpener {
    void Open(const std::string& url) override { opened.push_back(url); }
    std::vector<std::string> opened;
};

// Hands out blank views the test can read back (they are owned by the element).
struct BlankFactory final : WebViewFactory {
    // The pointer is noted before ownership passes to the caller, so it is valid only while the
    // banner keeps its view. Null means that no view has been asked for yet.
    std::unique_ptr<WebView> Create() override {
        auto view = std::make_unique<BlankWebView>();
        last = view.get();
        return view;
    }
    BlankWebView* last = nullptr;
};

struct BannerObjectTest : testing::Test {
    World world;
    BlankFactory factory;
    RecordingOpener opener;
    void SetUp() override {
        Platform::SetWebViewFactory(&factory);
        Platform::SetUrlOpener(&opener);
    }
    // The platform holds raw pointers to fixture members. The world is destroyed only after this,
    // so a banner that is still alive goes away with neither helper installed.
    void TearDown() override {
        Platform::SetWebViewFactory(nullptr);
        Platform::SetUrlOpener(nullptr);
    }
    BannerObject* MakeBanner() {
        Node* node = Node::Create("BannerObject");
        return node->AddComponent<BannerObject>();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Step(1.0f / 60);
    }
};

struct MarginCase {
    int width, height, top;
};
// GoogleTest finds this by argument lookup and prints a failing case readably instead of as raw
// bytes.
void PrintTo(const MarginCase& c, std::ostream* out) { *out << c.width << " x " << c.height << " -> " << c.top; }

class BannerMarginTest : public testing::TestWithParam<MarginCase> {};

}  // namespace

TEST(BannerObjectConstants, HeightRateIsTheFloat) {
    // Widening a float to double is exact, so plain equality is right. The literal is the float
    // nearest to 0.19375; a constant of type double would not match.
    EXPECT_EQ(static_cast<double>(BannerObject::BANNER_HEIGHT_RATE), 0.19374999403953552);
}

TEST_P(BannerMarginTest, TopMarginTruncatesAndStaysOnScreen) {
    const MarginCase c = GetParam();
    EXPECT_EQ(BannerObject::TopMargin(c.width, c.height), c.top);
}

// For 1080 x 1920 the strip is 1080 x 0.19375 = 209.25 high, which leaves 1710.75; the expected
// top is one less, cut to 1709. For 720 x 1280 it is 1140.5, then 1139. At 2000 x 100 the strip of
// 387.5 is higher than the screen, so the margin stops at 0.
INSTANTIATE_TEST_SUITE_P(Screens, BannerMarginTest,
                         testing::Values(MarginCase{1080, 1920, 1709}, MarginCase{720, 1280, 1139},
                                         MarginCase{1440, 2560, 2280}, MarginCase{2000, 100, 0},
                                         MarginCase{0, 0, 0}),
                         [](const testing::TestParamInfo<MarginCase>& param) {
                             // Test names may hold only letters, digits and underscores, hence the
                             // plain x between the numbers.
                             return std::to_string(param.param.width) + "x" + std::to_string(param.param.height);
                         });

TEST_F(BannerObjectTest, SetUpShowsTheStripAndLoadsThePageOnce) {
    BannerObject* banner = MakeBanner();
    EXPECT_EQ(banner->m_url, Platform::Services().bannerHost + "/mybanner.php");
    Frames(1);
    ASSERT_NE(factory.last, nullptr);
    BlankWebView& view = *factory.last;
    EXPECT_TRUE(view.GetVisibility());
    // The same value as in the 720 x 1280 margin case, here with no video device set by the test.
    EXPECT_EQ(view.MarginTop(), 1139);
    EXPECT_EQ(view.MarginLeft() + view.MarginRight() + view.MarginBottom(), 0);
    EXPECT_EQ(view.Background(), (Color{1, 1, 1, 0}));
    EXPECT_FALSE(view.ScrollEnabled());
    EXPECT_EQ(view.Url(), banner->m_url);
    EXPECT_FALSE(view.Options().transparent);
    EXPECT_TRUE(view.Options().userAgent.empty());
    EXPECT_EQ(banner->GetNode()->GetScene(), &world.PersistentScene());

    banner->Close();
    EXPECT_FALSE(view.GetVisibility());
    banner->Open();
    EXPECT_TRUE(view.GetVisibility());
    Frames(3);
    EXPECT_EQ(factory.last, &view) << "one view for the banner's life";
}

TEST_F(BannerObjectTest, OpenAndCloseBeforeSetUpAreSafeAndTheLastCloseHolds) {
    BannerObject* banner = MakeBanner();
    banner->Open();
    banner->Close();
    EXPECT_EQ(factory.last, nullptr);
    Frames(1);
    ASSERT_NE(factory.last, nullptr);
    EXPECT_FALSE(factory.last->GetVisibility()) << "a hide asked for before the set-up is not undone";

    // Its calls must not reach the first banner's view. Had it made a view of its own,
    // factory.last would point to that one and the check below would look at it.
    BannerObject* second = MakeBanner();  // a duplicate removes itself
    second->Close();
    second->Open();
    Frames(1);
    EXPECT_FALSE(factory.last->GetVisibility());
}

TEST_F(BannerObjectTest, MessageIsLoggedAndOpenedAndThePageStays) {
    BannerObject* banner = MakeBanner();
    Frames(1);
    LogCapture log;
    factory.last->Options().onMessage("https://example.com/app?id=1");
    EXPECT_EQ(opener.opened, (std::vector<std::string>{"https://example.com/app?id=1"}));
    EXPECT_EQ(log.Count("BannerObject :https://example.com/app?id=1"), 1);
    EXPECT_TRUE(factory.last->GetVisibility());
    EXPECT_EQ(factory.last->Url(), banner->m_url);
}

TEST_F(BannerObjectTest, UnsafeMessagesAreLoggedEscapedAndDropped) {
    MakeBanner();
    Frames(1);
    // Besides foreign schemes there are addresses without a scheme, web addresses with an empty
    // host, ones with a space or a line break in them, and one that is too long.
    const std::vector<std::string> unsafe = {
        "",
        "javascript:alert(1)",
        "file:///etc/passwd",
        "intent://scan/#Intent;scheme=zxing;end",
        "market://details?id=x",
        "/relative/link",
        "mybanner.php",
        "http://",
        "https:///path",
        "http://user@/x",
        "http://host/a b",
        "http://host/\nline",
        "https://host/" + std::string(2048, 'a'),
        "ftp://host/file",
    };
    for (const std::string& message : unsafe) {
        // A new capture for each message, so the count of one belongs to that message alone.
        LogCapture log;
        factory.last->Options().onMessage(message);
        EXPECT_EQ(log.Count("not opened"), 1) << message;
    }
    EXPECT_TRUE(opener.opened.empty());

    LogCapture log;
    factory.last->Options().onMessage("javascript:\x01\x1b[2J" + std::string(1000, 'x'));
    ASSERT_FALSE(log.Lines().empty());
    const std::string& line = log.Lines().front().text;
    // Control bytes have to appear as visible text, a backslash and two hex digits, so a page
    // cannot send terminal codes into the log. The thousand filler characters show that the line
    // is also shortened.
    EXPECT_NE(line.find("\\x01\\x1B[2J"), std::string::npos);
    EXPECT_LT(line.size(), 400u);
}

TEST(BannerSafeUrl, AcceptsAbsoluteWebAddresses) {
    for (const char* url : {"http://a", "HTTPS://Example.COM/x", "http://127.0.0.1:8642/p?q=1#f", "https://[::1]:80/",
                            "https://user@host/"})
        EXPECT_TRUE(BannerObject::IsSafeLinkUrl(url)) << url;
    // The prefix is 10 characters long, so this address has exactly 2048 and is accepted, while
    // the next has 2049 and is refused.
    EXPECT_TRUE(BannerObject::IsSafeLinkUrl("https://h/" + std::string(2048 - 10, 'a')));
    EXPECT_FALSE(BannerObject::IsSafeLinkUrl("https://h/" + std::string(2048 - 9, 'a')));
}

TEST_F(BannerObjectTest, MarginFollowsTheScreenSize) {
    struct Video final : VideoDevice {
        ScreenSize size{1080, 1920};
        FixedWidthFontMetrics fonts;
        ScreenSize Size() const override { return size; }
        void Present(const DrawList&) override {}
        bool ReadPixels(std::vector<Color32>&, int&, int&) override { return false; }
        FontMetrics& Fonts() override { return fonts; }
    } video;
    Devices::SetVideo(&video);
    MakeBanner();
    Frames(1);
    EXPECT_EQ(factory.last->MarginTop(), 1709);
    // Nothing tells the banner about the new size; it has to notice by itself in the next frame.
    video.size = {1440, 2560};
    Frames(1);
    EXPECT_EQ(factory.last->MarginTop(), 2280);
    // The device is a local variable and the fixture's TearDown does not reset the video, so it is
    // taken out here. The EXPECT checks above do not leave the test early, so this line is reached
    // even when one fails.
    Devices::SetVideo(nullptr);
}
