#pragma once
// An animation clip asset: a length, a looping flag, curves on properties of the
// animated node or its descendants (by relative path), and events that call methods
// by name at given times.
//
// File format (".anim.json", comments allowed):
//   { "length": 1.0, "loop": false,
//     "curves": [
//       { "path": "", "property": "position", "keys": [[0, [0, 0, 0]], [1, [0, 2, 0]]] },
//       { "path": "Body", "property": "rotation", "interpolation": "step", "keys": [[0, 0], [0.5, 90]] },
//       { "path": "Face", "property": "alpha", "component": "SpriteRenderer", "keys": [[0, 1], [1, 0]] },
//       { "path": "Hit", "property": "enabled", "component": "BoxCollider", "keys": [[0, true], [0.2, false]] } ],
//     "events": [ { "time": 0.5, "method": "AnimationDamageLock", "argument": 1 } ] }
// Properties: "position", "position.x|y|z", "rotation" (degrees), "scale",
// "scale.x|y|z", "active", "color" ([r, g, b, a]), "alpha", "enabled". Colour and
// alpha write the "m_color" field of the named component (or, with no component
// named, of the first component that has one); "enabled" needs a component.
// "length" may be left out: it is then the time of the last key or event.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/MethodArg.h"
#include "engine/resources/Asset.h"

namespace engine {

class AnimationClip : public Asset {
public:
    // Clips shorter than this (a single pose) are played as lasting this long, so
    // that normalised time stays finite.
    static constexpr float MIN_LENGTH = 1.0f / 60.0f;

    enum class Property { Position, PositionX, PositionY, PositionZ, Rotation, Scale, ScaleX, ScaleY, ScaleZ,
                          Active, Color, Alpha, Enabled };
    enum class Interpolation { Linear, Step };

    struct Key {
        float time = 0;
        std::array<float, 4> value{};  // as many channels as the property has
    };

    struct Curve {
        std::string path;       // relative to the animated node; "" is the node itself
        Property property = Property::Position;
        std::string component;  // type name, for colour, alpha and enabled
        Interpolation interpolation = Interpolation::Linear;
        std::vector<Key> keys;  // sorted by time, at least one
        std::string place;      // "curves[2]", for log lines
    };

    struct Event {
        float time = 0;
        std::string method;
        MethodArg argument;
    };

    // Reads a clip from its JSON document. Throws ContentError naming `file` and the
    // place of the fault.
    static std::shared_ptr<AnimationClip> Parse(const nlohmann::json& document, const std::string& file);

    float Length() const { return m_length; }
    bool IsLooping() const { return m_loop; }
    const std::vector<Curve>& Curves() const { return m_curves; }
    // Sorted by time.
    const std::vector<Event>& Events() const { return m_events; }
    // The file it was read from, for log lines.
    const std::string& File() const { return m_file; }

    // Number of channels a property's values have (3 for position, 4 for colour...).
    static int Channels(Property property);
    // Bool-valued properties never interpolate.
    static bool IsFlag(Property property) { return property == Property::Active || property == Property::Enabled; }
    // The curve's value at `time` (clamped to its first and last keys).
    static std::array<float, 4> Sample(const Curve& curve, float time);

private:
    float m_length = 1;
    bool m_loop = false;
    std::vector<Curve> m_curves;
    std::vector<Event> m_events;
    std::string m_file;
};

// Clips load from .anim.json files.
void RegisterAnimationClipLoader();

}  // namespace engine
