#include "engine/physics/Broadphase.h"

#include <algorithm>
#include <bit>

namespace engine {
namespace {
// Marks in m_isLarge: 0 in the grid, 1 large, 2 left out (bounds not finite).
constexpr std::uint8_t IN_GRID = 0, LARGE = 1, LEFT_OUT = 2;
}  // namespace

void Broadphase::Build(std::span<const Aabb> boxes) {
    m_entries.clear();
    m_large.clear();
    m_isLarge.assign(boxes.size(), IN_GRID);
    m_bucketStart.clear();
    if (boxes.size() < 2) {
        m_sorted.clear();
        return;
    }

    // Cell size: twice the median extent, so a typical object covers one to four cells.
    m_extents.clear();
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const Aabb& b = boxes[i];
        if (!b.IsFinite() || b.maxX < b.minX || b.maxY < b.minY) {
            m_isLarge[i] = LEFT_OUT;
            continue;
        }
        m_extents.push_back(std::max(b.maxX - b.minX, b.maxY - b.minY));
    }
    float median = 0;
    if (!m_extents.empty()) {
        auto middle = m_extents.begin() + static_cast<std::ptrdiff_t>(m_extents.size() / 2);
        std::nth_element(m_extents.begin(), middle, m_extents.end());
        median = *middle;
    }
    m_cellSize = median > 0 && std::isfinite(median) ? 2 * median : 1.0f;
    m_inverseCell = 1.0f / m_cellSize;
    if (!std::isfinite(m_inverseCell) || m_inverseCell <= 0) {
        m_cellSize = 1;
        m_inverseCell = 1;
    }

    for (std::uint32_t i = 0; i < boxes.size(); ++i) {
        if (m_isLarge[i] == LEFT_OUT) continue;
        const Aabb& b = boxes[i];
        const std::int32_t x0 = CellOf(b.minX), x1 = CellOf(b.maxX);
        const std::int32_t y0 = CellOf(b.minY), y1 = CellOf(b.maxY);
        const std::int64_t w = std::int64_t{x1} - x0 + 1, h = std::int64_t{y1} - y0 + 1;
        if (w * h > LARGE_CELLS) {
            m_isLarge[i] = LARGE;
            m_large.push_back(i);
            continue;
        }
        for (std::int32_t x = x0; x <= x1; ++x)
            for (std::int32_t y = y0; y <= y1; ++y) m_entries.push_back({Key(x, y), i});
    }

    // Counting sort of the entries by the hash of their cell.
    const std::size_t bucketCount = std::bit_ceil(std::max<std::size_t>(16, m_entries.size() * 2));
    const int shift = 64 - std::countr_zero(bucketCount);
    const auto bucketOf = [shift](std::uint64_t cell) {
        return static_cast<std::size_t>((cell * 0x9E3779B97F4A7C15ull) >> shift);
    };
    m_bucketStart.assign(bucketCount + 1, 0);
    for (const Entry& e : m_entries) ++m_bucketStart[bucketOf(e.cell) + 1];
    for (std::size_t b = 0; b < bucketCount; ++b) m_bucketStart[b + 1] += m_bucketStart[b];
    m_sorted.resize(m_entries.size());
    // Filling from the back walks each bucket's end down to its start, so afterwards
    // m_bucketStart[b + 1] holds the start of bucket b; shift it into place.
    for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it) m_sorted[--m_bucketStart[bucketOf(it->cell) + 1]] = *it;
    for (std::size_t b = 0; b < bucketCount; ++b) m_bucketStart[b] = m_bucketStart[b + 1];
    m_bucketStart[bucketCount] = static_cast<std::uint32_t>(m_sorted.size());
}

}  // namespace engine
