/*
 * Turns one shot entry into bullets. Set has to run first: it finds the template's bullet,
 * remembers the firing side and starts the timer, and without that bullet Update and Shot do
 * nothing. Update counts the timer down and calls Shot, which works out position and angle by
 * bullet type, then reuses a pooled node or makes a new one.
 */
#include "game/combat/BulletGeneratorInfo.h"

#include <cmath>

#include "engine/core/Angles.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/platform/Log.h"
#include "game/combat/BulletBase.h"
#include "game/combat/BulletStackManager.h"
#include "game/combat/CharaControl.h"
#include "game/combat/EffectStackManager.h"
#include "game/combat/HomingBullet.h"
#include "game/frame/MainScene.h"

namespace game {

using namespace engine;

void BulletGeneratorInfo::Set(float totalTime, BulletGenerator::SHOT_CHARA side) {
    m_shotChara = side;
    // Cleared first, so an entry whose template has no bullet stays silent instead of using an
    // earlier one.
    m_bulletBase = nullptr;
    if (m_bulletTemplate) {
        if (const Node* prototype = m_bulletTemplate->Prototype()) m_bulletBase = prototype->GetComponent<BulletBase>();
    }
    if (!m_bulletBase) {
        if (!m_reported)
            Log::Error("bullet generator: shot entry " +
                       (m_bulletTemplate ? "\"" + m_bulletTemplate->Path() + "\" has no BulletBase" : std::string("has no template")) +
                       "; it fires nothing");
        m_reported = true;
        m_waitTime = 0;
        return;
    }
    // Holding the checked template by shared pointer keeps it alive, so a new template cannot
    // appear at the same address and miss its check.
    if (m_checkedTemplate != m_bulletTemplate) {
        BulletStackManager::CheckTemplateName(*m_bulletTemplate);
        if (m_bulletBase->m_effectTemplate) EffectStackManager::CheckTemplateName(*m_bulletBase->m_effectTemplate);
        m_checkedTemplate = m_bulletTemplate;
    }

    const float interval = Interval();
    if (interval <= 0) {
        if (!m_reported)
            Log::Warning("bullet template \"" + m_bulletTemplate->Path() +
                         "\": m_waitTime is not a positive number; it fires once a frame");
        m_reported = true;
        m_waitTime = 0;
        return;
    }
    // With 2.5 seconds of firing time and an interval of 1, the first shot waits 0.5 seconds.
    m_waitTime = std::fmod(totalTime, interval);
    // fmod keeps the sign of its first argument, so a negative time is brought back into the
    // interval.
    if (m_waitTime < 0) m_waitTime += interval;
}

float BulletGeneratorInfo::Interval() const {
    const float interval = m_bulletBase ? m_bulletBase->m_waitTime : 0;
    return std::isfinite(interval) && interval > 0 ? interval : 0;
}

void BulletGeneratorInfo::Update(float dt, const Node& origin) {
    if (!m_bulletBase) return;
    m_waitTime -= dt;
    if (m_waitTime > 0) return;
    Shot(origin);
    // Adding instead of assigning keeps the overshoot: a wait of -0.02 with an interval of 0.5
    // becomes 0.48, so the rate does not drift with frame length.
    m_waitTime += Interval();
}

void BulletGeneratorInfo::Shot(const Node& origin) {
    if (!m_bulletBase || !m_bulletTemplate) return;
    const BulletBase::BULLET_TYPE type = m_bulletBase->GetBulletType();
    const Vec3 originUp = origin.Up();
    Vec3 p = origin.Position() + origin.Right() * m_offset.x + originUp * m_offset.y;
    // The bullet keeps the origin's depth, whatever the offset or a tilted origin would add.
    p.z = origin.Position().z;

    MainScene* main = MainScene::Instance();
    float rotation = 0;
    Node* target = nullptr;
    switch (type) {
        case BulletBase::NOMAL:
        case BulletBase::CLUSTER:
            rotation = m_angle;
            if (m_angleType == LOCAL) {
                // LOCAL adds the origin's own turn to m_angle. GLOBAL keeps m_angle as it is, and
                // so does TARGET when the side is not ENEMY or there is no ship to aim at.
                rotation = m_angle + Angles::Signed(Angles::WORLD_UP, originUp, Angles::SCREEN_AXIS);
            } else if (m_angleType == TARGET && m_shotChara == BulletGenerator::ENEMY) {
                const CharaControl* chara = main ? main->m_chara.Get() : nullptr;
                if (chara) rotation = Angles::Signed(Vec2{0, 1}, (chara->GetNode()->Position() - p).XY());
            }
            break;
        case BulletBase::LASER:
            rotation = m_angle;
            break;
        case BulletBase::HOMING:
            target = BulletGenerator::GetHomingTarget(m_shotChara, origin, m_offset, m_angle);
            break;
    }

    Node* node = BulletStackManager::Instance()->GetBulletObject(*m_bulletTemplate->CloneName());
    if (node) {
        node->SetPosition(p);
        node->SetRotation(rotation);
        // Only a reused bullet gets PopInit; a newly made one does not.
        if (BulletBase* bullet = node->GetComponent<BulletBase>()) bullet->PopInit();
    } else {
        node = Instantiate(*m_bulletTemplate, p, rotation, main ? main->m_maindObject.Get() : nullptr);
        if (!node) return;
    }
    if (type == BulletBase::HOMING) {
        if (HomingBullet* homing = node->GetComponent<HomingBullet>()) {
            homing->SetShotChara(m_shotChara);
            // Runs for reused and new bullets alike; the target may be null when nothing
            // qualified.
            homing->SetHoming(Angles::Unsigned(Angles::WORLD_UP, originUp) + m_angle, target);
        }
    }
}

void BulletGeneratorInfo::Describe(TypeBuilder<BulletGeneratorInfo>& t) {
    t.Field("m_offset", &BulletGeneratorInfo::m_offset);
    t.Field("m_angleType", &BulletGeneratorInfo::m_angleType);
    t.Field("m_angle", &BulletGeneratorInfo::m_angle);
    t.Field("m_bulletTemplate", &BulletGeneratorInfo::m_bulletTemplate);
}

}  // namespace game
