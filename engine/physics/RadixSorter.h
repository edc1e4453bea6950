#pragma once
// A stable sort of records by an unsigned integer key of known width, in linear
// time: least significant digit first, eleven bits a pass. It keeps its buffers
// between calls, so sorting lists of a steady size allocates nothing. Short lists
// go to std::stable_sort, which beats the fixed cost of the digit tables there.
#include <algorithm>
#include <array>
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
            std::stable_sort(items.begin(), items.end(), [&key](const T& a, const T& b) { return key(a) < key(b); });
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
    static constexpr int DIGIT_BITS = 11;
    static constexpr std::size_t RADIX = std::size_t{1} << DIGIT_BITS;
    static constexpr int MAX_PASSES = (64 + DIGIT_BITS - 1) / DIGIT_BITS;
    static constexpr std::size_t SHORT_LIST = 512;

    static std::size_t Digit(std::uint64_t key, int pass) {
        return static_cast<std::size_t>((key >> (pass * DIGIT_BITS)) & (RADIX - 1));
    }

    std::vector<T> m_scratch;
    std::vector<std::uint32_t> m_counts;
};

}  // namespace engine
