#include "engine/core/Object.h"

#include <vector>

#include "engine/core/RecycledMemory.h"

namespace engine {
namespace {

struct Slot {
    Object* object = nullptr;
    std::uint32_t generation = 1;
};

// Slot 0 is never handed out, so a zeroed handle is always none.
struct SlotTable {
    std::vector<Slot> slots{Slot{}};
    std::vector<std::uint32_t> free;
};

SlotTable& Table() {
    static SlotTable table;
    return table;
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

std::uint32_t Object::SlotGeneration() const { return Table().slots[m_slot].generation; }

Object* Object::Resolve(std::uint32_t slot, std::uint32_t generation) {
    const SlotTable& table = Table();
    if (slot >= table.slots.size()) return nullptr;
    const Slot& entry = table.slots[slot];
    return entry.generation == generation ? entry.object : nullptr;
}

void Object::MarkDestroyed() {
    if (m_destroyed) return;
    m_destroyed = true;
    Slot& slot = Table().slots[m_slot];
    ++slot.generation;
    if (slot.generation == 0) slot.generation = 1;
}

}  // namespace engine
