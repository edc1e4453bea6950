/*
 * Runs an enemy from its pop to its removal. OnStart leaves it frozen and must come before Pop, as
 * it fetches the body and animator that Pop switches on. Damage takes hit points and leads to
 * Dead, and Finish then drops the items and destroys the node. OnPhysics is the clock for the
 * damage face, the death particles and the exit below the field, while m_isDead and m_finished
 * make death and removal happen once each.
 */
#include "game/combat/EnemyBase.h"

#include <algorithm>
#include <limits>

#include "engine/anim/Animator.h"
#include "engine/core/Layers.h"
#include "engine/core/Random.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/platform/Log.h"
#include "engine/render/SpriteRenderer.h"
#include "game/combat/BulletBase.h"
#include "game/combat/BulletGenerator.h"
#include "game/combat/EnemyPartsBase.h"
#include "game/frame/GameDefine.h"
#include "game/frame/GlobalScript.h"
#include "game/frame/MainScene.h"
#include "game/photo/PhotoData.h"
#include "game/ui/MyUtil.h"
#include "game/ui/SoundManager.h"

namespace game {

using namespace engine;

namespace {
// Tests the room left before adding, because signed overflow is undefined: the largest int less 5,
// plus 10, stays at the largest int.
int SaturatingAdd(int a, int b) {
    if (b > 0 && a > std::numeric_limits<int>::max() - b) return std::numeric_limits<int>::max();
    if (b < 0 && a < std::numeric_limits<int>::min() - b) return std::numeric_limits<int>::min();
    return a + b;
}
// The project settings name the layers; without them a node keeps its layer.
void SetLayerByName(Node* node, const std::string& name) {
    const int layer = Layers::NameToLayer(name);
    if (layer < 0) {
        // One flag serves every name and every enemy, so only the first missing layer is logged.
        static bool reported = false;
        if (!reported) Log::Warning("No layer \"" + name + "\" in the project settings; enemies keep their layers");
        reported = true;
        return;
    }
    MyUtil::SetLayerRecursively(node, layer);
}
}  // namespace

// ---- Faces ---------------------------------------------------------------------

void EnemyBase::SpriteInit() { BuildFaceSprites(m_photoNomalSprite, m_photoDamageSprite); }

// A photo that is missing or empty leaves its sprite argument as it was, and the other photo is
// still built.
void EnemyBase::BuildFaceSprites(std::shared_ptr<Sprite>& nomal, std::shared_ptr<Sprite>& damage) {
    PhotoData* photos = PhotoData::Instance();
    for (PhotoData::PHOTO_TYPE type : {PhotoData::NOMAL, PhotoData::DAMAGE}) {
        std::shared_ptr<Texture> texture = photos->getTexture(type);
        if (!texture || texture->Width() <= 0 || texture->Height() <= 0) continue;
        const Rect whole{0, 0, static_cast<float>(texture->Width()), static_cast<float>(texture->Height())};
        std::shared_ptr<Sprite> sprite = Sprite::Create(texture, whole, {0.5f, 0.5f}, 1);
        if (!sprite) continue;
        (type == PhotoData::NOMAL ? nomal : damage) = std::move(sprite);
    }
}

void EnemyBase::ShowFace(const std::shared_ptr<Sprite>& face) {
    Node* faceNode = m_photoObject.Get();
    SpriteRenderer* renderer = m_faceRenderer.Get();
    if (!faceNode || !renderer || !face) return;
    renderer->m_sprite = face;
    // One texel per world unit makes a face hundreds of units wide; fit it, keeping
    // its proportions, into the picture the template drew for the face.
    const Vec3 size = face->GetBounds().size;
    if (size.x <= 0 || size.y <= 0) return;
    // The smaller ratio keeps the face inside the picture both ways: a 400 x 200 face in a 100 x
    // 100 picture gives min(0.25, 0.5) = 0.25 and shows as 100 x 50.
    const float fit = std::min(m_faceSize.x / size.x, m_faceSize.y / size.y);
    // Starts from the scale saved in OnStart, not the current one, so repeated face changes do not
    // add up.
    faceNode->SetLocalScale({m_faceScale.x * fit, m_faceScale.y * fit, m_faceScale.z});
}

// ---- Lifecycle -----------------------------------------------------------------

void EnemyBase::OnStart() {
    Node* node = GetNode();
    m_rigidBody = node->GetComponent<RigidBody>();
    m_animator = node->GetComponent<Animator>();
    m_globalScript = GlobalScript::TryInstance();

    // Physics and animation stay off until Pop turns them on.
    if (m_rigidBody) m_rigidBody->SetSimulated(false);
    m_isPop = false;
    m_isDead = false;
    SetAnimatorEnabled(false);
    m_damageDispTime = 0;
    m_isDamageLock = false;
    MyUtil::SetAnimatorInteger(m_animator.Get(), "hp", m_hp);

    m_parentParticleSystem = m_deadParticle.Prepare(m_deadParticleObject.Get());

    if (Node* faceNode = m_photoObject.Get()) {
        m_faceRenderer = faceNode->GetComponent<SpriteRenderer>();
        if (!m_faceRenderer) {
            Log::Warning("Content: " + node->Name() + ": the face node " + faceNode->Name() +
                         " has no SpriteRenderer; the enemy shows no face");
        } else {
            // Must be read before the first ShowFace, which overwrites both the scale and the
            // sprite measured here.
            m_faceScale = faceNode->LocalScale();
            if (const auto& authored = m_faceRenderer->m_sprite) {
                const Vec3 size = authored->GetBounds().size;
                if (size.x > 0 && size.y > 0) m_faceSize = {size.x, size.y};
            }
        }
        ShowFace(NomalFace());
    }
}

void EnemyBase::OnPhysics() {
    if (!m_isPop || m_finished) return;
    const float dt = World::Current().DeltaTime();
    const bool paused = GlobalScript::isPause();
    // A pause freezes the countdown, and a dying enemy keeps its damage face.
    if (!paused && !m_isDead && m_damageDispTime > 0) {
        m_damageDispTime -= dt;
        if (m_damageDispTime <= 0) {
            m_damageDispTime = 0;
            ShowFace(NomalFace());
        }
    }
    // Called on paused and dying steps too, since the false it passes is what halts the animator;
    // the first unpaused step starts it again.
    TickMove(!paused && !m_isDead);
    if (m_isDead) {
        // A step of 0 during a pause leaves the particles' time limit untouched, while particles
        // that have already ended are still noticed.
        if (m_deadParticle.Finished(paused ? 0 : dt, GetNode()->Name())) Finish();
        return;
    }
    // Nothing else removes what the player let pass; it would live for the rest of
    // the run.
    if (BelowPlayField()) Remove();
}

void EnemyBase::OnContactBegin(Collider& other) {
    // An enemy that is already down returns before the bullet's Hit, so shots are not spent on it
    // while its particles play.
    if (m_hp <= 0) return;
    BulletBase* bullet = ContactBullet(other);
    if (!bullet) return;
    SoundManager::PlaySEIfAny(m_hitSe);
    // Has no effect during a damage lock, yet the sound has played and the bullet's Hit still
    // follows.
    Damage(bullet->m_power);
    bullet->Hit();
}

BulletBase* EnemyBase::ContactBullet(Collider& other) const {
    RigidBody* body = other.AttachedBody();
    Node* node = body ? body->GetNode() : nullptr;
    if (!node || !node->CompareTag(GameDefine::TAG_BULLET)) return nullptr;
    return node->GetComponent<BulletBase>();
}

// ---- Operations ----------------------------------------------------------------

void EnemyBase::Pop(int stageLevel) {
    Node* node = GetNode();
    // OnPhysics does nothing until this is set.
    m_isPop = true;
    if (m_rigidBody) m_rigidBody->SetSimulated(true);
    SetLayerByName(node, GameDefine::LAYER_ENEMY);
    if (Node* field = MainScene::Instance()->m_enemyFieldObject.Get()) node->SetParent(field, true);
    else Log::Warning("MainScene has no enemy field; " + node->Name() + " pops where it is");
    PopMove(stageLevel);
    for (const auto& part : m_enemyPartsList)
        if (part) part->Pop(stageLevel);
}

void EnemyBase::PopMove(int stageLevel) {
    SetAnimatorEnabled(true);
    MyUtil::SetAnimatorInteger(m_animator.Get(), "stageLevel", stageLevel);
}

void EnemyBase::TickMove(bool running) { SetAnimatorEnabled(running); }

void EnemyBase::PartsAnimationStart() {
    for (const auto& part : m_enemyPartsList)
        if (part) part->AnimationStart();
}

void EnemyBase::Damage(int damage) {
    if (m_hp <= 0 || m_isDamageLock) return;
    const int old = m_hp;
    // Not clamped at zero: 5 hit points less 8 leave -3, so death is tested with <= 0 throughout.
    // A negative damage adds hit points, with no upper limit but that of int.
    m_hp = SaturatingAdd(old, -damage);
    if (m_photoObject) {
        ShowFace(DamageFace());
        m_damageDispTime = DAMAGE_DISP_TIME;
    }
    // Gets the hit points before and after the hit. When it returns true, the enemy and its parts
    // ignore further damage until DamageLock(false).
    if (EnemyHpTriggerInfo::Apply(m_hpTriggerInfoList, old, m_hp, m_animator.Get(), *GetNode())) DamageLock(true);
    MyUtil::SetAnimatorInteger(m_animator.Get(), "hp", m_hp);
    // Tested whatever the lock set just above, so a hit that fires a trigger can still kill.
    if (m_hp <= 0) Dead();
}

void EnemyBase::Dead() {
    // Keeps score, stage triggers and death shots from being given twice.
    if (m_isDead) return;
    Node* node = GetNode();
    if (StageManager* stages = MainScene::Instance()->m_stageManager.Get()) {
        for (const StageTriggerInfo& trigger : m_stageTriggerInfoList) stages->SetStageTrigger(trigger);
    } else if (!m_stageTriggerInfoList.empty()) {
        Log::Warning("MainScene has no stage driver; the stage triggers of " + node->Name() + " are lost");
    }
    AddScore();
    SoundManager::PlaySEIfAny(m_deadSe);
    m_isDead = true;
    SetAnimatorEnabled(false);
    SetLayerByName(node, GameDefine::LAYER_DEFAULT);
    if (Node* body = m_bodyObject.Get()) SetLayerByName(body, GameDefine::LAYER_HIDE);
    // Visited in place: the volley's shots join the play field, not this tree.
    node->ForEachComponentInChildren<BulletGenerator>(false, [](BulletGenerator& generator) {
        generator.DeadShot();
        // The node stays alive while the death particles play, so its generators must be told to
        // stop.
        generator.m_autoShot = false;
    });
    for (const auto& part : m_enemyPartsList)
        if (part) part->Dead();
    // Without particles the items drop and the node is destroyed within this call; otherwise
    // OnPhysics calls Finish once the particles are over.
    if (!m_deadParticle.HasNode()) {
        Finish();
        return;
    }
    m_deadParticle.Start();
}

void EnemyBase::AddScore() {
    // OnStart may have found no instance, so it is asked for again when there is something to
    // score.
    if (!m_globalScript) m_globalScript = GlobalScript::Instance();
    GlobalScript* global = m_globalScript.Get();
    if (!global) return;
    global->m_point = SaturatingAdd(global->m_point, m_point);
    global->m_enemyBreak = SaturatingAdd(global->m_enemyBreak, 1);
}

void EnemyBase::Finish() {
    if (m_finished) return;
    // Comes before the removal because the drop needs the node's name and position.
    PopItem();
    EnemyDestroy();
}

void EnemyBase::EnemyDestroy() {
    // A dying enemy may also be removed by its animation: report and destroy once.
    if (m_finished) return;
    // Set before the boss report, so that a call coming back here from the stage driver ends at
    // the check above.
    m_finished = true;
    if (IsBoss()) {
        if (StageManager* stages = m_stageManager.Get()) stages->BossDestroy();
    }
    Destroy(GetNode());
}

// Drops no items. For an enemy still alive, score and stage triggers are skipped as well, but a
// boss still reports to the stage driver.
void EnemyBase::Remove() { EnemyDestroy(); }

void EnemyBase::PopItem() {
    if (!m_itemTemplate) return;
    int attempts = m_itemDropMaxNum;
    if (attempts > ITEM_DROP_MAX_NUM) {
        Log::Warning("Content: " + GetNode()->Name() + ": " + std::to_string(attempts) + " item drops capped at " +
                     std::to_string(ITEM_DROP_MAX_NUM));
        attempts = ITEM_DROP_MAX_NUM;
    }
    Node* parent = MainScene::Instance()->m_maindObject.Get();
    const Vec3 at = FieldPosition();
    Random& random = Random::Gameplay();
    for (int i = 0; i < attempts; ++i) {
        // Each attempt rolls separately, so anything from no item to the capped number can drop.
        // At a rate of 0 none does, since no roll is below 0.
        if (random.Range(0, 100) >= m_itemDropRate) continue;
        // The drop area is centred on the enemy: a width of 100 gives offsets from -50 to 50.
        const float u = random.Range(-m_itemDropSize.x / 2, m_itemDropSize.x / 2);
        const float v = random.Range(-m_itemDropSize.y / 2, m_itemDropSize.y / 2);
        Instantiate(*m_itemTemplate, Vec3{at.x + u, at.y + v, at.z}, 0, parent);
    }
}

void EnemyBase::EnemyPartsBreak(const std::string& partsName) {
    // The part's name forms the trigger: "Arm" sets "ArmBreak".
    MyUtil::SetAnimatorTrigger(m_animator.Get(), partsName + "Break");
}

void EnemyBase::DamageLock(bool isLock) {
    m_isDamageLock = isLock;
    for (const auto& part : m_enemyPartsList)
        if (part) part->DamageLock(isLock);
}

void EnemyBase::ChangeAnimationSpeed(float speed) {
    if (m_animator) m_animator->SetSpeed(speed);
    for (const auto& part : m_enemyPartsList)
        if (part) part->ChangeAnimationSpeed(speed);
}

void EnemyBase::SetAnimatorEnabled(bool enabled) {
    if (m_animator) m_animator->SetEnabled(enabled);
}

// ---- Stage driver --------------------------------------------------------------

Vec2 EnemyBase::GetPopPoint() const {
    const Vec3 local = GetNode()->LocalPosition();
    // The offset only shifts the reported point; the node stays where it is.
    return {local.x, local.y + static_cast<float>(m_popOffsetY)};
}

void EnemyBase::SetPosition(float x, float y) {
    const Vec3 local = GetNode()->LocalPosition();
    GetNode()->SetLocalPosition({x, y, local.z});
}

void EnemyBase::SetStageManaget(StageManager* stageManager) { m_stageManager = stageManager; }

Vec3 EnemyBase::FieldPosition() const {
    Node* node = GetNode();
    Node* body = m_bodyObject.Get();
    if (!body || body == node) return node->LocalPosition();
    // The animations move the body below the enemy's node; the player sees the enemy
    // where its body is.
    const Vec3 world = body->Position();
    // Brought back into the parent's space, so the result is comparable with the LocalPosition
    // returned above. The depth comes from the enemy's node, whatever the body's own is.
    const Vec3 local = node->Parent() ? node->Parent()->InverseTransformPoint(world) : world;
    return {local.x, local.y, node->LocalPosition().z};
}

bool EnemyBase::BelowPlayField() const {
    const Rect field = MainScene::Instance()->m_screenRect;
    // A field without height has no usable lower edge, and comparing with it could remove enemies
    // that are still in play.
    if (field.height <= 0) return false;
    // Judged by the body when there is one, because animations can move it well away from the
    // enemy's node.
    const Node* seen = m_bodyObject ? m_bodyObject.Get() : GetNode();
    return seen->Position().y < field.y - REMOVE_BELOW_FIELD;
}

// m_isPop and m_isDead are not listed, as OnStart resets them. The methods at the end are those
// that can be called by name.
void EnemyBase::Describe(TypeBuilder<EnemyBase>& t) {
    t.Base<Component>();
    t.Field("m_hp", &EnemyBase::m_hp);
    t.Field("m_point", &EnemyBase::m_point);
    t.Field("m_isBoss", &EnemyBase::m_isBoss);
    t.Field("m_bodyObject", &EnemyBase::m_bodyObject);
    t.Field("m_photoObject", &EnemyBase::m_photoObject);
    t.Field("m_popLine", &EnemyBase::m_popLine);
    t.Field("m_popOffsetY", &EnemyBase::m_popOffsetY);
    t.Field("m_popLevelCondition", &EnemyBase::m_popLevelCondition);
    t.Field("m_popLevelConditionParam", &EnemyBase::m_popLevelConditionParam);
    t.Field("m_popRate", &EnemyBase::m_popRate);
    t.Field("m_itemDropRate", &EnemyBase::m_itemDropRate);
    t.Field("m_itemDropMaxNum", &EnemyBase::m_itemDropMaxNum);
    t.Field("m_itemDropSize", &EnemyBase::m_itemDropSize);
    t.Field("m_itemTemplate", &EnemyBase::m_itemTemplate);
    t.Field("m_deadParticleObject", &EnemyBase::m_deadParticleObject);
    t.Field("m_hpTriggerInfoList", &EnemyBase::m_hpTriggerInfoList);
    t.Field("m_enemyPartsList", &EnemyBase::m_enemyPartsList);
    t.Field("m_stageTriggerInfoList", &EnemyBase::m_stageTriggerInfoList);
    t.Field("m_hitSe", &EnemyBase::m_hitSe);
    t.Field("m_deadSe", &EnemyBase::m_deadSe);
    t.Method("Remove", &EnemyBase::Remove);
    t.Method("PartsAnimationStart", &EnemyBase::PartsAnimationStart);
    t.Method("AnimationDamageLock", &EnemyBase::AnimationDamageLock);
    t.Method("ChangeAnimationSpeed", &EnemyBase::ChangeAnimationSpeed);
    t.Method("Damage", &EnemyBase::Damage);
}

}  // namespace game
