#pragma once
// Follows one finger that goes down on a target UI node and reports its life as
// down, move, up and cancel callbacks, keeping its positions for the callbacks to
// read. A plain object: its owner initialises it with the target and calls
// TouchUpdate once per frame tick. Only the platform's first touch is examined.
//
// Positions are screen pixels from the bottom left.
#include <functional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/input/Touch.h"

namespace engine {
class Node;
}

namespace game {

class UIController {
public:
    // A callback field may hold several handlers; firing it calls each in the order
    // they were attached.
    template <class Tag>
    class Delegate {
    public:
        Delegate& operator+=(std::function<void()> handler) {
            if (handler) m_handlers.push_back(std::move(handler));
            return *this;
        }
        Delegate& operator=(std::nullptr_t) {
            m_handlers.clear();
            return *this;
        }
        explicit operator bool() const { return !m_handlers.empty(); }
        void operator()() const {
            // A copy, so that a handler may attach or detach without upsetting the walk.
            const std::vector<std::function<void()>> handlers = m_handlers;
            for (const auto& handler : handlers) handler();
        }

    private:
        std::vector<std::function<void()>> m_handlers;
    };
    using funkDelegateDown = Delegate<struct DownTag>;
    using funkDelegateUp = Delegate<struct UpTag>;
    using funkDelegateMove = Delegate<struct MoveTag>;
    using funkDelegateCancel = Delegate<struct CancelTag>;

    void TouchInit(engine::Node* target);
    void TouchInit(int x, int y, int w, int h, engine::Node* target);
    // Back to idle: no finger followed, positions (other than old, start and frame
    // move) zeroed. Fires nothing.
    void TouchClear();
    void TouchUpdate();

    static int GetTouchCount();
    static engine::Touch GetTouch(int touchIndex);

    int m_touchIndex = -1;
    int m_touchPhese = -1;
    bool m_isTouch = false;
    int m_fingerId = -1;
    int m_lastTouchCount = 0;
    engine::Vec2 m_touchOldPosition{};
    engine::Vec2 m_touchPosition{};
    engine::Vec2 m_touchStartPosition{};
    engine::Vec2 m_touchMove{};
    engine::Vec2 m_touchFlameMove{};
    engine::Vec2 m_touchPositionOnTarget{};
    engine::Rect m_rect{};

    funkDelegateDown callBackDown;
    funkDelegateUp callBackUp;
    funkDelegateMove callBackMove;
    funkDelegateCancel callBackCancel;

private:
    void Down(const engine::Touch& touch);
    void UpdatePositions(engine::Vec2 p);
    engine::Vec2 OnTarget(engine::Vec2 p) const;
    bool IsFrontMostOnTarget(engine::Vec2 p) const;

    engine::Ref<engine::Node> m_target;
};

}  // namespace game
