#pragma once
// Finds the pairs of overlapping bounds among many, in time near-linear in their
// number.
//
// A uniform grid rebuilt from scratch on every call: the cell size follows the
// median object, each object is entered in every cell it covers (a counting sort by
// cell), and a pair found in several shared cells is reported only from the cell
// holding the lower-left corner of the two bounds' intersection, so no pair set is
// needed to drop duplicates. The grid is a dense array over the occupied area when
// that is not much larger than the number of entries (the usual case: a screenful),
// otherwise a hash of the cells (objects scattered far apart).
// Objects that would cover more than LARGE_CELLS cells (one big object among many small ones) stay
// out of the grid and are tested against everything; there are few of them. Bounds
// that are not finite overlap nothing.
#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/physics/Shape.h"

namespace engine {

class Broadphase {
public:
    static constexpr int LARGE_CELLS = 64;

    // Calls onPair(i, j) once for every pair of indices whose bounds overlap.
    template <class F>
    void FindPairs(std::span<const Aabb> boxes, F&& onPair);

    // The cell size chosen by the last call (for tests and tuning).
    float CellSize() const { return m_cellSize; }

private:
    // An object in one cell; it carries a copy of the bounds so that the pair loop
    // reads memory in order.
    struct Entry {
        Aabb box;
        std::uint64_t cell;
        std::uint32_t index;
        std::uint32_t bucket;
    };
    struct CellRange {
        std::int32_t x0, y0, x1, y1;
    };

    void Build(std::span<const Aabb> boxes);
    // Branch-free: the signs of coordinates are as good as random, and a mispredicted
    // branch per call costs more than the rest of the grid.
    std::int32_t CellOf(float v) const {
        float c = v * m_inverseCell;
        c = c < -LIMIT_F ? -LIMIT_F : c;
        c = c > LIMIT_F ? LIMIT_F : c;
        const auto i = static_cast<std::int32_t>(c);  // toward zero; one down makes floor
        return i - static_cast<std::int32_t>(c < static_cast<float>(i));
    }
    static std::uint64_t Key(std::int32_t x, std::int32_t y) {
        return (std::uint64_t{static_cast<std::uint32_t>(x)} << 32) | static_cast<std::uint32_t>(y);
    }

    static constexpr std::int32_t CELL_LIMIT = 1 << 30;
    static constexpr float LIMIT_F = static_cast<float>(CELL_LIMIT);

    float m_cellSize = 1;
    float m_inverseCell = 1;
    std::vector<float> m_extents;
    std::vector<CellRange> m_ranges;
    std::vector<Entry> m_entries;
    std::vector<Entry> m_sorted;
    std::vector<std::uint32_t> m_bucketStart;
    std::vector<std::uint32_t> m_large;
    std::vector<std::uint8_t> m_isLarge;
};

template <class F>
void Broadphase::FindPairs(std::span<const Aabb> boxes, F&& onPair) {
    Build(boxes);
    const std::size_t buckets = m_bucketStart.empty() ? 0 : m_bucketStart.size() - 1;
    for (std::size_t bucket = 0; bucket < buckets; ++bucket) {
        const std::uint32_t begin = m_bucketStart[bucket], end = m_bucketStart[bucket + 1];
        for (std::uint32_t i = begin; i + 1 < end; ++i) {
            const Entry& first = m_sorted[i];
            const Aabb& a = first.box;
            for (std::uint32_t j = i + 1; j < end; ++j) {
                const Entry& second = m_sorted[j];
                const Aabb& b = second.box;
                // Without short cuts: the outcomes are as good as random to a branch
                // predictor.
                const bool overlap = (second.cell == first.cell) & (a.minX <= b.maxX) & (b.minX <= a.maxX) &
                                     (a.minY <= b.maxY) & (b.minY <= a.maxY);
                if (!overlap) continue;
                const std::uint64_t corner = Key(CellOf(a.minX > b.minX ? a.minX : b.minX),
                                                 CellOf(a.minY > b.minY ? a.minY : b.minY));
                if (corner == first.cell) onPair(first.index, second.index);
            }
        }
    }
    for (std::size_t l = 0; l < m_large.size(); ++l) {
        const std::uint32_t i = m_large[l];
        const Aabb& a = boxes[i];
        for (std::uint32_t j = 0; j < boxes.size(); ++j) {
            if (j == i || (m_isLarge[j] && j < i) || m_isLarge[j] == 2) continue;
            if (a.Overlaps(boxes[j])) onPair(i, j);
        }
    }
}

}  // namespace engine
