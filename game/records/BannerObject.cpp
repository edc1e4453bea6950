/*
 * Sets up a web view as a banner strip, keeps its margin in step with the screen and opens the
 * links its page reports. OnCreate settles the address, and OnStart then builds the view and loads
 * it. Messages from the page go through OnMessage, which logs each one and passes on only those
 * IsSafeLinkUrl accepts.
 */
#include "game/records/BannerObject.h"

#include <algorithm>
#include <cstdio>

#include "engine/scene/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/platform/Devices.h"
#include "engine/platform/Log.h"
#include "engine/platform/ServiceSettings.h"
#include "engine/platform/UrlOpener.h"

namespace game {

using namespace engine;

void BannerObject::OnCreate() {
    SingletonComponent<BannerObject>::OnCreate();
    if (m_url.empty()) m_url = Platform::Services().bannerHost + BANNER_PATH;
}

void BannerObject::OnStart() {
    Node* node = GetNode();
    WebViewElement* element = WebViewElement::Attach(*node);
    // Stored before anything else is set up, because ApplyMargins reaches the view through View().
    m_webViewObject = Ref<WebViewElement>(element);
    WebView* view = element->View();
    WebView::InitOptions options;
    // The callback holds a Ref and tests it on each message, instead of relying on a bare pointer
    // to this object.
    options.onMessage = [self = Ref<BannerObject>(this)](const std::string& message) {
        if (self) self->OnMessage(message);
    };
    options.transparent = false;
    options.userAgent = "";
    options.preferNewerEngine = true;
    view->Init(options);
    ApplyMargins(Devices::Screen());
    view->SetVisibility(!m_closedBeforeSetUp);
    view->SetBackgroundColor(Color{1, 1, 1, 0});
    view->SetScrollEnabled(false);
    view->LoadURL(m_url);
    DontDestroyOnLoad(node);
}

void BannerObject::OnFrame() {
    const ScreenSize screen = Devices::Screen();
    // Margins are set again only when the size differs from the one last applied, not on every
    // frame.
    if (View() && (screen.width != m_marginScreen.width || screen.height != m_marginScreen.height)) ApplyMargins(screen);
}

void BannerObject::ApplyMargins(ScreenSize screen) {
    m_marginScreen = screen;
    if (WebView* view = View()) view->SetMargins(0, TopMargin(screen.width, screen.height), 0, 0);
}

// Open and Close use the flag only while there is no view; afterwards the view alone holds the
// visibility.
void BannerObject::Open() {
    if (WebView* view = View())
        view->SetVisibility(true);
    else
        m_closedBeforeSetUp = false;
}

void BannerObject::Close() {
    if (WebView* view = View())
        view->SetVisibility(false);
    else
        m_closedBeforeSetUp = true;
}

// For 640 by 1136 the strip is 640 * 0.19375 + 1 = 125, so the margin is 1011. For 1000 by 100 the
// strip is taller than the screen and the margin becomes 0.
int BannerObject::TopMargin(int screenWidth, int screenHeight) {
    const float strip = static_cast<float>(screenWidth) * BANNER_HEIGHT_RATE + 1.0f;
    const float top = static_cast<float>(screenHeight) - strip;
    if (!(top > 0)) return 0;
    return std::min(static_cast<int>(top), screenHeight);
}

// Checks the bytes, then the scheme in any letter case, then that a host remains. An authority of
// "a@b:80" is cut to "b:80" and then to "b"; "a@:80" leaves nothing and is refused.
bool BannerObject::IsSafeLinkUrl(const std::string& url) {
    if (url.empty() || url.size() > MAX_MESSAGE_URL) return false;
    for (const char c : url) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7F || c == '\\') return false;
    }
    std::string lower = url.substr(0, 8);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    std::size_t start = 0;
    if (lower.rfind("https://", 0) == 0)
        start = 8;
    else if (lower.rfind("http://", 0) == 0)
        start = 7;
    else
        return false;
    const std::size_t end = url.find_first_of("/?#", start);
    std::string authority = url.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (const auto at = authority.rfind('@'); at != std::string::npos) authority = authority.substr(at + 1);
    std::string host = authority;
    // A bracketed host contains colons itself, so it is handled before the port is cut off.
    // "[::1]" and "[::1]:80" pass; "[]" and "[::1]x" do not.
    if (!host.empty() && host.front() == '[') {
        const auto close = host.find(']');
        if (close == std::string::npos || close == 1) return false;
        return close + 1 == host.size() || host[close + 1] == ':';
    }
    if (const auto colon = host.find(':'); colon != std::string::npos) host = host.substr(0, colon);
    return !host.empty();
}

// A line feed becomes \x0A, so a message stays on one log line. The backslash is escaped too,
// which keeps these escapes distinct from the page's own text. The length is tested before each
// byte, so the last escape and the dots may run past the limit.
std::string BannerObject::LoggedMessage(const std::string& message) {
    std::string out;
    for (const char c : message) {
        if (out.size() >= MAX_LOGGED_MESSAGE) {
            out += "...";
            break;
        }
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F || c == '\\') {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out;
}

void BannerObject::OnMessage(const std::string& message) {
    Log::Info("BannerObject :" + LoggedMessage(message));
    if (!IsSafeLinkUrl(message)) {
        Log::Warning("BannerObject : not an http or https address; not opened");
        return;
    }
    // The original message is opened, not the escaped and shortened form written to the log.
    Platform::OpenURL(message);
}

void BannerObject::Describe(TypeBuilder<BannerObject>& t) {
    t.Field("m_url", &BannerObject::m_url);
    t.Method("Open", &BannerObject::Open);
    t.Method("Close", &BannerObject::Close);
}

}  // namespace game
