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

    // The cells each object covers, and the area the grid objects occupy.
    m_ranges.resize(boxes.size());
    std::int64_t entries = 0;
    std::int32_t gx0 = CELL_LIMIT, gy0 = CELL_LIMIT, gx1 = -CELL_LIMIT, gy1 = -CELL_LIMIT;
    for (std::uint32_t i = 0; i < boxes.size(); ++i) {
        if (m_isLarge[i] == LEFT_OUT) continue;
        const Aabb& b = boxes[i];
        const CellRange r{CellOf(b.minX), CellOf(b.minY), CellOf(b.maxX), CellOf(b.maxY)};
        const std::int64_t cells = (std::int64_t{r.x1} - r.x0 + 1) * (std::int64_t{r.y1} - r.y0 + 1);
        if (cells > LARGE_CELLS) {
            m_isLarge[i] = LARGE;
            m_large.push_back(i);
            continue;
        }
        m_ranges[i] = r;
        entries += cells;
        gx0 = std::min(gx0, r.x0);
        gy0 = std::min(gy0, r.y0);
        gx1 = std::max(gx1, r.x1);
        gy1 = std::max(gy1, r.y1);
    }

    // Dense grid or hash: the dense one keeps the counting table small and in order.
    const std::int64_t columns = entries ? std::int64_t{gx1} - gx0 + 1 : 1;
    const std::int64_t rows = entries ? std::int64_t{gy1} - gy0 + 1 : 1;
    const bool dense = columns * rows <= std::max<std::int64_t>(1024, 4 * entries);
    const std::size_t bucketCount = dense ? static_cast<std::size_t>(columns * rows)
                                          : std::bit_ceil(std::max<std::size_t>(16, static_cast<std::size_t>(entries)));
    const int shift = 64 - std::countr_zero(bucketCount);
    const auto bucketOf = [&](std::int32_t x, std::int32_t y, std::uint64_t cell) -> std::uint32_t {
        if (dense) return static_cast<std::uint32_t>((std::int64_t{y} - gy0) * columns + (std::int64_t{x} - gx0));
        // A full mix of the cell key (splitmix64's finaliser): a single multiply
        // leaves neighbouring columns of cells in the same few buckets.
        cell = (cell ^ (cell >> 30)) * 0xBF58476D1CE4E5B9ull;
        cell = (cell ^ (cell >> 27)) * 0x94D049BB133111EBull;
        return static_cast<std::uint32_t>((cell ^ (cell >> 31)) >> shift);
    };

    m_bucketStart.assign(bucketCount + 1, 0);
    for (std::uint32_t i = 0; i < boxes.size(); ++i) {
        if (m_isLarge[i] != IN_GRID) continue;
        const CellRange& r = m_ranges[i];
        for (std::int32_t y = r.y0; y <= r.y1; ++y)
            for (std::int32_t x = r.x0; x <= r.x1; ++x) {
                const std::uint64_t cell = Key(x, y);
                const std::uint32_t bucket = bucketOf(x, y, cell);
                m_entries.push_back({boxes[i], cell, i, bucket});
                ++m_bucketStart[bucket + 1];
            }
    }

    // Counting sort by bucket. Filling from the back walks each bucket's end down to
    // its start, so afterwards m_bucketStart[b + 1] holds the start of bucket b;
    // shift it into place.
    for (std::size_t b = 0; b < bucketCount; ++b) m_bucketStart[b + 1] += m_bucketStart[b];
    m_sorted.resize(m_entries.size());
    for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it) m_sorted[--m_bucketStart[it->bucket + 1]] = *it;
    for (std::size_t b = 0; b < bucketCount; ++b) m_bucketStart[b] = m_bucketStart[b + 1];
    m_bucketStart[bucketCount] = static_cast<std::uint32_t>(m_sorted.size());
}

}  // namespace engine
