#pragma once
// Finds the pairs of overlapping bounds among many, in time near-linear in their
// number.
//
// A uniform grid built on every call: the cell size follows the median object (a
// sample of it), each object is entered in every cell it covers (a counting sort by
// cell, written straight into place), and a pair found in several shared cells is
// reported only from the cell holding the lower-left corner of the two bounds'
// intersection, so no pair set is needed to drop duplicates. That cell is the
// later of the two bounds' first columns and first rows (the cell of a coordinate
// never decreases with it), so each entry carries whether its cell is its object's
// first column and first row, and the test is one bitwise or. The grid is a dense
// array over the occupied area when that is not much larger than the number of
// entries (the usual case: a screenful), otherwise a hash of the cells (objects
// scattered far apart). Every buffer is kept between calls, so a steady stream of
// similar calls allocates nothing.
// Objects that would cover more than LARGE_CELLS cells (one big object among many
// small ones) stay out of the grid and are tested against everything; there are few
// of them. Bounds that are not finite overlap nothing.
//
// An optional filter per object (a group bit and the groups it meets) drops pairs
// before the caller sees them, from data the pair loop already holds.
#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/physics/Shape.h"

namespace engine {

class Broadphase {
public:
    static constexpr int LARGE_CELLS = 64;

    // A pair is reported only when each one's `meets` holds the other's `bit`.
    struct Filter {
        std::uint32_t bit = 1;
        std::uint32_t meets = ~std::uint32_t{0};
    };

    // Calls onPair(i, j) once for every pair of indices whose bounds overlap.
    template <class F>
    void FindPairs(std::span<const Aabb> boxes, F&& onPair) {
        FindPairs(boxes, {}, std::forward<F>(onPair));
    }
    // The same for pairs that the filters (one per box, or none) let meet.
    template <class F>
    void FindPairs(std::span<const Aabb> boxes, std::span<const Filter> filters, F&& onPair);

    // The cell size chosen by the last call (for tests and tuning).
    float CellSize() const { return m_cellSize; }

private:
    // An object in one cell; it carries a copy of the bounds and the filter so that
    // the pair loop reads memory in order.
    struct Entry {
        Aabb box;
        std::int32_t cellX, cellY;
        std::uint32_t index;
        Filter filter;
        std::uint32_t firsts;  // FIRST_COLUMN and FIRST_ROW when this cell is one
    };
    static constexpr std::uint32_t FIRST_COLUMN = 1, FIRST_ROW = 2;
    struct CellRange {
        std::int32_t x0, y0, x1, y1;
    };

    void Build(std::span<const Aabb> boxes, std::span<const Filter> filters);
    void ChooseCellSize(std::span<const Aabb> boxes);
    // Branch-free: the signs of coordinates are as good as random, and a mispredicted
    // branch per call costs more than the rest of the grid.
    std::int32_t CellOf(float v) const {
        float c = v * m_inverseCell;
        c = c < -LIMIT_F ? -LIMIT_F : c;
        c = c > LIMIT_F ? LIMIT_F : c;
        const auto i = static_cast<std::int32_t>(c);  // toward zero; one down makes floor
        return i - static_cast<std::int32_t>(c < static_cast<float>(i));
    }
    std::uint32_t BucketOf(std::int32_t x, std::int32_t y) const {
        if (m_dense)
            return static_cast<std::uint32_t>((std::int64_t{y} - m_gridY0) * m_columns + (std::int64_t{x} - m_gridX0));
        return HashedBucketOf(x, y);
    }
    std::uint32_t HashedBucketOf(std::int32_t x, std::int32_t y) const;

    static constexpr std::int32_t CELL_LIMIT = 1 << 30;
    static constexpr float LIMIT_F = static_cast<float>(CELL_LIMIT);
    static constexpr std::size_t MEDIAN_SAMPLES = 256;

    float m_cellSize = 1;
    float m_inverseCell = 1;
    // The grid's layout for this call.
    bool m_dense = true;
    std::int32_t m_gridX0 = 0, m_gridY0 = 0;
    std::int64_t m_columns = 1;
    int m_hashShift = 0;

    std::vector<float> m_extents;
    std::vector<CellRange> m_ranges;
    std::vector<Entry> m_sorted;  // only grows: its first m_entryCount are this call's
    std::size_t m_entryCount = 0;
    std::vector<std::uint32_t> m_bucketStart;
    std::vector<std::uint32_t> m_inGrid;
    std::vector<std::uint32_t> m_large;
    std::vector<std::uint8_t> m_isLarge;
};

template <class F>
void Broadphase::FindPairs(std::span<const Aabb> boxes, std::span<const Filter> filters, F&& onPair) {
    Build(boxes, filters);
    const std::size_t buckets = m_bucketStart.empty() ? 0 : m_bucketStart.size() - 1;
    const Entry* sorted = m_sorted.data();
    constexpr std::uint32_t BOTH_FIRSTS = FIRST_COLUMN | FIRST_ROW;
    for (std::size_t bucket = 0; bucket < buckets; ++bucket) {
        const std::uint32_t begin = m_bucketStart[bucket], end = m_bucketStart[bucket + 1];
        for (std::uint32_t i = begin; i + 1 < end; ++i) {
            const Entry& first = sorted[i];
            const Aabb& a = first.box;
            for (std::uint32_t j = i + 1; j < end; ++j) {
                const Entry& second = sorted[j];
                const Aabb& b = second.box;
                // Without short cuts: the outcomes are as good as random to a branch
                // predictor. A hashed bucket may hold several cells.
                const bool report = (second.cellX == first.cellX) & (second.cellY == first.cellY) &
                                    ((first.firsts | second.firsts) == BOTH_FIRSTS) &
                                    ((first.filter.meets & second.filter.bit) != 0) &
                                    ((second.filter.meets & first.filter.bit) != 0) & (a.minX <= b.maxX) &
                                    (b.minX <= a.maxX) & (a.minY <= b.maxY) & (b.minY <= a.maxY);
                if (report) onPair(first.index, second.index);
            }
        }
    }
    const auto meets = [&filters](std::uint32_t i, std::uint32_t j) {
        return filters.empty() ||
               ((filters[i].meets & filters[j].bit) != 0 && (filters[j].meets & filters[i].bit) != 0);
    };
    for (std::size_t l = 0; l < m_large.size(); ++l) {
        const std::uint32_t i = m_large[l];
        const Aabb& a = boxes[i];
        for (std::uint32_t j = 0; j < boxes.size(); ++j) {
            if (j == i || (m_isLarge[j] && j < i) || m_isLarge[j] == 2) continue;
            if (a.Overlaps(boxes[j]) && meets(i, j)) onPair(i, j);
        }
    }
}

}  // namespace engine
