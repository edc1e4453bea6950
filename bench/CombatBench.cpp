// The combat logic of a play frame: bullets of every kind flying, leaving the field,
// hitting enemies and coming back from their pools; hit effects; homing missiles
// choosing and chasing targets. One frame is one world step of 0.02 s, so each
// frame holds exactly one physics step (moves, contacts, hits).
//
// The harness keeps the number of live bullets constant (500 a scale step: 300 player
// shots, 40 homing missiles, 25 lasers, 4 clusters, the rest enemy fragments): after
// every frame it fires, through real shot entries, as many as have left play. The
// clusters' bursts make most of the fragments, so the harness fires fragments only to
// fill what the clusters leave of the total; with more clusters their bursts alone
// would push the frame past its bullet count (a burst on top of a full quota still
// overshoots it for a moment: a frame starts with about 2 % more on average and ends
// with about 0.5 % fewer, the figure it reports). Its own counting runs with the
// clock paused. Heap allocations made inside the measured
// part are counted (bench/support/AllocationCount.h) and reported per frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "bench/support/AllocationCount.h"
#include "engine/core/Layers.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/physics/CircleCollider.h"
#include "engine/physics/ProjectSettings.h"
#include "engine/physics/RigidBody.h"
#include "engine/platform/Log.h"
#include "engine/render/RenderSystem.h"
#include "engine/resources/Resources.h"
#include "game/GameTypes.h"
#include "game/combat/BulletGeneratorInfo.h"
#include "game/combat/BulletStackManager.h"
#include "game/combat/EffectManager.h"
#include "game/combat/EnemyBase.h"
#include "game/frame/GlobalScript.h"
#include "game/frame/MainScene.h"
#include "game/frame/PauseManager.h"


using namespace engine;
using namespace game;

namespace {

constexpr Rect FIELD{-360, -640, 720, 1280};

// One kind of bullet the harness keeps in the air.
struct Kind {
    const char* path;
    BulletGenerator::SHOT_CHARA side;
    int live;  // wanted number in the air; 0: whatever the others leave of the total
    BulletGeneratorInfo entry;
    std::string cloneName;
    int counted = 0;
};

class CombatScene {
public:
    explicit CombatScene(int scale) : m_total(500 * scale) {
        Log::SetSink(&m_quiet);
        RegisterGameTypes();
        LoadProjectSettings();
        BulletStackManager::Instance()->Init();
        EffectManager::Instance()->Init();
        Node::Create("GlobalObject")->AddComponent<GlobalScript>();
        Node::Create("Main Camera")->AddComponent<PauseManager>();
        m_main = Node::Create("MainSceneObject")->AddComponent<MainScene>();
        m_main->m_screenRect = FIELD;
        m_enemyField = Node::Create("EnemyField");
        m_bullets = Node::Create("MaindObject");
        m_main->m_enemyFieldObject = m_enemyField;
        m_main->m_maindObject = m_bullets;
        m_origin = Node::Create("Muzzle");

        m_kinds = {Kind{"Prefab/GameMain/Bullet/CharaShot", BulletGenerator::CHARA, 300 * scale, {}, {}},
                   Kind{"Prefab/GameMain/Bullet/CharaHoming", BulletGenerator::CHARA, 40 * scale, {}, {}},
                   Kind{"Prefab/GameMain/Bullet/EnemyFragment", BulletGenerator::ENEMY, 0, {}, {}},
                   Kind{"Prefab/GameMain/Bullet/EnemyLaser", BulletGenerator::ENEMY, 25 * scale, {}, {}},
                   Kind{"Prefab/GameMain/Bullet/EnemyCluster", BulletGenerator::ENEMY, 4 * scale, {}, {}}};
        for (Kind& kind : m_kinds) {
            kind.entry.m_bulletTemplate = Resources::Load<NodeTemplate>(kind.path);
            kind.entry.m_angleType = BulletGeneratorInfo::GLOBAL;
            kind.entry.Set(0, kind.side);
            kind.cloneName = kind.entry.m_bulletTemplate->Name() + "(Clone)";
        }
        m_spark = Resources::Load<NodeTemplate>("Prefab/GameMain/Effect/HitSpark");

        // Sixty small enemies in a loose grid over the upper half, hard enough never to
        // break; small, so that about thirty hit effects show at a time.
        for (int i = 0; i < 60; ++i) {
            Node* node = Node::Create("Enemy", m_enemyField);
            node->SetTag("Enemy");
            node->SetLayer(Layers::NameToLayer("Enemy"));
            node->SetPosition({-300.0f + static_cast<float>(i % 10) * 66, 80.0f + static_cast<float>(i / 10) * 90});
            node->AddComponent<RigidBody>();
            node->AddComponent<CircleCollider>()->SetRadius(4);
            m_enemies.push_back(node->AddComponent<EnemyBase>());
            m_enemies.back()->m_hp = 1 << 30;
        }
        m_world.Step(0.02f);
        for (EnemyBase* enemy : m_enemies) enemy->Pop(0);
        // Into the steady state: every pool has seen its bullets come back.
        for (int i = 0; i < 300; ++i) Frame();
    }
    ~CombatScene() { Log::SetSink(nullptr); }

    void Frame() {
        Count();
        Refill();
        m_world.Step(0.02f);
    }
    // The harness's share of a frame, timed apart: Count() first, then this.
    void FireAndStep() {
        Refill();
        m_world.Step(0.02f);
    }
    void BuildDrawList() { m_world.System<RenderSystem>().Render(); }

    int LiveBullets() const {
        int total = 0;
        for (const Kind& kind : m_kinds) total += kind.counted;
        return total;
    }
    int m_effects = 0;

    void Count() {
        for (Kind& kind : m_kinds) kind.counted = 0;
        m_effects = 0;
        for (const Node* child : m_bullets->Children()) {
            if (!child->IsActiveSelf()) continue;
            const std::string& name = child->Name();
            if (name == "HitSpark(Clone)" || name == "HitBurst(Clone)") {
                ++m_effects;
                continue;
            }
            for (Kind& kind : m_kinds)
                if (name == kind.cloneName) ++kind.counted;
        }
    }

private:
    // Fires what has left play, from random points along the field edge of its side.
    void Refill() {
        int others = 0;
        for (const Kind& kind : m_kinds)
            if (kind.live > 0) others += std::max(kind.counted, kind.live);
        for (Kind& kind : m_kinds) {
            const int wanted = kind.live > 0 ? kind.live : m_total - others;
            for (int n = kind.counted; n < wanted; ++n) {
                const bool player = kind.side == BulletGenerator::CHARA;
                const Draw& draw = NextDraw();
                m_origin->SetPosition({Between(-340, 340, draw[0]),
                                       player ? Between(-620, -300, draw[1]) : Between(300, 620, draw[1])});
                kind.entry.m_angle = player ? Between(-20, 20, draw[2]) : Between(150, 210, draw[2]);
                kind.entry.Shot(*m_origin);
            }
        }
        // Keep about thirty hit effects showing (hits make most of them).
        for (int n = m_effects; n < 30; ++n) {
            const Draw& draw = NextDraw();
            EffectManager::Instance()->CreateEffect(*m_spark, {Between(-300, 300, draw[0]), Between(0, 500, draw[1])});
        }
    }

    class Quiet : public LogSink {
    public:
        void Write(LogLevel, std::string_view) override {}
    } m_quiet;
    World m_world;
    int m_total;
    // The muzzle points and headings are drawn before the clock runs (the drawing is
    // the harness's, not the frame's work) and taken in turn.
    using Draw = std::array<float, 3>;
    static constexpr std::size_t DRAWS = std::size_t{1} << 16;
    std::vector<Draw> m_draws = [] {
        Random random{7};
        std::vector<Draw> draws(DRAWS);
        for (Draw& draw : draws)
            for (float& value : draw) value = random.Range(0.0f, 1.0f);
        return draws;
    }();
    std::size_t m_nextDraw = 0;
    const Draw& NextDraw() { return m_draws[m_nextDraw++ % DRAWS]; }
    static float Between(float low, float high, float unit) { return low + (high - low) * unit; }
    MainScene* m_main = nullptr;
    Node* m_enemyField = nullptr;
    Node* m_bullets = nullptr;
    Node* m_origin = nullptr;
    std::vector<Kind> m_kinds;
    std::vector<EnemyBase*> m_enemies;
    std::shared_ptr<NodeTemplate> m_spark;
};

void CombatFrame(benchmark::State& state) {
    CombatScene scene(static_cast<int>(state.range(0)));
    long frames = 0;
    long allocations = 0;
    long liveSum = 0, effectSum = 0;
    for (auto _ : state) {
        state.PauseTiming();
        scene.Count();
        liveSum += scene.LiveBullets();
        effectSum += scene.m_effects;
        ++frames;
        state.ResumeTiming();
        bench::StartCountingAllocations();
        scene.FireAndStep();
        allocations += bench::StopCountingAllocations();
    }
    state.counters["allocs/frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
    state.counters["bullets"] = static_cast<double>(liveSum) / static_cast<double>(frames);
    state.counters["effects"] = static_cast<double>(effectSum) / static_cast<double>(frames);
}
// 1: the busy frame (500 bullets, 60 enemies, 30 effects); 10: the stress frame.
BENCHMARK(CombatFrame)->Arg(1)->Arg(10)->Unit(benchmark::kMicrosecond);

// The draw-list build that the frame above includes (the world step renders); the
// combat logic is the difference.
void CombatDrawList(benchmark::State& state) {
    CombatScene scene(static_cast<int>(state.range(0)));
    long allocations = 0, frames = 0;
    for (auto _ : state) {
        bench::StartCountingAllocations();
        scene.BuildDrawList();
        allocations += bench::StopCountingAllocations();
        ++frames;
    }
    state.counters["allocs/frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
}
BENCHMARK(CombatDrawList)->Arg(1)->Arg(10)->Unit(benchmark::kMicrosecond);

}  // namespace
