// A particle system's code, in order: set-up; controls (play, stop, pause, clear,
// restart, set time); queries (emitting, alive, positions); simulation (emission,
// ageing, looks over a lifetime); drawing; registration.
#include "engine/particles/ParticleSystem.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>
#include <span>

#include "engine/core/CachedCast.h"
#include "engine/core/Random.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/particles/ParticleSystemManager.h"
#include "engine/core/Turn.h"
#include "engine/render/ChainTransform.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SortingLayers.h"

namespace engine {
namespace {

// Below these a system or a particle would divide by zero or spin forever.
constexpr float MIN_DURATION = 0.001f;
constexpr float MIN_LIFETIME = 0.001f;
// A step longer than this many cycles of a looping system simulates the last ones
// only, so that a hitch cannot cost thousands of loops.
constexpr int MAX_CYCLES_PER_STEP = 4;
// Emission in one step is capped here even when m_maxParticles is larger, so a
// huge rate in a file cannot exhaust memory.
constexpr int HARD_PARTICLE_CAP = 100000;

[[gnu::always_inline]] inline Vec2 Rotate(Vec2 v, float degrees) { return Turn(degrees)(v); }

// From the visual stream, which the caller looked up once for all its draws.
float Draw(Random& random, const ParticleSystem::Range& range) {
    if (!(range.max > range.min)) return range.min;
    return random.Range(range.min, range.max);
}

Color Draw(Random& random, const ParticleSystem::ColorRange& range) {
    if (range.min == range.max) return range.min;
    return Mathf::Lerp(range.min, range.max, random.Value());
}

// Linear between the keys around t (keys in any order); the nearest key outside.
template <class Key, class Value, class Get, class Mix>
Value Evaluate(std::span<const Key> keys, float t, Value fallback, Get get, Mix mix) {
    const Key* before = nullptr;
    const Key* after = nullptr;
    for (const auto& key : keys) {
        if (key.time <= t && (!before || key.time >= before->time)) before = &key;
        if (key.time >= t && (!after || key.time < after->time)) after = &key;
    }
    if (!before && !after) return fallback;
    if (!before) return get(*after);
    if (!after || after->time <= before->time) return get(*before);
    return mix(get(*before), get(*after), (t - before->time) / (after->time - before->time));
}

// One list of over-lifetime keys as a step reads it for all its particles. Files list
// keys in time order; for those the value comes from the first key at or after t and
// the one before it, found with a walk that stops there, instead of the search above
// over every key for every particle. Both pick the same keys (ties included) and mix
// them with the same arithmetic, so the looks come out the same to the bit.
template <class Key>
class LifetimeKeys {
public:
    explicit LifetimeKeys(std::span<const Key> keys) : m_keys(keys) {
        m_startToEnd = keys.size() == 2 && keys[0].time == 0 && keys[1].time == 1;
        if (m_startToEnd) {
            // In order, plainly: no walk over them at every step.
            m_first = keys[0];
            m_last = keys[1];
            return;
        }
        for (std::size_t i = 0; i < keys.size() && m_inOrder; ++i)
            m_inOrder = !std::isnan(keys[i].time) && (i == 0 || keys[i - 1].time <= keys[i].time);
    }
    bool Empty() const { return m_keys.empty(); }
    // None, or the usual pair at 0 and 1: what AtStartToEnd reads.
    bool Simple() const { return m_keys.empty() || m_startToEnd; }

    // At for the pair at 0 and 1 and a t already clamped to 0..1 (or NaN), to the bit:
    // without the tests of the list's order and kind at every particle.
    template <class Value, class Get, class Mix>
    [[gnu::always_inline]] Value AtStartToEnd(float t, Value fallback, Get get, Mix mix) const {
        if (std::isnan(t)) return fallback;  // no key is before or after it
        // The walk below would pick these keys, and between 0 and 1 the fraction
        // (t - 0) / (1 - 0) is t itself, to the bit. The pair is read from copies, which
        // a particle's writes cannot overlap, so a loop keeps it in registers.
        if (t <= 0) return get(m_first);
        if (t >= 1) return get(m_last);
        return mix(get(m_first), get(m_last), t);
    }

    // Always inline, as MixColors is.
    template <class Value, class Get, class Mix>
    [[gnu::always_inline]] Value At(float t, Value fallback, Get get, Mix mix) const {
        if (!m_inOrder) return Evaluate(m_keys, t, fallback, get, mix);
        if (m_startToEnd) return AtStartToEnd(t, fallback, get, mix);
        if (std::isnan(t)) return fallback;  // no key is before or after it
        const std::size_t count = m_keys.size();
        std::size_t after = 0;
        while (after < count && m_keys[after].time < t) ++after;
        if (after == count) return get(m_keys[count - 1]);
        if (m_keys[after].time == t) {
            // The last of the keys at t is the one before; a key at t wins over a mix.
            std::size_t last = after;
            while (last + 1 < count && m_keys[last + 1].time == t) ++last;
            return get(m_keys[last]);
        }
        if (after == 0) return get(m_keys[0]);
        const Key& b = m_keys[after - 1];
        const Key& a = m_keys[after];
        return mix(get(b), get(a), (t - b.time) / (a.time - b.time));
    }

private:
    std::span<const Key> m_keys;
    bool m_inOrder = true;
    bool m_startToEnd = false;  // two keys, at 0 and at 1
    Key m_first{}, m_last{};    // those two
};

int MaxParticles(int wanted) { return std::clamp(wanted, 0, HARD_PARTICLE_CAP); }

}  // namespace

void ParticleSystem::OnCreate() {
    World::Current().System<ParticleSystemManager>().Add(*this);
    World::Current().System<RenderSystem>();
    CatchUpActivation();
}

void ParticleSystem::OnDestroyed() {
    m_particles.clear();
    // Going ends its playing too, for a watcher that no longer looks at the system.
    if (m_state == State::Playing) TellWatcher(false);
}

void ParticleSystem::CatchUpActivation() {
    const bool active = GetNode() && GetNode()->IsActiveInHierarchy() && !IsDestroyed();
    if (active && !m_wasActive) {
        m_wasActive = true;
        m_havePrevious = false;
        if (m_playOnCreate) PlaySelf();
    } else if (!active && m_wasActive) {
        m_wasActive = false;
        StopSelf(StopBehavior::StopEmittingAndClear);
    }
}

// ---- controls -----------------------------------------------------------------

void ParticleSystem::Play(bool withChildren) {
    // Resuming a paused system resumes its paused children and leaves the ones that
    // had finished alone, so that a pause and resume restarts nothing.
    CatchUpActivation();
    const bool resuming = m_state == State::Paused;
    ForTargets(withChildren, [resuming](ParticleSystem& system) {
        if (!resuming || system.m_state == State::Paused) system.PlaySelf();
    });
}

void ParticleSystem::Stop(bool withChildren, StopBehavior behavior) {
    ForTargets(withChildren, [behavior](ParticleSystem& system) { system.StopSelf(behavior); });
}

void ParticleSystem::Pause(bool withChildren) {
    // A stopped system has nothing to hold: its last particles go on dying out.
    ForTargets(withChildren, [](ParticleSystem& system) {
        if (system.m_state == State::Playing) system.SetState(State::Paused);
    });
}

void ParticleSystem::Clear(bool withChildren) {
    ForTargets(withChildren, [](ParticleSystem& system) { system.m_particles.clear(); });
}

void ParticleSystem::SetState(State state) {
    const bool wasPlaying = m_state == State::Playing;
    m_state = state;
    if (wasPlaying != (state == State::Playing)) TellWatcher(!wasPlaying);
}

void ParticleSystem::TellWatcher(bool playing) {
    if (auto* watcher = CachedCast<PlayingWatcher>(m_watcher.Get())) watcher->PlayingChanged(playing);
}

void ParticleSystem::PlaySelf() {
    if (m_state == State::Paused) {
        SetState(State::Playing);
        return;
    }
    if (m_state == State::Playing) return;
    RestartCycle();
    SetState(State::Playing);
    m_havePrevious = false;
}

void ParticleSystem::StopSelf(StopBehavior behavior) {
    SetState(State::Stopped);
    if (behavior == StopBehavior::StopEmittingAndClear) m_particles.clear();
}

void ParticleSystem::RestartCycle() {
    m_time = 0;
    m_emitDebt = 0;
    m_sortedBursts.assign(m_bursts.begin(), m_bursts.end());
    // Bursts are few: a stable insertion sort, without the buffer std::stable_sort
    // takes on every restart of a pooled effect.
    for (std::size_t i = 1; i < m_sortedBursts.size(); ++i) {
        const Burst burst = m_sortedBursts[i];
        std::size_t j = i;
        for (; j > 0 && burst.time < m_sortedBursts[j - 1].time; --j) m_sortedBursts[j] = m_sortedBursts[j - 1];
        m_sortedBursts[j] = burst;
    }
    m_nextBurst = 0;
}

void ParticleSystem::SetTime(float seconds) {
    CatchUpActivation();
    if (!std::isfinite(seconds)) return;
    const float time = std::clamp(seconds, 0.0f, std::max(m_duration, MIN_DURATION));
    RestartCycle();
    m_time = time;
    while (m_nextBurst < m_sortedBursts.size() && m_sortedBursts[m_nextBurst].time < time) ++m_nextBurst;
}

// ---- queries ------------------------------------------------------------------


bool ParticleSystem::IsEmitting() const {
    return m_state != State::Stopped && m_emissionEnabled && (m_looping || m_time < std::max(m_duration, MIN_DURATION));
}

bool ParticleSystem::IsAlive(bool withChildren) const {
    if (!m_particles.empty() || IsEmitting()) return true;
    if (!withChildren || !GetNode()) return false;
    bool alive = false;
    GetNode()->ForEachComponentInChildren<ParticleSystem>(false, [&](const ParticleSystem& child) {
        alive = alive || (&child != this && (!child.m_particles.empty() || child.IsEmitting()));
    });
    return alive;
}

Vec3 ParticleSystem::WorldPosition(const Particle& particle) const {
    if (m_simulationSpace == SimulationSpace::World || !GetNode()) return particle.position;
    return GetNode()->TransformPoint(particle.position);
}

// ---- simulation ---------------------------------------------------------------

Vec3 ParticleSystem::EmitterPosition() const {
    // The node's position with its parents' transforms taken the way the drawing takes
    // them (the same arithmetic, without a sine and cosine for each unturned level).
    const Node* node = GetNode();
    if (!node) return {};
    return node->Parent() ? ChainTransform(*node->Parent()).Apply(node->LocalPosition()) : node->LocalPosition();
}

namespace {

// Mathf::Lerp of two colours, the same arithmetic, always inline: GCC passes a colour
// to or from a call in two halves through the stack and reads it back whole, a stall
// that made a step of many particles twice as slow whenever it chose not to inline.
// For a t already in 0..1 (or NaN), which clamping would leave as it is.
[[gnu::always_inline]] inline Color MixClampedColors(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
[[gnu::always_inline]] inline Color MixColors(Color a, Color b, float t) {
    return MixClampedColors(a, b, Mathf::Clamp01(t));
}

// Both over-lifetime lists, read once a step for all its particles.
class Looks {
public:
    explicit Looks(const ParticleSystem& system)
        : m_colors(system.m_colorOverLifetime), m_sizes(system.m_sizeOverLifetime) {}

    // Every particle of a list, one after another in a loop of its own: the step's
    // loop that ages and moves them stays small.
    [[gnu::noinline]] void ApplyAll(std::span<ParticleSystem::Particle> particles) const {
        // A copy of its own: the particles' writes cannot overlap it, so the keys are not
        // read again for every particle.
        const Looks looks = *this;
        // The usual lists get a loop of their own, which tests nothing of them per particle.
        if (looks.m_colors.Simple() && looks.m_sizes.Simple())
            for (auto& particle : particles) looks.Apply<true>(particle);
        else
            for (auto& particle : particles) looks.Apply<false>(particle);
    }

private:
    template <bool SIMPLE>
    [[gnu::always_inline]] void Apply(ParticleSystem::Particle& particle) const {
        const float t = Mathf::Clamp01(particle.age / particle.lifetime);
        const auto colorOf = [](const auto& k) { return k.color; };
        const auto sizeOf = [](const auto& k) { return k.size; };
        const auto mixSizes = [](float a, float b, float f) { return Mathf::LerpUnclamped(a, b, f); };
        const auto mixColors = [](Color a, Color b, float f) { return MixColors(a, b, f); };
        const auto mixClampedColors = [](Color a, Color b, float f) { return MixClampedColors(a, b, f); };
        particle.color = particle.startColor;
        if (!m_colors.Empty())
            particle.color = particle.startColor *
                             (SIMPLE ? m_colors.AtStartToEnd(t, Color::White(), colorOf, mixClampedColors)
                                     : m_colors.At(t, Color::White(), colorOf, mixColors));
        particle.size = particle.startSize;
        if (!m_sizes.Empty())
            particle.size = particle.startSize * (SIMPLE ? m_sizes.AtStartToEnd(t, 1.0f, sizeOf, mixSizes)
                                                         : m_sizes.At(t, 1.0f, sizeOf, mixSizes));
    }

    LifetimeKeys<ParticleSystem::ColorKey> m_colors;
    LifetimeKeys<ParticleSystem::SizeKey> m_sizes;
};

}  // namespace

ParticleSystem::EmitShared::EmitShared(const ParticleSystem& system)
    : maxParticles(MaxParticles(system.m_maxParticles)),
      shapeTurn(system.m_shapeRotation),
      scale(system.m_simulationSpace == SimulationSpace::World ? system.GetNode()->LossyScale() : Vec3{1, 1, 1}) {}

void ParticleSystem::EmitOne(float age, Vec3 emitterPosition, const Turn& emitterTurn, const EmitShared& shared) {
    if (static_cast<int>(m_particles.size()) >= shared.maxParticles) return;
    Random& random = Random::Visual();
    Particle particle;
    particle.lifetime = std::max(Draw(random, m_startLifetime), MIN_LIFETIME);
    if (age >= particle.lifetime) return;  // born and gone within this step

    // The shape in its own frame, emission axis up.
    Vec2 offset{};
    Vec2 direction{0, 1};
    const float radius = std::max(m_shapeRadius, 0.0f);
    switch (m_shape) {
        case Shape::Point: direction = Rotate({0, 1}, random.Range(0.0f, 360.0f)); break;
        case Shape::Circle: {
            const float angle = random.Range(0.0f, 360.0f);
            direction = Rotate({0, 1}, angle);
            offset = direction * (radius * std::sqrt(random.Value()));
            break;
        }
        case Shape::Cone: {
            const float spread = Mathf::Clamp(m_shapeAngle, 0.0f, 90.0f);
            const float u = random.Range(-1.0f, 1.0f);
            offset = {u * radius, 0};
            // Wider at the rim: the direction leans with the distance from the axis.
            const float lean = radius > 0 ? u * spread : random.Range(-spread, spread);
            direction = Rotate({0, 1}, -lean);
            break;
        }
    }
    offset = shared.shapeTurn(offset);
    direction = shared.shapeTurn(direction);
    const float speed = Draw(random, m_startSpeed);

    if (m_simulationSpace == SimulationSpace::World) {
        const Vec3 scale = shared.scale;
        const Vec2 scaled{offset.x * scale.x, offset.y * scale.y};
        particle.position = emitterPosition + Vec3(emitterTurn(scaled));
        particle.velocity = emitterTurn(direction) * speed;
    } else {
        particle.position = Vec3(offset);
        particle.velocity = direction * speed;
    }
    // The plane only: a z that always moved by 0 stays as it is.
    particle.position.x += particle.velocity.x * age;
    particle.position.y += particle.velocity.y * age;
    particle.age = age;
    particle.rotation = Draw(random, m_startRotation);
    particle.startSize = Draw(random, m_startSize);
    particle.startColor = Draw(random, m_startColor);
    if (m_particles.capacity() == 0) m_particles.reserve(ExpectedParticles());
    m_particles.push_back(particle);
}

std::size_t ParticleSystem::ExpectedParticles() const {
    // What the rate and bursts keep alive at once, so that a new system's list grows
    // once instead of doubling its way up while it warms.
    double live = 1;
    if (m_rateOverTime > 0 && std::isfinite(m_rateOverTime))
        live += std::ceil(static_cast<double>(m_rateOverTime) * std::max(m_startLifetime.max, m_startLifetime.min));
    for (const Burst& burst : m_bursts) live += std::max(burst.count, 0);
    return static_cast<std::size_t>(std::min(live, static_cast<double>(MaxParticles(m_maxParticles))));
}

void ParticleSystem::Simulate(float deltaTime) {
    if (m_state == State::Paused || !GetNode()) return;
    if (!std::isfinite(deltaTime) || deltaTime <= 0) return;
    const float dt = deltaTime;

    // Stopped and empty: nothing to move or emit (playing again starts its path anew).
    if (m_state == State::Stopped && m_particles.empty()) return;

    // One pass ages and moves the old particles, a second drops the dead (keeping the
    // order), and once the new ones are made a third works out the looks of them all (a
    // particle's looks come from its start values and age alone). The dead are dropped
    // in a pass of their own: copying a particle straight after its fields were written
    // would read back memory still being written.
    const Looks looks(*this);
    const auto dead = [](const Particle& particle) { return particle.age >= particle.lifetime; };
    bool anyDead = false;
    for (auto& particle : m_particles) {
        particle.age += dt;
        if (dead(particle)) {
            anyDead = true;
            continue;
        }
        particle.position.x += particle.velocity.x * dt;
        particle.position.y += particle.velocity.y * dt;
    }
    if (anyDead) std::erase_if(m_particles, dead);
    // A stopped system makes nothing, and playing again starts its path anew: where
    // its emitter is does not matter.
    if (m_state != State::Playing) {
        looks.ApplyAll(m_particles);
        return;
    }

    // Only a world-space system places its particles by where its emitter is; a local
    // one starts them in its own frame, so it skips the walk up its parents.
    const bool inWorld = m_simulationSpace == SimulationSpace::World;
    Vec3 here{};
    float turn = 0;
    if (inWorld) {
        here = EmitterPosition();
        turn = GetNode()->Rotation();
    }
    const Vec3 before = m_havePrevious ? m_previousPosition : here;
    const float turnBefore = m_havePrevious ? m_previousRotation : turn;
    const float turnBy = Mathf::DeltaAngle(turnBefore, turn);
    m_previousPosition = here;
    m_previousRotation = turn;
    m_havePrevious = inWorld;

    const float duration = std::max(m_duration, MIN_DURATION);
    float remaining = dt;
    if (m_looping && remaining > duration * MAX_CYCLES_PER_STEP) {
        // Skip whole cycles nobody could see; keep the phase.
        const float skipped = remaining - duration * MAX_CYCLES_PER_STEP;
        m_time = std::fmod(m_time + std::fmod(skipped, duration), duration);
        remaining = duration * MAX_CYCLES_PER_STEP;
        m_nextBurst = 0;
        while (m_nextBurst < m_sortedBursts.size() && m_sortedBursts[m_nextBurst].time < m_time) ++m_nextBurst;
    }
    const float stepStart = dt - remaining;  // time into this step where emission starts
    float elapsed = stepStart;
    // Where the emitter was at a moment of this step: trails in world space are
    // laid along the path instead of in clumps at each frame's position.
    // An emitter that does not turn during the step has one angle for all its
    // particles: its sine and cosine are taken once (the same angle, to the bit, gives
    // the same turn).
    Turn emitterTurn;
    std::uint32_t emitterAngle = std::bit_cast<std::uint32_t>(0.0f);
    std::optional<EmitShared> shared;
    const auto maxParticles = [&] {
        if (!shared) shared.emplace(*this);
        return shared->maxParticles;
    };
    const auto emitAt = [&](float at) {
        const float f = Mathf::Clamp01(at / dt);
        const float angle = turnBefore + turnBy * f;
        if (inWorld && std::bit_cast<std::uint32_t>(angle) != emitterAngle) {
            emitterTurn = Turn(angle);
            emitterAngle = std::bit_cast<std::uint32_t>(angle);
        }
        EmitOne(dt - at, before + (here - before) * f, emitterTurn, *shared);
    };
    for (int cycle = 0; remaining > 0 && cycle <= MAX_CYCLES_PER_STEP + 1; ++cycle) {
        if (!m_looping && m_time >= duration) break;
        // Reaching the end within float noise counts as reaching it.
        const bool reachesEnd = remaining >= (duration - m_time) - duration * 1e-5f;
        const float span = reachesEnd ? std::max(duration - m_time, 0.0f) : remaining;
        if (m_emissionEnabled) {
            for (; m_nextBurst < m_sortedBursts.size(); ++m_nextBurst) {
                // A burst set past the end fires as the cycle ends.
                const float when = std::min(m_sortedBursts[m_nextBurst].time, duration);
                const bool cycleEnds = reachesEnd;
                if (when > m_time + span || (when == m_time + span && !cycleEnds)) break;
                const Burst& burst = m_sortedBursts[m_nextBurst];
                const float at = elapsed + std::max(when - m_time, 0.0f);
                // Tries are capped too: particles born dead do not fill the system.
                const int tries = std::min(burst.count, maxParticles());
                for (int i = 0; i < tries && ParticleCount() < maxParticles(); ++i) emitAt(at);
            }
            if (m_rateOverTime > 0 && std::isfinite(m_rateOverTime)) {
                const double owed = static_cast<double>(m_emitDebt) + static_cast<double>(m_rateOverTime) * span;
                const int count = static_cast<int>(std::min(std::floor(owed), static_cast<double>(HARD_PARTICLE_CAP)));
                m_emitDebt = static_cast<float>(std::min(owed - count, 1.0));
                const int tries = std::min(count, maxParticles());
                for (int i = 0; i < tries && ParticleCount() < maxParticles(); ++i)
                    emitAt(elapsed + span * (static_cast<float>(count - tries + i) + 1) / static_cast<float>(count));
            }
        } else {
            // Bursts that pass while emission is off are lost, as their time went by.
            while (m_nextBurst < m_sortedBursts.size() &&
                   std::min(m_sortedBursts[m_nextBurst].time, duration) <= m_time + span)
                ++m_nextBurst;
        }
        m_time = reachesEnd ? duration : m_time + span;
        elapsed += span;
        remaining = reachesEnd ? std::max(remaining - span, 0.0f) : 0.0f;
        if (m_time >= duration) {
            if (!m_looping) {
                m_time = duration;
                break;
            }
            m_time = 0;
            m_nextBurst = 0;
        }
    }
    if (!m_looping && m_time >= duration && m_particles.empty()) SetState(State::Stopped);
    looks.ApplyAll(m_particles);
}

// ---- drawing ------------------------------------------------------------------

ParticleSystem::CornerFrame ParticleSystem::CornersFrame() const {
    const bool local = m_simulationSpace == SimulationSpace::Local && GetNode();
    return {local ? std::fabs(GetNode()->LossyScale().x) : 1.0f, local ? GetNode()->Rotation() : 0.0f};
}

std::array<Vec3, 4> ParticleSystem::WorldCorners(const Particle& particle) const {
    return WorldCorners(particle, WorldPosition(particle), CornersFrame());
}

std::array<Vec3, 4> ParticleSystem::WorldCorners(const Particle& particle, Vec3 center, CornerFrame frame) const {
    const float sizeScale = frame.sizeScale;
    const float rotation = particle.rotation + frame.rotation;
    const float half = particle.size * sizeScale / 2;
    const Vec2 corners[4] = {{-half, half}, {half, half}, {half, -half}, {-half, -half}};
    const Turn turn(rotation);
    std::array<Vec3, 4> out;
    for (std::size_t i = 0; i < 4; ++i) {
        const Vec2 offset = turn(corners[i]);
        out[i] = {center.x + offset.x, center.y + offset.y, center.z};
    }
    return out;
}

int ParticleSystem::SortingLayerIndex() const { return SortingLayers::IndexOf(m_sortingLayerName); }

void ParticleSystem::DrawWorld(WorldDrawContext& context) {
    if (m_particles.empty() || !GetNode()) return;
    const Texture* texture = m_sprite ? m_sprite->GetTexture().get() : nullptr;
    std::array<Vec2, 4> uv{Vec2{0, 1}, Vec2{1, 1}, Vec2{1, 0}, Vec2{0, 0}};
    if (m_sprite) {
        const Rect r = m_sprite->TextureRect();
        uv = {Vec2{r.x, r.yMax()}, Vec2{r.xMax(), r.yMax()}, Vec2{r.xMax(), r.y}, Vec2{r.x, r.y}};
    }
    const std::string& name = GetNode()->Name();
    const CornerFrame frame = CornersFrame();
    if (m_simulationSpace == SimulationSpace::World) {
        for (const auto& particle : m_particles)
            context.AddQuad(texture, WorldCorners(particle, particle.position, frame), uv, particle.color, "particles", name);
        return;
    }
    const ChainTransform toWorld(*GetNode());
    for (const auto& particle : m_particles)
        context.AddQuad(texture, WorldCorners(particle, toWorld.Apply(particle.position), frame), uv, particle.color,
                        "particles", name);
}

// ---- registration -------------------------------------------------------------

void ParticleSystem::Range::Describe(TypeBuilder<ParticleSystem::Range>& t) {
    t.Field("min", &ParticleSystem::Range::min);
    t.Field("max", &ParticleSystem::Range::max);
}

void ParticleSystem::ColorRange::Describe(TypeBuilder<ParticleSystem::ColorRange>& t) {
    t.Field("min", &ParticleSystem::ColorRange::min);
    t.Field("max", &ParticleSystem::ColorRange::max);
}

void ParticleSystem::Burst::Describe(TypeBuilder<ParticleSystem::Burst>& t) {
    t.Field("time", &ParticleSystem::Burst::time);
    t.Field("count", &ParticleSystem::Burst::count);
}

void ParticleSystem::ColorKey::Describe(TypeBuilder<ParticleSystem::ColorKey>& t) {
    t.Field("time", &ParticleSystem::ColorKey::time);
    t.Field("color", &ParticleSystem::ColorKey::color);
}

void ParticleSystem::SizeKey::Describe(TypeBuilder<ParticleSystem::SizeKey>& t) {
    t.Field("time", &ParticleSystem::SizeKey::time);
    t.Field("size", &ParticleSystem::SizeKey::size);
}

void ParticleSystem::Describe(TypeBuilder<ParticleSystem>& t) {
    t.Base<Component>();
    t.Field("m_duration", &ParticleSystem::m_duration);
    t.Field("m_looping", &ParticleSystem::m_looping);
    t.Field("m_playOnCreate", &ParticleSystem::m_playOnCreate);
    t.Field("m_startLifetime", &ParticleSystem::m_startLifetime);
    t.Field("m_startSpeed", &ParticleSystem::m_startSpeed);
    t.Field("m_startSize", &ParticleSystem::m_startSize);
    t.Field("m_startRotation", &ParticleSystem::m_startRotation);
    t.Field("m_startColor", &ParticleSystem::m_startColor);
    t.Field("m_simulationSpace", &ParticleSystem::m_simulationSpace);
    t.Field("m_maxParticles", &ParticleSystem::m_maxParticles);
    t.Field("m_emissionEnabled", &ParticleSystem::m_emissionEnabled);
    t.Field("m_rateOverTime", &ParticleSystem::m_rateOverTime);
    t.Field("m_bursts", &ParticleSystem::m_bursts);
    t.Field("m_shape", &ParticleSystem::m_shape);
    t.Field("m_shapeRadius", &ParticleSystem::m_shapeRadius);
    t.Field("m_shapeAngle", &ParticleSystem::m_shapeAngle);
    t.Field("m_shapeRotation", &ParticleSystem::m_shapeRotation);
    t.Field("m_colorOverLifetime", &ParticleSystem::m_colorOverLifetime);
    t.Field("m_sizeOverLifetime", &ParticleSystem::m_sizeOverLifetime);
    t.Field("m_sprite", &ParticleSystem::m_sprite);
    t.Field("m_sortingLayerName", &ParticleSystem::m_sortingLayerName);
    t.Field("m_sortingOrder", &ParticleSystem::m_sortingOrder);
}

}  // namespace engine
