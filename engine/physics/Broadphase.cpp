#include "engine/physics/Broadphase.h"

#include <algorithm>
#include <array>
#include <bit>

namespace engine {
namespace {
// Marks in m_isLarge: 0 in the grid, 1 large, 2 left out (bounds not finite).
constexpr std::uint8_t IN_GRID = 0, LARGE = 1, LEFT_OUT = 2;

[[gnu::always_inline]] inline bool Usable(const Aabb& b) { return b.IsFinite() && b.minX <= b.maxX && b.minY <= b.maxY; }
}  // namespace

void Broadphase::ChooseCellSize(std::span<const Aabb> boxes) {
    // Twice the median extent, so a typical object covers one to four cells. A
    // sample spread over the list serves as well as all of it and costs a fixed
    // amount.
    const std::size_t stride = std::max<std::size_t>(1, boxes.size() / MEDIAN_SAMPLES);
    m_extents.clear();
    const auto extent = [](const Aabb& b) { return std::max(b.maxX - b.minX, b.maxY - b.minY); };
    for (std::size_t i = 0; i < boxes.size(); i += stride)
        if (Usable(boxes[i])) m_extents.push_back(extent(boxes[i]));
    if (m_extents.empty())  // the sample missed every usable box
        for (const Aabb& b : boxes)
            if (Usable(b)) m_extents.push_back(extent(b));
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

void Broadphase::Build(std::span<const Aabb> boxes, std::span<const Filter> filters) {
    m_large.clear();
    m_inGrid.clear();
    m_entryCount = 0;
    m_restStart = 0;
    m_crowdBits = 0;
    m_crowdEntries = 0;
    if (m_sorted.empty()) m_sorted.resize(1);
    m_sorted[0].cell = END;  // an empty call's sentinel, ending both lists
    m_isLarge.resize(boxes.size());
    if (boxes.size() < 2) return;
    ChooseCellSize(boxes);

    // The cells each object covers, and the area the entries occupy: rows from the
    // lowest to the highest, columns of left edges only.
    m_ranges.resize(boxes.size());
    m_placed.resize(boxes.size());
    std::int64_t entries = 0;
    std::int32_t gx0 = CELL_LIMIT, gy0 = CELL_LIMIT, gx1 = -CELL_LIMIT, gy1 = -CELL_LIMIT;
    for (std::uint32_t i = 0; i < boxes.size(); ++i) {
        const Aabb& b = boxes[i];
        if (!Usable(b)) {
            m_isLarge[i] = LEFT_OUT;
            continue;
        }
        const CellRange r{CellOf(b.minX), CellOf(b.minY), CellOf(b.maxX), CellOf(b.maxY)};
        const std::int64_t rows = std::int64_t{r.y1} - r.y0 + 1;
        if (rows > LARGE_ROWS) {
            m_isLarge[i] = LARGE;
            m_large.push_back(i);
            continue;
        }
        m_isLarge[i] = IN_GRID;
        m_ranges[i] = r;
        m_placed[i] = {b, filters.empty() ? Filter{} : filters[i], r.x0, r.x1};
        m_inGrid.push_back(i);
        entries += rows;
        gx0 = std::min(gx0, r.x0);
        gy0 = std::min(gy0, r.y0);
        gx1 = std::max(gx1, r.x0);
        gy1 = std::max(gy1, r.y1);
    }
    if (entries == 0) return;
    m_entryCount = static_cast<std::size_t>(entries);

    // A dense table when the occupied area is not much larger than the number of
    // entries (the usual case: a screenful), packed cells otherwise.
    const auto columns = static_cast<std::uint64_t>(std::int64_t{gx1} - gx0 + 1);
    const auto rows = static_cast<std::uint64_t>(std::int64_t{gy1} - gy0 + 1);
    m_dense = columns * rows <= static_cast<std::uint64_t>(std::max<std::int64_t>(1024, 4 * entries));
    m_gridX0 = gx0;
    m_gridY0 = gy0;
    m_columns = columns;
    m_columnBits = std::bit_width(columns - 1);
    // In a sparse grid a look meets few entries of any kind, and a second list would
    // cost more than the tests it saves.
    if (!filters.empty() && m_dense && m_entryCount >= CROWDED * columns * rows) ChooseCrowd(filters);
    if (!m_dense) {
        m_packed.clear();
        for (const std::uint32_t i : m_inGrid)
            for (std::int32_t y = m_ranges[i].y0; y <= m_ranges[i].y1; ++y)
                m_packed.push_back({CellKey(m_ranges[i].x0, y), i | (y == m_ranges[i].y0 ? FIRST_ROW_SLOT : 0)});
        m_sorter.Sort(m_packed, std::bit_width(rows - 1) + m_columnBits, [](const PackedSlot& e) { return e.cell; });
        WriteEntries(m_packed);
        return;
    }

    // Counting sort by cell: count, sum, then fill from the back, which walks each
    // cell's end down to its start. What is scattered is a small slot an entry, which
    // stays in the cache; the entries are then written in order.
    // The occupied area drifts from call to call: grow with room to spare, so that a
    // crowd spreading out step by step does not reallocate at every step.
    // Most objects cover one row or two, as good as at random: the passes take the
    // second row without a branch, counting into a spare row above the grid and
    // writing to a spare slot past the entries when there is none.
    const auto cells = static_cast<std::size_t>(columns * rows);
    const std::size_t counters = cells + static_cast<std::size_t>(columns);
    if (counters > m_cellEnd.capacity()) m_cellEnd.reserve(2 * counters);
    m_cellEnd.assign(counters, 0);
    for (const std::uint32_t i : m_inGrid) {
        const CellRange& r = m_ranges[i];
        const std::int32_t more = r.y1 - r.y0;  // rows past the first
        const std::uint64_t first = CellKey(r.x0, r.y0);
        ++m_cellEnd[first];
        m_cellEnd[first + columns] += more > 0;
        for (std::int32_t y = r.y0 + 2; y <= r.y1; ++y) ++m_cellEnd[CellKey(r.x0, y)];
    }
    std::uint32_t sum = 0;
    for (std::uint32_t& end : m_cellEnd) {
        sum += end;
        end = sum;
    }
    if (m_slots.size() < m_entryCount + 1) m_slots.resize(m_entryCount + 1);
    const auto spare = static_cast<std::uint32_t>(m_entryCount);
    for (auto it = m_inGrid.rbegin(); it != m_inGrid.rend(); ++it) {
        const std::uint32_t i = *it;
        const CellRange& r = m_ranges[i];
        const std::int32_t more = r.y1 - r.y0;
        for (std::int32_t y = r.y1; y >= r.y0 + 2; --y) {
            const auto cell = static_cast<std::uint32_t>(CellKey(r.x0, y));
            m_slots[--m_cellEnd[cell]] = {cell, i};
        }
        const auto first = static_cast<std::uint32_t>(CellKey(r.x0, r.y0));
        const auto second = static_cast<std::uint32_t>(first + columns);
        const std::uint32_t end = m_cellEnd[second] - static_cast<std::uint32_t>(more > 0);
        m_cellEnd[second] = end;
        m_slots[more > 0 ? end : spare] = {second, i};
        m_slots[--m_cellEnd[first]] = {first, i | FIRST_ROW_SLOT};
    }
    WriteEntries(m_slots);
}

void Broadphase::ChooseCrowd(std::span<const Filter> filters) {
    m_crowdBits = 0;
    m_crowdEntries = 0;
    // What the crowd is chosen from: each group's entries and what its members meet.
    m_groups = {};
    for (const std::uint32_t i : m_inGrid) m_groups.Count(filters[i], m_ranges[i].y1 - m_ranges[i].y0 + 1);
    // Filters that are not one group bit each are rare: they stay one list.
    if (!m_groups.plain) return;
    // Largest groups first, each joining when it meets neither itself nor any group
    // already in: when no member of one group meets any of another, no pair of the
    // two is reported.
    std::array<std::uint32_t, GROUPS> order{};
    for (std::uint32_t g = 0; g < GROUPS; ++g) order[g] = g;
    // (std::stable_sort would ask for a buffer at every call.)
    std::sort(order.begin(), order.end(), [this](std::uint32_t p, std::uint32_t q) {
        return m_groups.entries[p] != m_groups.entries[q] ? m_groups.entries[p] > m_groups.entries[q] : p < q;
    });
    for (const std::uint32_t g : order) {
        const std::uint32_t bit = std::uint32_t{1} << g;
        const std::uint32_t meets = m_groups.meetsAny[g];
        if (m_groups.entries[g] == 0 || (meets & bit) != 0) continue;
        bool alone = true;
        for (std::uint32_t k = 0; k < GROUPS; ++k)
            if ((m_crowdBits >> k & 1) != 0 && (m_groups.meetsAny[k] & bit) != 0 && (meets >> k & 1) != 0) alone = false;
        if (!alone) continue;
        m_crowdBits |= bit;
        m_crowdEntries += static_cast<std::size_t>(m_groups.entries[g]);
    }
}

template <class SlotT>
void Broadphase::WriteEntries(const std::vector<SlotT>& slots) {
    const std::size_t crowdCount = m_crowdEntries;
    // Grown, never cleared: every entry is written below before it is read.
    if (m_sorted.size() < m_entryCount + 2) m_sorted.resize(m_entryCount + 2);
    m_restStart = crowdCount + 1;
    m_sorted[crowdCount].cell = END;
    m_sorted[m_entryCount + 1].cell = END;
    const std::int32_t gx1 = static_cast<std::int32_t>(m_gridX0 + static_cast<std::int64_t>(m_columns) - 1);
    // The next place in each list. Picked without a branch: which list an entry goes
    // to is as good as random.
    std::size_t toCrowd = 0, toRest = m_restStart;
    for (std::size_t e = 0; e < m_entryCount; ++e) {
        const std::uint32_t i = slots[e].object & ~FIRST_ROW_SLOT;
        const Placed& placed = m_placed[i];
        const Filter filter = placed.filter;
        const std::size_t inCrowd = (filter.bit & m_crowdBits) != 0;
        const std::size_t mask = std::size_t{0} - inCrowd;
        Entry& entry = m_sorted[(toCrowd & mask) | (toRest & ~mask)];
        toCrowd += inCrowd;
        toRest += 1 - inCrowd;
        // Written field by field in place: an entry put together first and then
        // copied stalls on reading back its parts.
        entry.box = placed.box;
        entry.cell = slots[e].cell;
        // The forward look stays within the row: no entry lies right of gx1.
        entry.columnsAhead = static_cast<std::uint32_t>(std::int64_t{std::min(placed.x1, gx1)} - placed.x0);
        entry.object = slots[e].object;
        entry.filter = filter;
    }
}

void Broadphase::PairsWithin(const Entry* list) {
    std::size_t n = m_pairCount;
    for (const Entry* first = list; first->cell != END; ++first) {
        const std::uint64_t last = first->cell + first->columnsAhead;
        for (const Entry* second = first + 1; second->cell <= last; ++second) Offer(*first, *second, n);
    }
    m_pairCount = n;
}

void Broadphase::PairsBetween(const Entry* crowd, const Entry* rest) {
    // Of two overlapping entries in a row, the one in the later cell begins within
    // the other's look; in the same cell, the crowd's entry looks.
    std::size_t n = m_pairCount;
    const Entry* from = rest;
    for (const Entry* first = crowd; first->cell != END; ++first) {
        while (from->cell < first->cell) ++from;
        const std::uint64_t last = first->cell + first->columnsAhead;
        for (const Entry* second = from; second->cell <= last; ++second) Offer(*first, *second, n);
    }
    from = crowd;
    for (const Entry* first = rest; first->cell != END; ++first) {
        while (from->cell <= first->cell) ++from;
        const std::uint64_t last = first->cell + first->columnsAhead;
        for (const Entry* second = from; second->cell <= last; ++second) Offer(*first, *second, n);
    }
    m_pairCount = n;
}

}  // namespace engine
