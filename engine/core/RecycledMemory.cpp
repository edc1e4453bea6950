#include "engine/core/RecycledMemory.h"

#include <array>
#include <vector>

#include "engine/core/Sanitizer.h"
#if MUGSHOT_ADDRESS_SANITIZER
#include <sanitizer/asan_interface.h>
#endif

namespace engine::RecycledMemory {
namespace {

constexpr std::size_t GRAIN = alignof(std::max_align_t);
constexpr std::size_t CLASSES = MAX_BLOCK / GRAIN;
// Enough for the busiest frames' churn; a scene unload's thousands of nodes beyond
// this go back to the heap.
constexpr std::size_t KEPT_BYTES_PER_CLASS = 512 * 1024;

struct FreeLists {
    std::array<std::vector<void*>, CLASSES> lists;
};

FreeLists& Lists() {
    // Never destroyed: objects of static worlds are freed after every other static.
    static FreeLists* lists = new FreeLists;
    return *lists;
}

std::size_t ClassOf(std::size_t size) { return (size + GRAIN - 1) / GRAIN - 1; }

void Poison([[maybe_unused]] void* block, [[maybe_unused]] std::size_t size) {
#if MUGSHOT_ADDRESS_SANITIZER
    ASAN_POISON_MEMORY_REGION(block, size);
#endif
}

void Unpoison([[maybe_unused]] void* block, [[maybe_unused]] std::size_t size) {
#if MUGSHOT_ADDRESS_SANITIZER
    ASAN_UNPOISON_MEMORY_REGION(block, size);
#endif
}

}  // namespace

void* Allocate(std::size_t size) {
    if (size == 0) size = 1;
    if (size > MAX_BLOCK) return ::operator new(size);
    const std::size_t index = ClassOf(size);
    std::vector<void*>& list = Lists().lists[index];
    const std::size_t blockSize = (index + 1) * GRAIN;
    if (list.empty()) return ::operator new(blockSize);
    void* block = list.back();
    list.pop_back();
    Unpoison(block, blockSize);
    return block;
}

void Release(void* block, std::size_t size) noexcept {
    if (!block) return;
    if (size == 0) size = 1;
    if (size > MAX_BLOCK) {
        ::operator delete(block);
        return;
    }
    const std::size_t index = ClassOf(size);
    const std::size_t blockSize = (index + 1) * GRAIN;
    std::vector<void*>& list = Lists().lists[index];
    if (list.size() * blockSize >= KEPT_BYTES_PER_CLASS) {
        ::operator delete(block);
        return;
    }
    try {
        list.push_back(block);
    } catch (...) {
        ::operator delete(block);
        return;
    }
    Poison(block, blockSize);
}

}  // namespace engine::RecycledMemory
