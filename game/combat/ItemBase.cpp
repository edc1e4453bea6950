/*
 * Sets a dropped item falling once at start, then checks its height on each physics tick and
 * destroys it below the view. Get is the other way out: it credits the run before destroying the
 * node. MoveStart and Stop only set the body's velocity, so a stopped item stays until MoveStart
 * is called again.
 */
#include "game/combat/ItemBase.h"

#include <limits>

#include "engine/core/Node.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "game/frame/GlobalScript.h"
#include "game/frame/MainScene.h"

namespace game {

using namespace engine;

namespace {
// Adds in 64 bits, where two ints cannot overflow, then clamps: 2147483600 + 100 gives 2147483647.
int SaturatingAdd(int a, int b) {
    const long long sum = static_cast<long long>(a) + b;
    if (sum > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (sum < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(sum);
}
}  // namespace

void ItemBase::OnStart() {
    m_rigidBody = GetComponent<RigidBody>();
    m_spriteView = GetComponent<SpriteRenderer>();
    MoveStart();
}

void ItemBase::OnPhysics() {
    // The main scene's camera, or the main camera outside a run.
    Camera* camera = MainScene::Instance()->m_camera.Get();
    if (!camera) camera = Camera::Main();
    if (!camera) return;
    const float bottom = camera->ScreenToWorldPoint({0, 0, 0}).y;
    SpriteRenderer* sprite = m_spriteView.Get();
    // Without a sprite the node's own position is tested. With a bottom of -240 and a sprite 32
    // high, the item goes once its y is below -256.
    const float halfHeight = sprite && sprite->m_sprite ? sprite->m_sprite->GetBounds().size.y * 0.5f : 0.0f;
    if (GetNode()->LocalPosition().y + halfHeight < bottom) Destroy(GetNode());
}

void ItemBase::MoveStart() {
    if (RigidBody* body = m_rigidBody.Get()) body->SetVelocity({0, ITEM_SCROLL_SPEED});
}

void ItemBase::Stop() {
    if (RigidBody* body = m_rigidBody.Get()) body->SetVelocity({0, 0});
}

void ItemBase::Get() {
    // Without a GlobalScript nothing is credited, but the item still disappears.
    if (GlobalScript* global = GlobalScript::Instance()) {
        global->m_point = SaturatingAdd(global->m_point, m_point);
        global->m_exp = SaturatingAdd(global->m_exp, m_exp);
    }
    Destroy(GetNode());
}

void ItemBase::Describe(TypeBuilder<ItemBase>& t) {
    t.Field("m_point", &ItemBase::m_point);
    t.Field("m_exp", &ItemBase::m_exp);
    t.Method("MoveStart", &ItemBase::MoveStart);
    t.Method("Stop", &ItemBase::Stop);
}

}  // namespace game
