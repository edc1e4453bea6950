#pragma once
// The stick of an on-screen controller: a press or drag on its element becomes a
// deflection inside the unit disc (nothing within NON_INPUT_R of the centre, length 1
// from the rim on), its handle image shows it, and every frame tick it is reported
// to the hub while off centre, and (0, 0) once when it comes back.
//
// Pointer positions are converted to canvas units from the screen's lower-left
// corner, so the stick's parent places its origin there.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/TypeBuilderFwd.h"
#include "engine/ui/PointerEvent.h"

namespace engine {
class EventTrigger;
class Node;
class RectTransform;
}  // namespace engine

namespace game {

class VCManager;

class VCCursor : public engine::Component {
public:
    static void Describe(engine::TypeBuilder<VCCursor>& t);

    static constexpr float NON_INPUT_R = 5.0f;

    void OnStart() override;
    void OnFrame() override;

    void PointerDown(const engine::PointerEvent& data);
    void OnDrag(const engine::PointerEvent& data);
    void PointerUp(const engine::PointerEvent& data);
    engine::Vec2 ConvertLocalPosition(engine::Vec2 pos) const;
    // `pos` in canvas units.
    engine::Vec2 GetInputParam(engine::Vec2 pos) const;
    void UpdateHandle();

    engine::Ref<engine::RectTransform> m_canvasRect;
    engine::Ref<engine::Node> m_vcManagerObject;
    engine::Ref<engine::Node> m_handleObject;
    engine::Ref<engine::EventTrigger> m_eventTrigger;
    float m_canvasRate = 1;
    engine::Ref<VCManager> m_vcManager;
    float m_r = 0;
    engine::Vec2 m_center{};
    engine::Vec2 m_inputParam{};
    engine::Vec2 m_oldInputParam{};
};

}  // namespace game
