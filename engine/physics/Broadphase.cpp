#include "engine/physics/Broadphase.h"

#include <algorithm>
#include <bit>

namespace engine {
namespace {
// Marks in m_isLarge: 0 in the grid, 1 large, 2 left out (bounds not finite).
constexpr std::uint8_t IN_GRID = 0, LARGE = 1, LEFT_OUT = 2;

bool Usable(const Aabb& b) { return b.IsFinite() && b.minX <= b.maxX && b.minY <= b.maxY; }
}  // namespace

void Broadphase::ChooseCellSize(std::span<const Aabb> boxes) {
    // Twice the median extent, so a typical object covers one to four cells. A
    // sample spread over the list serves as well as all of it and costs a fixed
    // amount.
    const std::size_t stride = std::max<std::size_t>(1, boxes.size() / MEDIAN_SAMPLES);
    m_extents.clear();
    for (std::size_t i = 0; i < boxes.size(); i += stride)
        if (m_isLarge[i] != LEFT_OUT) m_extents.push_back(std::max(boxes[i].maxX - boxes[i].minX, boxes[i].maxY - boxes[i].minY));
    if (m_extents.empty())  // the sample missed every usable box
        for (std::size_t i = 0; i < boxes.size(); ++i)
            if (m_isLarge[i] != LEFT_OUT) m_extents.push_back(std::max(boxes[i].maxX - boxes[i].minX, boxes[i].maxY - boxes[i].minY));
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
}

std::uint32_t Broadphase::HashedBucketOf(std::int32_t x, std::int32_t y) const {
    // A full mix of the cell key (splitmix64's finaliser): a single multiply leaves
    // neighbouring columns of cells in the same few buckets.
    std::uint64_t cell = (std::uint64_t{static_cast<std::uint32_t>(x)} << 32) | static_cast<std::uint32_t>(y);
    cell = (cell ^ (cell >> 30)) * 0xBF58476D1CE4E5B9ull;
    cell = (cell ^ (cell >> 27)) * 0x94D049BB133111EBull;
    return static_cast<std::uint32_t>((cell ^ (cell >> 31)) >> m_hashShift);
}

void Broadphase::Build(std::span<const Aabb> boxes, std::span<const Filter> filters) {
    m_large.clear();
    m_inGrid.clear();
    m_bucketStart.clear();
    m_entryCount = 0;
    m_isLarge.resize(boxes.size());
    if (boxes.size() < 2) return;
    for (std::size_t i = 0; i < boxes.size(); ++i) m_isLarge[i] = Usable(boxes[i]) ? IN_GRID : LEFT_OUT;
    ChooseCellSize(boxes);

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
        m_inGrid.push_back(i);
        entries += cells;
        gx0 = std::min(gx0, r.x0);
        gy0 = std::min(gy0, r.y0);
        gx1 = std::max(gx1, r.x1);
        gy1 = std::max(gy1, r.y1);
    }

    // Dense grid or hash: the dense one keeps the counting table small and in order.
    const std::int64_t columns = entries ? std::int64_t{gx1} - gx0 + 1 : 1;
    const std::int64_t rows = entries ? std::int64_t{gy1} - gy0 + 1 : 1;
    m_dense = columns * rows <= std::max<std::int64_t>(1024, 4 * entries);
    m_gridX0 = gx0;
    m_gridY0 = gy0;
    m_columns = columns;
    const std::size_t bucketCount = m_dense ? static_cast<std::size_t>(columns * rows)
                                            : std::bit_ceil(std::max<std::size_t>(16, static_cast<std::size_t>(entries)));
    m_hashShift = 64 - std::countr_zero(bucketCount);

    // Counting sort by bucket, written straight into place: count, sum, then fill
    // from the back, which walks each bucket's end down to its start, so afterwards
    // m_bucketStart[b + 1] holds the start of bucket b; shift it into place.
    // The occupied area drifts from call to call: grow with room to spare, so that a
    // crowd spreading out step by step does not reallocate at every step.
    if (bucketCount + 1 > m_bucketStart.capacity()) m_bucketStart.reserve(2 * (bucketCount + 1));
    m_bucketStart.assign(bucketCount + 1, 0);
    for (const std::uint32_t i : m_inGrid) {
        const CellRange& r = m_ranges[i];
        for (std::int32_t y = r.y0; y <= r.y1; ++y)
            for (std::int32_t x = r.x0; x <= r.x1; ++x) ++m_bucketStart[BucketOf(x, y) + 1];
    }
    for (std::size_t b = 0; b < bucketCount; ++b) m_bucketStart[b + 1] += m_bucketStart[b];
    // Grown, never cleared: every entry is written below before it is read.
    m_entryCount = static_cast<std::size_t>(entries);
    if (m_sorted.size() < m_entryCount) m_sorted.resize(m_entryCount);
    const Filter all{};
    for (auto it = m_inGrid.rbegin(); it != m_inGrid.rend(); ++it) {
        const std::uint32_t i = *it;
        const CellRange& r = m_ranges[i];
        const Filter& filter = filters.empty() ? all : filters[i];
        for (std::int32_t y = r.y1; y >= r.y0; --y) {
            const std::uint32_t row = y == r.y0 ? FIRST_ROW : 0;
            for (std::int32_t x = r.x1; x >= r.x0; --x)
                m_sorted[--m_bucketStart[BucketOf(x, y) + 1]] = {boxes[i], x, y, i, filter,
                                                                  row | (x == r.x0 ? FIRST_COLUMN : 0)};
        }
    }
    for (std::size_t b = 0; b < bucketCount; ++b) m_bucketStart[b] = m_bucketStart[b + 1];
    m_bucketStart[bucketCount] = static_cast<std::uint32_t>(m_entryCount);
}

}  // namespace engine
