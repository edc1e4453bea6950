#include "engine/core/RecycledMemory.h"

#include <algorithm>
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
// A class's first slab; each later one is as large as all before it together, so a
// new peak of live objects costs a heap request per doubling, not one per object.
constexpr std::size_t FIRST_SLAB_BYTES = 4 * 1024;
// Bounds the unused tail of the newest slab, so a class holds at most this much more
// than its peak.
constexpr std::size_t MAX_SLAB_BYTES = 64 * 1024;

// A free block holds the link to the next one.
struct FreeBlock {
    FreeBlock* next;
};

struct SizeClass {
    FreeBlock* free = nullptr;
    // Every slab taken, for the leak checker and the next slab's size.
    std::vector<void*> slabs;
    std::size_t heldBytes = 0;
};

struct Classes {
    std::array<SizeClass, CLASSES> classes;
};

Classes& All() {
    // Never destroyed: objects of static worlds are freed after every other static.
    static Classes* all = new Classes;
    return *all;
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

void Push(SizeClass& sizeClass, void* block, std::size_t blockSize) {
    auto* free = static_cast<FreeBlock*>(block);
    free->next = sizeClass.free;
    sizeClass.free = free;
    Poison(block, blockSize);
}

// Takes a slab from the heap and threads its blocks onto the free list, lowest
// address first out, so objects made together lie together.
void Grow(SizeClass& sizeClass, std::size_t blockSize) {
    const std::size_t wanted = std::clamp(sizeClass.heldBytes, FIRST_SLAB_BYTES, MAX_SLAB_BYTES);
    const std::size_t count = std::max<std::size_t>(1, wanted / blockSize);
    sizeClass.slabs.reserve(sizeClass.slabs.size() + 1);  // before the slab: nothing to undo if it throws
    auto* slab = static_cast<char*>(::operator new(count * blockSize));
    sizeClass.slabs.push_back(slab);
    sizeClass.heldBytes += count * blockSize;
    for (std::size_t i = count; i-- > 0;) Push(sizeClass, slab + i * blockSize, blockSize);
}

}  // namespace

void* Allocate(std::size_t size) {
    if (size == 0) size = 1;
    if (size > MAX_BLOCK) return ::operator new(size);
    const std::size_t index = ClassOf(size);
    SizeClass& sizeClass = All().classes[index];
    const std::size_t blockSize = (index + 1) * GRAIN;
    if (!sizeClass.free) Grow(sizeClass, blockSize);
    FreeBlock* block = sizeClass.free;
    Unpoison(block, blockSize);
    sizeClass.free = block->next;
    // Instances take several blocks in a row, each a wait for memory freed frames
    // ago: ask for the next one now.
    if (sizeClass.free) __builtin_prefetch(sizeClass.free, 1);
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
    Push(All().classes[index], block, (index + 1) * GRAIN);
}

}  // namespace engine::RecycledMemory
