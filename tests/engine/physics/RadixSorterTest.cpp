/*
 * Compares RadixSorter with std::stable_sort on generated lists of several lengths and key widths.
 * Each record carries its position before sorting, so records with equal keys that change places
 * are detected as well as misplaced keys. The suite at the end supplies the cases, and each one is
 * sorted twice with the same sorter object.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/physics/RadixSorter.h"

using namespace engine;

namespace {

struct Record {
    std::uint64_t key;
    std::uint32_t serial;  // the order before sorting, to see stability
    // Compares key and serial together; comparing keys alone would let an unstable sort pass.
    bool operator==(const Record&) const = default;
};

struct SortCase {
    const char* name;
    std::size_t count;
    int bits;
    std::uint64_t distinctKeys;  // 0: keys spread over all of `bits`
};
// GoogleTest finds this by argument type and prints the case name instead of the struct's bytes.
void PrintTo(const SortCase& c, std::ostream* os) { *os << c.name; }

class RadixSorterTest : public testing::TestWithParam<SortCase> {};

}  // namespace

TEST_P(RadixSorterTest, SortsLikeAStableSort) {
    const SortCase& c = GetParam();
    std::mt19937_64 random(c.count * 31 + static_cast<std::uint64_t>(c.bits));
    // Shifting a 64-bit value by 64 is undefined, so the full mask is a separate case. For 9 bits
    // the mask is 511.
    const std::uint64_t limit = c.bits >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << c.bits) - 1;
    std::vector<std::uint64_t> pool;
    // With a small pool, many records share a key: 4000 records drawn from 7 keys put long runs of
    // equals in the list. An empty pool means a fresh key for each record.
    for (std::uint64_t k = 0; k < c.distinctKeys; ++k) pool.push_back(random() & limit);
    RadixSorter<Record> sorter;
    // Twice with the same sorter: kept buffers must not leak into the next call.
    for (int round = 0; round < 2; ++round) {
        std::vector<Record> items;
        for (std::uint32_t i = 0; i < c.count; ++i)
            items.push_back({pool.empty() ? random() & limit : pool[random() % pool.size()], i});
        std::vector<Record> expected = items;
        std::stable_sort(expected.begin(), expected.end(), [](const Record& a, const Record& b) { return a.key < b.key; });
        sorter.Sort(items, c.bits, [](const Record& r) { return r.key; });
        ASSERT_EQ(items, expected) << "round " << round;
    }
}

// With a single key, the sorted list must equal the input, which makes OneKey a pure stability
// check. The names become test name suffixes, so they must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(
    Lists, RadixSorterTest,
    testing::Values(SortCase{"Empty", 0, 16, 0}, SortCase{"VeryShortList", 20, 30, 0}, SortCase{"ShortList", 100, 30, 0},
                    SortCase{"LongNarrowKeys", 5000, 9, 0}, SortCase{"LongPairKeys", 20000, 34, 0},
                    SortCase{"FullWidthKeys", 3000, 64, 0}, SortCase{"ManyEqualKeys", 4000, 40, 7},
                    SortCase{"OneKey", 2000, 20, 1}),
    [](const testing::TestParamInfo<SortCase>& param) { return std::string(param.param.name); });
