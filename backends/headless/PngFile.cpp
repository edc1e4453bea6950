#include "backends/headless/PngFile.h"

#include <png.h>

#include <cstdint>
#include <cstring>
#include <new>
#include <span>
#include <system_error>

#include "engine/platform/AtomicFile.h"

namespace backends {
namespace {

// Image sizes beyond this are refused when reading (a damaged header must not ask for gigabytes).
constexpr png_uint_32 MAX_SIDE = 8192;

// libpng would print its messages; the caller reports the failure with the file's name.
void Quiet(png_structp, png_const_charp) {}
[[noreturn]] void Fail(png_structp png, png_const_charp) { png_longjmp(png, 1); }

// Pictures are encoded into memory and written in one atomic step, and read whole
// before they are decoded: libpng sees bytes, never a file.
void AppendBytes(png_structp png, png_bytep data, png_size_t size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    try {
        out->insert(out->end(), data, data + size);
    } catch (const std::bad_alloc&) {
        png_error(png, "out of memory");  // no exception may pass through libpng
    }
}
void NoFlush(png_structp) {}

void TakeBytes(png_structp png, png_bytep data, png_size_t size) {
    auto* in = static_cast<std::span<const std::uint8_t>*>(png_get_io_ptr(png));
    if (size > in->size()) png_error(png, "the file ends early");
    std::memcpy(data, in->data(), size);
    *in = in->subspan(size);
}

// libpng reports errors by longjmp: each step that can fail is a function of its own
// with no local state, so nothing is left half-changed when it jumps back.
bool WriteImage(png_structp png, png_infop info, std::vector<std::uint8_t>* out, png_bytep* rows, png_uint_32 width,
                png_uint_32 height) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_write_fn(png, out, AppendBytes, NoFlush);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 3);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, info);
    return true;
}

bool ReadHeader(png_structp png, png_infop info, std::span<const std::uint8_t>* in, png_uint_32* width, png_uint_32* height) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_read_fn(png, in, TakeBytes);
    png_set_user_limits(png, MAX_SIDE, MAX_SIDE);
    png_read_info(png, info);
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_read_update_info(png, info);
    *width = png_get_image_width(png, info);
    *height = png_get_image_height(png, info);
    return true;
}

bool ReadRows(png_structp png, png_bytep* rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_image(png, rows);
    return true;
}

}  // namespace

bool PngTarget(const std::filesystem::path& path, std::filesystem::path& target, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    target = path;
    if (fs::is_symlink(fs::symlink_status(path, ec))) {
        target = fs::weakly_canonical(path, ec);
        // A link to nothing stays a link after resolving; writing would replace it.
        if (ec || fs::is_symlink(fs::symlink_status(target, ec))) {
            error = path.string() + " is a link to nothing";
            return false;
        }
    }
    const fs::file_status status = fs::symlink_status(target, ec);
    if (fs::exists(status)) {
        if (fs::is_regular_file(status)) return true;
        error = path.string() + " is not a regular file (a folder, device or socket is never replaced)";
        return false;
    }
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    if (!fs::is_directory(folder, ec)) {
        error = "cannot write " + path.string() + ": the folder " + folder.string() + " does not exist";
        return false;
    }
    return true;
}

bool WritePng(const std::filesystem::path& path, const std::vector<engine::Color32>& pixels, int width, int height,
              std::string& error) {
    if (width <= 0 || height <= 0 || pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
        error = "no picture to write to " + path.string();
        return false;
    }
    std::vector<png_bytep> rows(static_cast<std::size_t>(height));
    auto* base = reinterpret_cast<png_bytep>(const_cast<engine::Color32*>(pixels.data()));
    for (int y = 0; y < height; ++y)  // the file's first row is the top
        rows[static_cast<std::size_t>(y)] = base + static_cast<std::size_t>(height - 1 - y) * static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> encoded;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, Fail, Quiet);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    const bool ok = png && info &&
                    WriteImage(png, info, &encoded, rows.data(), static_cast<png_uint_32>(width), static_cast<png_uint_32>(height));
    png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
    if (!ok) {
        error = "cannot encode the picture for " + path.string();
        return false;
    }
    // The target is checked just before the write (encoding takes a while), and the
    // write leaves either the old file or the whole new one.
    std::filesystem::path target;
    if (!PngTarget(path, target, error)) return false;
    const engine::FileWriteResult written = engine::WriteFileAtomically(target, encoded);
    if (!written.ok) {
        error = written.message;
        return false;
    }
    return true;
}

bool ReadPng(const std::filesystem::path& path, std::vector<engine::Color32>& pixels, int& width, int& height,
             std::string& error) {
    const engine::FileReadResult read = engine::ReadWholeFile(path);
    if (!read.Ok()) {
        error = read.message;
        return false;
    }
    std::span<const std::uint8_t> unread(read.bytes);
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, Fail, Quiet);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    png_uint_32 w = 0, h = 0;
    bool ok = png && info && ReadHeader(png, info, &unread, &w, &h);
    std::vector<png_byte> data;
    if (ok) {
        data.resize(static_cast<std::size_t>(w) * h * 4);
        std::vector<png_bytep> rows(h);
        for (png_uint_32 y = 0; y < h; ++y) rows[y] = data.data() + static_cast<std::size_t>(h - 1 - y) * w * 4;
        ok = ReadRows(png, rows.data());
    }
    png_destroy_read_struct(png ? &png : nullptr, info ? &info : nullptr, nullptr);
    if (!ok) {
        error = path.string() + " is not a readable PNG";
        return false;
    }
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    pixels.resize(data.size() / 4);
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = {data[i * 4], data[i * 4 + 1], data[i * 4 + 2], data[i * 4 + 3]};
    return true;
}

}  // namespace backends
