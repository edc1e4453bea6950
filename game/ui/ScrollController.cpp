/*
 * Moves a vertical list to an entry or a position, at once or step by step. Both setters measure
 * the list and hand a target to Aim, which either jumps or leaves m_moveFlg set for autoScroll to
 * finish over the next frames. Positions here run from 0 at the top to 1 at the bottom, the
 * reverse of the view's own, hence the repeated 1 - x.
 */
#include "game/ui/ScrollController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Node.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/VerticalLayoutGroup.h"

namespace game {

using namespace engine;

void ScrollController::OnCreate() { m_moveFlg = false; }

void ScrollController::OnStart() { m_isStarted = true; }

void ScrollController::OnFrame() { autoScroll(); }

float ScrollController::EntryHeight(int index) const {
    Node* content = m_contentTransform.Get();
    Node* child = content ? content->GetChild(index) : nullptr;
    RectTransform* rect = child ? child->GetComponent<RectTransform>() : nullptr;
    return rect ? rect->LocalRect().height : 0.0f;
}

// Succeeds only with all four references present, which lets the callers use them unchecked. Three
// entries of 100 with spacing 10 and paddings of 5 make 330; a viewport of 200 leaves 130 to
// scroll.
bool ScrollController::Measure(Measures& out) const {
    Node* content = m_contentTransform.Get();
    VerticalLayoutGroup* layout = m_verticalLayoutGroup.Get();
    RectTransform* viewport = m_viewportRect.Get();
    if (!content || !layout || !viewport || !m_scrollRect) return false;
    const int n = content->ChildCount();
    float height = layout->m_paddingTop + layout->m_paddingBottom;
    for (int i = 0; i < n; ++i) height += EntryHeight(i);
    if (n > 1) height += layout->m_spacing * static_cast<float>(n - 1);
    out.scrollable = std::max(0.0f, height - viewport->LocalRect().height);
    // Converts MOVE_SPEED from a distance into a share of the scroll range, added once per frame
    // whatever the frame's length.
    out.speed = out.scrollable > 0 ? static_cast<float>(MOVE_SPEED) / out.scrollable : 0.0f;
    return true;
}

void ScrollController::Aim(float target, const Measures& measures, bool movaFlg) {
    m_moveTargetPos = std::min(target, 1.0f);
    m_moveSpeed = measures.speed;
    m_moveFlg = movaFlg;
    // A speed of 0 would never reach the target, so that case jumps too.
    if (!movaFlg || m_moveSpeed == 0) {
        m_scrollRect->SetVerticalNormalizedPosition(1 - m_moveTargetPos);
        m_moveFlg = false;
    }
}

void ScrollController::setScrollPosFromIndex(int index, bool movaFlg) {
    Measures measures;
    if (!Measure(measures)) return;
    // Before OnStart has run, the move begins from the top.
    if (!m_isStarted) m_scrollRect->SetVerticalNormalizedPosition(1);
    const int n = m_contentTransform->ChildCount();
    const int before = std::clamp(index, 0, n);
    float offset = 0;
    // Spacing is counted between the entries passed: with entries of 100 and spacing 10, index 2
    // gives 210. Over a range of 130 that exceeds 1, and Aim caps it.
    for (int i = 0; i < before; ++i) offset += EntryHeight(i) + (i > 0 ? m_verticalLayoutGroup->m_spacing : 0.0f);
    // A list that does not scroll has nowhere to go (0 / 0): it stays where it is.
    if (measures.scrollable <= 0) {
        if (offset <= 0) return;
        Aim(1, measures, movaFlg);
        return;
    }
    Aim(offset / measures.scrollable, measures, movaFlg);
}

void ScrollController::setScrollPos(float pos, bool movaFlg) {
    Measures measures;
    if (!Measure(measures)) return;
    if (!m_isStarted) m_scrollRect->SetVerticalNormalizedPosition(1);
    Aim(1 - pos, measures, movaFlg);
}

void ScrollController::autoScroll() {
    if (!m_moveFlg) return;
    ScrollView* view = m_scrollRect.Get();
    if (!view) {
        m_moveFlg = false;
        return;
    }
    float p = 1 - view->VerticalNormalizedPosition();
    if (p < m_moveTargetPos) {
        p += m_moveSpeed;
        // The step that reaches or passes the target lands exactly on it and stops; otherwise the
        // list would swing around it.
        if (p >= m_moveTargetPos) {
            p = m_moveTargetPos;
            m_moveFlg = false;
        }
    } else {
        p -= m_moveSpeed;
        if (p <= m_moveTargetPos) {
            p = m_moveTargetPos;
            m_moveFlg = false;
        }
    }
    view->SetVerticalNormalizedPosition(1 - p);
}

void ScrollController::Describe(TypeBuilder<ScrollController>& t) {
    t.Field("m_scrollRect", &ScrollController::m_scrollRect);
    t.Field("m_viewportRect", &ScrollController::m_viewportRect);
    t.Field("m_contentTransform", &ScrollController::m_contentTransform);
    t.Field("m_verticalLayoutGroup", &ScrollController::m_verticalLayoutGroup);
}

}  // namespace game
