#pragma once
// Finds the pairs of overlapping bounds among many, in time near-linear in their
// number.
//
// A uniform hash grid rebuilt from scratch on every call: the cell size follows the
// median object, each object is entered in every cell it covers, and a pair found in
// several shared cells is reported only from the cell holding the lower-left corner
// of the two bounds' intersection, so no pair set is needed to drop duplicates.
// Objects that would cover more than LARGE_CELLS cells (a boss among bullets) stay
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
    struct Entry {
        std::uint64_t cell;
        std::uint32_t index;
    };

    void Build(std::span<const Aabb> boxes);
    std::int32_t CellOf(float v) const {
        const float c = std::floor(v * m_inverseCell);
        return c < -CELL_LIMIT ? -CELL_LIMIT : c > CELL_LIMIT ? CELL_LIMIT : static_cast<std::int32_t>(c);
    }
    static std::uint64_t Key(std::int32_t x, std::int32_t y) {
        return (std::uint64_t{static_cast<std::uint32_t>(x)} << 32) | static_cast<std::uint32_t>(y);
    }

    static constexpr std::int32_t CELL_LIMIT = 1 << 30;

    float m_cellSize = 1;
    float m_inverseCell = 1;
    std::vector<float> m_extents;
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
            const Aabb& a = boxes[first.index];
            for (std::uint32_t j = i + 1; j < end; ++j) {
                const Entry& second = m_sorted[j];
                if (second.cell != first.cell) continue;  // another cell in the same bucket
                const Aabb& b = boxes[second.index];
                if (!a.Overlaps(b)) continue;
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
