// libpng reports errors by longjmp: the functions that call into it (ReadHeader and
// ReadPixels) hold only plain data, so no C++ object is skipped over; buffers are
// made by the caller between the two.
#include "engine/render/PngDecoder.h"

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <vector>

#include "engine/platform/Log.h"

namespace engine::PngDecoder {
namespace {

constexpr std::size_t MESSAGE_SIZE = 160;

struct State {
    const std::uint8_t* bytes = nullptr;
    std::size_t size = 0;
    std::size_t at = 0;
    png_structp png = nullptr;
    png_infop info = nullptr;
    png_uint_32 width = 0, height = 0;
    std::size_t rowBytes = 0;
    bool alpha = false;
    // Palette pictures are read as indices and looked up here: libpng's own check for
    // indices past the palette is skipped once it expands them.
    bool indexed = false;
    int paletteSize = 0;
    Color32 palette[256] = {};
    bool pixelsRead = false;
    char error[MESSAGE_SIZE] = {};
    char damage[MESSAGE_SIZE] = {};  // the first warning that means the file is damaged
};

void CopyMessage(char (&to)[MESSAGE_SIZE], const char* message) {
    std::strncpy(to, message ? message : "unknown error", MESSAGE_SIZE - 1);
    to[MESSAGE_SIZE - 1] = '\0';
}

void OnError(png_structp png, png_const_charp message) {
    auto* state = static_cast<State*>(png_get_error_ptr(png));
    CopyMessage(state->error, message);
    png_longjmp(png, 1);
}

// libpng warns of damage it can read past (a bad ancillary checksum, extra image
// data) as it warns of harmless things (a colour profile it does not like); only
// damage counts.
void OnWarning(png_structp png, png_const_charp message) {
    auto* state = static_cast<State*>(png_get_error_ptr(png));
    static constexpr const char* DAMAGE[] = {"CRC", "Too much image data", "Extra compressed data",
                                             "Not enough image data", "Truncated", "damaged"};
    if (state->damage[0] || !message) return;
    for (const char* sign : DAMAGE)
        if (std::strstr(message, sign)) CopyMessage(state->damage, message);
}

void Read(png_structp png, png_bytep out, png_size_t length) {
    auto* state = static_cast<State*>(png_get_io_ptr(png));
    if (length > state->size - state->at) png_error(png, "the file is cut short");
    std::memcpy(out, state->bytes + state->at, length);
    state->at += length;
}

bool ReadHeader(State& state) {
    if (setjmp(png_jmpbuf(state.png))) return false;
    png_set_read_fn(state.png, &state, Read);
    png_read_info(state.png, state.info);
    const int colorType = png_get_color_type(state.png, state.info);
    const int depth = png_get_bit_depth(state.png, state.info);
    state.alpha = (colorType & PNG_COLOR_MASK_ALPHA) || png_get_valid(state.png, state.info, PNG_INFO_tRNS);
    state.indexed = colorType == PNG_COLOR_TYPE_PALETTE;
    if (state.indexed) {
        png_colorp colors = nullptr;
        int count = 0;
        if (png_get_PLTE(state.png, state.info, &colors, &count) && colors) {
            state.paletteSize = count < 0 ? 0 : count > 256 ? 256 : count;
            for (int i = 0; i < state.paletteSize; ++i) state.palette[i] = {colors[i].red, colors[i].green, colors[i].blue, 255};
        }
        png_bytep alphas = nullptr;
        int alphaCount = 0;
        if (png_get_tRNS(state.png, state.info, &alphas, &alphaCount, nullptr) && alphas)
            for (int i = 0; i < alphaCount && i < state.paletteSize; ++i) state.palette[i].a = alphas[i];
        png_set_packing(state.png);  // one byte an index
    } else {
        png_set_expand(state.png);  // low-depth grey to 8 bits, a tRNS key to alpha
        if (depth == 16) png_set_scale_16(state.png);
        if (!(colorType & PNG_COLOR_MASK_COLOR)) png_set_gray_to_rgb(state.png);
        if (!state.alpha) png_set_filler(state.png, 0xFF, PNG_FILLER_AFTER);
    }
    png_set_interlace_handling(state.png);
    png_read_update_info(state.png, state.info);
    state.width = png_get_image_width(state.png, state.info);
    state.height = png_get_image_height(state.png, state.info);
    state.rowBytes = png_get_rowbytes(state.png, state.info);
    return true;
}

bool ReadPixels(State& state, png_bytepp rows) {
    if (setjmp(png_jmpbuf(state.png))) return false;
    png_read_image(state.png, rows);
    state.pixelsRead = true;
    png_read_end(state.png, nullptr);  // the chunks after the pixels, up to the end chunk
    return true;
}

}  // namespace

std::shared_ptr<Texture> Decode(std::span<const std::uint8_t> bytes, const std::string& name) {
    State state;
    state.bytes = bytes.data();
    state.size = bytes.size();
    state.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &state, OnError, OnWarning);
    if (!state.png) {
        Log::Error(name + ": cannot start the PNG decoder");
        return nullptr;
    }
    state.info = png_create_info_struct(state.png);
    std::vector<std::uint8_t> pixels;
    std::vector<png_bytep> rows;
    bool ok = state.info && ReadHeader(state);
    const std::size_t pixelBytes = state.indexed ? 1 : 4;
    if (ok && (state.width == 0 || state.height == 0 || state.rowBytes != std::size_t{state.width} * pixelBytes)) {
        CopyMessage(state.error, "unexpected decoded row size");
        ok = false;
    }
    if (ok) {
        pixels.resize(state.rowBytes * state.height);
        rows.resize(state.height);
        for (png_uint_32 y = 0; y < state.height; ++y) rows[y] = pixels.data() + state.rowBytes * y;
        ok = ReadPixels(state, rows.data());
    }
    png_destroy_read_struct(&state.png, state.info ? &state.info : nullptr, nullptr);
    if (!ok) {
        Log::Error(name + ": damaged PNG image: " + state.error +
                   (state.pixelsRead ? " (after its pixels; no end chunk or a damaged one)" : ""));
        return nullptr;
    }
    const int width = static_cast<int>(state.width), height = static_cast<int>(state.height);
    std::vector<Color32> colors(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int row = 0; row < height && !state.damage[0]; ++row) {
        // PNG rows run top down; ours start at the bottom.
        const std::uint8_t* src = rows[static_cast<std::size_t>(height - 1 - row)];
        Color32* dst = colors.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(width);
        if (!state.indexed) {
            for (int x = 0; x < width; ++x, src += 4) dst[x] = {src[0], src[1], src[2], src[3]};
            continue;
        }
        for (int x = 0; x < width; ++x) {
            if (src[x] >= state.paletteSize) {
                CopyMessage(state.damage, "a pixel indexes past the palette");
                break;
            }
            dst[x] = state.palette[src[x]];
        }
    }
    if (state.damage[0]) {
        Log::Error(name + ": damaged PNG image: " + state.damage);
        return nullptr;
    }
    auto texture = std::make_shared<Texture>(width, height, state.alpha ? TextureFormat::RGBA32 : TextureFormat::RGB24);
    texture->SetPixels(colors);
    texture->Apply();
    return texture;
}

}  // namespace engine::PngDecoder
