/*
 * Fires bullets for an owner from a table of levels, either on per-entry timers or as a single
 * volley. OnStart prepares the starting level; OnFrame then waits out an opening delay, lets
 * LevelUpdate raise the level and passes the frame time to the current level's entries. Shot skips
 * delay and timers and fires the whole level at once. Entries fire nothing until they are
 * prepared, so a level change here goes through PrepareLevel. GetHomingTarget stands apart: it
 * uses no generator state and picks what a homing bullet chases.
 */
#include "game/combat/BulletGenerator.h"

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Angles.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/platform/Log.h"
#include "game/combat/BulletGeneratorLevelInfo.h"
#include "game/combat/BulletStatusBase.h"
#include "game/combat/CharaControl.h"
#include "game/combat/EnemyBase.h"
#include "game/combat/EnemyPartsBase.h"
#include "game/frame/GlobalScript.h"
#include "game/frame/MainScene.h"

namespace game {

using namespace engine;

BulletGenerator::BulletGenerator() = default;
BulletGenerator::~BulletGenerator() = default;

void BulletGenerator::OnStart() {
    // Time has to be zero before PrepareLevel, which derives each entry's wait from it: zero gives
    // no wait, so the level fires on the first frame after the opening delay.
    m_bulletTime = 0;
    m_firstWaitTime = 1;
    // Equal values tell a subclass that compares the two that this level is already prepared.
    m_oldBulletLevel = m_bulletLevel;
    m_autoShot = false;
    m_shotStop = false;
    // The starting level (normally 0) is the one that fires first.
    PrepareLevel(m_bulletLevel);
}

void BulletGenerator::OnFrame() {
    if (!m_autoShot || RunFrozen()) return;
    const float dt = Time::DeltaTime();
    // The delay runs only while auto fire is on and the run is not frozen. It is spent once:
    // stopping and restarting auto fire does not renew it.
    if (m_firstWaitTime > 0) {
        m_firstWaitTime -= dt;
        return;
    }
    LevelUpdate();
    const Node* origin = Origin();
    BulletGeneratorLevelInfo* level = Level(m_bulletLevel);
    if (origin && level) level->Update(dt, *origin);
    // This is firing time, not clock time: frames spent stopped, frozen or in the opening delay
    // add nothing.
    m_bulletTime += dt;
}

void BulletGenerator::LevelUpdate() {
    const int exp = m_bulletStatus ? m_bulletStatus->getExp() : 0;
    int level = m_bulletLevel;
    const int count = static_cast<int>(m_bulletGeneratorLevelInfo.size());
    // The climb starts at the current level, so the level cannot fall. With m_exp values 0, 10 and
    // 30 and 15 experience, level 0 passes 0 and 10, stops at 30 and becomes 1.
    for (int i = m_bulletLevel; i >= 0 && i < count; ++i) {
        if (m_bulletGeneratorLevelInfo[static_cast<std::size_t>(i)].m_exp > exp) break;
        level = i;
    }
    if (level == m_bulletLevel) return;
    m_bulletLevel = m_oldBulletLevel = level;
    PrepareLevel(level);
}

void BulletGenerator::StartAutoShot() {
    if (!m_shotStop) m_autoShot = true;
}

void BulletGenerator::EndAutoShot() { m_autoShot = false; }

// The flag holds until OnStart clears it; later calls to StartAutoShot and Shot do nothing.
void BulletGenerator::ShotStop() { m_shotStop = true; }

void BulletGenerator::Shot() {
    if (m_shotStop) return;
    LevelUpdate();
    FireLevelOnce();
}

void BulletGenerator::PrepareLevel(int level) {
    if (BulletGeneratorLevelInfo* info = Level(level)) info->Set(m_bulletTime, GetShotChara());
}

void BulletGenerator::FireLevelOnce() {
    const Node* origin = Origin();
    BulletGeneratorLevelInfo* level = Level(m_bulletLevel);
    if (!origin || !level || RunFrozen()) return;
    // Entry timers are left as they are, so a volley does not delay auto fire.
    for (BulletGeneratorInfo& info : level->m_bulletGeneratorInfo) info.Shot(*origin);
}

BulletGeneratorLevelInfo* BulletGenerator::Level(int level) {
    if (level >= 0 && level < static_cast<int>(m_bulletGeneratorLevelInfo.size()))
        return &m_bulletGeneratorLevelInfo[static_cast<std::size_t>(level)];
    if (!m_reportedBadLevel)
        Log::Error("bullet generator on \"" + GetNode()->Name() + "\": no shot level " + std::to_string(level) +
                   " in a table of " + std::to_string(m_bulletGeneratorLevelInfo.size()) + "; it fires nothing there");
    m_reportedBadLevel = true;
    return nullptr;
}

const Node* BulletGenerator::Origin() {
    const Node* origin = m_chara.Get();
    if (!origin && !m_reportedNoOrigin)
        Log::Error("bullet generator on \"" + GetNode()->Name() + "\": m_chara is not set; it fires nothing");
    // Cleared again once m_chara is present, so losing it later is logged anew.
    m_reportedNoOrigin = origin == nullptr;
    return origin;
}

bool BulletGenerator::RunFrozen() {
    // Without a GlobalScript nothing counts as frozen.
    const GlobalScript* global = GlobalScript::TryInstance();
    return global && global->m_pause;
}

namespace {
// The angle test of homing selection: within 90 degrees of the origin's up direction
// turned by `angle`.
bool InWindow(Vec2 toCandidate, Vec2 originUp, float angle) {
    // A candidate 120 degrees off up gives 75 with an angle of 45 and passes; with an angle of 0
    // it stays at 120 and fails.
    const float a = Angles::Wrap(Angles::Unsigned(toCandidate, originUp) - angle);
    return a >= -90 && a <= 90;
}

bool NearField(Vec3 position, const Rect& field) {
    constexpr float margin = 50;
    return !(position.x < field.x - margin || position.x > field.xMax() + margin || position.y < field.y - margin ||
             position.y > field.yMax() + margin);
}
}  // namespace

Node* BulletGenerator::GetHomingTarget(SHOT_CHARA side, const Node& origin, Vec3 offset, float angle) {
    MainScene* main = MainScene::Instance();
    if (!main) return nullptr;
    if (side == ENEMY) {
        const CharaControl* chara = main->m_chara.Get();
        return chara ? chara->GetNode() : nullptr;
    }
    if (side != CHARA) return nullptr;
    const Node* field = main->m_enemyFieldObject.Get();
    if (!field || field->ChildCount() == 0) return nullptr;

    const Vec3 o = origin.Position() + offset;
    const Vec2 up = origin.Up().XY();
    Node* best = nullptr;
    // Negative means no candidate yet. Equal distances keep the earlier one, so an enemy wins over
    // its own part.
    float bestDistance = -1;
    // The nearer test first: it is cheap, and the window's angle is rarely needed then.
    auto consider = [&](Node* candidate, Vec3 at) {
        const Vec2 v = (at - o).XY();
        const float distance = v.Length();
        if ((bestDistance < 0 || distance < bestDistance) && InWindow(v, up, angle)) {
            best = candidate;
            bestDistance = distance;
        }
    };
    // Nothing here changes the field's children, so they are walked in place.
    field->ForEachChild([&](Node& child) {
        if (!child.CompareTag("Enemy") || !child.IsActiveInHierarchy()) return;
        const EnemyBase* enemy = child.GetComponent<EnemyBase>();
        if (!enemy || enemy->m_isDead) return;
        const Vec3 at = child.Position();
        // Only the enemy's own position is tested: when it is too far out, its parts are passed
        // over too.
        if (!NearField(at, main->m_screenRect)) return;
        consider(&child, at);
        for (const Ref<EnemyPartsBase>& partRef : enemy->m_enemyPartsList) {
            EnemyPartsBase* part = partRef.Get();
            if (!part || part->m_isDead || !part->GetNode()->IsActiveInHierarchy()) continue;
            consider(part->GetNode(), part->GetNode()->Position());
        }
    });
    return best;
}

void BulletGenerator::Describe(TypeBuilder<BulletGenerator>& t) {
    t.Field("m_chara", &BulletGenerator::m_chara);
    t.Field("m_bulletStatus", &BulletGenerator::m_bulletStatus);
    t.Field("m_bulletGeneratorLevelInfo", &BulletGenerator::m_bulletGeneratorLevelInfo);
    t.Field("m_bulletLevel", &BulletGenerator::m_bulletLevel);
    t.Method("StartAutoShot", &BulletGenerator::StartAutoShot);
    t.Method("EndAutoShot", &BulletGenerator::EndAutoShot);
    t.Method("ShotStop", &BulletGenerator::ShotStop);
    t.Method("Shot", &BulletGenerator::Shot);
}

}  // namespace game
