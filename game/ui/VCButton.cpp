/*
 * Looks up the VCManager on the wired node once, at start, and hands it m_buttonId on each click;
 * with no hub found, or once it is gone, a click does nothing.
 */
#include "game/ui/VCButton.h"

#include "engine/core/Node.h"
#include "engine/scene/TypeBuilder.h"
#include "game/ui/VCManager.h"

namespace game {

using namespace engine;

void VCButton::OnStart() {
    Node* hub = m_vcManagerObject.Get();
    m_vcManager = hub ? hub->GetComponent<VCManager>() : nullptr;
}

void VCButton::OnClick() {
    if (VCManager* hub = m_vcManager.Get()) hub->InputButton(m_buttonId);
}

void VCButton::Describe(TypeBuilder<VCButton>& t) {
    t.Field("m_vcManagerObject", &VCButton::m_vcManagerObject);
    t.Field("m_buttonId", &VCButton::m_buttonId);
    t.Method("OnClick", &VCButton::OnClick);
}

}  // namespace game
