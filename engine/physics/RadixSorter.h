#pragma once
// A stable sort of records by an unsigned integer key of known width, in linear
// time: least significant digit first, eight bits a pass. It keeps its buffers
// between calls, so sorting lists of a steady size allocates nothing (which
// std::stable_sort does not promise). Very short lists are sorted by insertion,
// which beats the fixed cost of the digit tables there.
#include <algorithm>
#include <cstdint>
#include <vector>

namespace engine {

template <class T>
class RadixSorter {
public:
    // Sorts `items` by key(item), which must be below 2^bits (bits at most 64).
    template <class Key>
    void Sort(std::vector<T>& items, int bits, Key&& key) {
        if (items.size() < SHORT_LIST) {
            for (std::size_t i = 1; i < items.size(); ++i) {
                T item = items[i];
                const std::uint64_t k = key(item);
                std::size_t j = i;
                for (; j > 0 && key(items[j - 1]) > k; --j) items[j] = items[j - 1];
                items[j] = item;
            }
            return;
        }
        const int passes = std::clamp((bits + DIGIT_BITS - 1) / DIGIT_BITS, 1, MAX_PASSES);
        m_counts.assign(static_cast<std::size_t>(passes) * RADIX, 0);
        for (const T& item : items) {
            const std::uint64_t k = key(item);
            for (int p = 0; p < passes; ++p) ++m_counts[static_cast<std::size_t>(p) * RADIX + Digit(k, p)];
        }
        m_scratch.resize(items.size());
        for (int p = 0; p < passes; ++p) {
            std::uint32_t* counts = &m_counts[static_cast<std::size_t>(p) * RADIX];
            // A digit every key shares leaves the order as it is.
            if (std::any_of(counts, counts + RADIX, [&](std::uint32_t c) { return c == items.size(); })) continue;
            std::uint32_t sum = 0;
            for (std::size_t d = 0; d < RADIX; ++d) {
                const std::uint32_t c = counts[d];
                counts[d] = sum;
                sum += c;
            }
            for (const T& item : items) m_scratch[counts[Digit(key(item), p)]++] = item;
            items.swap(m_scratch);
        }
    }

private:
    static constexpr int DIGIT_BITS = 8;
    static constexpr std::size_t RADIX = std::size_t{1} << DIGIT_BITS;
    static constexpr int MAX_PASSES = (64 + DIGIT_BITS - 1) / DIGIT_BITS;
    static constexpr std::size_t SHORT_LIST = 32;

    static std::size_t Digit(std::uint64_t key, int pass) {
        return static_cast<std::size_t>((key >> (pass * DIGIT_BITS)) & (RADIX - 1));
    }

    std::vector<T> m_scratch;
    std::vector<std::uint32_t> m_counts;
};

}  // namespace engine
