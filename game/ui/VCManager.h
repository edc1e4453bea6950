#pragma once
// The hub of an on-screen controller: relays its stick (VCCursor) and buttons
// (VCButton) to one listener node's IVCManagerListener. Without a listener node, or
// once it is gone, every report is dropped.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/TypeBuilderFwd.h"

namespace engine {
class Button;
class Node;
}  // namespace engine

namespace game {

class IVCManagerListener;
class VCCursor;

class VCManager : public engine::Component {
public:
    static void Describe(engine::TypeBuilder<VCManager>& t);

    void OnStart() override;

    void InputCursor(engine::Vec2 value);
    void InputButton(int buttonId);
    // Switches the stick and every button on or off.
    void EnableItems(bool b);

    engine::Ref<engine::Node> m_listenerObject;
    engine::Ref<VCCursor> m_cursor;
    std::vector<engine::Ref<engine::Button>> m_buttons;

    // The listener found on m_listenerObject when the hub first ran; null once it
    // (or its node) has gone.
    IVCManagerListener* Listener() const;

private:
    engine::Ref<engine::Component> m_listener;  // the component implementing the listener
};

}  // namespace game
