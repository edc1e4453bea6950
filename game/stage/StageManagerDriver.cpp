// The stage driver: scrolling, placement tests, extra stages, chaining and the
// template cache. The trigger store is in StageManagerTrigger.cpp.
//
// Pops, group moves and destroys are collected during the walk over a stage's
// children and applied at the end of the frame, so the walk never sees the tree
// change under it.
#include <algorithm>
#include <unordered_set>

#include "engine/anim/Animator.h"
#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "engine/core/RecycledMemory.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/platform/Log.h"
#include "engine/platform/Platform.h"
#include "engine/resources/Resources.h"
#include "game/combat/EnemyBase.h"
#include "game/combat/EnemyBlock.h"
#include "game/frame/GameDefine.h"
#include "game/frame/GlobalScript.h"
#include "game/frame/MainScene.h"
#include "game/stage/EnemyGroup.h"
#include "game/stage/StageBase.h"
#include "game/stage/StageDisplay.h"
#include "game/stage/StageManager.h"
#include "game/ui/SoundManager.h"

namespace game {

using namespace engine;

// Indexed by level, 0 to 2. Each list needs at least one name, because the callers index it with a
// random draw below its size. With a single entry the draw yields "1" at every level.
const std::vector<std::string> StageManager::RANDAM_STAGE_LIST[3] = {{"1"}, {"1"}, {"1"}};

namespace {

void ContentError(const std::string& text) { Log::Error(text); }

// The description of a stage template, read without making an instance; none for
// a template with a content error or without StageBase on its root.
const StageBase* TemplateStage(const NodeTemplate& stageTemplate) {
    const Node* prototype = stageTemplate.Prototype();
    return prototype ? prototype->GetComponent<StageBase>() : nullptr;
}

// In recycled memory: groups open all through a run.
using VisitedNodes =
    std::unordered_set<const Node*, std::hash<const Node*>, std::equal_to<const Node*>, RecyclingAllocator<const Node*>>;

// Walks depth first and puts each group's node before its members. The insert into visited both
// skips repeats and ends the recursion on groups that list each other: objects B and G, where G
// lists C and G, give B, G, C. Empty references are skipped.
void CollectGroup(const std::vector<Ref<Node>>& objects, std::vector<Ref<Node>>& out, VisitedNodes& visited) {
    for (const Ref<Node>& ref : objects) {
        Node* node = ref.Get();
        if (!node || !visited.insert(node).second) continue;
        out.emplace_back(node);
        if (!node->CompareTag(GameDefine::TAG_ENEMY_GROUP)) continue;
        if (auto* group = node->GetComponent<EnemyGroup>()) CollectGroup(group->m_objectList, out, visited);
    }
}

}  // namespace

// The level stands on the left of the inequalities: with param 1, BigEquality passes levels 1 and
// 2, SmallEquality levels 0 and 1.
bool StageManager::CheckPopLevel(POP_LEVEL_CONDITION condition, int param, int level) {
    switch (condition) {
        case POP_LEVEL_CONDITION::Equality: return param == level;
        case POP_LEVEL_CONDITION::NoEquality: return param != level;
        case POP_LEVEL_CONDITION::BigEquality: return level >= param;
        case POP_LEVEL_CONDITION::SmallEquality: return level <= param;
        default: return true;
    }
}

float StageManager::ScreenTop() const { return MainScene::Instance()->m_screenRect.yMax(); }

// Puts the run back to its beginning. The lists and the template cache are emptied before
// NextStageLoad starts a task that fills the cache again. NextStageLoad(true) then raises
// m_isNext, so the first stage is entered by OnFrame through NextStage, like the later ones.
void StageManager::OnStart() {
    m_isNext = false;
    m_isNextLoading = false;
    m_isBossStop = false;
    m_stageExp = 0;
    m_stageNo = 0;
    if (Platform::IsDevelopmentBuild()) m_stageExp = m_debugStageExp;
    m_addStageList.clear();
    m_removeAddStageList.clear();
    m_popEnemyList.clear();
    m_popBlockList.clear();
    m_enemyGroupPopList.clear();
    m_destroyObjectList.clear();
    m_stageTemplateList.clear();
    m_stageTriggerList.clear();
    m_stageTriggerUseTrigger.clear();
    m_addStageInfoList.clear();
    m_nextAddStageInfoList.clear();
    // Needs m_stageExp to be final, as the level is derived from it, and has to precede the load,
    // which picks its fallback by that level.
    UpdateStageLevel();
    NextStageLoad(true);
}

// Starts over from the first stage but, unlike OnStart, keeps the experience, the stage number,
// the triggers and the template cache. The stage on the field stays until the load is done and
// NextStage replaces it.
void StageManager::InitStage() {
    UpdateStageLevel();
    NextStageLoad(true);
}

void StageManager::OnFrame() {
    // A pause or a living boss also holds back a stage change that is already due.
    if (GlobalScript::isPause() || m_isBossStop || !MainScene::Instance()->GameStarted()) return;
    // Still set from an earlier frame, this means that the successor was not ready. Nothing
    // scrolls or pops until NextStage succeeds.
    if (m_isNext) {
        NextStage();
        return;
    }
    StageBase* stageBase = m_stageBase.Get();
    Node* stageObject = m_stageObject.Get();
    if (!stageBase || !stageObject) {
        // The current stage went away (destroyed by someone else): chain on.
        m_isNext = true;
        return;
    }
    const float top = ScreenTop();
    const float d = m_scrollSpeed * Time::DeltaTime();

    // The result is only noted here. The change itself waits for the end of the frame, so
    // placements reached in this last step still pop.
    m_isNext = stageBase->Scroll(top, -d);
    TestPlacements(*stageObject, top);
    for (std::size_t i = 0; i < m_addStageList.size(); ++i) {
        StageBase* extra = m_addStageList[i].Get();
        if (!extra) continue;
        if (extra->Scroll(top, -d)) {
            // An extra stage that has scrolled through still gets its placements tested below, and
            // is destroyed with the frame's other nodes.
            m_removeAddStageList.emplace_back(extra);
            m_destroyObjectList.emplace_back(extra->GetNode());
        }
        TestPlacements(*extra->GetNode(), top);
    }

    std::erase_if(m_addStageList, [&](const Ref<StageBase>& s) {
        return !s || std::find(m_removeAddStageList.begin(), m_removeAddStageList.end(), s) != m_removeAddStageList.end();
    });
    m_removeAddStageList.clear();

    const float b = stageObject->Position().y;
    // Runs from the back, so erasing an entry does not shift those still to be visited.
    for (int k = static_cast<int>(m_addStageInfoList.size()) - 1; k >= 0; --k) {
        const AddStageInfo info = m_addStageInfoList[static_cast<std::size_t>(k)];
        // Offsets count upward from the main stage's y: with top 300 and b 200, entries with an
        // offset up to 100 are laid in now.
        if (!(info.m_offsetY <= top - b)) continue;
        // Erased before the template is looked up, so an entry without one is given up instead of
        // being tried and logged again each frame. This is also why info is a copy.
        m_addStageInfoList.erase(m_addStageInfoList.begin() + k);
        const auto stageTemplate = GetStageTemplate(info.m_addStageName);
        if (!stageTemplate) continue;
        Node* node = Instantiate(*stageTemplate, Vec3{0, b + info.m_offsetY, 0}, 0, GetNode());
        if (!node) continue;
        if (auto* extra = node->GetComponent<StageBase>()) {
            m_addStageList.emplace_back(extra);
        } else {
            ContentError("StageManager: the extra stage " + info.m_addStageName + " has no StageBase on its root");
            Destroy(node);
        }
    }

    // Popped from lists of their own, kept between frames, so that pops meanwhile
    // wait for the next frame and no frame allocates a list.
    std::vector<Ref<EnemyBase>>& popEnemies = m_poppingEnemies;
    popEnemies.swap(m_popEnemyList);
    m_popEnemyList.clear();
    for (const Ref<EnemyBase>& ref : popEnemies) {
        EnemyBase* enemy = ref.Get();
        if (!enemy) continue;
        enemy->Pop(m_stageLevel);
        if (enemy->m_isBoss) {
            enemy->SetStageManaget(this);
            // Takes effect from the next frame. This one still runs its remaining pops, its
            // destroys and a stage change that is due.
            m_isBossStop = true;
        }
    }
    popEnemies.clear();
    std::vector<Ref<EnemyBlock>>& popBlocks = m_poppingBlocks;
    popBlocks.swap(m_popBlockList);
    m_popBlockList.clear();
    for (const Ref<EnemyBlock>& ref : popBlocks)
        if (EnemyBlock* block = ref.Get()) block->Pop(m_stageLevel);
    popBlocks.clear();

    // The list is read anew each turn, so a node added while another is being destroyed is still
    // handled in this frame. References that have become empty are just removed.
    while (!m_destroyObjectList.empty()) {
        if (Node* node = m_destroyObjectList.front().Get()) Destroy(node);
        m_destroyObjectList.erase(m_destroyObjectList.begin());
    }

    // Comes last because it destroys the current stage, whose placements the pops and destroys
    // above still refer to.
    if (m_isNext) NextStage();
}

// Tests the direct children only, so group members hanging elsewhere are not tested until their
// group has popped and they are hung on the stage below. From the next frame on they count as
// placements of their own.
void StageManager::TestPlacements(Node& stage, float top) {
    const float stageY = stage.LocalPosition().y;
    const int count = stage.ChildCount();
    for (int i = 0; i < count; ++i) {
        Node* child = stage.GetChild(i);
        if (!child || child->IsDestroyed()) continue;
        const bool isEnemy = child->CompareTag(GameDefine::TAG_ENEMY);
        const bool isBlock = child->CompareTag(GameDefine::TAG_BLOCK);
        if (isEnemy || isBlock) {
            // A block is looked up as EnemyBlock, not merely as EnemyBase. The downcast in
            // TestPopPlacement relies on this whenever isBlock is set.
            EnemyBase* enemy = isBlock ? child->GetComponent<EnemyBlock>() : child->GetComponent<EnemyBase>();
            if (!enemy) {
                ContentError("StageManager: the placement " + child->Name() + " is tagged " + child->Tag() +
                             " but has no " + (isBlock ? "EnemyBlock" : "EnemyBase") + "; dropped");
                DropPlacement(*child);
                continue;
            }
            TestPopPlacement(*child, *enemy, stageY, top, isBlock);
        } else if (child->CompareTag(GameDefine::TAG_ENEMY_GROUP)) {
            TestGroup(*child, stageY, top);
        }
    }
    // Done after the walk, because SetParent changes the list of children that the loop above
    // counts and indexes.
    for (const Ref<Node>& ref : m_enemyGroupPopList) {
        Node* member = ref.Get();
        if (member && member->Parent() != &stage) member->SetParent(&stage, true);
    }
    // Emptied for each stage; members left over would be hung on the next stage tested.
    m_enemyGroupPopList.clear();
}

// Only notes the node, at most once, since a group and its members can name the same node. OnFrame
// destroys it after the pops.
void StageManager::DropPlacement(Node& child) {
    const Ref<Node> ref(&child);
    if (std::find(m_destroyObjectList.begin(), m_destroyObjectList.end(), ref) == m_destroyObjectList.end())
        m_destroyObjectList.push_back(ref);
}

// Leaves the placement alone until its pop point has reached the top of the field, then settles it
// once: dropped by level, dropped by chance, or moved to its pop line and queued for OnFrame to
// pop.
void StageManager::TestPopPlacement(Node& child, EnemyBase& enemy, float stageY, float top, bool isBlock) {
    const float p = enemy.GetPopPoint().y + stageY;
    if (p > top) return;
    if (!CheckPopLevel(enemy.m_popLevelCondition, enemy.m_popLevelConditionParam, m_stageLevel)) {
        DropPlacement(child);
        return;
    }
    // The draw gives 0 to 99, so an m_popRate of 30 lets 30 values in 100 through, 100 passes them
    // all and 0 none. It follows the level test, so a placement refused by level uses up no
    // gameplay random number.
    const int r = Random::Gameplay().Range(0, 100);
    if (r >= enemy.m_popRate) {
        DropPlacement(child);
        return;
    }
    // Takes back the overshoot of the frame's step: with top 300 and p 296 the child goes up by 4,
    // so the pop height does not depend on the frame rate. The pop line is then counted down from
    // the top edge: for a height of 600, CENTER moves the child by -300 and BOTTOM by -600.
    child.Translate(Vec3{0, top - p, 0});
    const float h = MainScene::Instance()->m_screenRect.height;
    switch (static_cast<int>(enemy.m_popLine)) {
        case EnemyBase::BOTTOM: child.Translate(Vec3{0, -h, 0}); break;
        case EnemyBase::CENTER: child.Translate(Vec3{0, -h * 0.5f, 0}); break;
        default: break;
    }
    if (isBlock) m_popBlockList.emplace_back(static_cast<EnemyBlock*>(&enemy));
    else m_popEnemyList.emplace_back(&enemy);
}

// Opens a group whose pop point has reached the top. At a passing level GetPopNodes decides which
// members pop and which go; otherwise all members go, nested groups included. The group's own node
// is dropped either way, and the members to pop are hung on the stage by TestPlacements before the
// destroys run.
void StageManager::TestGroup(Node& child, float stageY, float top) {
    auto* group = child.GetComponent<EnemyGroup>();
    if (!group) {
        ContentError("StageManager: the placement " + child.Name() + " is tagged EnemyGroup but has no EnemyGroup; dropped");
        DropPlacement(child);
        return;
    }
    const float p = group->GetPopPoint().y + stageY;
    if (p > top) return;
    std::vector<Ref<Node>> dropped;
    if (CheckPopLevel(group->m_popLevelCondition, group->m_popLevelConditionParam, m_stageLevel)) {
        std::vector<Ref<Node>>* pop = nullptr;
        std::vector<Ref<Node>> remove;
        group->GetPopNodes(pop, remove);
        // A group that lists itself must not be hung on the stage, as its node is dropped below.
        for (const Ref<Node>& member : *pop)
            if (member && member.Get() != &child) m_enemyGroupPopList.push_back(member);
        EnemyGroupRemove(remove, dropped);
    } else {
        EnemyGroupRemove(group->m_objectList, dropped);
    }
    for (const Ref<Node>& node : dropped)
        if (node) DropPlacement(*node);
    DropPlacement(child);
}

void StageManager::EnemyGroupRemove(const std::vector<Ref<Node>>& objects, std::vector<Ref<Node>>& removeObjects) {
    // The result replaces what the list held, so removeObjects must not be the same vector as
    // objects.
    removeObjects.clear();
    VisitedNodes visited;
    CollectGroup(objects, removeObjects, visited);
}

// Leaves the current stage and enters m_nextStage. Until that succeeds m_isNext stays set, so
// OnFrame calls again each frame; while the load runs, such a call returns at once.
void StageManager::NextStage() {
    if (m_isNextLoading) return;
    // The next stage is resolved before the current one is left, so a missing
    // template leaves the run where it is and takes the fallback.
    const auto stageTemplate = m_missingStage == m_nextStage ? nullptr : GetStageTemplate(m_nextStage);
    if (!stageTemplate) {
        FallBackNextStage();
        return;
    }
    // Has to happen before the stage is destroyed, as the list belongs to its StageBase. The
    // successor of the stage being left is already fixed, so these triggers first count in the
    // choice made at the end of this method, from the list of the stage being entered.
    if (StageBase* current = m_stageBase.Get())
        for (const StageTriggerInfo& trigger : current->m_stageTriggerInfoList) SetStageTrigger(trigger);
    if (Node* current = m_stageObject.Get()) Destroy(current);
    m_stageObject.Reset();
    m_stageBase.Reset();
    // The running stage keeps one level from entry to end: UpdateStageLevel writes only
    // m_stageNextLevel, and it is taken over here.
    m_stageLevel = m_stageNextLevel;

    Node* node = Instantiate(*stageTemplate, Vec3{0, ScreenTop(), 0}, 0, GetNode());
    StageBase* stageBase = node ? node->GetComponent<StageBase>() : nullptr;
    if (!stageBase) {
        ContentError("StageManager: the stage " + m_nextStage + " has no StageBase on its root");
        if (node) Destroy(node);
        FallBackNextStage();
        return;
    }
    m_stageObject = node;
    m_stageBase = stageBase;
    if (stageBase->m_addStageNo) {
        const int o = m_stageNo;
        m_stageNo = o + 1;
        // The first numbered stage raises the count from 0 to 1 without a banner; the second shows
        // 2.
        if (o != 0) {
            if (StageDisplay* display = m_stageDisplay.Get()) display->SetStage(o + 1);
            else ContentError("StageManager on " + GetNode()->Name() + ": m_stageDisplay is not set; no banner");
        }
    }
    // A background of 0 means that the one already showing stays.
    if (Animator* background = m_bgAnimator.Get(); background && stageBase->m_bgID != 0)
        background->SetInteger("bgId", stageBase->m_bgID);
    // Adding experience does not change the level by itself; that waits for the next call of
    // UpdateStageLevel.
    m_stageExp += stageBase->m_stageExp;
    // A copy of its own, because OnFrame erases entries as it lays the extra stages in.
    m_addStageInfoList = stageBase->m_addStageInfoList;
    UpdateStageSound();
    m_isNext = false;
    m_missingStage.clear();
    // Needs m_stageBase to be the new stage, since the choice reads its successor list. The
    // successor thus loads while this stage scrolls.
    NextStageLoad(false);
}

// Replaces a stage that cannot be entered. If "7" fails, it is remembered in m_missingStage and
// "1" is loaded. If "1" fails as well, the first call logs it and later frames stay silent,
// because m_missingStage then equals m_nextStage.
void StageManager::FallBackNextStage() {
    const auto& list = RANDAM_STAGE_LIST[std::clamp(m_stageNextLevel, 0, 2)];
    const std::string fallback = list[static_cast<std::size_t>(Random::Gameplay().Range(0, static_cast<int>(list.size())))];
    // Has to be read before the next line overwrites m_missingStage.
    const bool reported = m_missingStage == m_nextStage;
    m_missingStage = m_nextStage;
    if (fallback == m_nextStage) {
        // Even the fallback cannot be entered: nothing more can be done; said once.
        if (!reported) Log::Error("StageManager: the fallback stage " + fallback + " cannot be entered");
        return;
    }
    Log::Error("StageManager: the stage " + m_nextStage + " cannot be entered; stage " + fallback + " follows instead");
    m_nextStage = fallback;
    // Raised before the task starts, because the task itself lowers it when done.
    m_isNextLoading = true;
    StartTask(NextStageLoadAsync());
}

void StageManager::UpdateStageSound() {
    StageBase* stageBase = m_stageBase.Get();
    // A stage without a music name lets the current music play on.
    if (!stageBase || stageBase->m_bgmName.empty()) return;
    if (SoundManager* sound = SoundManager::Instance())
        sound->PlayBGM(stageBase->m_bgmName, SoundManager::BGM_FADE_SPEED_RATE_HIGH);
}

void StageManager::NextStageLoad(bool isFirst) {
    m_isNextLoading = true;
    if (isFirst) {
        m_nextStage = "1";
        if (Platform::IsDevelopmentBuild()) {
            if (m_debugStageTemplate) {
                std::string name = m_debugStageTemplate->Name();
                // Stage names are kept without this prefix, which STAGE_TEMPLATE_PATH already ends
                // with: a template named "Stage12" becomes "12".
                if (name.starts_with("Stage")) name.erase(0, 5);
                m_nextStage = name;
            } else if (!m_debugStageName.empty()) {
                m_nextStage = m_debugStageName;
            }
        }
        // Makes OnFrame enter the stage as soon as it is loaded, without waiting for a current one
        // to scroll out.
        m_isNext = true;
    } else {
        SetNextStageId();
    }
    StartTask(NextStageLoadAsync());
}

// Leaves the entry of stageName at the end of the cache, where NextStageLoadAsync reads it. The
// name is taken by value because the coroutine outlasts its first wait, while m_nextStage may
// change meanwhile.
Task StageManager::FetchStage(std::string stageName) {
    const int index = GetStageTemplateIndex(stageName);
    if (index >= 0) {
        // Copied out first, then appended, then the old one erased: appending leaves index valid,
        // and the order also holds when the entry is already last.
        StageData entry = m_stageTemplateList[static_cast<std::size_t>(index)];
        m_stageTemplateList.push_back(std::move(entry));
        m_stageTemplateList.erase(m_stageTemplateList.begin() + index);
        co_return;
    }
    StageData entry;
    entry.m_name = stageName;
    // The name "1" loads "Prefab/GameMain/Stage/Stage1". If the load gives nothing or another
    // type, the entry is stored without a template, so the same name is not requested again.
    if (auto request = Resources::LoadAsync<NodeTemplate>(STAGE_TEMPLATE_PATH + stageName)) {
        co_await WaitFor(request);
        entry.m_stageTemplate = std::dynamic_pointer_cast<NodeTemplate>(request->AssetResult());
    }
    // Someone may have fetched the same name meanwhile: one entry per name.
    if (const int again = GetStageTemplateIndex(stageName); again >= 0)
        m_stageTemplateList.erase(m_stageTemplateList.begin() + again);
    m_stageTemplateList.push_back(std::move(entry));
}

// Loads the chosen stage, or one fallback in its place, and then its extra stages. m_isNextLoading
// falls only after all of them, so NextStage does not enter a stage whose extras are still
// loading.
Task StageManager::NextStageLoadAsync() {
    co_await FetchStage(m_nextStage);
    const auto& next = m_stageTemplateList.back();
    if (!next.m_stageTemplate || !TemplateStage(*next.m_stageTemplate)) {
        // Not a usable stage: taken out of the cache, so it is never entered.
        Log::Error("StageManager: NotFound Stage :" + next.m_name + " (no stage template at " + STAGE_TEMPLATE_PATH +
                   next.m_name + ")");
        m_stageTemplateList.back().m_stageTemplate.reset();
        const auto& list = RANDAM_STAGE_LIST[std::clamp(m_stageNextLevel, 0, 2)];
        const std::string fallback =
            list[static_cast<std::size_t>(Random::Gameplay().Range(0, static_cast<int>(list.size())))];
        // If the fallback is the very stage that failed, loading it again is pointless; the empty
        // entry stays and NextStage deals with it.
        if (fallback != m_nextStage) {
            m_nextStage = fallback;
            co_await FetchStage(m_nextStage);
        }
    }
    m_nextAddStageInfoList.clear();
    // Has to be read before the extras are fetched, as each fetch puts another entry last.
    if (const auto& stageTemplate = m_stageTemplateList.back().m_stageTemplate)
        if (const StageBase* stage = TemplateStage(*stageTemplate)) m_nextAddStageInfoList = stage->m_addStageInfoList;
    // Walks a copy, since the member may change while a fetch is waited for. OnFrame only looks
    // extras up in the cache and does not load them, so they have to be here beforehand.
    for (const AddStageInfo& extra : std::vector<AddStageInfo>(m_nextAddStageInfoList)) co_await FetchStage(extra.m_addStageName);
    m_isNextLoading = false;
}

int StageManager::GetStageTemplateIndex(const std::string& stageName) const {
    for (std::size_t i = 0; i < m_stageTemplateList.size(); ++i)
        if (m_stageTemplateList[i].m_name == stageName) return static_cast<int>(i);
    return -1;
}

// Searches the cache only and starts no load. An entry without a template counts as not found, the
// same as a missing one.
std::shared_ptr<NodeTemplate> StageManager::GetStageTemplate(const std::string& stageName) const {
    const int index = GetStageTemplateIndex(stageName);
    if (index >= 0)
        if (const auto& stageTemplate = m_stageTemplateList[static_cast<std::size_t>(index)].m_stageTemplate)
            return stageTemplate;
    ContentError("NotFound Stage :" + stageName);
    return nullptr;
}

// Chooses the successor. The first candidate in list order whose formula holds wins; those without
// a formula are drawn from only if none holds. For A (none), B (a formula), C (none), B follows
// when its formula is true, otherwise A or C with equal chance.
void StageManager::SetNextStageId() {
    // Clearing first limits the record to triggers read by this choice. A false formula uses up
    // its one-shot triggers too, while those of candidates behind the winner are not read and
    // remain.
    m_stageTriggerUseTrigger.clear();
    std::string chosen;
    if (StageBase* current = m_stageBase.Get(); current && !current->m_nextStageList.empty()) {
        std::vector<const NextStageInfo*> free;
        for (const NextStageInfo& candidate : current->m_nextStageList) {
            if (candidate.m_stageTriggerInfo.empty()) {
                free.push_back(&candidate);
            } else if (CheckStageTrigger(candidate.m_stageTriggerInfo)) {
                chosen = candidate.m_nextStageName;
                break;
            }
        }
        if (chosen.empty() && !free.empty())
            chosen = free[static_cast<std::size_t>(Random::Gameplay().Range(0, static_cast<int>(free.size())))]->m_nextStageName;
    }
    _ConsumeUseTrigger();
    // Reached without a successor list, without a fitting candidate, or when the chosen name is
    // empty. The level is refreshed first, so the fallback fits the experience gathered so far.
    if (chosen.empty()) {
        UpdateStageLevel();
        const auto& list = RANDAM_STAGE_LIST[std::clamp(m_stageNextLevel, 0, 2)];
        chosen = list[static_cast<std::size_t>(Random::Gameplay().Range(0, static_cast<int>(list.size())))];
    }
    m_nextStage = chosen;
}

// Experience 0 gives level 0, 1 gives level 1, and 2 or more gives level 2. A negative value
// matches no branch and leaves the level as it was.
void StageManager::UpdateStageLevel() {
    if (m_stageExp >= STAGE_LEVEL_3) m_stageNextLevel = 2;
    else if (m_stageExp == STAGE_LEVEL_2) m_stageNextLevel = 1;
    else if (m_stageExp == STAGE_LEVEL_1) m_stageNextLevel = 0;
}

void StageManager::Describe(TypeBuilder<StageManager>& t) {
    t.Field("m_bgAnimator", &StageManager::m_bgAnimator);
    t.Field("m_scrollSpeed", &StageManager::m_scrollSpeed);
    t.Field("m_stageDisplay", &StageManager::m_stageDisplay);
    t.Field("m_debugStageExp", &StageManager::m_debugStageExp);
    t.Field("m_debugStageName", &StageManager::m_debugStageName);
    t.Field("m_debugStageTemplate", &StageManager::m_debugStageTemplate);
    t.Method("InitStage", &StageManager::InitStage);
    t.Method("BossDestroy", &StageManager::BossDestroy);
}

}  // namespace game
