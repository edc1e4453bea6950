#pragma once
// litehtml's document container for the web view: text is measured with the
// engine's font metrics and, like boxes, borders and images, drawn as commands of
// the frame's draw list, clipped to the strip. Images come from the view (fetched
// in the background); until one has arrived it takes no room.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <litehtml.h>

#include "engine/core/Math.h"
#include "engine/platform/DrawList.h"
#include "engine/render/Texture.h"

namespace backends {

class PageContainer final : public litehtml::document_container {
public:
    // The styles every page starts from (display of the elements, default margins).
    static const char* MasterCss();

    // Told of every image the page uses, by its absolute URL (once each).
    std::function<void(const std::string& url)> onImageWanted;
    // Told of a tapped link's address as the page wrote it.
    std::function<void(const std::string& href)> onLinkTapped;

    void SetPageUrl(const std::string& url) { m_pageUrl = url; }
    void SetImage(const std::string& url, std::shared_ptr<engine::Texture> texture) { m_images[url] = std::move(texture); }
    // Where drawing goes and the strip (pixels from the top left) it is clipped to.
    void Begin(engine::DrawList* list, engine::Rect strip) {
        m_list = list;
        m_strip = strip;
    }
    void SetViewport(int width, int height) {
        m_viewWidth = width;
        m_viewHeight = height;
    }
    // The absolute URL of a src attribute, or "" when it is not an http(s) one.
    std::string Resolve(const std::string& src, const std::string& base) const;

    litehtml::uint_ptr create_font(const litehtml::tchar_t* faceName, int size, int weight, litehtml::font_style italic,
                                   unsigned int decoration, litehtml::font_metrics* fm) override;
    void delete_font(litehtml::uint_ptr font) override;
    int text_width(const litehtml::tchar_t* text, litehtml::uint_ptr font) override;
    void draw_text(litehtml::uint_ptr hdc, const litehtml::tchar_t* text, litehtml::uint_ptr font, litehtml::web_color color,
                   const litehtml::position& pos) override;
    int pt_to_px(int pt) const override { return pt * 96 / 72; }
    int get_default_font_size() const override { return 16; }
    const litehtml::tchar_t* get_default_font_name() const override { return "sans-serif"; }
    void draw_list_marker(litehtml::uint_ptr hdc, const litehtml::list_marker& marker) override;
    void load_image(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl, bool redraw_on_ready) override;
    void get_image_size(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl, litehtml::size& sz) override;
    void draw_background(litehtml::uint_ptr hdc, const litehtml::background_paint& bg) override;
    void draw_borders(litehtml::uint_ptr hdc, const litehtml::borders& borders, const litehtml::position& draw_pos,
                      bool root) override;
    void set_caption(const litehtml::tchar_t*) override {}
    void set_base_url(const litehtml::tchar_t* base_url) override;
    void link(const std::shared_ptr<litehtml::document>&, const litehtml::element::ptr&) override {}
    void on_anchor_click(const litehtml::tchar_t* url, const litehtml::element::ptr&) override;
    void set_cursor(const litehtml::tchar_t*) override {}
    void transform_text(litehtml::tstring& text, litehtml::text_transform tt) override;
    void import_css(litehtml::tstring& text, const litehtml::tstring& url, litehtml::tstring& baseurl) override;
    void set_clip(const litehtml::position&, const litehtml::border_radiuses&, bool, bool) override {}
    void del_clip() override {}
    void get_client_rect(litehtml::position& client) const override;
    std::shared_ptr<litehtml::element> create_element(const litehtml::tchar_t*, const litehtml::string_map&,
                                                      const std::shared_ptr<litehtml::document>&) override {
        return nullptr;
    }
    void get_media_features(litehtml::media_features& media) const override;
    void get_language(litehtml::tstring& language, litehtml::tstring& culture) const override;

private:
    struct Font {
        float size = 16;
        bool underline = false;
        bool lineThrough = false;
    };

    void Quad(const engine::Texture* texture, engine::Rect rect, engine::Color color, engine::Rect clip);
    engine::Rect Clip(const litehtml::position& box) const;
    std::shared_ptr<engine::Texture> Image(const std::string& src, const std::string& base) const;

    engine::DrawList* m_list = nullptr;
    engine::Rect m_strip{};
    int m_viewWidth = 0;
    int m_viewHeight = 0;
    std::string m_pageUrl;
    std::string m_baseUrl;
    std::map<litehtml::uint_ptr, Font> m_fonts;
    litehtml::uint_ptr m_nextFont = 1;
    std::map<std::string, std::shared_ptr<engine::Texture>> m_images;
    std::map<std::string, bool> m_wanted;
};

}  // namespace backends
