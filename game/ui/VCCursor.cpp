/*
 * Turns pointer events into a stick deflection and passes it on once per frame. The event handlers
 * only store m_inputParam; OnFrame then moves the handle and reports to the hub, so several drags
 * within a frame yield one report with the last value. OnStart must run first, since it sets the
 * radius, centre and scale the conversion uses.
 */
#include "game/ui/VCCursor.h"

#include <cmath>

#include "engine/core/Node.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/platform/Devices.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/VCManager.h"

namespace game {

using namespace engine;

namespace {
float Length(Vec2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }
// Compares the squared distance, so values less than about 0.00001 apart count as equal.
bool Differ(Vec2 a, Vec2 b) {
    const Vec2 d = a - b;
    return d.x * d.x + d.y * d.y >= 9.99999944e-11f;
}
}  // namespace

void VCCursor::OnStart() {
    m_inputParam = m_oldInputParam = {};
    Node* hub = m_vcManagerObject.Get();
    m_vcManager = hub ? hub->GetComponent<VCManager>() : nullptr;
    if (RectTransform* own = GetComponent<RectTransform>()) m_r = own->LocalRect().width * 0.5f;
    const Vec3 local = GetNode()->LocalPosition();
    m_center = {local.x, local.y};
    const float screenWidth = static_cast<float>(Devices::Screen().width);
    // Canvas units per screen pixel: a canvas 720 wide on a screen of 1440 gives 0.5, and pixel
    // (300, 200) becomes (150, 100). Without a canvas or a screen width the rate stays 1.
    if (RectTransform* canvas = m_canvasRect.Get(); canvas && screenWidth > 0)
        m_canvasRate = canvas->LocalRect().width / screenWidth;
    m_eventTrigger = GetComponent<EventTrigger>();
    if (EventTrigger* trigger = m_eventTrigger.Get()) {
        trigger->AddListener(EventTrigger::EventType::PointerDown, this,
                             [this](const PointerEvent& e) { PointerDown(e); });
        trigger->AddListener(EventTrigger::EventType::Drag, this, [this](const PointerEvent& e) { OnDrag(e); });
        trigger->AddListener(EventTrigger::EventType::PointerUp, this, [this](const PointerEvent& e) { PointerUp(e); });
    }
}

void VCCursor::OnFrame() {
    UpdateHandle();
    // The first test lets the single (0, 0) through after a release; the second repeats a held
    // deflection that has not changed.
    if (Differ(m_inputParam, m_oldInputParam) || Differ(m_inputParam, {0, 0})) {
        if (VCManager* hub = m_vcManager.Get()) hub->InputCursor(m_inputParam);
    }
    m_oldInputParam = m_inputParam;
}

void VCCursor::PointerDown(const PointerEvent& data) { m_inputParam = GetInputParam(ConvertLocalPosition(data.position)); }

void VCCursor::OnDrag(const PointerEvent& data) { m_inputParam = GetInputParam(ConvertLocalPosition(data.position)); }

void VCCursor::PointerUp(const PointerEvent&) { m_inputParam = {0, 0}; }

Vec2 VCCursor::ConvertLocalPosition(Vec2 pos) const { return {pos.x * m_canvasRate, pos.y * m_canvasRate}; }

Vec2 VCCursor::GetInputParam(Vec2 pos) const {
    const Vec2 v = pos - m_center;
    const float length = Length(v);
    if (length <= NON_INPUT_R) return {0, 0};
    // With a radius of 100, an offset of (30, 40) gives (0.3, 0.4) and one of (150, 0) gives (1,
    // 0). A radius of 0 always ends here, so the division by m_r below never meets it.
    if (length >= m_r) return {v.x / length, v.y / length};
    return {v.x / m_r, v.y / m_r};
}

void VCCursor::UpdateHandle() {
    if (Node* handle = m_handleObject.Get()) handle->SetLocalPosition({m_inputParam.x * m_r, m_inputParam.y * m_r, 0});
}

void VCCursor::Describe(TypeBuilder<VCCursor>& t) {
    t.Field("m_canvasRect", &VCCursor::m_canvasRect);
    t.Field("m_vcManagerObject", &VCCursor::m_vcManagerObject);
    t.Field("m_handleObject", &VCCursor::m_handleObject);
}

}  // namespace game
