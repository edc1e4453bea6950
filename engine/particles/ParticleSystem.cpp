// A particle system's code, in order: set-up; controls (play, stop, pause, clear,
// restart, set time); queries (emitting, alive, positions); simulation (emission,
// ageing, looks over a lifetime); drawing; registration.
#include "engine/particles/ParticleSystem.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <span>

#include "engine/core/Random.h"
#include "engine/particles/Lanes.h"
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

Vec2 Rotate(Vec2 v, float degrees) { return Turn(degrees)(v); }

float Draw(const ParticleSystem::Range& range) {
    if (!(range.max > range.min)) return range.min;
    return Random::Visual().Range(range.min, range.max);
}

Color Draw(const ParticleSystem::ColorRange& range) {
    if (range.min == range.max) return range.min;
    return Mathf::Lerp(range.min, range.max, Random::Visual().Value());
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
        for (std::size_t i = 0; i < keys.size() && m_inOrder; ++i)
            m_inOrder = !std::isnan(keys[i].time) && (i == 0 || keys[i - 1].time <= keys[i].time);
        m_startToEnd = keys.size() == 2 && keys[0].time == 0 && keys[1].time == 1;
    }
    bool Empty() const { return m_keys.empty(); }
    // Two keys, at 0 and at 1 (in order, so At mixes them without a walk).
    bool StartToEnd() const { return m_startToEnd; }
    std::pair<const Key&, const Key&> Pair() const { return {m_keys[0], m_keys[1]}; }

    // Always inline, as MixColors is.
    template <class Value, class Get, class Mix>
    [[gnu::always_inline]] Value At(float t, Value fallback, Get get, Mix mix) const {
        if (!m_inOrder) return Evaluate(m_keys, t, fallback, get, mix);
        if (std::isnan(t)) return fallback;  // no key is before or after it
        if (m_startToEnd) {
            // The usual pair, birth to death: the walk below would pick these keys.
            if (t <= 0) return get(m_keys[0]);
            if (t >= 1) return get(m_keys[1]);
            return mix(get(m_keys[0]), get(m_keys[1]), (t - m_keys[0].time) / (m_keys[1].time - m_keys[0].time));
        }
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
};

int MaxParticles(int wanted) { return std::clamp(wanted, 0, HARD_PARTICLE_CAP); }

}  // namespace

void ParticleSystem::OnCreate() {
    World::Current().System<ParticleSystemManager>().Add(*this);
    World::Current().System<RenderSystem>();
    CatchUpActivation();
}

void ParticleSystem::OnDestroyed() { m_particles.Clear(); }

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
        if (system.m_state == State::Playing) system.m_state = State::Paused;
    });
}

void ParticleSystem::Clear(bool withChildren) {
    ForTargets(withChildren, [](ParticleSystem& system) { system.m_particles.Clear(); });
}

void ParticleSystem::PlaySelf() {
    if (m_state == State::Paused) {
        m_state = State::Playing;
        return;
    }
    if (m_state == State::Playing) return;
    RestartCycle();
    m_state = State::Playing;
    m_havePrevious = false;
}

void ParticleSystem::StopSelf(StopBehavior behavior) {
    m_state = State::Stopped;
    if (behavior == StopBehavior::StopEmittingAndClear) m_particles.Clear();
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
    if (!m_particles.Empty() || IsEmitting()) return true;
    if (!withChildren || !GetNode()) return false;
    bool alive = false;
    GetNode()->ForEachComponentInChildren<ParticleSystem>(false, [&](const ParticleSystem& child) {
        alive = alive || (&child != this && (!child.m_particles.Empty() || child.IsEmitting()));
    });
    return alive;
}

std::vector<Particle> ParticleSystem::Particles() const {
    std::vector<Particle> particles;
    particles.reserve(m_particles.Count());
    for (std::size_t i = 0; i < m_particles.Slots(); ++i)
        if (!m_particles.IsHole(i)) particles.push_back(m_particles.At(i));
    return particles;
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
[[gnu::always_inline]] inline Color MixColors(Color a, Color b, float t) {
    t = Mathf::Clamp01(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Both over-lifetime lists, read once a step for all its particles. No keys and the
// usual pair from birth to death are worked out four particles at a time (the same
// arithmetic as LifetimeKeys::At, lane by lane); other lists particle by particle.
class Looks {
public:
    explicit Looks(const ParticleSystem& system) : m_colors(system.m_colorOverLifetime), m_sizes(system.m_sizeOverLifetime) {}

    // Sets the colour and size of every particle: a function of its start values and
    // age alone, so one pass after the step's emission serves old and new alike.
    void Apply(ParticleColumns& particles) const {
        using C = ParticleColumns;
        const std::size_t end = particles.Slots();
        if (end == 0) return;
        const float* ages = particles[C::Age];
        const float* lifetimes = particles[C::Lifetime];
        const bool colorLanes = m_colors.Empty() || m_colors.StartToEnd();
        const bool sizeLanes = m_sizes.Empty() || m_sizes.StartToEnd();
        if (colorLanes) ColorLanes(particles, end);
        if (sizeLanes) SizeLanes(particles, end);
        if (colorLanes && sizeLanes) return;
        for (std::size_t i = 0; i < end; ++i) {
            const float t = Mathf::Clamp01(ages[i] / lifetimes[i]);
            if (!colorLanes) {
                const Color start{particles[C::StartR][i], particles[C::StartG][i], particles[C::StartB][i], particles[C::StartA][i]};
                const Color color =
                    start * m_colors.At(t, Color::White(), [](const auto& k) { return k.color; },
                                        [](Color a, Color b, float f) { return MixColors(a, b, f); });
                particles[C::R][i] = color.r, particles[C::G][i] = color.g, particles[C::B][i] = color.b, particles[C::A][i] = color.a;
            }
            if (!sizeLanes)
                particles[C::Size][i] =
                    particles[C::StartSize][i] * m_sizes.At(t, 1.0f, [](const auto& k) { return k.size; },
                                                            [](float a, float b, float f) { return Mathf::LerpUnclamped(a, b, f); });
        }
    }

private:
    // A pair of keys (birth and death) on one channel, as lanes. With keys at 0 and 1
    // the mix's factor, (t - 0) / (1 - 0) clamped, is t itself (t is clamped already).
    struct LanePair {
        lanes::Floats from, to, change;
        // The mix gives the keys themselves at t = 0 and 1, to the bit, so no lane
        // needs a key picked in its place.
        bool mixEndsOnKeys;
    };
    static LanePair Lanes(float from, float to) {
        const float change = to - from;
        const auto same = [](float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); };
        const bool ends = same(from + change * 0.0f, from) && same(from + change * -0.0f, from) && same(from + change * 1.0f, to);
        return {lanes::Splat(from), lanes::Splat(to), lanes::Splat(change), ends};
    }
    static lanes::Floats Ratio(const float* ages, const float* lifetimes, std::size_t i) {
        return lanes::Clamp01(lanes::Load(ages + i) / lanes::Load(lifetimes + i));
    }
    // LifetimeKeys::At for the pair: the fallback for a NaN, the key before birth and
    // after death, else the mix.
    static lanes::Floats PairValue(lanes::Floats t, const LanePair& pair) {
        const lanes::Floats one = lanes::Splat(1), zero = lanes::Splat(0);
        const lanes::Floats mixed = pair.from + pair.change * t;
        return lanes::Select(t != t, one, lanes::Select(t <= zero, pair.from, lanes::Select(t >= one, pair.to, mixed)));
    }

    void ColorLanes(ParticleColumns& particles, std::size_t end) const {
        using C = ParticleColumns;
        const float* ages = particles[C::Age];
        const float* lifetimes = particles[C::Lifetime];
        const float* start[4] = {particles[C::StartR], particles[C::StartG], particles[C::StartB], particles[C::StartA]};
        float* out[4] = {particles[C::R], particles[C::G], particles[C::B], particles[C::A]};
        if (m_colors.Empty()) {
            for (int c = 0; c < 4; ++c) std::copy(start[c], start[c] + end, out[c]);
            return;
        }
        const auto& [first, last] = m_colors.Pair();
        const LanePair r = Lanes(first.color.r, last.color.r), g = Lanes(first.color.g, last.color.g),
                       b = Lanes(first.color.b, last.color.b), a = Lanes(first.color.a, last.color.a);
        const bool mixOnly = r.mixEndsOnKeys && g.mixEndsOnKeys && b.mixEndsOnKeys && a.mixEndsOnKeys;
        for (std::size_t i = 0; i < end; i += C::LANES) {
            const lanes::Floats t = Ratio(ages, lifetimes, i);
            if (mixOnly && !lanes::Any(t != t)) {
                lanes::Store(out[0] + i, lanes::Load(start[0] + i) * (r.from + r.change * t));
                lanes::Store(out[1] + i, lanes::Load(start[1] + i) * (g.from + g.change * t));
                lanes::Store(out[2] + i, lanes::Load(start[2] + i) * (b.from + b.change * t));
                lanes::Store(out[3] + i, lanes::Load(start[3] + i) * (a.from + a.change * t));
                continue;
            }
            lanes::Store(out[0] + i, lanes::Load(start[0] + i) * PairValue(t, r));
            lanes::Store(out[1] + i, lanes::Load(start[1] + i) * PairValue(t, g));
            lanes::Store(out[2] + i, lanes::Load(start[2] + i) * PairValue(t, b));
            lanes::Store(out[3] + i, lanes::Load(start[3] + i) * PairValue(t, a));
        }
    }

    void SizeLanes(ParticleColumns& particles, std::size_t end) const {
        using C = ParticleColumns;
        const float* ages = particles[C::Age];
        const float* lifetimes = particles[C::Lifetime];
        const float* start = particles[C::StartSize];
        float* out = particles[C::Size];
        if (m_sizes.Empty()) {
            std::copy(start, start + end, out);
            return;
        }
        const auto& [first, last] = m_sizes.Pair();
        const LanePair size = Lanes(first.size, last.size);
        for (std::size_t i = 0; i < end; i += C::LANES) {
            const lanes::Floats t = Ratio(ages, lifetimes, i);
            if (size.mixEndsOnKeys && !lanes::Any(t != t)) lanes::Store(out + i, lanes::Load(start + i) * (size.from + size.change * t));
            else lanes::Store(out + i, lanes::Load(start + i) * PairValue(t, size));
        }
    }

    LifetimeKeys<ParticleSystem::ColorKey> m_colors;
    LifetimeKeys<ParticleSystem::SizeKey> m_sizes;
};

}  // namespace

void ParticleSystem::EmitOne(float age, Vec3 emitterPosition, const Turn& emitterTurn) {
    if (static_cast<int>(m_particles.Count()) >= MaxParticles(m_maxParticles)) return;
    Particle particle;
    particle.lifetime = std::max(Draw(m_startLifetime), MIN_LIFETIME);
    if (age >= particle.lifetime) return;  // born and gone within this step

    // The shape in its own frame, emission axis up.
    Vec2 offset{};
    Vec2 direction{0, 1};
    Random& random = Random::Visual();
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
    offset = Rotate(offset, m_shapeRotation);
    direction = Rotate(direction, m_shapeRotation);
    const float speed = Draw(m_startSpeed);

    if (m_simulationSpace == SimulationSpace::World) {
        const Vec3 scale = GetNode()->LossyScale();
        const Vec2 scaled{offset.x * scale.x, offset.y * scale.y};
        particle.position = emitterPosition + Vec3(emitterTurn(scaled));
        particle.velocity = Vec3(emitterTurn(direction) * speed);
    } else {
        particle.position = Vec3(offset);
        particle.velocity = Vec3(direction * speed);
    }
    particle.position += particle.velocity * age;
    particle.age = age;
    particle.rotation = Draw(m_startRotation);
    particle.startSize = Draw(m_startSize);
    particle.startColor = Draw(m_startColor);
    if (m_particles.Capacity() == 0) m_particles.Reserve(ExpectedParticles());
    m_particles.Add(particle);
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
    if (m_state == State::Stopped && m_particles.Empty()) return;

    // One pass ages and moves the particles, four at a time, and counts those that
    // die (holes stay dead: ages only grow); the looks come once the new ones are made.
    {
        using C = ParticleColumns;
        const std::size_t slots = m_particles.Slots();
        float* ages = m_particles[C::Age];
        const float* lifetimes = m_particles[C::Lifetime];
        float* positions[3] = {m_particles[C::PositionX], m_particles[C::PositionY], m_particles[C::PositionZ]};
        const float* velocities[3] = {m_particles[C::VelocityX], m_particles[C::VelocityY], m_particles[C::VelocityZ]};
        const lanes::Floats step = lanes::Splat(dt);
        lanes::Masks deaths{};  // -1 a death, by lane
        for (std::size_t i = 0; i < slots; i += C::LANES) {
            const lanes::Floats lifetime = lanes::Load(lifetimes + i);
            const lanes::Floats was = lanes::Load(ages + i);
            const lanes::Floats age = was + step;
            lanes::Store(ages + i, age);
            const int used = static_cast<int>(std::min(slots - i, C::LANES));
            const lanes::Masks inUse = lanes::Masks{0, 1, 2, 3} < lanes::Masks{used, used, used, used};
            deaths += (age >= lifetime) & ~(was >= lifetime) & inUse;
            for (int axis = 0; axis < 3; ++axis)
                lanes::Store(positions[axis] + i, lanes::Load(positions[axis] + i) + lanes::Load(velocities[axis] + i) * step);
        }
        if (lanes::Any(deaths)) m_particles.Died(static_cast<std::size_t>(-(deaths[0] + deaths[1] + deaths[2] + deaths[3])));
    }
    // A stopped system makes nothing, and playing again starts its path anew: where
    // its emitter is does not matter.
    if (m_state != State::Playing) {
        Looks(*this).Apply(m_particles);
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
    const auto emitAt = [&](float at) {
        const float f = Mathf::Clamp01(at / dt);
        const float angle = turnBefore + turnBy * f;
        if (inWorld && std::bit_cast<std::uint32_t>(angle) != emitterAngle) {
            emitterTurn = Turn(angle);
            emitterAngle = std::bit_cast<std::uint32_t>(angle);
        }
        EmitOne(dt - at, before + (here - before) * f, emitterTurn);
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
                const int tries = std::min(burst.count, MaxParticles(m_maxParticles));
                for (int i = 0; i < tries && ParticleCount() < MaxParticles(m_maxParticles); ++i) emitAt(at);
            }
            if (m_rateOverTime > 0 && std::isfinite(m_rateOverTime)) {
                const double owed = static_cast<double>(m_emitDebt) + static_cast<double>(m_rateOverTime) * span;
                const int count = static_cast<int>(std::min(std::floor(owed), static_cast<double>(HARD_PARTICLE_CAP)));
                m_emitDebt = static_cast<float>(std::min(owed - count, 1.0));
                const int tries = std::min(count, MaxParticles(m_maxParticles));
                for (int i = 0; i < tries && ParticleCount() < MaxParticles(m_maxParticles); ++i)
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
    if (!m_looping && m_time >= duration && m_particles.Empty()) m_state = State::Stopped;
    Looks(*this).Apply(m_particles);
}

// ---- drawing ------------------------------------------------------------------

ParticleSystem::CornerFrame ParticleSystem::CornersFrame() const {
    const bool local = m_simulationSpace == SimulationSpace::Local && GetNode();
    return {local ? std::fabs(GetNode()->LossyScale().x) : 1.0f, local ? GetNode()->Rotation() : 0.0f};
}

std::array<Vec3, 4> ParticleSystem::WorldCorners(const Particle& particle) const {
    return WorldCorners(particle.rotation, particle.size, WorldPosition(particle), CornersFrame());
}

std::array<Vec3, 4> ParticleSystem::WorldCorners(float rotation, float size, Vec3 center, CornerFrame frame) {
    const float half = size * frame.sizeScale / 2;
    const Vec2 corners[4] = {{-half, half}, {half, half}, {half, -half}, {-half, -half}};
    const Turn turn(rotation + frame.rotation);
    std::array<Vec3, 4> out;
    for (std::size_t i = 0; i < 4; ++i) {
        const Vec2 offset = turn(corners[i]);
        out[i] = {center.x + offset.x, center.y + offset.y, center.z};
    }
    return out;
}

int ParticleSystem::SortingLayerIndex() const { return SortingLayers::IndexOf(m_sortingLayerName); }

void ParticleSystem::DrawWorld(WorldDrawContext& context) {
    if (m_particles.Empty() || !GetNode()) return;
    const Texture* texture = m_sprite ? m_sprite->GetTexture().get() : nullptr;
    std::array<Vec2, 4> uv{Vec2{0, 1}, Vec2{1, 1}, Vec2{1, 0}, Vec2{0, 0}};
    if (m_sprite) {
        const Rect r = m_sprite->TextureRect();
        uv = {Vec2{r.x, r.yMax()}, Vec2{r.xMax(), r.yMax()}, Vec2{r.xMax(), r.y}, Vec2{r.x, r.y}};
    }
    const std::string& name = GetNode()->Name();
    const CornerFrame frame = CornersFrame();
    using C = ParticleColumns;
    const ParticleColumns& p = m_particles;
    const auto draw = [&](auto&& toWorld) {
        for (std::size_t i = 0; i < p.Slots(); ++i) {
            if (p.IsHole(i)) continue;
            const Vec3 center = toWorld(Vec3{p[C::PositionX][i], p[C::PositionY][i], p[C::PositionZ][i]});
            context.AddQuad(texture, WorldCorners(p[C::Rotation][i], p[C::Size][i], center, frame), uv,
                            Color{p[C::R][i], p[C::G][i], p[C::B][i], p[C::A][i]}, "particles", name);
        }
    };
    if (m_simulationSpace == SimulationSpace::World) {
        draw([](Vec3 position) { return position; });
        return;
    }
    const ChainTransform chain(*GetNode());
    draw([&](Vec3 position) { return chain.Apply(position); });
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
