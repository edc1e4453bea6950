/*
 * Runs the player's ship: movement inside the field, hit points, item pickups and the start and
 * end of auto fire. Contacts arrive through OnContactBegin and OnContactStay and go to Touch,
 * which picks a hit handler by the other party's tag. A hit the ship survives sets m_isHit, which
 * holds off further hits until HitEnd clears it. Hit points are mirrored to the animator after
 * each change, so its "hp" value follows m_hp. Pickup effects are recorded in two parallel lists
 * that OnFrame clears out.
 */
#include "game/combat/CharaControl.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/Node.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/platform/Log.h"
#include "engine/scene/NodeTemplate.h"
#include "game/combat/BulletBase.h"
#include "game/combat/BulletGenerator.h"
#include "game/combat/EnemyBase.h"
#include "game/combat/EnemyPartsBase.h"
#include "game/combat/ItemBase.h"
#include "game/frame/GameDefine.h"
#include "game/frame/GlobalScript.h"
#include "game/frame/MainScene.h"
#include "game/ui/MyUtil.h"
#include "game/ui/SOUND_NAME.h"
#include "game/ui/SoundManager.h"

namespace game {

using namespace engine;

namespace {
// The node that stands for the other party: the one holding the collider's rigid
// body, or the collider's own node when it has none.
Node* PartyOf(Collider& other) {
    if (RigidBody* body = other.AttachedBody()) return body->GetNode();
    return other.GetNode();
}
}  // namespace

void CharaControl::OnStart() {
    m_animator = GetComponent<Animator>();
    // Hit points have to be filled before WriteHp below, or the animator would start from a stale
    // value.
    m_hp = m_hpMax;
    m_isHit = false;
    m_effectList.clear();
    m_effectDeadline.clear();
    MyUtil::SetAnimatorFloat(m_animator.Get(), "moveSpeedX", 0.0f);
    WriteHp();
}

void CharaControl::OnFrame() { CleanUpEffects(); }

void CharaControl::GameStart() {
    if (BulletGenerator* generator = m_bulletGenerator.Get()) generator->StartAutoShot();
}

void CharaControl::Move(Vec2 delta) {
    if (GlobalScript::isPause()) return;
    Node* node = GetNode();
    Vec3 p = node->Position();
    const Vec2 step{delta.x * m_movePitch, delta.y * m_movePitch};
    node->SetPosition({p.x + step.x, p.y + step.y, p.z});
    // A frame without time (the very first) has no speed to show.
    const float frameTime = Time::DeltaTime();
    // The speed comes from the requested step, before the clamp below, so pushing against the
    // border still shows movement.
    MyUtil::SetAnimatorFloat(m_animator.Get(), "moveSpeedX", frameTime > 0 ? step.x / frameTime : 0.0f);

    p = node->Position();
    const Rect field = MainScene::Instance()->m_screenRect;
    const float xMin = field.x, yMin = field.y, xMax = field.x + field.width, yMax = field.y + field.height;
    // The ship's centre stays CHARA_SIZE inside each edge. For a field from 0 to 100 and a
    // CHARA_SIZE of 10, x ends between 10 and 90.
    if (p.x < xMin + CHARA_SIZE) {
        p.x = xMin + CHARA_SIZE;
    } else if (p.x > xMax - CHARA_SIZE) {
        p.x = xMax - CHARA_SIZE;
    }
    if (p.y < yMin + CHARA_SIZE) {
        p.y = yMin + CHARA_SIZE;
    } else if (p.y > yMax - CHARA_SIZE) {
        p.y = yMax - CHARA_SIZE;
    }
    node->SetPosition(p);
}

void CharaControl::Stop() {
    WriteHp();
    MyUtil::SetAnimatorFloat(m_animator.Get(), "moveSpeedX", 0.0f);
}

void CharaControl::EnemyHit(EnemyBase* enemy) {
    if (m_hp <= 0) return;
    if (enemy) enemy->Damage(1);
    // The ship loses a point even when enemy is null; the pointer is only needed to damage the
    // other side.
    m_hp -= 1;
    WriteHp();
    // The last point lost sends no "hit" trigger; the animator only sees "hp" reach 0.
    if (m_hp > 0) {
        m_isHit = true;
        MyUtil::SetAnimatorTrigger(m_animator.Get(), "hit");
    }
}

void CharaControl::EnemyPartsHit(EnemyPartsBase* part) {
    if (m_hp <= 0) return;
    if (part) part->Damage(1);
    m_hp -= 1;
    WriteHp();
    if (m_hp > 0) {
        m_isHit = true;
        MyUtil::SetAnimatorTrigger(m_animator.Get(), "hit");
    }
}

void CharaControl::BulletHit(BulletBase* bullet) {
    if (m_hp <= 0 || !bullet) return;
    // Power is read before BulletDelete gives the bullet up. It may exceed what is left, so 2
    // points against a power of 3 leave -1; tests for death therefore use <= 0.
    m_hp -= bullet->GetPower();
    WriteHp();
    bullet->BulletDelete();
    if (m_hp > 0) {
        m_isHit = true;
        MyUtil::SetAnimatorTrigger(m_animator.Get(), "hit");
    } else {
        EndAutoShot();
    }
}

void CharaControl::BlockHit() {
    if (m_hp <= 0) return;
    m_hp -= 1;
    WriteHp();
    if (m_hp > 0) {
        m_isHit = true;
        MyUtil::SetAnimatorTrigger(m_animator.Get(), "hit");
    } else {
        EndAutoShot();
    }
}

void CharaControl::ItemGet() {
    if (SoundManager* sound = SoundManager::Instance()) sound->PlaySE(SOUND_NAME::SE_SE_ITEMGET00);
    if (!m_powerUpEffect) return;
    Node* node = GetNode();
    Node* effect = Instantiate(*m_powerUpEffect, node->Position(), node->Rotation(), node);
    if (!effect) return;
    Node* first = effect->ChildCount() > 0 ? effect->GetChild(0) : nullptr;
    if (!first || !first->GetComponent<ParticleSystem>()) {
        // Nothing would ever tell it is over.
        Log::Error("CharaControl on " + node->Name() + " : the power-up effect has no particle system on its first child");
        Destroy(effect);
        return;
    }
    // How long its particles can live at most; past that (and a little grace) it
    // goes whatever they say.
    float longest = 0;
    // The slowest system decides: a duration of 1 with a longest lifetime of 2 counts as 3
    // seconds.
    for (ParticleSystem* particles : effect->GetComponentsInChildren<ParticleSystem>(true))
        longest = std::max(longest, particles->m_duration + particles->m_startLifetime.max);
    // Both lists grow and shrink together, since an effect and its deadline are matched by index.
    m_effectList.push_back(effect);
    m_effectDeadline.push_back(static_cast<float>(Time::Now()) + longest + EFFECT_GRACE_TIME);
}

void CharaControl::HitEnd() { m_isHit = false; }

void CharaControl::Dead() { EndAutoShot(); }

float CharaControl::GetHpRate() const {
    if (m_hpMax <= 0) return 0;
    // The casts keep the fraction: 1 point of 4 gives 0.25, where integer division would give 0.
    return static_cast<float>(m_hp) / static_cast<float>(m_hpMax);
}

void CharaControl::OnContactBegin(Collider& other) { Touch(other); }

void CharaControl::OnContactStay(Collider& other) {
    // A contact that lasts through a hit is ignored until HitEnd, then hurts again on the next
    // call here.
    if (m_isHit) return;
    Touch(other);
}

void CharaControl::Touch(Collider& other) {
    Node* party = PartyOf(other);
    if (!party) return;
    // While a hit is running, enemies, parts, bullets and blocks skip this section and then fail
    // the item test, so they have no effect.
    if (!m_isHit) {
        if (party->CompareTag(GameDefine::TAG_ENEMY)) {
            if (EnemyBase* enemy = party->GetComponent<EnemyBase>()) EnemyHit(enemy);
            return;
        }
        if (party->CompareTag(GameDefine::TAG_ENEMY_PARTS)) {
            if (EnemyPartsBase* part = party->GetComponent<EnemyPartsBase>()) EnemyPartsHit(part);
            return;
        }
        if (party->CompareTag(GameDefine::TAG_BULLET)) {
            if (BulletBase* bullet = party->GetComponent<BulletBase>()) BulletHit(bullet);
            return;
        }
        if (party->CompareTag(GameDefine::TAG_BLOCK)) {
            BlockHit();
            return;
        }
    }
    // Kept outside the hit test so that a new contact with an item still collects it during a hit;
    // a ship without hit points collects nothing.
    if (party->CompareTag(GameDefine::TAG_ITEM) && m_hp > 0) {
        if (ItemBase* item = party->GetComponent<ItemBase>()) {
            item->Get();
            ItemGet();
        }
    }
}

void CharaControl::WriteHp() { MyUtil::SetAnimatorInteger(m_animator.Get(), "hp", m_hp); }

void CharaControl::EndAutoShot() {
    if (BulletGenerator* generator = m_bulletGenerator.Get()) generator->EndAutoShot();
}

void CharaControl::CleanUpEffects() {
    const float now = static_cast<float>(Time::Now());
    // Walking backwards lets an entry be erased without shifting those still to be visited.
    for (std::size_t i = m_effectList.size(); i-- > 0;) {
        Node* effect = m_effectList[i].Get();
        // Stays true for an effect that is already gone, so its entry is dropped without a Destroy
        // call.
        bool done = true;
        if (effect) {
            Node* first = effect->ChildCount() > 0 ? effect->GetChild(0) : nullptr;
            ParticleSystem* particles = first ? first->GetComponent<ParticleSystem>() : nullptr;
            // The deadline ends an effect whose particles still report being alive, such as a
            // looping one.
            done = !particles || !particles->IsAlive(true) || now > m_effectDeadline[i];
            if (done) Destroy(effect);
        }
        if (done) {
            m_effectList.erase(m_effectList.begin() + static_cast<std::ptrdiff_t>(i));
            m_effectDeadline.erase(m_effectDeadline.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

void CharaControl::Describe(TypeBuilder<CharaControl>& t) {
    t.Field("m_hpMax", &CharaControl::m_hpMax);
    t.Field("m_bulletGenerator", &CharaControl::m_bulletGenerator);
    t.Field("m_movePitch", &CharaControl::m_movePitch);
    t.Field("m_powerUpEffect", &CharaControl::m_powerUpEffect);
    t.Method("GameStart", &CharaControl::GameStart);
    t.Method("HitEnd", &CharaControl::HitEnd);
    t.Method("Dead", &CharaControl::Dead);
    t.Method("Stop", &CharaControl::Stop);
}

}  // namespace game
