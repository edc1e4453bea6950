#pragma once
// PNG files of RGBA pixels (libpng). Pixels are given and returned with row 0 at the
// bottom, as the engine's textures and VideoDevice::ReadPixels hold them.
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace backends {

// Where a picture for `path` may go: `path` itself, or the file a symbolic link
// there points to, when that is a regular file or a new name in an existing folder.
// Anything else (a folder, a device, a socket, a link to nothing) is refused: false
// with the reason in `error`. A link is followed, never replaced.
bool PngTarget(const std::filesystem::path& path, std::filesystem::path& target, std::string& error);

// Writes the picture to PngTarget(path); false with the reason in `error` (the file
// is then not left half-written).
bool WritePng(const std::filesystem::path& path, const std::vector<engine::Color32>& pixels, int width, int height,
              std::string& error);

// Reads any PNG as RGBA; false with the reason in `error`.
bool ReadPng(const std::filesystem::path& path, std::vector<engine::Color32>& pixels, int& width, int& height,
             std::string& error);

}  // namespace backends
