#pragma once
// The objects a system walks once a frame, held by weak handle in the order they
// were added. Objects added during a walk wait for the next one; handles whose
// object is gone are skipped and dropped after the walk.
#include <algorithm>
#include <cstddef>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

template <class T>
class LiveList {
public:
    void Add(T& item) { m_items.push_back(&item); }
    bool Contains(const T& item) const {
        return std::any_of(m_items.begin(), m_items.end(), [&](const Ref<T>& known) { return known == &item; });
    }

    // Calls visit(T&) for each live object that was listed when the walk began.
    template <class Visit>
    void ForEach(Visit&& visit) {
        const std::size_t count = m_items.size();
        bool anyGone = false;
        for (std::size_t i = 0; i < count; ++i) {
            T* item = m_items[i].Get();
            if (!item) {
                anyGone = true;
                continue;
            }
            visit(*item);
        }
        if (anyGone) std::erase_if(m_items, [](const Ref<T>& ref) { return !ref; });
    }

private:
    std::vector<Ref<T>> m_items;
};

}  // namespace engine
