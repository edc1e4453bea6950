#pragma once
// The particle system component: emits particles over time and in bursts from a
// point, circle or cone, moves them, ages them, fades their colour and size over
// their lifetime, and hands them to the renderer as quads.
//
// States: stopped, playing, paused. Playing emits (while the emission switch is on
// and, for a one-shot system, until its duration ends) and moves the particles; a
// one-shot system stops by itself once its duration is over and its last particle
// has died. Stopped emits nothing but lets live particles finish. Paused freezes
// everything; only a playing system can be paused (a stopped one's last particles
// go on dying out). A disabled component stands still and is not drawn.
//
// Deactivating the node stops and clears the system; activating it again plays it
// if it plays on creation. Random draws come from the visual stream only.
//
// Every control takes `withChildren`: the same call on the systems of the node's
// descendants too (inactive ones included; IsAlive only counts active ones). Play
// on a paused system resumes it and its paused children only.
#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "engine/core/RecycledMemory.h"
#include "engine/core/Turn.h"
#include "engine/core/TypeBuilderFwd.h"
#include "engine/render/Sprite.h"
#include "engine/render/WorldDrawable.h"

namespace engine {

class ParticleSystem : public Component, public WorldDrawable {
public:
    static void Describe(TypeBuilder<ParticleSystem>& t);
    bool IsBehaviour() const override { return false; }
    enum class Shape { Point = 0, Circle = 1, Cone = 2 };
    enum class SimulationSpace { Local = 0, World = 1 };
    enum class StopBehavior { StopEmitting = 0, StopEmittingAndClear = 1 };

    // A value drawn uniformly between two bounds (equal bounds: a constant).
    struct Range {
        static void Describe(TypeBuilder<Range>& t);
        float min = 0, max = 0;
    };
    struct ColorRange {
        static void Describe(TypeBuilder<ColorRange>& t);
        Color min = Color::White(), max = Color::White();
    };
    struct Burst {
        static void Describe(TypeBuilder<Burst>& t);
        float time = 0;
        int count = 10;
    };
    // Over-lifetime keys: time is the particle's age over its lifetime, 0..1.
    struct ColorKey {
        static void Describe(TypeBuilder<ColorKey>& t);
        float time = 0;
        Color color = Color::White();
    };
    struct SizeKey {
        static void Describe(TypeBuilder<SizeKey>& t);
        float time = 0;
        float size = 1;  // multiplies the start size
    };

    // A busy frame has some twenty thousand, streamed through the cache each step:
    // nothing is kept that is always the same (a velocity's z is 0, emitters turn in the
    // plane only). Ageing and moving read the first 28 bytes.
    struct Particle {
        Vec3 position;  // in the simulation space
        Vec2 velocity;  // units a second, in the simulation space
        float age = 0;
        float lifetime = 1;
        float rotation = 0;  // degrees
        float startSize = 1;
        Color startColor = Color::White();
        // Current values, after the over-lifetime changes.
        float size = 1;
        Color color = Color::White();
    };

    void OnCreate() override;
    void OnDestroyed() override;

    void Play(bool withChildren = true);
    void Stop(bool withChildren = true, StopBehavior behavior = StopBehavior::StopEmitting);
    void Pause(bool withChildren = true);
    void Clear(bool withChildren = true);

    bool IsPlaying() const { return m_state == State::Playing; }
    bool IsPaused() const { return m_state == State::Paused; }
    bool IsStopped() const { return m_state == State::Stopped; }
    // Playing (or paused) with emission on and its duration not over (or looping).
    bool IsEmitting() const;
    // Has live particles or will make more, itself or (withChildren) any system on an
    // active descendant.
    bool IsAlive(bool withChildren = true) const;

    // Told whenever the system starts or stops playing (a pause counts as stopping, and
    // so does the system's destruction while it plays), so that a component waiting for
    // its end need not read the system at every step. One watcher a system; it is held
    // by handle, so one that went is not told.
    class PlayingWatcher {
    public:
        virtual void PlayingChanged(bool playing) = 0;

    protected:
        ~PlayingWatcher() = default;
    };
    template <class W>
        requires std::is_base_of_v<Component, W> && std::is_base_of_v<PlayingWatcher, W>
    void SetPlayingWatcher(W& watcher) {
        m_watcher = &watcher;
    }

    // Playback time in the current cycle, 0..m_duration.
    float Time() const { return m_time; }
    // Sets it; bursts at or after the new time will fire again.
    void SetTime(float seconds);

    bool EmissionEnabled() const { return m_emissionEnabled; }
    void SetEmissionEnabled(bool enabled) { m_emissionEnabled = enabled; }

    // Every list lives in recycled memory: hit effects and trails beyond their pool are
    // copied from their template every few frames, and each copy's lists (the scene
    // fields as well as the particles) would otherwise come from the heap.
    template <class T>
    using List = std::vector<T, RecyclingAllocator<T>>;
    using ParticleList = List<Particle>;
    int ParticleCount() const { return static_cast<int>(m_particles.size()); }
    const ParticleList& Particles() const { return m_particles; }
    // A particle's position in world space.
    Vec3 WorldPosition(const Particle& particle) const;

    // A particle's square in world space: corners top-left, top-right, bottom-right,
    // bottom-left; side = its size, turned by its rotation.
    std::array<Vec3, 4> WorldCorners(const Particle& particle) const;

    // Drawing: one quad per particle, oldest first, tinted by its colour, showing
    // m_sprite (or plain colour without one).
    int SortingLayerIndex() const override;
    int SortingOrder() const override { return m_sortingOrder; }
    void DrawWorld(WorldDrawContext& context) override;

    // One simulation step (the particle system manager calls it each frame).
    void Simulate(float deltaTime);

private:
    enum class State { Stopped, Playing, Paused };
    // What the manager's walk reads of every system to learn whether it needs a step
    // (with the component's own switch just before it), then the rest of what every
    // step reads: the scene fields among it are public. Kept together at the front, so
    // the walk reads a line or two of each system and a step asks for a few lines of
    // it, not all of it; the fields after them are read when the system emits or is
    // drawn.
    State m_state = State::Stopped;
    bool m_wasActive = false;
    bool m_havePrevious = false;
    ParticleList m_particles;

public:
    // Scene fields.
    float m_duration = 5;
    bool m_looping = true;
    bool m_emissionEnabled = true;
    bool m_playOnCreate = true;
    SimulationSpace m_simulationSpace = SimulationSpace::Local;
    float m_rateOverTime = 10;  // particles a second
    List<ColorKey> m_colorOverLifetime;  // empty: unchanged
    List<SizeKey> m_sizeOverLifetime;    // empty: unchanged

private:
    float m_time = 0;
    float m_emitDebt = 0;  // fraction of a particle owed to the rate
    float m_previousRotation = 0;
    Vec3 m_previousPosition;
    std::size_t m_nextBurst = 0;  // bursts sorted by time; those before this fired
    List<Burst> m_sortedBursts;
    // Where the lines a step always reads end.
    const char* StepFieldsEnd() const { return reinterpret_cast<const char*>(&m_sortedBursts + 1); }

public:
    Range m_startLifetime{5, 5};
    Range m_startSpeed{5, 5};
    Range m_startSize{1, 1};
    Range m_startRotation{0, 0};
    ColorRange m_startColor;
    int m_maxParticles = 1000;
    int m_sortingOrder = 0;
    List<Burst> m_bursts;
    Shape m_shape = Shape::Cone;
    float m_shapeRadius = 1;
    float m_shapeAngle = 25;     // cone half-angle, degrees
    float m_shapeRotation = 0;   // turns the emission axis (the node's up) by degrees
    std::shared_ptr<Sprite> m_sprite;
    std::string m_sortingLayerName = "Default";  // a name from SortingLayers::Names()

private:
    // Calls act(ParticleSystem&) on this system and, withChildren, those below it
    // (inactive ones included), each caught up with its node's activity first.
    template <class F>
    void ForTargets(bool withChildren, F&& act) {
        // The walk of the node's tree starts at this system's own node and passes every
        // component there that is not destroyed: this one among them, unless it is.
        const bool walk = withChildren && GetNode();
        const bool inTree = walk && !IsDestroyed();
        const auto each = [&](auto&& f) {
            if (!inTree) f(*this);
            if (walk) GetNode()->ForEachComponentInChildren<ParticleSystem>(true, f);
        };
        each([](ParticleSystem& s) { s.CatchUpActivation(); });
        each(act);
    }
    // What a local-space system's node adds to every particle's square.
    struct CornerFrame {
        float sizeScale;
        float rotation;
    };
    CornerFrame CornersFrame() const;
    std::array<Vec3, 4> WorldCorners(const Particle& particle, Vec3 center, CornerFrame frame) const;
    // Every change of state goes through here, so the watcher hears of each.
    void SetState(State state);
    void TellWatcher(bool playing);
    void PlaySelf();
    void StopSelf(StopBehavior behavior);
    void RestartCycle();
    // Notices a (re)activation of the node since the last call: plays on creation.
    void CatchUpActivation();
    // What every particle a step makes shares, worked out at its first.
    struct EmitShared {
        explicit EmitShared(const ParticleSystem& system);
        int maxParticles;
        Turn shapeTurn;  // by m_shapeRotation
        Vec3 scale;      // the emitter's, in world space
    };
    void EmitOne(float age, Vec3 emitterPosition, const Turn& emitterTurn, const EmitShared& shared);
    std::size_t ExpectedParticles() const;
    // For the manager's walk, from the system's own state alone: on an active node,
    // enabled, and with particles to move or to make.
    bool NeedsStep() const {
        return m_wasActive && IsEnabled() && (m_state == State::Playing || (m_state == State::Stopped && !m_particles.empty()));
    }
    // Ask for the memory a step will read, without waiting for it, in three stages a
    // few systems apart, each reading only what the one before brought in: the lines of
    // the system a step always reads; its particles, over-lifetime keys, the rest of
    // the system if it may emit and the node if it places particles in the world; that
    // node's parent. Always inline: GCC takes a call that only prefetches for one
    // without effect and drops it.
    [[gnu::always_inline]] void PrefetchObject() const {
        PrefetchBlock(this, static_cast<std::size_t>(StepFieldsEnd() - reinterpret_cast<const char*>(this)));
    }
    [[gnu::always_inline]] void PrefetchStepData() const {
        // A small system's particles whole; the hardware streams the rest of a large one.
        PrefetchBlock(m_particles.data(), std::min<std::size_t>(m_particles.size() * sizeof(Particle), 1024));
        __builtin_prefetch(m_colorOverLifetime.data());
        __builtin_prefetch(m_sizeOverLifetime.data());
        if (m_state != State::Playing) return;
        if (m_emissionEnabled && (m_rateOverTime > 0 || m_looping || m_nextBurst < m_sortedBursts.size())) {
            PrefetchBlock(StepFieldsEnd(), static_cast<std::size_t>(reinterpret_cast<const char*>(this + 1) - StepFieldsEnd()));
            __builtin_prefetch(m_sortedBursts.data());
        }
        if (m_simulationSpace == SimulationSpace::World) PrefetchBlock(GetNode(), sizeof(Node));
    }
    [[gnu::always_inline]] void PrefetchEmitterParent() const {
        if (m_state == State::Playing && m_simulationSpace == SimulationSpace::World && GetNode())
            PrefetchBlock(GetNode()->Parent(), sizeof(Node));
    }
    // Every cache line the block touches, from the one it starts in.
    [[gnu::always_inline]] static void PrefetchBlock(const void* block, std::size_t size) {
        if (!block) return;
        constexpr std::uintptr_t LINE = 64;
        const auto begin = reinterpret_cast<std::uintptr_t>(block);
        for (std::uintptr_t line = begin & ~(LINE - 1); line < begin + size; line += LINE)
            __builtin_prefetch(reinterpret_cast<const void*>(line));
    }
    Vec3 EmitterPosition() const;

    friend class ParticleSystemManager;

    Ref<Component> m_watcher;  // a PlayingWatcher
};

}  // namespace engine
