#pragma once
// The web banner: a strip of web content across the bottom of the screen, loaded
// once from the banner page and kept across scene changes. A link tapped in it is
// the page's message; an absolute http or https address is opened outside the app,
// anything else is logged and dropped.
//
// Open and Close before the set-up has run change nothing on screen, but the last
// Close is remembered and applied at the set-up, which would otherwise show the
// strip. The strip's top margin follows the screen size (the window can change).
#include <string>

#include "engine/core/TypeBuilderFwd.h"
#include "engine/platform/VideoDevice.h"
#include "engine/ui/WebViewElement.h"
#include "game/frame/SingletonComponent.h"

namespace game {

class BannerObject : public SingletonComponent<BannerObject> {
public:
    static void Describe(engine::TypeBuilder<BannerObject>& t);

    static constexpr float BANNER_HEIGHT_RATE = 0.19375f;
    static constexpr const char* BANNER_PATH = "/mybanner.php";
    static constexpr std::size_t MAX_MESSAGE_URL = 2048;
    static constexpr std::size_t MAX_LOGGED_MESSAGE = 300;

    // The banner page: the build's banner host with BANNER_PATH, unless the scene
    // sets another address.
    std::string m_url;
    engine::Ref<engine::WebViewElement> m_webViewObject;

    void OnCreate() override;
    void OnStart() override;
    void OnFrame() override;

    void Open();
    void Close();

    // The strip's top margin for a screen: height - (width * rate + 1) in 32-bit
    // floats, truncated, kept within 0..height.
    static int TopMargin(int screenWidth, int screenHeight);
    // What the page may ask to open: an absolute http or https URL with a host, of at
    // most MAX_MESSAGE_URL bytes, without spaces or control characters.
    static bool IsSafeLinkUrl(const std::string& url);
    // The message as the log shows it: control bytes escaped, cut to MAX_LOGGED_MESSAGE.
    static std::string LoggedMessage(const std::string& message);

    void OnMessage(const std::string& message);

    engine::WebView* View() const { return m_webViewObject ? m_webViewObject->View() : nullptr; }

private:
    void ApplyMargins(engine::ScreenSize screen);

    bool m_closedBeforeSetUp = false;
    engine::ScreenSize m_marginScreen{0, 0};
};

}  // namespace game
