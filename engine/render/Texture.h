#pragma once
// A texture: a pixel array in RGBA32 or RGB24, row 0 at the bottom, kept in memory.
// Apply() marks the pixels changed so that a backend uploads them again; backends
// key their copies by Id() and Version().
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/Math.h"
#include "engine/resources/Asset.h"

namespace engine {

enum class TextureFormat { RGBA32, RGB24 };

class Texture : public Asset {
public:
    // Larger sizes are refused (a damaged file must not ask for gigabytes).
    static constexpr int MAX_SIZE = 8192;

    // Sizes are clamped to 0..MAX_SIZE; a new texture is transparent black (RGB24: opaque black).
    Texture(int width, int height, TextureFormat format = TextureFormat::RGBA32);

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    TextureFormat Format() const { return m_format; }

    // Pixels are stored as 8-bit R, G, B, A whatever the format; RGB24 keeps A at 255.
    Color32 GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Color32 color);
    const std::vector<Color32>& Pixels() const { return m_pixels; }
    // Replaces all pixels; false (nothing changed) if the count is not width x height.
    bool SetPixels(std::span<const Color32> pixels);
    // Changes the size; the pixels are cleared.
    void Reinitialize(int width, int height);

    // Marks the pixels changed.
    void Apply() { ++m_version; }
    std::uint64_t Version() const { return m_version; }
    std::uint64_t Id() const { return m_id; }

private:
    int m_width;
    int m_height;
    TextureFormat m_format;
    std::vector<Color32> m_pixels;
    std::uint64_t m_version = 1;
    std::uint64_t m_id;
};

}  // namespace engine
