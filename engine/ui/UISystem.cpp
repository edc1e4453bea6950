/*
 * Turns each frame's touches into pointer events, drags, scrolling and button clicks, with one
 * Pointer record per finger that went down on the UI. Dispatch first drops the fingers missing
 * from the list, then hands each touch to Press, Move or Release by its phase. Press fixes the
 * finger's targets once, and the later steps work from that record. Listeners run in the middle of
 * this and may change the UI, so events are sent from copies, not from m_pointers itself.
 */
#include "engine/ui/UISystem.h"

#include <algorithm>

#include "engine/core/Node.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/UIRaycast.h"

namespace engine {
namespace {

template <class T, class Pred>
T* FirstUp(Node* node, Pred&& accept) {
    for (; node; node = node->Parent())
        for (T* component : node->GetComponents<T>())
            if (accept(*component)) return component;
    return nullptr;
}

Node* FrontNode(Vec2 position) {
    const std::vector<UIRaycast::Hit> hits = UIRaycast::All(position);
    return hits.empty() ? nullptr : hits.front().node;
}

// Accepts a disabled button too, so it is not passed over for another one further up.
Button* ButtonAt(Node* node) {
    return FirstUp<Button>(node, [](const Button&) { return true; });
}

PointerEvent EventOf(int fingerId, Vec2 position, Vec2 press, Vec2 delta) {
    return PointerEvent{fingerId, position, press, delta};
}

}  // namespace

UISystem::UISystem() : m_input(World::Current().System<InputSystem>()) {}

void UISystem::FrameBegin() { Dispatch(m_input.Tracker().Touches()); }

void UISystem::Add(Canvas& canvas) { m_canvases.Add(canvas); }

void UISystem::Dispatch(std::span<const Touch> touches) {
    // Fingers that vanished without an end are lost: up, no click.
    for (std::size_t i = 0; i < m_pointers.size();) {
        const int id = m_pointers[i].fingerId;
        const bool present = std::any_of(touches.begin(), touches.end(), [id](const Touch& t) { return t.fingerId == id; });
        if (present) {
            ++i;
            continue;
        }
        // The erase moves the next pointer into slot i, so i stays. Release gets a copy that no
        // change to the list can touch.
        Pointer lost = m_pointers[i];
        m_pointers.erase(m_pointers.begin() + static_cast<std::ptrdiff_t>(i));
        Release(lost, lost.last, false);
    }
    for (const Touch& touch : touches) {
        auto it = std::find_if(m_pointers.begin(), m_pointers.end(),
                               [&](const Pointer& p) { return p.fingerId == touch.fingerId; });
        if (touch.phase == Touch::Phase::Began) {
            // A finger id holds at most one record: a second Began releases the old press before
            // the new one starts.
            if (it != m_pointers.end()) {
                Pointer old = *it;
                m_pointers.erase(it);
                Release(old, old.last, false);
            }
            Press(touch);
            continue;
        }
        // A finger that went down on no UI has no record, and sliding onto a button later does not
        // give it one.
        if (it == m_pointers.end()) continue;
        if (touch.phase == Touch::Phase::Moved) {
            Move(*it, touch);
        } else if (touch.phase == Touch::Phase::Ended || touch.phase == Touch::Phase::Canceled) {
            Pointer done = *it;
            m_pointers.erase(it);
            Release(done, touch.position, touch.phase == Touch::Phase::Ended);
        }
    }
}

void UISystem::Press(const Touch& touch) {
    Node* front = FrontNode(touch.position);
    if (!front) return;
    Pointer pointer;
    pointer.fingerId = touch.fingerId;
    pointer.press = pointer.last = pointer.dragLast = touch.position;
    pointer.trigger = FirstUp<EventTrigger>(front, [](const EventTrigger& t) { return t.IsActiveAndEnabled(); });
    pointer.button = ButtonAt(front);
    // The nearest drag handler decides: a trigger that takes drags, or a scroll view.
    for (Node* node = front; node && !pointer.dragTrigger && !pointer.dragScroll; node = node->Parent()) {
        // On one node a trigger with Drag listeners goes before a scroll view, and the last such
        // trigger wins.
        for (EventTrigger* t : node->GetComponents<EventTrigger>())
            if (t->IsActiveAndEnabled() && t->HasListener(EventTrigger::EventType::Drag)) pointer.dragTrigger = t;
        if (!pointer.dragTrigger)
            if (ScrollView* s = node->GetComponent<ScrollView>(); s && s->IsActiveAndEnabled()) pointer.dragScroll = s;
    }
    m_pointers.push_back(pointer);
    if (EventTrigger* trigger = pointer.trigger.Get())
        trigger->Send(EventTrigger::EventType::PointerDown,
                      EventOf(touch.fingerId, touch.position, touch.position, Vec2{}));
}

void UISystem::Move(Pointer& pointer, const Touch& touch) {
    const Vec2 position = touch.position;
    pointer.last = position;
    if (!pointer.dragTrigger && !pointer.dragScroll) return;
    if (!pointer.dragging) {
        // dragLast stays at the press point until the threshold is reached, so the first drag
        // carries the whole way: from x 100 to 106 nothing is sent, then at 112 the delta is 12,
        // not 6.
        if ((position - pointer.press).Length() < DRAG_THRESHOLD) return;
        pointer.dragging = true;
        // Only scrolling takes the click away; a finger that dragged an event trigger can still
        // click its button.
        if (pointer.dragScroll) pointer.eligibleForClick = false;
    }
    const Vec2 delta = position - pointer.dragLast;
    pointer.dragLast = position;
    // Copies: a handler may end this finger's pointer.
    const Ref<EventTrigger> dragTrigger = pointer.dragTrigger;
    const Ref<ScrollView> dragScroll = pointer.dragScroll;
    const int fingerId = pointer.fingerId;
    const Vec2 press = pointer.press;
    if (EventTrigger* trigger = dragTrigger.Get())
        trigger->Send(EventTrigger::EventType::Drag, EventOf(fingerId, position, press, delta));
    if (ScrollView* scroll = dragScroll.Get(); scroll && scroll->IsActiveAndEnabled()) {
        // ScrollBy is given canvas units, so both ends of the step are mapped first: at two pixels
        // a unit, 30 pixels up become 15. Sideways movement is ignored.
        if (const Canvas* canvas = UILayout::CanvasOf(*scroll->GetNode())) {
            Vec2 from, to;
            if (canvas->ScreenToCanvas(position - delta, from) && canvas->ScreenToCanvas(position, to))
                scroll->ScrollBy(to.y - from.y);
        }
    }
}

// The up event goes to the trigger found at the press, wherever the finger is now. A lost finger
// is released at its last position, so its delta is zero.
void UISystem::Release(Pointer& pointer, Vec2 position, bool click) {
    if (EventTrigger* trigger = pointer.trigger.Get())
        trigger->Send(EventTrigger::EventType::PointerUp,
                      EventOf(pointer.fingerId, position, pointer.press, position - pointer.last));
    if (!click || !pointer.eligibleForClick) return;
    // Read after the PointerUp listeners have run, as they may have changed the UI. The new hit
    // test lets the finger lift over another child of the same button and still click.
    Button* button = pointer.button.Get();
    if (button && ButtonAt(FrontNode(position)) == button) button->Click();
}

}  // namespace engine
