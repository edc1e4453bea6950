// The particle share of the combat stress frame, measured apart from the rest of it:
// hit sparks (the game's own effect template) at every point of their short lives,
// and world-space trails on moving, partly turning emitters like those of lasers and
// homing missiles. Only the particle system manager's step is timed; the harness
// moves the emitters and restarts finished sparks with the clock paused. Heap
// allocations inside the timed part are counted.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/support/AllocationCount.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/particles/ParticleSystemManager.h"
#include "engine/physics/ProjectSettings.h"
#include "engine/platform/Log.h"
#include "engine/resources/Resources.h"
#include "engine/scene/NodeTemplate.h"
#include "game/combat/EffectBase.h"

using namespace engine;

namespace {

constexpr float FRAME = 0.02f;
// A spark lives at most this many frames; starts are spread over them.
constexpr int SPARK_FRAMES = 16;

struct Emitter {
    Node* node;
    Vec3 velocity;
    float turnRate;  // degrees a frame; 0 for a laser
};

class ParticleScene {
public:
    explicit ParticleScene(int scale) {
        Log::SetSink(&m_quiet);
        LoadProjectSettings();
        Node* field = Node::Create("MaindObject");
        const auto spark = Resources::Load<NodeTemplate>("Prefab/GameMain/Effect/HitSpark");
        for (int i = 0; i < 140 * scale; ++i) {
            Node* effect = Instantiate(*spark, {m_random.Range(-300.0f, 300.0f), m_random.Range(0.0f, 500.0f)}, 0, field);
            // The effect's own parking is the game's; here the sparks are restarted.
            if (auto* base = effect->GetComponent<game::EffectBase>()) base->SetEnabled(false);
            ParticleSystem* system = effect->GetComponentInChildren<ParticleSystem>();
            system->Stop(true, ParticleSystem::StopBehavior::StopEmittingAndClear);
            m_sparks.push_back(system);
        }
        for (int i = 0; i < 65 * scale; ++i) {
            const bool homing = i % 8 < 5;
            Node* bullet = Node::Create(homing ? "Homing" : "Laser", field);
            bullet->SetPosition({m_random.Range(-340.0f, 340.0f), m_random.Range(-600.0f, 600.0f)});
            bullet->SetRotation(homing ? m_random.Range(-20.0f, 20.0f) : m_random.Range(150.0f, 210.0f));
            Node* trail = Node::Create("Trail", bullet);
            trail->SetLocalPosition({0, homing ? -18.0f : 30.0f, 0});
            auto* system = trail->AddComponent<ParticleSystem>();
            system->m_simulationSpace = ParticleSystem::SimulationSpace::World;
            system->m_duration = 1;
            system->m_shape = ParticleSystem::Shape::Point;
            system->m_rateOverTime = homing ? 60.0f : 50.0f;
            system->m_startLifetime = homing ? ParticleSystem::Range{0.25f, 0.35f} : ParticleSystem::Range{0.3f, 0.4f};
            system->m_startSpeed = {0, homing ? 20.0f : 10.0f};
            system->m_startSize = {10, 20};
            system->m_colorOverLifetime = {{0, Color::White()}, {1, Color{1, 1, 1, 0}}};
            if (homing) system->m_sizeOverLifetime = {{0, 1}, {1, 0.3f}};
            system->Play();
            const float speed = homing ? 9.0f : 12.0f;
            const float angle = bullet->Rotation() * Mathf::Deg2Rad;
            m_emitters.push_back({bullet, Vec3(-std::sin(angle) * speed, std::cos(angle) * speed, 0),
                                  homing && i % 2 ? m_random.Range(-3.0f, 3.0f) : 0.0f});
        }
        // Into the steady state: sparks started a frame apart, trails full.
        for (int i = 0; i < 3 * SPARK_FRAMES; ++i) Frame();
    }
    ~ParticleScene() { Log::SetSink(nullptr); }

    // The harness's share of a frame (untimed).
    void Prepare() {
        for (Emitter& emitter : m_emitters) {
            Vec3 at = emitter.node->Position() + emitter.velocity;
            if (at.y > 640) at.y -= 1280;
            if (at.y < -640) at.y += 1280;
            emitter.node->SetPosition(at);
            if (emitter.turnRate != 0) emitter.node->SetRotation(emitter.node->Rotation() + emitter.turnRate);
        }
        for (std::size_t i = m_frame % SPARK_FRAMES; i < m_sparks.size(); i += SPARK_FRAMES)
            if (!m_sparks[i]->IsAlive()) m_sparks[i]->Play();
        ++m_frame;
    }
    void Step() { m_world.System<ParticleSystemManager>().Animate(FRAME); }
    void Frame() {
        Prepare();
        Step();
    }
    long LiveParticles() const {
        long total = 0;
        for (const ParticleSystem* system : m_sparks) total += system->ParticleCount();
        for (const Emitter& emitter : m_emitters)
            total += emitter.node->GetComponentInChildren<ParticleSystem>()->ParticleCount();
        return total;
    }

private:
    class Quiet : public LogSink {
    public:
        void Write(LogLevel, std::string_view) override {}
    } m_quiet;
    World m_world;
    Random m_random{11};
    std::vector<ParticleSystem*> m_sparks;
    std::vector<Emitter> m_emitters;
    std::size_t m_frame = 0;
};

void ParticleStep(benchmark::State& state) {
    ParticleScene scene(static_cast<int>(state.range(0)));
    long frames = 0, allocations = 0, particles = 0;
    for (auto _ : state) {
        state.PauseTiming();
        scene.Prepare();
        particles += scene.LiveParticles();
        state.ResumeTiming();
        bench::StartCountingAllocations();
        scene.Step();
        allocations += bench::StopCountingAllocations();
        ++frames;
    }
    state.counters["allocs/frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
    state.counters["particles"] = static_cast<double>(particles) / static_cast<double>(frames);
}
// 10: as many sparks and trails as the combat stress frame has (1,400 and 650).
BENCHMARK(ParticleStep)->Arg(1)->Arg(10)->Unit(benchmark::kMicrosecond);

}  // namespace
