#pragma once
// Events from outside the game loop (ad services, the web view's fetches) reach the
// game here: posted from any thread, run on the main thread when the world drains
// the queue at the start of its frame. Nothing posted runs inside the call that
// posted it, so a handler never re-enters the code that raised its event.
#include <cstddef>
#include <functional>

namespace engine::PlatformEvents {

// Any thread.
void Post(std::function<void()> event);
// Main thread, once a frame: runs the events posted before this call, in order.
// Events they post wait for the next drain.
void Drain();
// Drops every waiting event (tests, and the app between runs).
void Clear();
std::size_t Pending();

}  // namespace engine::PlatformEvents
