#pragma once
// Finds the pairs of overlapping bounds among many, in time near-linear in their
// number.
//
// A uniform grid built on every call, its cell size following the median object (a
// sample of it). Each object is entered once in every row of cells it covers, in the
// column of its left edge, and the entries are sorted by row, then column: a
// counting sort written straight into place over the occupied area, or, when the
// objects are scattered so far apart that such a table would be mostly empty, a
// radix sort of the packed cells. An entry then finds its partners by looking
// forward along its row up to the column of its right edge: of two overlapping
// entries in a row, the later one begins within that range of the earlier one. A
// pair sharing several rows is reported only from the higher of the two objects'
// first rows, which is a first row of one of them: one flag an entry. Few entries
// an object and one short forward look an entry keep the branches few; every buffer
// is kept between calls, so a steady stream of similar calls allocates nothing.
// Objects that would span more than LARGE_ROWS rows (a tall one among many small
// ones) stay out of the grid and are tested against everything; there are few of
// them. Bounds that are not finite overlap nothing.
//
// An optional filter per object (a group bit and the groups it meets) drops pairs
// before the caller sees them, from data the pair loop already holds. Filters also
// split the objects in two lists: the crowd, groups that meet neither themselves nor
// one another (a game's bullets of both sides), and the rest. Entries of the crowd
// are never tested against one another, so a screen packed with shots costs only the
// tests against what they can hit; the rest is tested within itself and against
// the crowd, each list walked once. Only a crowded grid (several entries a cell)
// is split so.
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/physics/RadixSorter.h"
#include "engine/physics/Shape.h"

namespace engine {

class Broadphase {
public:
    static constexpr int LARGE_ROWS = 64;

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
    // An object in one row; it carries a copy of the bounds and the filter so that
    // the pair loop reads memory in order.
    struct Entry {
        Aabb box;
        std::uint64_t cell;     // row-major: sorting by it sorts by row, then column
        std::uint32_t columnsAhead;  // cell + columnsAhead is the last cell to look at
        std::uint32_t object;  // its index, with FIRST_ROW_SLOT in the object's lowest row
        Filter filter;
        std::uint32_t Index() const { return object & ~FIRST_ROW_SLOT; }
    };
    // An entry's place in the dense table's counting sort: its cell (below 2^32 there,
    // as the table is small), and its object with the first-row flag on top.
    struct Slot {
        std::uint32_t cell;
        std::uint32_t object;
    };
    // The same for the radix sort of packed cells.
    struct PackedSlot {
        std::uint64_t cell;
        std::uint32_t object;
    };
    static constexpr std::uint32_t FIRST_ROW_SLOT = std::uint32_t{1} << 31;
    struct CellRange {
        std::int32_t x0, y0, x1, y1;
    };
    // What the entries of one object are written from, in one record: the sorted
    // order reads objects from anywhere in the list, one line each.
    struct alignas(32) Placed {
        Aabb box;
        Filter filter;
        std::int32_t x0, x1;  // its columns
    };

    void Build(std::span<const Aabb> boxes, std::span<const Filter> filters);
    // Sets m_crowdBits to the crowd's groups (none when the filters are not one per
    // group bit) and m_crowdEntries to their entries.
    void ChooseCrowd(std::span<const Filter> filters);
    // Entries a cell on average from which the crowd has a list of its own.
    static constexpr std::uint64_t CROWDED = 4;
    // Writes the sorted entries, the crowd's first, each list ended by a sentinel.
    template <class SlotT>
    void WriteEntries(const std::vector<SlotT>& slots);
    // Pairs within one sentinel-ended list, and between two, added to m_pairs.
    void PairsWithin(const Entry* list);
    void PairsBetween(const Entry* crowd, const Entry* rest);
    struct Pair {
        std::uint32_t first, second;
    };
    // The pairs found in the grid by this call: the first m_pairCount. Each test
    // writes its pair to the next place and counts it only when it is reported, so
    // the pair loop has no branch on the test's outcome. Grows only.
    std::vector<Pair> m_pairs;
    std::size_t m_pairCount = 0;
    // Writes the pair at m_pairs[n], n counting it when it is reported.
    void Offer(const Entry& first, const Entry& second, std::size_t& n) {
        if (n == m_pairs.size()) m_pairs.resize(2 * n + 256);
        m_pairs[n] = {first.Index(), second.Index()};
        n += Report(first, second);
    }
    static bool Report(const Entry& first, const Entry& second) {
        // Without short cuts: the outcomes are as good as random to a branch
        // predictor.
        const Aabb& a = first.box;
        const Aabb& b = second.box;
        return (((first.object | second.object) & FIRST_ROW_SLOT) != 0) & ((first.filter.meets & second.filter.bit) != 0) &
               ((second.filter.meets & first.filter.bit) != 0) & (a.minX <= b.maxX) & (b.minX <= a.maxX) &
               (a.minY <= b.maxY) & (b.minY <= a.maxY);
    }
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
    // Row-major: rows of m_columns cells when the table is dense, of 2^m_columnBits
    // cells when it is packed for the radix sort.
    std::uint64_t CellKey(std::int32_t x, std::int32_t y) const {
        const auto row = static_cast<std::uint64_t>(std::int64_t{y} - m_gridY0);
        const auto column = static_cast<std::uint64_t>(std::int64_t{x} - m_gridX0);
        return m_dense ? row * m_columns + column : (row << m_columnBits) | column;
    }

    static constexpr std::int32_t CELL_LIMIT = 1 << 30;
    static constexpr float LIMIT_F = static_cast<float>(CELL_LIMIT);
    static constexpr std::size_t MEDIAN_SAMPLES = 256;

    float m_cellSize = 1;
    float m_inverseCell = 1;
    // The grid's layout for this call: its lowest row and the leftmost column an
    // entry is in.
    bool m_dense = true;
    std::int32_t m_gridX0 = 0, m_gridY0 = 0;
    std::uint64_t m_columns = 1;
    int m_columnBits = 0;

    std::vector<float> m_extents;
    std::vector<CellRange> m_ranges;
    std::vector<Placed> m_placed;
    // Grows only: the crowd's entries, a sentinel whose cell ends every forward look,
    // the rest's entries and another sentinel.
    static constexpr std::uint64_t END = ~std::uint64_t{0};
    std::vector<Entry> m_sorted;
    std::vector<PackedSlot> m_packed;  // the entries to radix-sort
    std::vector<Slot> m_slots;
    std::size_t m_entryCount = 0;
    std::size_t m_restStart = 0;  // where the rest's list begins in m_sorted
    RadixSorter<PackedSlot> m_sorter;
    static constexpr std::size_t GROUPS = 32;
    // Per group bit, counted over the objects in the grid when the crowd is chosen.
    struct GroupTally {
        std::array<std::int64_t, GROUPS> entries{};
        std::array<std::uint32_t, GROUPS> meetsAny{};  // what some member meets
        bool plain = true;  // every filter's bit is a single group bit
        void Count(const Filter& f, std::int64_t rows) {
            // Branch-free: groups come in any order.
            plain &= std::has_single_bit(f.bit);
            const auto g = static_cast<std::size_t>(std::countr_zero(f.bit) & 31);
            entries[g] += rows;
            meetsAny[g] |= f.meets;
        }
    };
    GroupTally m_groups;
    std::uint32_t m_crowdBits = 0;
    std::size_t m_crowdEntries = 0;
    std::vector<std::uint32_t> m_cellEnd;  // the dense table's counts, then ends
    std::vector<std::uint32_t> m_inGrid;
    std::vector<std::uint32_t> m_large;
    std::vector<std::uint8_t> m_isLarge;
};

template <class F>
void Broadphase::FindPairs(std::span<const Aabb> boxes, std::span<const Filter> filters, F&& onPair) {
    Build(boxes, filters);
    m_pairCount = 0;
    PairsWithin(m_sorted.data() + m_restStart);
    if (m_crowdBits != 0) PairsBetween(m_sorted.data(), m_sorted.data() + m_restStart);
    for (std::size_t k = 0; k < m_pairCount; ++k) onPair(m_pairs[k].first, m_pairs[k].second);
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
