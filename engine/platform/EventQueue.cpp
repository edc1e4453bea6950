/*
 * Collects callbacks in a mutex-guarded list, which Drain swaps out whole and runs in order.
 */
#include "engine/platform/EventQueue.h"

#include <mutex>
#include <vector>

namespace engine::PlatformEvents {
namespace {
struct Queue {
    std::mutex mutex;
    std::vector<std::function<void()>> events;
};
Queue& TheQueue() {
    static Queue queue;
    return queue;
}
}  // namespace

void Post(std::function<void()> event) {
    // Calling an empty std::function throws, so it is kept out of the queue.
    if (!event) return;
    Queue& queue = TheQueue();
    std::lock_guard lock(queue.mutex);
    queue.events.push_back(std::move(event));
}

void Drain() {
    std::vector<std::function<void()>> batch;
    {
        Queue& queue = TheQueue();
        // Released before the events run: an event that calls Post would otherwise lock this
        // non-recursive mutex twice.
        std::lock_guard lock(queue.mutex);
        batch.swap(queue.events);
    }
    for (auto& event : batch) event();
}

void Clear() {
    Queue& queue = TheQueue();
    std::lock_guard lock(queue.mutex);
    queue.events.clear();
}

std::size_t Pending() {
    Queue& queue = TheQueue();
    std::lock_guard lock(queue.mutex);
    return queue.events.size();
}

}  // namespace engine::PlatformEvents
