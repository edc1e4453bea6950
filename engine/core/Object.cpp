#include "engine/core/Object.h"

#include <vector>

#include "engine/core/RecycledMemory.h"

namespace engine {
namespace {

using Slot = detail::ObjectSlot;

// Slot 0 is never handed out, so a zeroed handle is always none.
struct SlotTable {
    SlotTable() { Publish(); }
    std::vector<Slot> slots{Slot{}};
    std::vector<std::uint32_t> free;
    // Lets the inline Resolve read the entries.
    void Publish() {
        detail::g_objectSlots = slots.data();
        detail::g_objectSlotCount = static_cast<std::uint32_t>(slots.size());
    }
};

SlotTable& Table() {
    // Never destroyed: objects of static worlds go after every other static.
    static SlotTable* table = new SlotTable;
    return *table;
}

}  // namespace

void* Object::operator new(std::size_t size) { return RecycledMemory::Allocate(size); }
void Object::operator delete(void* block, std::size_t size) noexcept { RecycledMemory::Release(block, size); }

Object::Object() {
    SlotTable& table = Table();
    if (!table.free.empty()) {
        m_slot = table.free.back();
        table.free.pop_back();
    } else {
        m_slot = static_cast<std::uint32_t>(table.slots.size());
        table.slots.push_back({});
        table.Publish();
    }
    table.slots[m_slot].object = this;
}

Object::~Object() {
    SlotTable& table = Table();
    Slot& slot = table.slots[m_slot];
    slot.object = nullptr;
    if (!m_destroyed) ++slot.generation;
    if (slot.generation == 0) slot.generation = 1;
    table.free.push_back(m_slot);
}

void Object::MarkDestroyed() {
    if (m_destroyed) return;
    m_destroyed = true;
    Slot& slot = detail::g_objectSlots[m_slot];
    ++slot.generation;
    if (slot.generation == 0) slot.generation = 1;
}

}  // namespace engine
