#pragma once
// Memory for the objects made and destroyed in play: nodes, components and their
// lists. A freed block goes to a free list of its size class instead of back to the
// heap, and the next object of that class takes it, so a frame that makes and
// destroys instances (bullets beyond their pool, every laser shot) allocates
// nothing once the lists are warm.
//
// Fresh blocks come from the heap in slabs of several blocks (a class's slabs grow
// with it, up to 64 KiB each), so a new peak of live objects costs a heap request
// now and then, not one per object. A slab's blocks never go back to the heap: each
// size class holds the memory of its peak of live objects, plus at most one slab,
// for the rest of the run. Blocks larger than MAX_BLOCK come from the heap and go
// back to it.
//
// Main thread only, as nodes and components are. Under AddressSanitizer a block on a
// free list is poisoned, so touching a reclaimed object is still reported.
#include <cstddef>
#include <new>

namespace engine {

namespace RecycledMemory {

// The largest block kept for reuse; bigger ones come straight from the heap.
inline constexpr std::size_t MAX_BLOCK = 2048;

void* Allocate(std::size_t size);
// `size` is the size given to Allocate.
void Release(void* block, std::size_t size) noexcept;

}  // namespace RecycledMemory

// A standard allocator over the recycled blocks, for the lists nodes keep.
template <class T>
struct RecyclingAllocator {
    using value_type = T;
    RecyclingAllocator() = default;
    template <class U>
    RecyclingAllocator(const RecyclingAllocator<U>&) noexcept {}  // NOLINT: converting, as allocators are
    T* allocate(std::size_t n) {
        static_assert(alignof(T) <= alignof(std::max_align_t));
        return static_cast<T*>(RecycledMemory::Allocate(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept { RecycledMemory::Release(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const RecyclingAllocator<U>&) const noexcept {
        return true;
    }
};

}  // namespace engine
