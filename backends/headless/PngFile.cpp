#include "backends/headless/PngFile.h"

#include <png.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <system_error>

namespace backends {
namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Image sizes beyond this are refused when reading (a damaged header must not ask for gigabytes).
constexpr png_uint_32 MAX_SIDE = 8192;

// libpng would print its messages; the caller reports the failure with the file's name.
void Quiet(png_structp, png_const_charp) {}
[[noreturn]] void Fail(png_structp png, png_const_charp) { png_longjmp(png, 1); }

// libpng reports errors by longjmp: each step that can fail is a function of its own
// with no local state, so nothing is left half-changed when it jumps back.
bool WriteImage(png_structp png, png_infop info, std::FILE* file, png_bytep* rows, png_uint_32 width, png_uint_32 height) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_init_io(png, file);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 3);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, info);
    return true;
}

bool ReadHeader(png_structp png, png_infop info, std::FILE* file, png_uint_32* width, png_uint_32* height) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_init_io(png, file);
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
    std::filesystem::path target;
    if (!PngTarget(path, target, error)) return false;
    // Written to a new file beside the target and renamed over it, so a failed write
    // leaves no torn file; the new file is made here, never opened through a link.
    const std::filesystem::path temporary = target.string() + ".tmp" + std::to_string(::getpid());
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    File file(fd >= 0 ? ::fdopen(fd, "wb") : nullptr);
    if (!file) {
        error = "cannot write " + path.string() + ": " + std::generic_category().message(errno);
        if (fd >= 0) ::close(fd);
        return false;
    }
    std::vector<png_bytep> rows(static_cast<std::size_t>(height));
    auto* base = reinterpret_cast<png_bytep>(const_cast<engine::Color32*>(pixels.data()));
    for (int y = 0; y < height; ++y)  // the file's first row is the top
        rows[static_cast<std::size_t>(y)] = base + static_cast<std::size_t>(height - 1 - y) * static_cast<std::size_t>(width) * 4;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, Fail, Quiet);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = png && info &&
              WriteImage(png, info, file.get(), rows.data(), static_cast<png_uint_32>(width), static_cast<png_uint_32>(height));
    png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
    ok = ok && std::fflush(file.get()) == 0 && !std::ferror(file.get());
    ok = std::fclose(file.release()) == 0 && ok;
    std::error_code fsError;
    // The target may have changed since it was checked.
    std::filesystem::path again;
    std::string changed;
    if (ok && !(PngTarget(target, again, changed) && again == target)) {
        ok = false;
        error = changed;
    }
    if (ok) std::filesystem::rename(temporary, target, fsError);
    if (!ok || fsError) {
        std::filesystem::remove(temporary, fsError);
        if (error.empty()) error = "cannot write " + path.string();
        return false;
    }
    return true;
}

bool ReadPng(const std::filesystem::path& path, std::vector<engine::Color32>& pixels, int& width, int& height,
             std::string& error) {
    File file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        error = "cannot open " + path.string();
        return false;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, Fail, Quiet);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    png_uint_32 w = 0, h = 0;
    bool ok = png && info && ReadHeader(png, info, file.get(), &w, &h);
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
