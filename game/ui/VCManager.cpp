/*
 * Resolves the listener, stick and buttons once in OnStart, then forwards each report through
 * Listener(), which checks the references anew every time. Items added under the hub after OnStart
 * are not picked up by EnableItems.
 */
#include "game/ui/VCManager.h"

#include "engine/core/Node.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/Button.h"
#include "game/ui/IVCManagerListener.h"
#include "game/ui/VCCursor.h"

namespace game {

using namespace engine;

void VCManager::OnStart() {
    if (Node* listenerNode = m_listenerObject.Get()) {
        for (Component* component : listenerNode->Components()) {
            // The first component that implements the interface wins; later ones on the node get
            // nothing.
            if (dynamic_cast<IVCManagerListener*>(component)) {
                m_listener = component;
                break;
            }
        }
    }
    m_cursor = GetNode()->GetComponentInChildren<VCCursor>();
    m_buttons.clear();
    for (Button* button : GetNode()->GetComponentsInChildren<Button>()) m_buttons.emplace_back(button);
}

IVCManagerListener* VCManager::Listener() const {
    if (!m_listenerObject) return nullptr;
    // The reference is held as a Component, so the interface is recovered by a cast, which gives
    // null for a null pointer.
    return dynamic_cast<IVCManagerListener*>(m_listener.Get());
}

void VCManager::InputCursor(Vec2 value) {
    if (IVCManagerListener* listener = Listener()) listener->VCInputCursor(value);
}

void VCManager::InputButton(int buttonId) {
    if (IVCManagerListener* listener = Listener()) listener->VCInputButton(buttonId);
}

void VCManager::EnableItems(bool b) {
    if (VCCursor* cursor = m_cursor.Get()) cursor->SetEnabled(b);
    // These are all the Button components found below the hub, whether or not a VCButton goes with
    // them; destroyed ones are skipped.
    for (const Ref<Button>& button : m_buttons)
        if (Button* live = button.Get()) live->SetEnabled(b);
}

void VCManager::Describe(TypeBuilder<VCManager>& t) {
    t.Field("m_listenerObject", &VCManager::m_listenerObject);
    t.Method("EnableItems", &VCManager::EnableItems);
}

}  // namespace game
