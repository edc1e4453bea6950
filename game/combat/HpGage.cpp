/*
 * Copies the ship's hit-point rate into the gauge image each frame, looking up both references
 * afresh.
 */
#include "game/combat/HpGage.h"

#include "engine/core/Node.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/platform/Log.h"
#include "engine/ui/Image.h"
#include "game/combat/CharaControl.h"

namespace game {

using namespace engine;

void HpGage::OnFrame() {
    Image* gage = m_gage.Get();
    CharaControl* chara = m_charaControl.Get();
    if (gage && chara) {
        gage->SetFillAmount(chara->GetHpRate());
    } else if (!m_reported) {
        // Never cleared, so a missing reference is not logged every frame; the gauge still works
        // once both are set.
        m_reported = true;
        Log::Error("HpGage on " + GetNode()->Name() + " : m_gage or m_charaControl is not set");
    }
}

void HpGage::Describe(TypeBuilder<HpGage>& t) {
    t.Field("m_gage", &HpGage::m_gage);
    t.Field("m_charaControl", &HpGage::m_charaControl);
}

}  // namespace game
