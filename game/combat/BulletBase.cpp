/*
 * Drives a bullet through its rigid body's velocity alone: the start and the end of a pause set it
 * from the node's up direction and m_speed, and a pause zeroes it. The physics tick checks the
 * play field and contacts check for blocks; both paths end in BulletDelete, which hands the node
 * to the pool. Most steps are virtual, so a derived bullet can replace one and keep the rest.
 */
#include "game/combat/BulletBase.h"

#include <cmath>

#include "engine/core/Layers.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/physics/Collider.h"
#include "engine/platform/Log.h"
#include "game/combat/BulletStackManager.h"
#include "game/combat/EffectManager.h"
#include "game/combat/EnemyBlock.h"
#include "game/frame/GlobalScript.h"
#include "game/frame/MainScene.h"

namespace game {

using namespace engine;

namespace {
// Looks the layer up on each call but logs its absence only once; the negative index goes back to
// the caller, which must not use it as a layer.
int HideLayer() {
    const int layer = Layers::NameToLayer("Hide");
    if (layer < 0) {
        static bool reported = false;
        if (!reported) Log::Error("project settings: no layer \"Hide\"; consumed bullets keep colliding");
        reported = true;
    }
    return layer;
}
}  // namespace

void BulletBase::OnStart() {
    m_stop = false;
    BulletInit();
}

void BulletBase::OnFrame() {
    if (m_delete) return;
    if (GlobalScript::isPause()) {
        // m_stop limits BulletStop to the first paused frame and BulletRestart to the first frame
        // after the pause.
        if (!m_stop) {
            m_stop = true;
            BulletStop();
        }
        return;
    }
    if (m_stop) {
        m_stop = false;
        BulletRestart();
    }
    BulletMove();
}

void BulletBase::OnPhysics() {
    const MainScene* main = MainScene::Instance();
    if (main && IsOutOfField(GetNode()->Position(), main->m_screenRect)) ScreenOut();
}

// The margin's edge still counts as inside: for a field from x 0 to 640, 690 is in play and 691 is
// out.
bool BulletBase::IsOutOfField(Vec3 p, const Rect& field) {
    // Written so that a NaN coordinate fails every "inside" comparison.
    const bool inside = p.x >= field.x - SCREEN_OUT_MARGIN && p.x <= field.xMax() + SCREEN_OUT_MARGIN &&
                        p.y >= field.y - SCREEN_OUT_MARGIN && p.y <= field.yMax() + SCREEN_OUT_MARGIN;
    return !inside;
}

void BulletBase::BulletInit() {
    m_rigidBody = GetNode()->GetComponent<RigidBody>();
    SetFlightVelocity();
}

void BulletBase::BulletStop() { SetVelocity({0, 0}); }

void BulletBase::BulletRestart() { SetFlightVelocity(); }

void BulletBase::Hit() {
    HitEffect();
    BulletDelete();
}

void BulletBase::HitEffect() {
    if (!m_effectTemplate) return;
    const Node* node = GetNode();
    // The offset turns with the bullet: with up pointing to -x, an m_effectOffset.y of 10 puts the
    // effect 10 units to the left. Its z is not used.
    const Vec3 at = node->Position() + node->Up() * m_effectOffset.y + node->Right() * m_effectOffset.x;
    EffectManager::Instance()->CreateEffect(*m_effectTemplate, at);
}

void BulletBase::BulletDelete() { BulletStackManager::Instance()->PoolBulletObject(GetNode()); }

void BulletBase::HitBodyClear() {
    // A second call must not get past here, or it would save the hide layer as m_layer and
    // HitBodyCancel could not bring the real one back.
    if (m_isHide) return;
    const int hide = HideLayer();
    if (hide < 0) return;
    m_isHide = true;
    m_layer = GetNode()->Layer();
    GetNode()->SetLayer(hide);
}

void BulletBase::HitBodyCancel() {
    if (!m_isHide) return;
    m_isHide = false;
    GetNode()->SetLayer(m_layer);
}

void BulletBase::PopInit() { OnStart(); }

void BulletBase::ScreenOut() { BulletDelete(); }

void BulletBase::OnContactBegin(Collider& other) {
    const RigidBody* body = other.AttachedBody();
    // A collider attached to a body is judged by the body's node, so the tag and EnemyBlock are
    // looked for there and not on the collider's own node.
    const Node* holder = body ? body->GetNode() : other.GetNode();
    if (!holder || !holder->CompareTag("Block")) return;
    // A block that can still take damage consumes the bullet from its own contact
    // handler; calling Hit() here as well would park the bullet before the block
    // sees it (no damage) or show the hit effect twice.
    const EnemyBlock* block = holder->GetComponent<EnemyBlock>();
    if (block && block->m_hp > 0) return;
    Hit();
}

void BulletBase::SetFlightVelocity() {
    // Read afresh each time, so a bullet turned during a pause leaves along its new direction.
    const Vec3 up = GetNode()->Up();
    SetVelocity(Vec2{up.x, up.y} * static_cast<float>(m_speed));
}

void BulletBase::SetVelocity(Vec2 velocity) {
    if (RigidBody* body = m_rigidBody.Get()) body->SetVelocity(velocity);
}

void BulletBase::Describe(TypeBuilder<BulletBase>& t) {
    t.Field("m_speed", &BulletBase::m_speed);
    t.Field("m_power", &BulletBase::m_power);
    t.Field("m_waitTime", &BulletBase::m_waitTime);
    t.Field("m_effectTemplate", &BulletBase::m_effectTemplate);
    t.Field("m_effectOffset", &BulletBase::m_effectOffset);
    t.Field("m_shotChara", &BulletBase::m_shotChara);
    t.Method("Hit", &BulletBase::Hit);
    t.Method("BulletDelete", &BulletBase::BulletDelete);
}

}  // namespace game
