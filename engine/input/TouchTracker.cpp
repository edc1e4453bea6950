#include "engine/input/TouchTracker.h"

#include <algorithm>

#include "engine/platform/Log.h"

namespace engine {

TouchTracker::Finger& TouchTracker::FingerFor(int id) {
    for (Finger& finger : m_fingers)
        if (finger.touch.fingerId == id) return finger;
    Finger& added = m_fingers.emplace_back();
    added.touch.fingerId = id;
    return added;
}

// Applies one event to the finger's touch of this frame; sets `deferred` when the
// event (and so everything after it for this finger) has to wait for the next frame.
void TouchTracker::Apply(Finger& finger, const RawTouchEvent& event, bool& deferred) {
    using Phase = Touch::Phase;
    Touch& touch = finger.touch;
    const Vec2 at{event.x, event.y};
    const bool endedThisFrame = finger.down && (touch.phase == Phase::Ended || touch.phase == Phase::Canceled);
    const bool beganThisFrame = finger.down && touch.phase == Phase::Began;
    if (endedThisFrame) {
        deferred = true;
        return;
    }
    switch (event.type) {
    case RawTouchEvent::Type::Down:
        if (!finger.down) {
            finger.down = true;
            touch.phase = Phase::Began;
            touch.position = at;
            touch.deltaPosition = {};
            finger.framePosition = at;
        } else if (beganThisFrame) {
            deferred = true;
        } else {
            // Its release was lost: this touch is cancelled; the new press comes next frame.
            touch.phase = Phase::Canceled;
            touch.deltaPosition = touch.position - finger.framePosition;
            deferred = true;
        }
        break;
    case RawTouchEvent::Type::Move:
        if (!finger.down) break;
        touch.position = at;
        if (!beganThisFrame) {
            touch.deltaPosition = at - finger.framePosition;
            touch.phase = touch.deltaPosition == Vec2{} ? Phase::Stationary : Phase::Moved;
        }
        break;
    case RawTouchEvent::Type::Up:
    case RawTouchEvent::Type::Cancel:
        if (!finger.down) break;
        if (beganThisFrame) {
            deferred = true;
            break;
        }
        touch.position = at;
        touch.deltaPosition = at - finger.framePosition;
        touch.phase = event.type == RawTouchEvent::Type::Up ? Phase::Ended : Phase::Canceled;
        break;
    }
}

void TouchTracker::NextFrame(const std::vector<RawTouchEvent>& events) {
    using Phase = Touch::Phase;
    // Last frame's ends are gone; fingers still down start the frame standing still.
    for (Finger& finger : m_fingers) {
        if (finger.down && (finger.touch.phase == Phase::Ended || finger.touch.phase == Phase::Canceled))
            finger.down = false;
        if (finger.down) {
            finger.framePosition = finger.touch.position;
            finger.touch.phase = Phase::Stationary;
            finger.touch.deltaPosition = {};
        }
    }

    // Events held back from earlier frames come first, then the new ones.
    std::vector<std::pair<int, RawTouchEvent>> queue;  // finger index, event
    for (std::size_t i = 0; i < m_fingers.size(); ++i) {
        for (const RawTouchEvent& event : m_fingers[i].pending) queue.emplace_back(static_cast<int>(i), event);
        m_fingers[i].pending.clear();
    }
    for (const RawTouchEvent& event : events) {
        const bool known = std::any_of(m_fingers.begin(), m_fingers.end(),
                                       [&](const Finger& f) { return f.touch.fingerId == event.finger; });
        // Movement or release of a finger never seen down: nothing to track.
        if (!known && event.type != RawTouchEvent::Type::Down) continue;
        Finger& finger = FingerFor(event.finger);
        queue.emplace_back(static_cast<int>(&finger - m_fingers.data()), event);
    }
    std::vector<bool> held(m_fingers.size(), false);
    for (const auto& [index, event] : queue) {
        Finger& finger = m_fingers[static_cast<std::size_t>(index)];
        bool deferred = held[static_cast<std::size_t>(index)];
        if (!deferred) Apply(finger, event, deferred);
        if (!deferred) continue;
        held[static_cast<std::size_t>(index)] = true;
        // Only the latest position of a run of moves matters.
        if (event.type == RawTouchEvent::Type::Move && !finger.pending.empty() &&
            finger.pending.back().type == RawTouchEvent::Type::Move)
            finger.pending.back() = event;
        else
            finger.pending.push_back(event);
    }
    for (Finger& finger : m_fingers) {
        if (finger.pending.size() <= MAX_PENDING) continue;
        auto lastDown = std::find_if(finger.pending.rbegin(), finger.pending.rend(),
                                     [](const RawTouchEvent& e) { return e.type == RawTouchEvent::Type::Down; });
        const auto keepFrom = lastDown == finger.pending.rend() ? finger.pending.end() - static_cast<std::ptrdiff_t>(MAX_PENDING)
                                                              : std::prev(lastDown.base());
        Log::Warning("Touch input: finger " + std::to_string(finger.touch.fingerId) + " has more events than frames; " +
                     std::to_string(keepFrom - finger.pending.begin()) + " dropped");
        finger.pending.erase(finger.pending.begin(), keepFrom);
        if (finger.pending.size() > MAX_PENDING)
            finger.pending.erase(finger.pending.begin() + 1, finger.pending.end() - static_cast<std::ptrdiff_t>(MAX_PENDING - 1));
    }

    // Fingers that are up and have nothing waiting are forgotten.
    std::erase_if(m_fingers, [](const Finger& f) { return !f.down && f.pending.empty(); });
    m_touches.clear();
    for (const Finger& finger : m_fingers)
        if (finger.down) m_touches.push_back(finger.touch);
}

}  // namespace engine
