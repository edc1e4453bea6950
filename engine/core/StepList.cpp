#include "engine/core/StepList.h"

namespace engine {

void StepList::Remove(Component& component) {
    std::uint32_t& place = component.m_stepPlaces[m_which];
    if (place == Component::NOT_LISTED) return;
    m_items[place].component = nullptr;
    place = Component::NOT_LISTED;
    // Closing the holes moves each component after the first one: done once they are
    // half the list, it costs about one move per component removed.
    if (++m_holes > m_items.size() / 2) CloseHoles();
}

void StepList::CloseHoles() {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].component) Place(m_items[i], kept++);
    m_items.resize(kept);
    m_holes = 0;
}

}  // namespace engine
