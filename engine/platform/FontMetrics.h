#pragma once
// Text measurement, supplied by the backend (which has the real font); the engine
// lays text out with it. FixedWidthFontMetrics is the stand-in for tests.
#include <string_view>

namespace engine {

class FontMetrics {
public:
    virtual ~FontMetrics() = default;
    // Width in pixels of one line of UTF-8 text at the given pixel size.
    virtual float MeasureWidth(std::string_view utf8, float pixelSize) = 0;
    // Distance between two lines' tops.
    virtual float LineHeight(float pixelSize) { return pixelSize * 1.2f; }
};

// Every character half the size wide, characters beyond U+2E80 (CJK) a full size.
class FixedWidthFontMetrics final : public FontMetrics {
public:
    float MeasureWidth(std::string_view utf8, float pixelSize) override {
        float width = 0;
        for (std::size_t i = 0; i < utf8.size();) {
            const unsigned char lead = static_cast<unsigned char>(utf8[i]);
            std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
            const bool wide = length >= 3 && !(lead == 0xE2 && i + 1 < utf8.size() &&
                                               static_cast<unsigned char>(utf8[i + 1]) < 0xBA);
            width += wide ? pixelSize : pixelSize * 0.5f;
            i += length;
        }
        return width;
    }
};

}  // namespace engine
