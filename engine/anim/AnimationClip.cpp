/*
 * Turns a clip's JSON document into curves and events that are checked and sorted by time, and
 * works out a curve's value at a given moment. The loader hands the document to Parse, which reads
 * curves and events through the helpers above it; one ReadContext passes through them all, so a
 * failure can name its place in the file. Sample relies on the sorting done while reading and does
 * no checks of its own on the values.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/ContentError.h"
#include "engine/platform/Log.h"
#include "engine/resources/DataAssets.h"
#include "engine/resources/Resources.h"
#include "engine/scene/FieldReader.h"

namespace engine {
namespace {

using Json = nlohmann::json;

// The exact spellings a curve's "property" may have; a name that isn't here fails the load.
const std::pair<const char*, AnimationClip::Property> PROPERTY_NAMES[] = {
    {"position", AnimationClip::Property::Position}, {"position.x", AnimationClip::Property::PositionX},
    {"position.y", AnimationClip::Property::PositionY}, {"position.z", AnimationClip::Property::PositionZ},
    {"rotation", AnimationClip::Property::Rotation}, {"scale", AnimationClip::Property::Scale},
    {"scale.x", AnimationClip::Property::ScaleX}, {"scale.y", AnimationClip::Property::ScaleY},
    {"scale.z", AnimationClip::Property::ScaleZ}, {"active", AnimationClip::Property::Active},
    {"color", AnimationClip::Property::Color}, {"alpha", AnimationClip::Property::Alpha},
    {"enabled", AnimationClip::Property::Enabled},
};

// Shared by keys, events and the clip's length, so none of them can be negative, infinite or NaN.
float ReadTime(const Json& value, ReadContext& context) {
    float time = 0;
    ReadField(value, time, context);
    if (!std::isfinite(time) || time < 0) context.Fail("a time must be a number of seconds, 0 or more");
    return time;
}

// A misspelt key, such as "lop" for "loop", fails the load instead of being silently ignored.
void CheckKeys(const Json& object, std::initializer_list<const char*> known, ReadContext& context) {
    for (auto it = object.begin(); it != object.end(); ++it) {
        const std::string& key = it.key();
        if (std::none_of(known.begin(), known.end(), [&](const char* k) { return key == k; }))
            context.Fail("unknown key \"" + key + "\"");
    }
}

AnimationClip::Key ReadKey(const Json& entry, AnimationClip::Property property, ReadContext& context) {
    if (!entry.is_array() || entry.size() != 2) context.Fail("a key is [time, value]");
    AnimationClip::Key key;
    key.time = ReadTime(entry[0], context);
    const Json& value = entry[1];
    const int channels = AnimationClip::Channels(property);
    if (AnimationClip::IsFlag(property)) {
        bool flag = false;
        ReadField(value, flag, context);
        key.value[0] = flag ? 1.0f : 0.0f;
    } else if (property == AnimationClip::Property::Color) {
        Color color;
        ReadField(value, color, context);
        key.value = {color.r, color.g, color.b, color.a};
    } else if (channels == 3) {
        Vec3 v;
        ReadField(value, v, context);
        key.value = {v.x, v.y, v.z, 0};
    } else {
        ReadField(value, key.value[0], context);
    }
    // Looks only at the channels the property uses; the others keep their zero.
    for (int i = 0; i < channels; ++i)
        if (!std::isfinite(key.value[static_cast<std::size_t>(i)])) context.Fail("a key value is out of range");
    return key;
}

AnimationClip::Curve ReadCurve(const Json& entry, ReadContext& context) {
    if (!entry.is_object()) context.Fail("a curve is an object");
    CheckKeys(entry, {"path", "property", "component", "interpolation", "keys"}, context);
    AnimationClip::Curve curve;
    // Taken before any inner scope opens, so it names the curve itself and not one of its fields.
    curve.place = context.Location();
    if (entry.contains("path")) {
        ReadContext::Scope scope(context, "path");
        ReadField(entry["path"], curve.path, context);
    }
    {
        // The property has to be known before the keys are read, since ReadKey picks the value's
        // form by it.
        ReadContext::Scope scope(context, "property");
        if (!entry.contains("property")) context.Fail("missing");
        std::string name;
        ReadField(entry["property"], name, context);
        const auto* found = std::find_if(std::begin(PROPERTY_NAMES), std::end(PROPERTY_NAMES),
                                         [&](const auto& p) { return name == p.first; });
        if (found == std::end(PROPERTY_NAMES)) context.Fail("unknown property \"" + name + "\"");
        curve.property = found->second;
    }
    if (entry.contains("component")) {
        ReadContext::Scope scope(context, "component");
        ReadField(entry["component"], curve.component, context);
    }
    if (curve.property == AnimationClip::Property::Enabled && curve.component.empty())
        context.Fail("an \"enabled\" curve names its component");
    if (entry.contains("interpolation")) {
        ReadContext::Scope scope(context, "interpolation");
        std::string mode;
        ReadField(entry["interpolation"], mode, context);
        if (mode == "linear") curve.interpolation = AnimationClip::Interpolation::Linear;
        else if (mode == "step") curve.interpolation = AnimationClip::Interpolation::Step;
        else context.Fail("expected \"linear\" or \"step\"");
    }
    // Overrides whatever the file asked for: a flag curve marked "linear" still steps, so Sample
    // never returns a value between 0 and 1 for it.
    if (AnimationClip::IsFlag(curve.property)) curve.interpolation = AnimationClip::Interpolation::Step;
    ReadContext::Scope scope(context, "keys");
    // Parse takes the last key of each curve without checking, so an empty list must stop here.
    if (!entry.contains("keys") || !entry["keys"].is_array() || entry["keys"].empty())
        context.Fail("a curve needs a list of at least one key");
    ForEachItem(entry["keys"], context, "a list of keys",
                [&](const Json& key) { curve.keys.push_back(ReadKey(key, curve.property, context)); });
    // Keys may be written in any order. Those with equal times keep their file order, which lets
    // two keys at one time make a sudden jump.
    std::stable_sort(curve.keys.begin(), curve.keys.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
    return curve;
}

AnimationClip::Event ReadEvent(const Json& entry, ReadContext& context) {
    if (!entry.is_object()) context.Fail("an event is an object");
    CheckKeys(entry, {"time", "method", "argument"}, context);
    AnimationClip::Event event;
    {
        ReadContext::Scope scope(context, "time");
        if (!entry.contains("time")) context.Fail("missing");
        event.time = ReadTime(entry["time"], context);
    }
    {
        ReadContext::Scope scope(context, "method");
        if (!entry.contains("method")) context.Fail("missing");
        ReadField(entry["method"], event.method, context);
    }
    if (entry.contains("argument")) {
        ReadContext::Scope scope(context, "argument");
        ReadField(entry["argument"], event.argument, context);
        // The argument can hold other types too; only a float needs the check for infinity and
        // NaN.
        if (const float* f = std::get_if<float>(&event.argument); f && !std::isfinite(*f))
            context.Fail("number out of range");
    }
    return event;
}

}  // namespace

int AnimationClip::Channels(Property property) {
    switch (property) {
        case Property::Position:
        case Property::Scale: return 3;
        case Property::Color: return 4;
        // Single axes, rotation, alpha and the flags.
        default: return 1;
    }
}

std::array<float, 4> AnimationClip::Sample(const Curve& curve, float time) {
    const auto& keys = curve.keys;
    if (keys.empty()) return {};
    // These two returns hold the end values outside the keys' range, and also ensure that the
    // search below finds a key that is neither the first nor past the last.
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // First key after `time`; the one before it starts the segment.
    const auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                       [](float t, const Key& key) { return t < key.time; });
    const Key& b = *next;
    // With keys at 0, 0.5, 0.5 and 1, a time of 0.5 makes this the second of the equal pair, so
    // the later one in the file wins.
    const Key& a = *(next - 1);
    if (curve.interpolation == Interpolation::Step || b.time <= a.time) return a.value;
    // The fraction of the segment that has passed. Between 10 at 1 s and 20 at 3 s, a time of 1.5
    // gives 0.25 and so a value of 12.5.
    const float t = (time - a.time) / (b.time - a.time);
    std::array<float, 4> out{};
    // Blends all four channels whatever the property; unused ones are zero in both keys and stay
    // zero.
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = a.value[i] + (b.value[i] - a.value[i]) * t;
    return out;
}

std::shared_ptr<AnimationClip> AnimationClip::Parse(const Json& document, const std::string& file) {
    ReadContext context(file);
    if (!document.is_object()) context.Fail("a clip is a JSON object");
    CheckKeys(document, {"length", "loop", "curves", "events"}, context);
    auto clip = std::make_shared<AnimationClip>();
    clip->m_file = file;
    if (document.contains("loop")) {
        ReadContext::Scope scope(context, "loop");
        ReadField(document["loop"], clip->m_loop, context);
    }
    if (document.contains("curves")) {
        ReadContext::Scope scope(context, "curves");
        ForEachItem(document["curves"], context, "a list of curves",
                    [&](const Json& curve) { clip->m_curves.push_back(ReadCurve(curve, context)); });
    }
    if (document.contains("events")) {
        ReadContext::Scope scope(context, "events");
        ForEachItem(document["events"], context, "a list of events",
                    [&](const Json& event) { clip->m_events.push_back(ReadEvent(event, context)); });
        // Events at the same time keep the order they have in the file.
        std::stable_sort(clip->m_events.begin(), clip->m_events.end(),
                         [](const Event& a, const Event& b) { return a.time < b.time; });
    }
    float last = 0;
    // The keys are sorted, so the last one holds the curve's latest time.
    for (const auto& curve : clip->m_curves) last = std::max(last, curve.keys.back().time);
    for (const auto& event : clip->m_events) last = std::max(last, event.time);
    if (document.contains("length")) {
        ReadContext::Scope scope(context, "length");
        // A given length replaces the latest time found above, even if it is shorter. Keys beyond
        // it are accepted, but events are not.
        clip->m_length = ReadTime(document["length"], context);
        // An event past the end would never fire (or fire in the wrong loop).
        for (std::size_t i = 0; i < clip->m_events.size(); ++i)
            if (clip->m_events[i].time > clip->m_length)
                context.Fail("event \"" + clip->m_events[i].method + "\" at " +
                             std::to_string(clip->m_events[i].time) + " s is past the clip's end");
    } else {
        clip->m_length = last;
    }
    // Applies to given and derived lengths alike: an empty document, or one whose only key is at
    // 0, gets a length of 1/60 s.
    clip->m_length = std::max(clip->m_length, MIN_LENGTH);
    return clip;
}

void RegisterAnimationClipLoader() {
    Resources::RegisterLoader<AnimationClip>({{".anim.json"},
        JsonFileLoader("animation clip", [](const Json& document, const std::string& file) -> std::shared_ptr<Asset> {
            return AnimationClip::Parse(document, file);
        }),
        {}});
}
}  // namespace engine
