// PNG decoding goes through libpng (PngDecoder), SVG through SDL2_image, which needs
// no window or SDL_Init. Only PNG and SVG are accepted (told by content, not by file
// name), so the other decoders SDL2_image carries never see outside bytes. Sizes are checked before decoding: a
// PNG's header is read here, and an SVG is always drawn at a size chosen here (its own
// declared size, bounded), since its natural size could ask for any allocation.
#include "engine/render/ImageLoader.h"

#include <SDL_image.h>

#include <algorithm>
#include <charconv>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string_view>

#include "engine/platform/Log.h"
#include "engine/render/PngDecoder.h"
#include "engine/render/Sprite.h"
#include "engine/resources/Resources.h"

namespace engine::ImageLoader {
namespace {

constexpr std::uint8_t PNG_SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::size_t SVG_SNIFF_BYTES = 4096;

bool IsPng(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= 8 && std::equal(PNG_SIGNATURE, PNG_SIGNATURE + 8, bytes.begin());
}

std::string_view Text(std::span<const std::uint8_t> bytes, std::size_t limit) {
    return {reinterpret_cast<const char*>(bytes.data()), std::min(bytes.size(), limit)};
}

bool IsSvg(std::span<const std::uint8_t> bytes) { return Text(bytes, SVG_SNIFF_BYTES).find("<svg") != std::string_view::npos; }

bool SizeAllowed(std::int64_t w, std::int64_t h) {
    return w > 0 && h > 0 && w <= Texture::MAX_SIZE && h <= Texture::MAX_SIZE && w * h <= MAX_PIXELS;
}

std::uint32_t BigEndian32(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

// The value of `name="..."` (or '...') in the attribute text of one element.
std::optional<std::string_view> Attribute(std::string_view element, std::string_view name) {
    for (std::size_t at = element.find(name); at != std::string_view::npos; at = element.find(name, at + 1)) {
        if (at == 0 || !std::isspace(static_cast<unsigned char>(element[at - 1]))) continue;
        std::size_t i = at + name.size();
        while (i < element.size() && std::isspace(static_cast<unsigned char>(element[i]))) ++i;
        if (i >= element.size() || element[i] != '=') continue;
        ++i;
        while (i < element.size() && std::isspace(static_cast<unsigned char>(element[i]))) ++i;
        if (i >= element.size() || (element[i] != '"' && element[i] != '\'')) continue;
        const char quote = element[i];
        const std::size_t end = element.find(quote, i + 1);
        if (end == std::string_view::npos) return std::nullopt;
        return element.substr(i + 1, end - i - 1);
    }
    return std::nullopt;
}

// Whether an element's attribute text is a plain list of name="value" pairs (with an
// optional closing '/'), so that what is read here is what the rasteriser reads.
bool WellFormedAttributes(std::string_view text) {
    auto name = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == ':' || c == '-' || c == '.'; };
    std::size_t i = 0;
    auto skip = [&] { while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i; };
    for (;;) {
        skip();
        if (i == text.size() || (text[i] == '/' && i + 1 == text.size())) return true;
        if (!std::isalpha(static_cast<unsigned char>(text[i])) && text[i] != '_') return false;
        while (i < text.size() && name(text[i])) ++i;
        skip();
        if (i == text.size() || text[i] != '=') return false;
        ++i;
        skip();
        if (i == text.size() || (text[i] != '"' && text[i] != '\'')) return false;
        const std::size_t close = text.find(text[i], i + 1);
        if (close == std::string_view::npos) return false;
        i = close + 1;
        if (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i])) && text[i] != '/') return false;
    }
}

// Parses a number at the front of `text`, advancing past it and any separators after.
std::optional<float> Number(std::string_view& text) {
    while (!text.empty() && (std::isspace(static_cast<unsigned char>(text.front())) || text.front() == ','))
        text.remove_prefix(1);
    float value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || !std::isfinite(value)) return std::nullopt;
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    return value;
}

// A length in pixels at 96 dots per inch (the resolution the SVG rasteriser uses), or
// none for percentages and other relative units.
std::optional<float> Length(std::string_view text) {
    auto value = Number(text);
    if (!value || *value <= 0) return std::nullopt;
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    if (text.empty() || text == "px") return *value;
    if (text == "pt") return *value * 96.0f / 72.0f;
    if (text == "pc") return *value * 16.0f;
    if (text == "in") return *value * 96.0f;
    if (text == "cm") return *value * 96.0f / 2.54f;
    if (text == "mm") return *value * 96.0f / 25.4f;
    return std::nullopt;
}

// Where the document's first element starts, past a byte-order mark, the XML
// declaration, comments, processing instructions and the document type; npos when
// that element is not <svg> (an "<svg" inside a comment or another tag does not count).
std::size_t SvgRootElement(std::string_view text) {
    constexpr auto npos = std::string_view::npos;
    std::size_t i = text.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    while (true) {
        while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
        if (i >= text.size() || text[i] != '<') return npos;
        const std::string_view rest = text.substr(i);
        std::size_t next = npos;
        if (rest.starts_with("<!--")) {
            if (const auto end = text.find("-->", i + 4); end != npos) next = end + 3;
        } else if (rest.starts_with("<?")) {
            if (const auto end = text.find("?>", i + 2); end != npos) next = end + 2;
        } else if (rest.starts_with("<!")) {
            // A document type, perhaps with an internal subset in brackets.
            std::size_t end = text.find('>', i);
            if (const auto bracket = text.find('[', i); bracket < end) {
                const auto closing = text.find(']', bracket);
                end = closing == npos ? npos : text.find('>', closing);
            }
            if (end != npos) next = end + 1;
        } else {
            const char after = rest.size() > 4 ? rest[4] : '\0';
            const bool svg = rest.starts_with("<svg") &&
                             (after == '>' || after == '/' || std::isspace(static_cast<unsigned char>(after)));
            return svg ? i : npos;
        }
        if (next == npos) return npos;
        i = next;
    }
}

// What SDL2_image's renderer ignores: such a picture is drawn wrong without a word,
// so the artist hears of it at load. Listed as found, "" when none.
std::string UnsupportedSvgConstructs(std::string_view text) {
    static constexpr std::pair<std::string_view, std::string_view> CONSTRUCTS[] = {
        {"<style", "<style> sheets"}, {" class=", "classes"},     {"<use", "<use>"},
        {"<mask", "masks"},           {"<clipPath", "clip paths"}, {"<filter", "filters"},
        {"<pattern", "patterns"},     {"<text", "text"}};
    std::string found;
    for (const auto& [needle, what] : CONSTRUCTS) {
        if (text.find(needle) == std::string_view::npos) continue;
        if (!found.empty()) found += ", ";
        found += what;
    }
    return found;
}

// The size to draw an SVG at: its declared width and height, or its view box for
// what it leaves out, scaled down to the limits. None (with a log line) for an SVG
// without a usable size, or with nested <svg> elements (which could change it): the
// rasteriser behind IMG_LoadSizedSVG_RW leaks its parse of a picture it finds empty,
// so such files never reach it.
std::optional<std::pair<int, int>> SvgSize(std::span<const std::uint8_t> bytes, const std::string& name) {
    const std::string_view text = Text(bytes, bytes.size());
    // The rasteriser reads up to the first NUL; a text file has none.
    if (text.find('\0') != std::string_view::npos) {
        Log::Error(name + ": SVG with a NUL byte is not a text file");
        return std::nullopt;
    }
    const std::size_t start = SvgRootElement(text);
    if (start == std::string_view::npos) {
        Log::Error(name + ": not an SVG picture (its first element is not <svg>)");
        return std::nullopt;
    }
    if (text.find("<svg", start + 1) != std::string_view::npos) {
        Log::Error(name + ": SVG with nested <svg> elements is not supported");
        return std::nullopt;
    }
    const std::size_t end = text.find('>', start);
    const char after = start + 4 < text.size() ? text[start + 4] : '\0';
    if (end == std::string_view::npos ||
        !(after == '>' || after == '/' || std::isspace(static_cast<unsigned char>(after)))) {
        Log::Error(name + ": damaged SVG (no complete <svg> element)");
        return std::nullopt;
    }
    const std::string_view element = text.substr(start, end - start);
    if (!WellFormedAttributes(element.substr(4))) {
        Log::Error(name + ": damaged SVG (bad attributes on <svg>)");
        return std::nullopt;
    }
    std::optional<float> width, height;
    const auto widthText = Attribute(element, "width"), heightText = Attribute(element, "height");
    if (widthText) width = Length(*widthText);
    if (heightText) height = Length(*heightText);
    std::optional<float> boxWidth, boxHeight;
    if (auto box = Attribute(element, "viewBox")) {
        std::string_view values = *box;
        const auto x = Number(values), y = Number(values), w = Number(values), h = Number(values);
        if (x && y && w && h && *w > 0 && *h > 0) boxWidth = *w, boxHeight = *h;
    }
    if ((widthText && !width) || (heightText && !height) || (!(width && height) && !boxWidth)) {
        Log::Error(name + ": SVG needs a width and height in absolute units (or a view box) above 0");
        return std::nullopt;
    }
    // What is left out comes from the view box as it stands, as the rasteriser does.
    if (!width) width = *boxWidth;
    if (!height) height = *boxHeight;
    double w = std::max(1.0, std::ceil(static_cast<double>(*width)));
    double h = std::max(1.0, std::ceil(static_cast<double>(*height)));
    double scale = std::min({1.0, Texture::MAX_SIZE / w, Texture::MAX_SIZE / h,
                             std::sqrt(static_cast<double>(MAX_PIXELS) / (w * h))});
    if (scale < 1.0) {
        // Declared sizes can be beyond any integer type; print them as they are.
        char declared[64];
        std::snprintf(declared, sizeof declared, "%.0f x %.0f", w, h);
        Log::Warning(name + ": SVG of " + declared + " is drawn smaller, within the image size limits");
        w = std::max(1.0, std::floor(w * scale));
        h = std::max(1.0, std::floor(h * scale));
    }
    return std::pair{static_cast<int>(w), static_cast<int>(h)};
}

// SVG pictures always have transparency.
std::shared_ptr<Texture> FromSurface(SDL_Surface* surface, const std::string& name) {
    if (!SizeAllowed(surface->w, surface->h)) {
        Log::Error(name + ": decoded image of " + std::to_string(surface->w) + " x " + std::to_string(surface->h) +
                   " is outside the size limits");
        return nullptr;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    if (!rgba) {
        Log::Error(name + ": cannot convert the image's pixels: " + SDL_GetError());
        return nullptr;
    }
    auto texture = std::make_shared<Texture>(rgba->w, rgba->h, TextureFormat::RGBA32);
    std::vector<Color32> pixels(static_cast<std::size_t>(rgba->w) * static_cast<std::size_t>(rgba->h));
    if (SDL_LockSurface(rgba) == 0) {
        const auto* base = static_cast<const std::uint8_t*>(rgba->pixels);
        for (int row = 0; row < rgba->h; ++row) {
            // SDL's rows run top down; ours start at the bottom.
            const std::uint8_t* src = base + static_cast<std::ptrdiff_t>(rgba->h - 1 - row) * rgba->pitch;
            Color32* dst = pixels.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(rgba->w);
            for (int x = 0; x < rgba->w; ++x, src += 4) dst[x] = {src[0], src[1], src[2], src[3]};
        }
        SDL_UnlockSurface(rgba);
    }
    SDL_FreeSurface(rgba);
    texture->SetPixels(pixels);
    texture->Apply();
    return texture;
}

}  // namespace

std::shared_ptr<Texture> Decode(std::span<const std::uint8_t> bytes, const std::string& name) {
    if (bytes.size() > static_cast<std::size_t>(INT_MAX)) {
        Log::Error(name + ": image file too large");
        return nullptr;
    }
    const bool png = IsPng(bytes);
    if (!png && !IsSvg(bytes)) {
        Log::Error(name + ": not a PNG or SVG image");
        return nullptr;
    }
    int svgWidth = 0, svgHeight = 0;
    if (png) {
        if (bytes.size() < 24 || !std::equal(bytes.begin() + 12, bytes.begin() + 16, "IHDR")) {
            Log::Error(name + ": damaged PNG (no image header)");
            return nullptr;
        }
        const std::uint32_t w = BigEndian32(bytes.data() + 16), h = BigEndian32(bytes.data() + 20);
        if (!SizeAllowed(w, h)) {
            Log::Error(name + ": PNG of " + std::to_string(w) + " x " + std::to_string(h) +
                       " is outside the size limits (" + std::to_string(Texture::MAX_SIZE) + " a side, " +
                       std::to_string(MAX_PIXELS) + " pixels)");
            return nullptr;
        }
    } else {
        const auto size = SvgSize(bytes, name);
        if (!size) return nullptr;
        std::tie(svgWidth, svgHeight) = *size;
        if (const std::string ignored = UnsupportedSvgConstructs(Text(bytes, bytes.size())); !ignored.empty())
            Log::Warning(name + ": uses what the SVG renderer ignores (" + ignored + "); it will not look as authored");
    }
    if (png) return PngDecoder::Decode(bytes, name);
    SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!stream) {
        Log::Error(name + ": " + SDL_GetError());
        return nullptr;
    }
    SDL_Surface* surface = IMG_LoadSizedSVG_RW(stream, svgWidth, svgHeight);
    SDL_RWclose(stream);
    if (!surface) {
        Log::Error(name + ": damaged SVG image: " + IMG_GetError());
        return nullptr;
    }
    auto texture = FromSurface(surface, name);
    SDL_FreeSurface(surface);
    return texture;
}

std::shared_ptr<Texture> Placeholder() {
    auto texture = std::make_shared<Texture>(8, 8, TextureFormat::RGBA32);
    std::vector<Color32> magenta(64, Color32{255, 0, 255, 255});
    texture->SetPixels(magenta);
    texture->Apply();
    return texture;
}

void RegisterLoaders() {
    const std::vector<std::string> extensions{".png", ".svg"};
    Resources::RegisterLoader<Texture>(
        {extensions,
         [](const std::filesystem::path& file, std::span<const std::uint8_t> bytes) -> std::shared_ptr<Asset> {
             return Decode(bytes, file.string());
         },
         [] { return std::shared_ptr<Asset>(Placeholder()); }});
    Resources::RegisterLoader<Sprite>(
        {extensions,
         [](const std::filesystem::path& file, std::span<const std::uint8_t> bytes) -> std::shared_ptr<Asset> {
             auto texture = Decode(bytes, file.string());
             if (!texture) return nullptr;
             const Rect whole{0, 0, static_cast<float>(texture->Width()), static_cast<float>(texture->Height())};
             return Sprite::Create(std::move(texture), whole, {0.5f, 0.5f});
         },
         [] {
             auto texture = Placeholder();
             const Rect whole{0, 0, static_cast<float>(texture->Width()), static_cast<float>(texture->Height())};
             return std::shared_ptr<Asset>(Sprite::Create(std::move(texture), whole, {0.5f, 0.5f}));
         }});
}
}  // namespace engine::ImageLoader
