#pragma once
// Hands the frame's touches to the UI, right after the input module has computed
// them (every finger, each followed on its own).
//
// A finger that goes down is hit-tested (UIRaycast); walking up from the front-most
// element it finds the element's event trigger (pointer down now, up when the finger
// lifts or is lost), its button, and its drag target (an event trigger with drag
// listeners, or a scroll view). Once the finger has moved DRAG_THRESHOLD pixels from
// its press point, every move is a drag; a drag that scrolls a scroll view takes the
// finger away from the button it started on. When the finger lifts, the button is
// clicked if it is still the button under the finger and can be clicked (enabled,
// interactable); a cancelled or lost finger clicks nothing.
//
// The touches are the input system's own list for the frame (the input slot runs
// first), read in place. Canvases sign in here in their creation step (the raycast
// reads this list rather than searching the scenes); drawing is done by the canvases
// themselves, through the render system's hooks.
#include <span>
#include <vector>

#include "engine/core/LiveList.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/input/Touch.h"

namespace engine {

class Button;
class Canvas;
class EventTrigger;
class InputSystem;
class ScrollView;

class UISystem : public WorldSystem {
public:
    static constexpr float DRAG_THRESHOLD = 10;

    static constexpr SystemSlot SLOT = SystemSlot::UI;
    // Made with the current world's input system, which it reads every frame.
    UISystem();
    void FrameBegin() override;

    // One frame's touches (what FrameBegin passes from the input module).
    void Dispatch(std::span<const Touch> touches);

    // Canvases that have had their creation step (each comes once), in the order they
    // came; destroyed ones drop out at once. The raycast puts the shown ones in draw
    // order.
    void Add(Canvas& canvas);
    template <class Visit>
    void ForEachCanvas(Visit&& visit) {
        m_canvases.ForEach(visit);
    }

private:
    struct Pointer {
        int fingerId = -1;
        Ref<EventTrigger> trigger;
        Ref<Button> button;
        Ref<EventTrigger> dragTrigger;
        Ref<ScrollView> dragScroll;
        Vec2 press;
        Vec2 last;
        Vec2 dragLast;
        bool dragging = false;
        bool eligibleForClick = true;
    };

    void Press(const Touch& touch);
    void Move(Pointer& pointer, const Touch& touch);
    void Release(Pointer& pointer, Vec2 position, bool click);

    const InputSystem& m_input;
    LiveList<Canvas> m_canvases;
    std::vector<Pointer> m_pointers;
};

}  // namespace engine
