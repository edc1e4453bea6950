#pragma once
// The components that one of the world's steps goes through (physics ticks, frame
// ticks, the overlay pass), in the order they started.
//
// Each component knows its place in each list, so a destroyed one is taken out where
// it stands, leaving a hole: with thousands of bullets live, a pass over every
// component to find the few that went cost more than the ticks. A walk closes the
// holes as it goes; a list that is rarely walked closes them once they are half of it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

class StepList {
public:
    // Which of the component's places this list keeps (Component::STEP_LISTS of them).
    explicit StepList(std::size_t which) : m_which(which) {}

    void Add(Component& component) {
        component.m_stepPlaces[m_which] = static_cast<std::uint32_t>(m_items.size());
        m_items.push_back({&component, component.GetNode()});
    }
    void Remove(Component& component);
    // Forgets every component without telling them: the world's teardown.
    void Clear() {
        m_items.clear();
        m_holes = 0;
    }

    // Calls keep(Component&) on each listed component in order; those it returns false
    // for leave the list. Components added meanwhile wait for the next walk. Nothing
    // may be removed during a walk (the world removes in its reclaim step).
    template <class Keep>
    void Walk(Keep&& keep) {
        const std::size_t count = m_items.size();
        std::size_t kept = 0;
        for (std::size_t i = 0; i < count; ++i) {
            // Asks ahead for what the skip checks and the step read, the component's
            // first lines and its node: the walk is mostly memory waits.
            if (i + PREFETCH < count)
                if (const Item& ahead = m_items[i + PREFETCH]; ahead.component) {
                    __builtin_prefetch(ahead.component);
                    __builtin_prefetch(reinterpret_cast<const char*>(ahead.component) + 64);
                    __builtin_prefetch(ahead.node);
                }
            Component* c = m_items[i].component;
            if (!c) continue;
            if (!keep(*c)) {
                c->m_stepPlaces[m_which] = Component::NOT_LISTED;
                continue;
            }
            Place(m_items[i], kept++);
        }
        for (std::size_t i = count; i < m_items.size(); ++i)
            if (m_items[i].component) Place(m_items[i], kept++);
        m_items.resize(kept);
        m_holes = 0;
    }

    // Calls visit(Component&) on each listed component in order, leaving the list as
    // it is.
    template <class Visit>
    void ForEach(Visit&& visit) const {
        const std::size_t count = m_items.size();
        for (std::size_t i = 0; i < count; ++i)
            if (Component* c = m_items[i].component) visit(*c);
    }

private:
    static constexpr std::size_t PREFETCH = 12;
    // The node is kept beside the component (it never changes), so that the walk can
    // ask for both at once.
    struct Item {
        Component* component;  // null where one was removed
        Node* node;
    };
    // Writes only what moved, so a walk leaves unmoved components' memory clean.
    void Place(const Item& item, std::size_t at) {
        Component& c = *item.component;
        if (c.m_stepPlaces[m_which] == at) return;
        m_items[at] = item;
        c.m_stepPlaces[m_which] = static_cast<std::uint32_t>(at);
    }
    void CloseHoles();

    std::vector<Item> m_items;
    std::size_t m_holes = 0;
    std::size_t m_which;
};

}  // namespace engine
