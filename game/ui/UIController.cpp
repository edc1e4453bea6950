/*
 * Runs as a small state machine driven by TouchUpdate, where m_fingerId of -1 means idle. A touch
 * that begins with the target as the front raycast hit goes through Down, later moves and the end
 * go through UpdatePositions before their callback fires, and TouchClear returns to idle. Call
 * TouchInit first: without a target no touch is ever accepted.
 */
#include "game/ui/UIController.h"

#include "engine/core/Node.h"
#include "engine/input/Input.h"
#include "engine/ui/UIRaycast.h"

namespace game {

using namespace engine;

void UIController::TouchInit(Node* target) {
    m_lastTouchCount = 0;
    m_target = target;
    TouchClear();
}

void UIController::TouchInit(int x, int y, int w, int h, Node* target) {
    m_rect = Rect{static_cast<float>(x), static_cast<float>(y), static_cast<float>(w), static_cast<float>(h)};
    TouchInit(target);
}

void UIController::TouchClear() {
    m_isTouch = false;
    m_touchIndex = -1;
    m_touchPhese = -1;
    m_fingerId = -1;
    m_touchPosition = {};
    m_touchMove = {};
    m_touchPositionOnTarget = {};
}

int UIController::GetTouchCount() { return Input::TouchCount(); }

Touch UIController::GetTouch(int touchIndex) { return Input::GetTouch(touchIndex); }

void UIController::TouchUpdate() {
    const int count = GetTouchCount();
    // When the touches vanish without an Ended or Canceled phase, the followed finger is dropped
    // and no callback fires.
    if (count == 0) {
        if (m_lastTouchCount != 0) TouchClear();
        m_lastTouchCount = 0;
        return;
    }
    const Touch touch = GetTouch(0);
    const int phase = static_cast<int>(touch.phase);
    const Vec2 p = touch.position;

    // Only a touch in its Began phase can be taken up, so a finger that lands elsewhere and slides
    // onto the target is ignored.
    if (m_fingerId == -1) {
        if (touch.phase == Touch::Phase::Began && IsFrontMostOnTarget(p)) {
            Down(touch);
        } else if (touch.phase == Touch::Phase::Began) {
            TouchClear();
        }
        m_touchPhese = phase;
        m_lastTouchCount = count;
        return;
    }
    if (touch.fingerId != m_fingerId) {
        // Another finger became the first touch: the followed one is dropped silently.
        TouchClear();
        m_touchPhese = phase;
        m_lastTouchCount = count;
        return;
    }
    switch (touch.phase) {
    case Touch::Phase::Moved:
        if (m_isTouch) {
            UpdatePositions(p);
            callBackMove();
        }
        break;
    case Touch::Phase::Ended:
    case Touch::Phase::Canceled:
        if (m_isTouch) {
            UpdatePositions(p);
            // Lowered before the callback, so a handler sees the touch as over while the final
            // positions are still readable; TouchClear wipes them afterwards.
            m_isTouch = false;
            if (touch.phase == Touch::Phase::Ended) {
                callBackUp();
            } else {
                callBackCancel();
            }
        }
        TouchClear();
        break;
    case Touch::Phase::Began:
    case Touch::Phase::Stationary:
        break;
    }
    m_touchPhese = phase;
    m_lastTouchCount = count;
}

void UIController::Down(const Touch& touch) {
    m_fingerId = touch.fingerId;
    m_touchStartPosition = touch.position;
    m_touchPosition = touch.position;
    m_touchOldPosition = touch.position;
    m_touchPositionOnTarget = OnTarget(touch.position);
    m_isTouch = true;
    callBackDown();
}

void UIController::UpdatePositions(Vec2 p) {
    m_touchMove = p - m_touchStartPosition;
    // The old position must be saved before the new one is stored. With a start at (100, 200), a
    // last position of (110, 200) and p at (115, 205), the total move is (15, 5) and the frame's
    // move (5, 5).
    m_touchOldPosition = m_touchPosition;
    m_touchFlameMove = p - m_touchOldPosition;
    m_touchPosition = p;
    m_touchPositionOnTarget = OnTarget(p);
}

Vec2 UIController::OnTarget(Vec2 p) const {
    Node* target = m_target.Get();
    if (!target) return p;
    const Vec3 at = target->Position();
    return {p.x - at.x, p.y - at.y};
}

bool UIController::IsFrontMostOnTarget(Vec2 p) const {
    Node* target = m_target.Get();
    if (!target) return false;
    const std::vector<UIRaycast::Hit> hits = UIRaycast::All(p);
    // The front hit must be the target node itself: another node in front of it, even its own
    // child, blocks the press.
    return !hits.empty() && hits.front().node == target;
}

}  // namespace game
