// The real main scene at its busiest: the shipped scene file in play (stage driver,
// ship, UI, pause service), with a boss with parts, about 60 enemies of the shipped
// kinds, about 500 bullets of every kind and hit effects on the field. One frame is
// one world step of 1/60 s: every tick, physics, animators, particles, tasks and the
// draw-list build (headless, nothing rasterised). The draw-list build is timed apart
// too; the logic is the difference. One core: run it pinned (taskset -c N).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "backends/headless/HeadlessVideo.h"
#include "bench/support/AllocationCount.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/ProjectSettings.h"
#include "engine/platform/Devices.h"
#include "engine/platform/Log.h"
#include "engine/platform/Platform.h"
#include "engine/render/RenderSystem.h"
#include "engine/resources/Resources.h"
#include "engine/scene/NodeTemplate.h"
#include "engine/scene/SceneManager.h"
#include "game/combat/BulletGeneratorInfo.h"
#include "game/combat/CharaControl.h"
#include "game/combat/EffectManager.h"
#include "game/combat/EnemyBase.h"
#include "game/frame/MainScene.h"

using namespace engine;
using namespace game;

namespace {

constexpr float FRAME = 1.0f / 60.0f;
constexpr int ENEMIES = 60;
constexpr int BULLETS = 500;
constexpr int EFFECTS = 30;
// About 268 million hit points, given to the ship and to each EnemyBase that Spawn makes, so that
// hits keep being dealt while the targets stay on the field.
constexpr int UNBREAKABLE = 1 << 28;

const char* const ENEMY_KINDS[] = {"Saucer", "Fighter", "Diver", "Zigzag", "Ring", "Turret", "Bomber", "Sweeper"};

// The live figure is the target Refill tops up to, while counted holds what the last Count found.
// The two differ after each step as bullets leave play.
struct BulletKind {
    const char* path;
    BulletGenerator::SHOT_CHARA side;
    int live;
    BulletGeneratorInfo entry;
    std::string cloneName;
    int counted = 0;
};

// A scene is usable only once Ready() is true: the constructor gives up early when something fails
// to load, which can leave m_main or m_bullets null. After that, each frame is Refill and then
// Step, in that order.
class BusyMainScene {
public:
    // The process id in the directory name keeps two runs at the same time from sharing, or
    // deleting, each other's data.
    BusyMainScene() : m_video({720, 1280}), m_data(std::filesystem::temp_directory_path() / ("mugshot-mainbench-" + std::to_string(getpid()))) {
        Log::SetSink(&m_quiet);
        Devices::SetVideo(&m_video);
        m_video.SetDrawOnDemand(true);
        if (std::string error; !m_video.OpenFont(error)) Log::Warning(error);
        Platform::Configure(Paths::UnderDataDir(m_data), false);
        LoadProjectSettings();
        m_world.System<RenderSystem>();
        m_world.System<InputSystem>();
        if (!SceneManager::LoadScene("MainScene")) return;
        // Waits at most 900 steps, 15 seconds of game time, for play to begin. The loop also ends
        // on running out of steps, so the state is tested again below.
        for (int i = 0; i < 900 && MainScene::Instance()->m_state != MainScene::MAIN; ++i) m_world.Step(FRAME);
        m_main = MainScene::Instance();
        if (m_main->m_state != MainScene::MAIN || !m_main->m_enemyFieldObject || !m_main->m_maindObject) return;
        if (CharaControl* chara = m_main->m_chara.Get()) chara->m_hp = UNBREAKABLE;  // the run never ends
        m_bullets = m_main->m_maindObject.Get();
        m_origin = Node::Create("BenchMuzzle");

        for (const char* kind : ENEMY_KINDS) m_enemyTemplates.push_back(Resources::Load<NodeTemplate>(std::string("Prefab/GameMain/Enemy/") + kind));
        m_boss = Resources::Load<NodeTemplate>("Prefab/GameMain/Enemy/BossCrab");
        m_spark = Resources::Load<NodeTemplate>("Prefab/GameMain/Effect/HitSpark");
        // The five targets add up to 500: 300 + 40 + 120 + 25 + 15. Each kind has its own fixed
        // target, so a surplus of one does not lower another.
        m_kinds = {BulletKind{"Prefab/GameMain/Bullet/CharaShot", BulletGenerator::CHARA, 300, {}, {}},
                   BulletKind{"Prefab/GameMain/Bullet/CharaHoming", BulletGenerator::CHARA, 40, {}, {}},
                   BulletKind{"Prefab/GameMain/Bullet/EnemyFragment", BulletGenerator::ENEMY, 120, {}, {}},
                   BulletKind{"Prefab/GameMain/Bullet/EnemyLaser", BulletGenerator::ENEMY, 25, {}, {}},
                   BulletKind{"Prefab/GameMain/Bullet/EnemyCluster", BulletGenerator::ENEMY, 15, {}, {}}};
        for (BulletKind& kind : m_kinds) {
            kind.entry.m_bulletTemplate = Resources::Load<NodeTemplate>(kind.path);
            // Has to come before the name is read through the pointer two steps further on.
            if (!kind.entry.m_bulletTemplate) return;
            kind.entry.m_angleType = BulletGeneratorInfo::GLOBAL;
            kind.entry.Set(0, kind.side);
            // Count recognises bullets by this full name, so a template named "Shot" is matched as
            // "Shot(Clone)". If instances were named differently, every count would stay 0 and
            // Refill would fire the full quota each frame.
            kind.cloneName = kind.entry.m_bulletTemplate->Name() + "(Clone)";
        }
        for (const auto& t : m_enemyTemplates)
            if (!t) return;
        if (!m_boss || !m_spark) return;
        // Into the steady state: pools warm, the boss and the enemies in place.
        for (int i = 0; i < 240; ++i) Frame();
        // Set last, so that every early return above leaves the scene marked as not ready.
        m_ready = true;
    }
    // Video and log are reached through global pointers to members of this object, so both are
    // cleared before the members go. The error code overload keeps a failed directory removal from
    // throwing out of the destructor.
    ~BusyMainScene() {
        Devices::SetVideo(nullptr);
        Log::SetSink(nullptr);
        std::error_code ignored;
        std::filesystem::remove_all(m_data, ignored);
    }

    bool Ready() const { return m_ready; }

    // What the harness adds to keep the field busy (untimed).
    void Refill() {
        // Counts first, since the last step may have removed bullets or made new ones. The totals
        // are not updated by the firing below, so LiveBullets and Effects report what survived the
        // step: with 480 left, 20 or more are fired but 480 is reported.
        Count();
        Node* field = m_main->m_enemyFieldObject.Get();
        if (!m_bossNode.Get()) m_bossNode = Spawn(*m_boss, {0, 380});
        // The boss is held apart and is not one of the 60. This call picks the overload that also
        // drops dead entries; with 57 left, n runs from 57 to 59 and three are spawned.
        for (int n = static_cast<int>(Live(m_enemies)); n < ENEMIES; ++n) {
            // m_next carries on from frame to frame, so the kinds take turns. The first 60 spawns
            // give the first four kinds eight enemies each and the other four seven.
            const auto& kind = m_enemyTemplates[m_next++ % m_enemyTemplates.size()];
            m_enemies.push_back(Spawn(*kind, {m_random.Range(-320.0f, 320.0f), m_random.Range(-100.0f, 560.0f)}));
        }
        (void)field;
        for (BulletKind& kind : m_kinds)
            for (int n = kind.counted; n < kind.live; ++n) {
                const bool player = kind.side == BulletGenerator::CHARA;
                // Braced values are evaluated left to right, so x is drawn before y and the random
                // sequence stays the same between compilers.
                m_origin->SetPosition({m_random.Range(-340.0f, 340.0f), player ? m_random.Range(-620.0f, -300.0f) : m_random.Range(300.0f, 620.0f)});
                // The entry is reused for every shot of its kind, so the angle is set anew each
                // time. Enemy headings centre on 180, opposite the player's 0.
                kind.entry.m_angle = player ? m_random.Range(-20.0f, 20.0f) : m_random.Range(150.0f, 210.0f);
                kind.entry.Shot(*m_origin);
            }
        for (int n = m_effects; n < EFFECTS; ++n)
            EffectManager::Instance()->CreateEffect(*m_spark, {m_random.Range(-300.0f, 300.0f), m_random.Range(0.0f, 500.0f)});
    }
    void Step() { m_world.Step(FRAME); }
    void Frame() {
        Refill();
        Step();
    }
    void BuildDrawList() { m_world.System<RenderSystem>().Render(); }

    int LiveEnemies() const { return static_cast<int>(Live(m_enemies)); }
    int LiveBullets() const {
        int total = 0;
        for (const BulletKind& kind : m_kinds) total += kind.counted;
        return total;
    }
    int Effects() const { return m_effects; }

private:
    // Every EnemyBase found in the instance is toughened and started, so a boss with parts keeps
    // its parts too. The result is a Ref, whose Get() gives null once the node is gone; Refill
    // relies on that to replace it.
    Ref<Node> Spawn(const NodeTemplate& kind, Vec2 at) {
        Node* node = Instantiate(kind, Vec3{at.x, at.y, 0}, 0, m_main->m_enemyFieldObject.Get());
        if (!node) return {};
        for (EnemyBase* enemy : node->GetComponentsInChildren<EnemyBase>(true)) {
            enemy->m_hp = UNBREAKABLE;
            enemy->Pop(0);
        }
        return Ref<Node>(node);
    }
    // Removes entries whose node is gone, which keeps the list from growing over a long run.
    static std::size_t Live(std::vector<Ref<Node>>& list) {
        std::erase_if(list, [](const Ref<Node>& node) { return !node.Get(); });
        return list.size();
    }
    // Chosen for a const list, as in LiveEnemies: it counts without removing anything.
    static std::size_t Live(const std::vector<Ref<Node>>& list) {
        std::size_t live = 0;
        for (const Ref<Node>& node : list) live += node.Get() != nullptr;
        return live;
    }
    // Looks only at direct children that are active themselves. Effects share the parent with the
    // bullets, so they are sorted out by name first.
    void Count() {
        for (BulletKind& kind : m_kinds) kind.counted = 0;
        m_effects = 0;
        for (const Node* child : m_bullets->Children()) {
            if (!child->IsActiveSelf()) continue;
            const std::string& name = child->Name();
            if (name == "HitSpark(Clone)" || name == "HitBurst(Clone)") {
                ++m_effects;
                continue;
            }
            for (BulletKind& kind : m_kinds)
                if (name == kind.cloneName) ++kind.counted;
        }
    }

    class Quiet : public LogSink {
    public:
        void Write(LogLevel, std::string_view) override {}
    } m_quiet;
    backends::HeadlessVideo m_video;
    std::filesystem::path m_data;
    // Declared after the video and log sink, and before the node references and templates: members
    // are destroyed in reverse, so those references are released while the world still exists.
    World m_world;
    // The fixed seed repeats the same draws in each run, which keeps results comparable.
    Random m_random{11};
    MainScene* m_main = nullptr;
    Node* m_bullets = nullptr;
    Node* m_origin = nullptr;
    std::vector<std::shared_ptr<NodeTemplate>> m_enemyTemplates;
    std::shared_ptr<NodeTemplate> m_boss, m_spark;
    Ref<Node> m_bossNode;
    std::vector<Ref<Node>> m_enemies;
    std::size_t m_next = 0;
    std::vector<BulletKind> m_kinds;
    int m_effects = 0;
    bool m_ready = false;
};

// A whole frame: logic and the draw-list build.
void MainSceneFrame(benchmark::State& state) {
    BusyMainScene scene;
    if (!scene.Ready()) return state.SkipWithError("the main scene did not reach play");
    double enemies = 0, bullets = 0, effects = 0, frames = 0;
    long allocations = 0;
    for (auto _ : state) {
        // Topping up and bookkeeping stay off the clock. Allocation counting starts after the
        // clock resumes, so both figures cover just the world step.
        state.PauseTiming();
        scene.Refill();
        enemies += scene.LiveEnemies();
        bullets += scene.LiveBullets();
        effects += scene.Effects();
        ++frames;
        state.ResumeTiming();
        bench::StartCountingAllocations();
        scene.Step();
        allocations += bench::StopCountingAllocations();
    }
    state.counters["allocs/frame"] = static_cast<double>(allocations) / frames;
    state.counters["enemies"] = enemies / frames;
    state.counters["bullets"] = bullets / frames;
    state.counters["effects"] = effects / frames;
}
// A fixed 2000 frames, about 33 seconds of game time, so that runs cover the same stretch of play.
BENCHMARK(MainSceneFrame)->Unit(benchmark::kMicrosecond)->Iterations(2000);

// The draw-list build alone, of the same busy field.
void MainSceneDrawList(benchmark::State& state) {
    BusyMainScene scene;
    if (!scene.Ready()) return state.SkipWithError("the main scene did not reach play");
    // Nothing is stepped or refilled here, so each pass builds from the field as the warm-up left
    // it.
    for (auto _ : state) scene.BuildDrawList();
}
BENCHMARK(MainSceneDrawList)->Unit(benchmark::kMicrosecond);

}  // namespace
