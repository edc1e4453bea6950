/*
 * Answers litehtml's questions about fonts, images and the viewport, and turns its drawing calls
 * into engine draw commands. Text and boxes are appended to the list that is current during a
 * Draw, clipped to the strip; without a list nothing is emitted. Images are keyed by their
 * resolved web address: load_image asks for one through onImageWanted, and size queries and
 * backgrounds look it up later under the same key. Until it arrives, an image has no size and is
 * not drawn.
 */
#include "backends/web/PageContainer.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include <url.h>

#include "backends/web/HttpFetch.h"
#include "engine/platform/Devices.h"
#include "engine/platform/Log.h"

namespace backends {

using engine::Color;
using engine::Rect;

namespace {

// litehtml's channels run from 0 to 255, the engine's from 0 to 1, so 128 becomes about 0.5.
Color ToColor(const litehtml::web_color& c) { return {c.red / 255.0f, c.green / 255.0f, c.blue / 255.0f, c.alpha / 255.0f}; }

Rect ToRect(const litehtml::position& p) {
    return {static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.width), static_cast<float>(p.height)};
}

// Rectangles that do not meet give a size of zero, not a negative one: spans 0..10 and 20..30 give
// x0 = 20 and x1 = 10, and the width is held at 0. Quad then drops anything clipped that way.
Rect Intersect(Rect a, Rect b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

}  // namespace

// The default styles that the view's constructor loads into the litehtml context. litehtml has no
// built-in display rules for HTML elements, so without these a page would lose its block
// structure, and the contents of head, script and style would not be hidden.
const char* PageContainer::MasterCss() {
    return R"(
html, address, blockquote, body, dd, div, dl, dt, fieldset, form, frame, frameset, h1, h2, h3, h4, h5, h6,
noframes, ol, p, ul, center, dir, hr, menu, pre, header, footer, nav, section, article, aside, main, figure { display: block; }
head, script, style, title, meta, link, noscript, template { display: none; }
li { display: list-item; }
table { display: table; border-collapse: separate; border-spacing: 2px; }
tr { display: table-row; }
thead { display: table-header-group; }
tbody { display: table-row-group; }
tfoot { display: table-footer-group; }
td, th { display: table-cell; padding: 1px; }
th { font-weight: bold; text-align: center; }
span, a, img, b, i, em, strong, small, big, sub, sup, u, s, font, label, code { display: inline; }
br { display: block; }
body { margin: 8px; }
p, ul, ol, dl, blockquote { margin-top: 1em; margin-bottom: 1em; }
ul, ol { padding-left: 40px; }
h1 { font-size: 2em; margin: .67em 0; font-weight: bold; }
h2 { font-size: 1.5em; margin: .75em 0; font-weight: bold; }
h3 { font-size: 1.17em; margin: .83em 0; font-weight: bold; }
b, strong { font-weight: bold; }
i, em { font-style: italic; }
small { font-size: .83em; }
big { font-size: 1.17em; }
center { text-align: center; }
u { text-decoration: underline; }
s { text-decoration: line-through; }
a { color: #0000ee; text-decoration: underline; }
hr { border: 1px inset; margin: .5em auto; }
pre, code { white-space: pre; }
)";
}

// Keeps only the size and the line decorations; the face name, weight and italic style are
// ignored, so bold text measures and draws like regular text. The size is at least 1. The returned
// id is the key that text_width, draw_text and delete_font use.
litehtml::uint_ptr PageContainer::create_font(const litehtml::tchar_t*, int size, int, litehtml::font_style,
                                              unsigned int decoration, litehtml::font_metrics* fm) {
    Font font;
    font.size = static_cast<float>(std::max(1, size));
    font.underline = (decoration & litehtml::font_decoration_underline) != 0;
    font.lineThrough = (decoration & litehtml::font_decoration_linethrough) != 0;
    if (fm) {
        const float lineHeight = engine::Devices::Fonts().LineHeight(font.size);
        fm->height = static_cast<int>(std::ceil(lineHeight));
        fm->ascent = static_cast<int>(std::round(lineHeight * 0.8f));
        // Taken as the remainder so that ascent and descent add up to the height despite rounding:
        // a line height of 18.4 gives height 19, ascent 15 and descent 4.
        fm->descent = fm->height - fm->ascent;
        fm->x_height = static_cast<int>(std::round(font.size * 0.5f));
        // Has litehtml draw the spaces of decorated text too, so that an underline runs on between
        // words.
        fm->draw_spaces = font.underline || font.lineThrough;
    }
    const litehtml::uint_ptr id = m_nextFont++;
    m_fonts[id] = font;
    return id;
}

void PageContainer::delete_font(litehtml::uint_ptr font) { m_fonts.erase(font); }

int PageContainer::text_width(const litehtml::tchar_t* text, litehtml::uint_ptr font) {
    const auto found = m_fonts.find(font);
    const float size = found != m_fonts.end() ? found->second.size : 16.0f;
    // Rounded up, because litehtml works in whole pixels and a box narrower than its text would
    // let neighbouring words touch.
    return static_cast<int>(std::ceil(engine::Devices::Fonts().MeasureWidth(text ? text : "", size)));
}

// Emits one filled or textured rectangle, with corners running from top left to top right, bottom
// right and bottom left. Empty rectangles and empty clips are dropped here, so callers need not
// check. The texture is passed as a plain pointer; for page images, m_images holds the owning
// reference.
void PageContainer::Quad(const engine::Texture* texture, Rect rect, Color color, Rect clip) {
    if (!m_list || rect.width <= 0 || rect.height <= 0 || clip.width <= 0 || clip.height <= 0) return;
    engine::DrawCommand command;
    command.kind = engine::DrawCommand::Kind::Quad;
    command.texture = texture;
    command.corners = {engine::Vec2{rect.x, rect.y}, engine::Vec2{rect.xMax(), rect.y}, engine::Vec2{rect.xMax(), rect.yMax()},
                       engine::Vec2{rect.x, rect.yMax()}};
    command.color = color;
    command.clip = clip;
    command.source = "webview";
    m_list->commands.push_back(std::move(command));
}

Rect PageContainer::Clip(const litehtml::position& box) const { return Intersect(m_strip, ToRect(box)); }

void PageContainer::draw_text(litehtml::uint_ptr, const litehtml::tchar_t* text, litehtml::uint_ptr font,
                              litehtml::web_color color, const litehtml::position& pos) {
    if (!m_list || !text || !*text) return;
    const auto found = m_fonts.find(font);
    const Font f = found != m_fonts.end() ? found->second : Font{};
    engine::DrawCommand command;
    command.kind = engine::DrawCommand::Kind::Text;
    command.text = text;
    const float lineHeight = engine::Devices::Fonts().LineHeight(f.size);
    // Centres the line vertically in the box litehtml gives: a 20-pixel line in a 24-pixel box
    // starts 2 pixels down.
    command.position = {static_cast<float>(pos.x), static_cast<float>(pos.y) + (static_cast<float>(pos.height) - lineHeight) / 2};
    command.fontSize = f.size;
    command.color = ToColor(color);
    command.clip = m_strip;
    command.source = "webview";
    m_list->commands.push_back(std::move(command));
    // The line grows with the text, 2 pixels at size 28, and stays at 1 pixel for sizes of 14 and
    // below.
    const float thickness = std::max(1.0f, f.size / 14);
    if (f.underline)
        Quad(nullptr, {static_cast<float>(pos.x), static_cast<float>(pos.bottom()) - thickness, static_cast<float>(pos.width), thickness},
             ToColor(color), m_strip);
    if (f.lineThrough)
        Quad(nullptr, {static_cast<float>(pos.x), static_cast<float>(pos.y) + static_cast<float>(pos.height) / 2, static_cast<float>(pos.width), thickness},
             ToColor(color), m_strip);
}

// Whatever marker type the list asks for, a centred square is drawn: a 10 x 10 box gets a 6 x 6
// square set in by 2 on each side.
void PageContainer::draw_list_marker(litehtml::uint_ptr, const litehtml::list_marker& marker) {
    const Rect box = ToRect(marker.pos);
    const float side = std::min(box.width, box.height) * 0.6f;
    Quad(nullptr, {box.x + (box.width - side) / 2, box.y + (box.height - side) / 2, side, side}, ToColor(marker.color), m_strip);
}

// Makes an absolute web address, or "" when there is none. A relative `src` is resolved against
// the first of these that is not empty: the given base, the page's base address, the page's own
// address. The result is checked again, so other schemes such as data: come back as "".
std::string PageContainer::Resolve(const std::string& src, const std::string& base) const {
    if (src.empty()) return "";
    const std::string from = !base.empty() ? base : !m_baseUrl.empty() ? m_baseUrl : m_pageUrl;
    std::string resolved = src;
    if (!IsWebUrl(src)) {
        if (from.empty()) return "";
        resolved = litehtml::resolve(litehtml::url(from), litehtml::url(src)).string();
    }
    return IsWebUrl(resolved) ? resolved : "";
}

void PageContainer::load_image(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl, bool) {
    const std::string url = Resolve(src ? src : "", baseurl ? baseurl : "");
    if (url.empty() || m_wanted.count(url)) return;
    // Recorded before the callback, and kept whatever becomes of the request, so an address is
    // asked for once even if it is used many times or its fetch fails.
    m_wanted[url] = true;
    if (onImageWanted) onImageWanted(url);
}

// Resolves the address just as load_image does, so the key matches the one the image was requested
// under. An address that cannot be resolved is looked up as "".
std::shared_ptr<engine::Texture> PageContainer::Image(const std::string& src, const std::string& base) const {
    const auto found = m_images.find(Resolve(src, base));
    return found != m_images.end() ? found->second : nullptr;
}

// Reports 0 x 0 until the image has arrived; the view then lays the page out again and this gives
// the real size.
void PageContainer::get_image_size(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl, litehtml::size& sz) {
    const auto image = Image(src ? src : "", baseurl ? baseurl : "");
    sz.width = image ? image->Width() : 0;
    sz.height = image ? image->Height() : 0;
}

// The colour goes down first and the image over it. The image is drawn once at its position,
// without tiling, and cut to the clip box. A size of 0 from litehtml falls back to the image's own
// size.
void PageContainer::draw_background(litehtml::uint_ptr, const litehtml::background_paint& bg) {
    const Rect clip = Clip(bg.clip_box);
    if (bg.color.alpha > 0) Quad(nullptr, ToRect(bg.clip_box), ToColor(bg.color), clip);
    if (bg.image.empty()) return;
    const auto image = Image(bg.image, bg.baseurl);
    if (!image) return;
    const float width = bg.image_size.width > 0 ? static_cast<float>(bg.image_size.width) : static_cast<float>(image->Width());
    const float height = bg.image_size.height > 0 ? static_cast<float>(bg.image_size.height) : static_cast<float>(image->Height());
    Quad(image.get(), {static_cast<float>(bg.position_x), static_cast<float>(bg.position_y), width, height}, Color::White(), clip);
}

// Each visible side becomes a plain bar inside the box, whatever its line style, and corner radii
// are ignored. For a box 50 high with a 2-pixel bottom border, that bar starts 48 below the top.
void PageContainer::draw_borders(litehtml::uint_ptr, const litehtml::borders& borders, const litehtml::position& pos, bool) {
    const Rect box = ToRect(pos);
    auto side = [&](const litehtml::border& border, Rect rect) {
        if (border.width <= 0 || border.style == litehtml::border_style_none || border.style == litehtml::border_style_hidden) return;
        Quad(nullptr, rect, ToColor(border.color), m_strip);
    };
    const auto w = [](const litehtml::border& b) { return static_cast<float>(b.width); };
    side(borders.top, {box.x, box.y, box.width, w(borders.top)});
    side(borders.bottom, {box.x, box.yMax() - w(borders.bottom), box.width, w(borders.bottom)});
    side(borders.left, {box.x, box.y, w(borders.left), box.height});
    side(borders.right, {box.xMax() - w(borders.right), box.y, w(borders.right), box.height});
}

void PageContainer::set_base_url(const litehtml::tchar_t* base_url) {
    // Resolved against the page's address, so a relative base works and an earlier base does not
    // take part while that address is set. If the result is "", Resolve goes back to the page's
    // own address.
    m_baseUrl = base_url ? Resolve(base_url, m_pageUrl) : "";
}

void PageContainer::on_anchor_click(const litehtml::tchar_t* url, const litehtml::element::ptr&) {
    if (onLinkTapped) onLinkTapped(url ? url : "");
}

// Works byte by byte. The lambdas take unsigned char because toupper and tolower are undefined for
// negative values, which bytes of non-ASCII text can be. Other transforms, such as capitalize,
// leave the text as it is.
void PageContainer::transform_text(litehtml::tstring& text, litehtml::text_transform tt) {
    if (tt == litehtml::text_transform_uppercase)
        std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    else if (tt == litehtml::text_transform_lowercase)
        std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
}

void PageContainer::import_css(litehtml::tstring& text, const litehtml::tstring& url, litehtml::tstring&) {
    // Pages bring their styles inline; outside stylesheets are not fetched.
    text.clear();
    engine::Log::Info("web view: the stylesheet " + url.substr(0, 200) + " is not loaded");
}

// The size that Layout last set, with the origin at 0 because page coordinates start at the
// strip's corner, not the screen's.
void PageContainer::get_client_rect(litehtml::position& client) const {
    client.x = 0;
    client.y = 0;
    client.width = m_viewWidth;
    client.height = m_viewHeight;
}

// Media queries on width and height see the strip, while the device variants see the whole screen.
// A resolution of 96 dpi corresponds to one CSS pixel per pixel.
void PageContainer::get_media_features(litehtml::media_features& media) const {
    const engine::ScreenSize screen = engine::Devices::Screen();
    media.type = litehtml::media_type_screen;
    media.width = m_viewWidth;
    media.height = m_viewHeight;
    media.device_width = screen.width;
    media.device_height = screen.height;
    media.color = 8;
    media.monochrome = 0;
    media.color_index = 256;
    media.resolution = 96;
}

// The language that :lang() rules in a page's styles are matched against.
void PageContainer::get_language(litehtml::tstring& language, litehtml::tstring& culture) const {
    language = "ja";
    culture = "";
}

}  // namespace backends
