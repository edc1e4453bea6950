#pragma once
// Objects and weak handles.
//
// Every node and component is an Object with a slot in one table. A Ref<T> names a
// slot and the generation it was made for; destroying an object bumps the slot's
// generation at once, so every Ref to it reads as none from that moment, while the
// object's memory stays valid until the world reclaims it at the end of the frame.
#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <type_traits>

namespace engine {

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Nodes and components live in recycled memory (engine/core/RecycledMemory.h):
    // a destroyed object's block serves the next object of its size.
    static void* operator new(std::size_t size);
    static void operator delete(void* block, std::size_t size) noexcept;
    // Over-aligned types take the heap's aligned form.
    static void* operator new(std::size_t size, std::align_val_t alignment) { return ::operator new(size, alignment); }
    static void operator delete(void* block, std::size_t, std::align_val_t alignment) noexcept {
        // The unsized form: clang provides sized deallocation only on request.
        ::operator delete(block, alignment);
    }

    // True from the moment Destroy() was asked for this object.
    bool IsDestroyed() const { return m_destroyed; }

    std::uint32_t SlotIndex() const { return m_slot; }
    std::uint32_t SlotGeneration() const;

    // Resolves a slot to its live object, or nullptr. Inline: every handle read
    // comes here, thousands of times a frame.
    static Object* Resolve(std::uint32_t slot, std::uint32_t generation);

protected:
    friend class World;
    // Marks the object destroyed and kills its handles; the owner reclaims memory.
    void MarkDestroyed();

private:
    std::uint32_t m_slot = 0;
    bool m_destroyed = false;
};

namespace detail {
// The slot table's entries, as the table in Object.cpp keeps them (it points these
// at its storage whenever that moves).
struct ObjectSlot {
    Object* object = nullptr;
    std::uint32_t generation = 1;
};
inline ObjectSlot* g_objectSlots = nullptr;
inline std::uint32_t g_objectSlotCount = 0;
}  // namespace detail

// Inline: every handle made from a pointer reads it.
inline std::uint32_t Object::SlotGeneration() const { return detail::g_objectSlots[m_slot].generation; }

inline Object* Object::Resolve(std::uint32_t slot, std::uint32_t generation) {
    if (slot >= detail::g_objectSlotCount) return nullptr;
    const detail::ObjectSlot& entry = detail::g_objectSlots[slot];
    return entry.generation == generation ? entry.object : nullptr;
}

// A weak handle. Reads as none once its object is destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) {  // NOLINT: implicit on purpose, handles are made from pointers everywhere
        if (object && !static_cast<const Object*>(object)->IsDestroyed()) {
            m_slot = object->SlotIndex();
            m_generation = object->SlotGeneration();
        }
    }
    template <class U>
        requires std::is_base_of_v<T, U>
    Ref(const Ref<U>& other) : Ref(other.Get()) {}

    T* Get() const {
        if (m_generation == 0) return nullptr;
        return static_cast<T*>(Object::Resolve(m_slot, m_generation));
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    // Asks the memory ahead for what Get() reads, for loops over many handles.
    void Prefetch() const {
        if (m_slot < detail::g_objectSlotCount) __builtin_prefetch(&detail::g_objectSlots[m_slot]);
    }
    // The slot it names, for tables kept by slot beside the objects.
    std::uint32_t Slot() const { return m_slot; }
    bool operator==(const Ref& other) const { return Get() == other.Get(); }
    bool operator==(const T* other) const { return Get() == other; }
    void Reset() { m_slot = m_generation = 0; }

private:
    std::uint32_t m_slot = 0;
    std::uint32_t m_generation = 0;  // 0 means none
};

}  // namespace engine
