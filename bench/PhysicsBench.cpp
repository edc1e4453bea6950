// One physics step of many moving trigger colliders, ours and Box2D's side by side.
//
// The workload looks like a busy screen: mostly small circles (bullets) flying up or
// down in fans, some turned boxes, a few larger circles, spread over the nine game
// layers and filtered by the shipped collision matrix. The field grows with the
// count so that the density (and the pairs per collider) stays the same; all
// velocities turn round at a period that grows with the field, so the crowd drifts
// the same share of the field at every count and stays on it.
//
// Box2D runs the same scene with sensor fixtures on dynamic bodies, no gravity,
// filter bits from the same matrix. Two differences are accounted for: Box2D's
// touching flags after step N describe the positions before that step's move (ours
// describe the positions after it), and Box2D moves at most 2 length units a step
// and fattens its tree's boxes by a fixed length, so its world is ours scaled down;
// 1/40 was measured its best (1/20 is slower, 1/80 no faster and rounds more
// corners). Box2D gives polygons a skin of b2_polygonRadius; its boxes are made that
// much smaller, leaving only rounded corners to differ.
//
// Before timing, both engines run the same 60 steps and their pair sets are
// compared. A pair found by one engine only is allowed when it lies in the band the
// two cannot agree on: it overlaps with every shape grown by POSITION_SLACK, and no
// longer overlaps with every shape shrunk by POSITION_SLACK, boxes by Box2D's skin
// as well (its rounded corners lie between the two). POSITION_SLACK covers the
// rounding of positions integrated at two scales. Any other difference fails the
// run (exit code 1). The step's heap allocations are counted once warm.
#include <benchmark/benchmark.h>

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "bench/support/AllocationCount.h"
#include "engine/EngineTypes.h"
#include "engine/core/Layers.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CircleCollider.h"
#include "engine/physics/CollisionMatrix.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/ProjectSettings.h"
#include "engine/physics/RigidBody.h"

using namespace engine;


namespace {

constexpr float DT = World::FIXED_DELTA_TIME;
constexpr float BOX2D_SCALE = 1.0f / 40;  // Box2D metres per world unit
// World units by which positions integrated by the two engines may differ.
constexpr float POSITION_SLACK = 0.01f;
constexpr int COUNTS[] = {500, 1000, 2000, 8000, 32000};

// Steps between turns of the velocities for a workload of `count`.
int FlipPeriod(int count) { return std::max(1, static_cast<int>(std::lround(30 * std::sqrt(count / 2000.0)))); }

struct Item {
    bool box;
    Vec2 position;
    Vec2 velocity;
    float radius;  // circles
    Vec2 size;     // boxes
    float degrees;
    int layer;
};

std::vector<Item> MakeWorkload(int count, unsigned seed) {
    // 2,000 colliders on 1000 x 1500 units; the area grows with the count.
    const float scale = std::sqrt(static_cast<float>(count) / 2000);
    const float width = 1000 * scale, height = 1500 * scale;
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> unit(0, 1);
    const auto between = [&](float lo, float hi) { return lo + (hi - lo) * unit(random); };
    const auto layer = [](const char* name) { return Layers::NameToLayer(name); };
    const auto fan = [&](float speed, float spread, float direction) {
        const float a = (direction + between(-spread, spread)) * Mathf::Deg2Rad;
        return Vec2{std::cos(a) * speed, std::sin(a) * speed};
    };
    std::vector<Item> items;
    for (int i = 0; i < count; ++i) {
        Item it{};
        it.position = {between(-width / 2, width / 2), between(-height / 2, height / 2)};
        const float kind = unit(random);
        if (kind < 0.40f) {  // the player's bullets: fast, upwards
            it.layer = layer("Bullet");
            it.radius = between(4, 8);
            it.velocity = fan(between(500, 800), 20, 90);
        } else if (kind < 0.75f) {  // enemy bullets: slower, downwards in wide fans
            it.layer = layer("BulletEnemy");
            it.radius = between(4, 10);
            it.velocity = fan(between(150, 400), 60, -90);
        } else if (kind < 0.85f) {  // lasers and blocks: turned boxes
            it.box = true;
            it.layer = unit(random) < 0.5f ? layer("Bullet") : layer("Enemy");
            it.size = {between(6, 30), between(6, 40)};
            it.degrees = between(-180, 180);
            it.velocity = fan(between(50, 600), 180, 90);
        } else if (kind < 0.93f) {  // enemies and items
            it.layer = unit(random) < 0.5f ? layer("Enemy") : layer("Item");
            it.radius = between(12, 40);
            it.velocity = fan(between(20, 120), 180, -90);
        } else {  // everything else, the hidden and the rest
            const char* names[] = {"Default", "Chara", "Other", "EnemyPlace", "Hide"};
            it.layer = layer(names[random() % 5]);
            it.radius = between(5, 25);
            it.velocity = fan(between(0, 300), 180, 0);
        }
        items.push_back(it);
    }
    return items;
}

using PairSet = std::set<std::pair<int, int>>;

// ---- ours -------------------------------------------------------------------

class Ours {
public:
    explicit Ours(const std::vector<Item>& items) : m_flipPeriod(FlipPeriod(static_cast<int>(items.size()))) {
        for (std::size_t i = 0; i < items.size(); ++i) {
            const Item& it = items[i];
            Node* node = Node::Create("c");
            node->SetPosition(it.position);
            node->SetRotation(it.degrees);
            node->SetLayer(it.layer);
            auto* body = node->AddComponent<RigidBody>();
            body->SetVelocity(it.velocity);
            m_bodies.push_back(body);
            Collider* collider;
            if (it.box) {
                auto* box = node->AddComponent<BoxCollider>();
                box->SetSize(it.size);
                collider = box;
            } else {
                auto* circle = node->AddComponent<CircleCollider>();
                circle->SetRadius(it.radius);
                collider = circle;
            }
            m_index[collider] = static_cast<int>(i);
            m_colliders.push_back(collider);
        }
    }
    void Step() {
        m_physics.PhysicsStep(DT);
        if (++m_steps % m_flipPeriod == 0) Flip();
    }
    void Flip() {
        for (RigidBody* body : m_bodies) body->SetVelocity(-body->Velocity());
    }
    std::size_t Touching() const { return m_physics.ContactCount(); }
    PairSet Pairs() const {
        PairSet out;
        for (const auto& [a, b] : m_physics.Contacts()) out.insert(std::minmax(m_index.at(a), m_index.at(b)));
        return out;
    }
    Shape ShapeOf(int index) const { return m_colliders[static_cast<std::size_t>(index)]->WorldShape(); }

private:
    World m_world;
    PhysicsSystem& m_physics = m_world.System<PhysicsSystem>();
    std::vector<RigidBody*> m_bodies;
    std::vector<Collider*> m_colliders;
    std::map<const Collider*, int> m_index;
    int m_flipPeriod;
    int m_steps = 0;
};

// ---- Box2D ------------------------------------------------------------------

class Box2D {
public:
    explicit Box2D(const std::vector<Item>& items)
        : m_world(b2Vec2(0, 0)), m_flipPeriod(FlipPeriod(static_cast<int>(items.size()))) {
        m_world.SetAllowSleeping(false);
        // Sensors never need time-of-impact sub-steps; leaving them on would only
        // cost Box2D a pass over its contacts.
        m_world.SetContinuousPhysics(false);
        const CollisionMatrix& matrix = CollisionMatrix::Global();
        for (std::size_t i = 0; i < items.size(); ++i) {
            const Item& it = items[i];
            b2BodyDef def;
            def.type = b2_dynamicBody;
            def.position.Set(it.position.x * BOX2D_SCALE, it.position.y * BOX2D_SCALE);
            def.angle = it.degrees * Mathf::Deg2Rad;
            def.linearVelocity.Set(it.velocity.x * BOX2D_SCALE, it.velocity.y * BOX2D_SCALE);
            def.fixedRotation = true;
            b2Body* body = m_world.CreateBody(&def);
            m_bodies.push_back(body);

            b2FixtureDef fixture;
            fixture.isSensor = true;
            fixture.density = 1;
            fixture.filter.categoryBits = static_cast<std::uint16_t>(1u << it.layer);
            fixture.filter.maskBits = static_cast<std::uint16_t>(matrix.Mask(it.layer) & 0xffffu);
            fixture.userData.pointer = i;
            b2CircleShape circle;
            b2PolygonShape polygon;
            if (it.box) {
                polygon.SetAsBox(it.size.x / 2 * BOX2D_SCALE - b2_polygonRadius,
                                 it.size.y / 2 * BOX2D_SCALE - b2_polygonRadius);
                fixture.shape = &polygon;
            } else {
                circle.m_radius = it.radius * BOX2D_SCALE;
                fixture.shape = &circle;
            }
            body->CreateFixture(&fixture);
        }
    }
    void Step() {
        m_world.Step(DT, 8, 3);
        // Visiting the touching pairs is Box2D's counterpart of our contact dispatch.
        std::size_t touching = 0;
        for (b2Contact* c = m_world.GetContactList(); c; c = c->GetNext()) touching += c->IsTouching();
        m_touching = touching;
        if (++m_steps % m_flipPeriod == 0) Flip();
    }
    void Flip() {
        for (b2Body* body : m_bodies) body->SetLinearVelocity(-body->GetLinearVelocity());
    }
    std::size_t Touching() const { return m_touching; }
    PairSet Pairs() {
        PairSet out;
        for (b2Contact* c = m_world.GetContactList(); c; c = c->GetNext())
            if (c->IsTouching())
                out.insert(std::minmax(static_cast<int>(c->GetFixtureA()->GetUserData().pointer),
                                       static_cast<int>(c->GetFixtureB()->GetUserData().pointer)));
        return out;
    }

private:
    b2World m_world;
    std::vector<b2Body*> m_bodies;
    std::size_t m_touching = 0;
    int m_flipPeriod;
    int m_steps = 0;
};

// ---- the benchmarks -----------------------------------------------------------

constexpr unsigned SEED = 17;
constexpr int WARM_UP = 20;

void LoadSettings() {
    static const bool loaded = LoadProjectSettings(std::filesystem::path(MUGSHOT_ASSET_DIR) / "ProjectSettings.json");
    (void)loaded;
}

template <class Engine>
void Run(benchmark::State& state) {
    LoadSettings();
    const int count = static_cast<int>(state.range(0));
    Engine engine(MakeWorkload(count, SEED));
    for (int i = 0; i < WARM_UP; ++i) engine.Step();
    double touching = 0;
    bench::StartCountingAllocations();
    for (auto _ : state) {
        engine.Step();
        touching += static_cast<double>(engine.Touching());
    }
    const long allocations = bench::StopCountingAllocations();
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["pairs"] = touching / iterations;
    state.counters["allocs/step"] = static_cast<double>(allocations) / iterations;
    state.SetItemsProcessed(state.iterations() * count);
}

void OurStep(benchmark::State& state) { Run<Ours>(state); }
void Box2DStep(benchmark::State& state) { Run<Box2D>(state); }

void Counts(benchmark::internal::Benchmark* b) {
    for (const int count : COUNTS) b->Arg(count);
}
BENCHMARK(OurStep)->Apply(Counts)->Unit(benchmark::kMicrosecond);
BENCHMARK(Box2DStep)->Apply(Counts)->Unit(benchmark::kMicrosecond);

// A shape grown (or, for a negative amount, shrunk) by `by` on every side.
Shape Grown(Shape shape, float by) {
    if (shape.kind == Shape::Kind::Circle) shape.radius = std::max(0.0f, shape.radius + by);
    else shape.halfExtents = {std::max(0.0f, shape.halfExtents.x + by), std::max(0.0f, shape.halfExtents.y + by)};
    return shape;
}

// Whether two engines may disagree on a pair: see the file's comment.
bool InDisagreementBand(const Shape& a, const Shape& b) {
    const float skin = b2_polygonRadius / BOX2D_SCALE;
    const auto shrink = [skin](const Shape& s) {
        return Grown(s, -(POSITION_SLACK + (s.kind == Shape::Kind::Box ? skin : 0.0f)));
    };
    return Shape::Overlap(Grown(a, POSITION_SLACK), Grown(b, POSITION_SLACK)) && !Shape::Overlap(shrink(a), shrink(b));
}

// Runs both engines through the same steps and compares what they found: ours after
// step N against Box2D's after step N + 1. False when a difference lies outside the
// band the two may disagree on.
bool ComparePairs(int count) {
    const std::vector<Item> items = MakeWorkload(count, SEED);
    Ours ours(items);
    Box2D box2d(items);
    box2d.Step();
    std::size_t same = 0, onlyOurs = 0, onlyBox2D = 0, withBox = 0, unexplained = 0;
    const auto involvesBox = [&](const std::pair<int, int>& pair) {
        return items[static_cast<std::size_t>(pair.first)].box || items[static_cast<std::size_t>(pair.second)].box;
    };
    const auto differs = [&](const std::pair<int, int>& pair, int step, const char* finder) {
        withBox += involvesBox(pair);
        if (InDisagreementBand(ours.ShapeOf(pair.first), ours.ShapeOf(pair.second))) return;
        if (++unexplained <= 5)
            std::printf("  step %d: colliders %d and %d found only by %s, clear of the band\n", step, pair.first,
                        pair.second, finder);
    };
    for (int step = 0; step < 60; ++step) {
        ours.Step();
        box2d.Step();
        const PairSet a = ours.Pairs(), b = box2d.Pairs();
        for (const auto& pair : a) {
            if (b.count(pair)) {
                ++same;
            } else {
                ++onlyOurs;
                differs(pair, step, "ours");
            }
        }
        for (const auto& pair : b) {
            if (a.count(pair)) continue;
            ++onlyBox2D;
            differs(pair, step, "Box2D");
        }
    }
    std::printf("%5d colliders, 60 steps: %zu pairs found by both, %zu only by ours, %zu only by Box2D"
                " (%zu of the differences at a box, %zu outside the band)\n",
                count, same, onlyOurs, onlyBox2D, withBox, unexplained);
    return unexplained == 0;
}

// Collects the timings to print the ratio after the usual report.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        // With repetitions the median stands for the run; otherwise its one result.
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (!median && run.run_type != Run::RT_Iteration) continue;
            auto& into = median ? m_medians : m_times;
            const auto pairs = run.counters.find("pairs");
            into[run.run_name.str()] = {run.GetAdjustedRealTime(), pairs != run.counters.end() ? pairs->second.value : 0};
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void PrintRatios() const {
        std::printf("\nOne step, real time:\n%10s %12s %12s %11s %8s %13s\n", "colliders", "ours (us)",
                    "Box2D (us)", "Box2D/ours", "pairs", "ours ns/pair");
        const auto find = [this](const std::string& name) {
            if (const auto it = m_medians.find(name); it != m_medians.end()) return it->second;
            const auto it = m_times.find(name);
            return it != m_times.end() ? it->second : Figures{};
        };
        for (const int count : COUNTS) {
            const Figures ours = find("OurStep/" + std::to_string(count));
            const Figures box2d = find("Box2DStep/" + std::to_string(count));
            if (ours.time <= 0 || box2d.time <= 0) continue;
            std::printf("%10d %12.1f %12.1f %10.2fx %8.0f %13.1f\n", count, ours.time, box2d.time,
                        box2d.time / ours.time, ours.pairs, ours.pairs > 0 ? ours.time * 1000 / ours.pairs : 0.0);
        }
    }

private:
    struct Figures {
        double time = 0;  // microseconds
        double pairs = 0;
    };
    std::map<std::string, Figures> m_times;
    std::map<std::string, Figures> m_medians;
};

}  // namespace

int main(int argc, char** argv) {
    engine::RegisterEngineTypes();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    LoadSettings();
    std::printf("Pair sets, ours against Box2D:\n");
    bool agree = true;
    for (const int count : COUNTS) agree &= ComparePairs(count);
    std::printf("\n");
    if (!agree) {
        std::fprintf(stderr, "The pair sets differ beyond the band the two engines may disagree on.\n");
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
