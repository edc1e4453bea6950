#pragma once
// PNG files of RGBA pixels (libpng). Pixels are given and returned with row 0 at the
// bottom, as the engine's textures and VideoDevice::ReadPixels hold them.
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace backends {

// Writes the picture; false with the reason in `error` (the file is then not left half-written).
bool WritePng(const std::filesystem::path& path, const std::vector<engine::Color32>& pixels, int width, int height,
              std::string& error);

// Reads any PNG as RGBA; false with the reason in `error`.
bool ReadPng(const std::filesystem::path& path, std::vector<engine::Color32>& pixels, int& width, int& height,
             std::string& error);

}  // namespace backends
