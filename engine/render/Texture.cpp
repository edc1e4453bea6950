/*
 * Stores pixels on the CPU and numbers their changes. Changing the size raises the version by
 * itself, but writing pixels does not, so a series of writes must end with Apply() for users of
 * the version to notice it.
 */
#include "engine/render/Texture.h"

#include <algorithm>
#include <atomic>

namespace engine {
namespace {
std::uint64_t NextId() {
    static std::atomic<std::uint64_t> next{1};
    return next++;
}
int ClampSize(int size) { return std::clamp(size, 0, Texture::MAX_SIZE); }
}  // namespace

Texture::Texture(int width, int height, TextureFormat format)
    : m_width(ClampSize(width)), m_height(ClampSize(height)), m_format(format), m_id(NextId()) {
    // Allocates the pixels and raises the version from 1 to 2; the id stays the same through later
    // size changes.
    Reinitialize(m_width, m_height);
}

void Texture::Reinitialize(int width, int height) {
    m_width = ClampSize(width);
    m_height = ClampSize(height);
    const Color32 fill = m_format == TextureFormat::RGB24 ? Color32{0, 0, 0, 255} : Color32{0, 0, 0, 0};
    m_pixels.assign(static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height), fill);
    ++m_version;
}

Color32 Texture::GetPixel(int x, int y) const {
    if (m_width == 0 || m_height == 0) return {};
    // Reads outside the texture return the nearest edge pixel, whereas writes outside are ignored.
    x = std::clamp(x, 0, m_width - 1);
    y = std::clamp(y, 0, m_height - 1);
    return m_pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) + static_cast<std::size_t>(x)];
}

void Texture::SetPixel(int x, int y, Color32 color) {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return;
    if (m_format == TextureFormat::RGB24) color.a = 255;
    m_pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) + static_cast<std::size_t>(x)] = color;
}

bool Texture::SetPixels(std::span<const Color32> pixels) {
    if (pixels.size() != m_pixels.size()) return false;
    std::copy(pixels.begin(), pixels.end(), m_pixels.begin());
    // Restores the opaque alpha that RGB24 promises, whatever the caller supplied.
    if (m_format == TextureFormat::RGB24)
        for (auto& p : m_pixels) p.a = 255;
    return true;
}

}  // namespace engine
