/*
 * Turns one JSON value into one C++ value, with the branch of ReadField picked at compile time
 * from the target type. Lists recurse into ReadField for their items, and records go to
 * ReadRecordFields by their registered type. A value of the wrong kind fails through the context,
 * with a message that names what was found. Node and component references are only queued here and
 * are filled when the context runs its deferred work, so the target must not move or be destroyed
 * before then.
 */
#pragma once
// Reading field values from scene files (and other content files that fill in
// registered types). Values are JSON: numbers, booleans, strings, [x, y(, z)]
// vectors, [r, g, b(, a)] colours, arrays for lists, objects for records, a path
// string for a node or component reference ("Canvas/Score"), an asset path string
// for an asset ("Prefab/Dialog/CommonOkDialog"), null for none.
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Math.h"
#include "engine/core/MethodArg.h"
#include "engine/core/Node.h"
#include "engine/core/ReadContext.h"
#include "engine/core/TypeRegistry.h"
#include "engine/resources/Asset.h"

namespace engine {

// Sets the component's fields from a JSON object; keys in `skip` are not fields.
void ReadComponentFields(Component& component, const Json& object, ReadContext& context,
                         const std::vector<std::string_view>& skip);
// Sets a registered record's fields from a JSON object.
void ReadRecordFields(const TypeInfo& info, void* record, const Json& object, ReadContext& context);

namespace detail {
// These traits let ReadField recognise a list, a reference or an asset pointer and get at the type
// inside it.
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {
    using Element = T;
};
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
    using Target = T;
};
template <class T>
struct IsSharedPtr : std::false_type {};
template <class T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {
    using Target = T;
};

std::string JsonKind(const Json& value);
float ReadFloatElement(const Json& array, std::size_t index, float fallback, ReadContext& context);
std::shared_ptr<Asset> LoadAssetField(std::type_index type, const Json& value, ReadContext& context);
void DeferReference(const Json& value, ReadContext& context, std::function<bool(Node*)> assign,
                    const std::string& wanted);
}  // namespace detail

// Walks a list from the file, each item inside its "[i]" place; `each` takes the item
// and, if it wants, its index. Anything but a list fails at the list's place with
// "expected <what>, found <what it is>".
template <class Each>
void ForEachItem(const Json& list, ReadContext& context, std::string_view what, Each&& each) {
    if (!list.is_array()) context.Fail("expected " + std::string(what) + ", found " + detail::JsonKind(list));
    for (std::size_t i = 0; i < list.size(); ++i) {
        ReadContext::Scope item(context, i);
        // The callable's own parameters decide the call: filling a vector needs the index to find
        // the slot, while building nodes needs only the item.
        if constexpr (std::is_invocable_v<Each&, const Json&, std::size_t>) each(list[i], i);
        else each(list[i]);
    }
}

// The order of the branches matters where types overlap: bool is also an integral type, so it is
// tested first, and the last branch takes whatever is left as a registered record. A failed read
// can leave the target partly written.
template <class T>
void ReadField(const Json& value, T& out, ReadContext& context) {
    using detail::JsonKind;
    if constexpr (std::is_same_v<T, bool>) {
        if (!value.is_boolean()) context.Fail("expected true or false, found " + JsonKind(value));
        out = value.get<bool>();
    } else if constexpr (std::is_integral_v<T>) {
        // The JSON form counts, not the value: 1.0 is stored as a float and is refused here.
        if (!value.is_number_integer()) context.Fail("expected a whole number, found " + JsonKind(value));
        // The parser stores non-negative whole numbers as unsigned, so each form is compared in
        // its own 64-bit type before narrowing. For a 32-bit int, 3000000000 is above 2147483647
        // and fails instead of wrapping.
        if (value.is_number_unsigned()) {
            const auto v = value.get<std::uint64_t>();
            if (v > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) context.Fail("number out of range");
            out = static_cast<T>(v);
        } else {
            const auto v = value.get<std::int64_t>();
            // For an unsigned T the minimum is 0, so -1 fails here. The v > 0 test keeps a
            // negative v from turning into a huge unsigned number in the upper check.
            if (v < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
                (v > 0 && static_cast<std::uint64_t>(v) > static_cast<std::uint64_t>(std::numeric_limits<T>::max())))
                context.Fail("number out of range");
            out = static_cast<T>(v);
        }
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!value.is_number()) context.Fail("expected a number, found " + JsonKind(value));
        out = value.get<T>();
    } else if constexpr (std::is_enum_v<T>) {
        // Enums are read as their underlying type, whose kind and range checks apply.
        std::underlying_type_t<T> raw{};
        ReadField(value, raw, context);
        out = static_cast<T>(raw);
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!value.is_string()) context.Fail("expected a string, found " + JsonKind(value));
        out = value.get<std::string>();
    } else if constexpr (std::is_same_v<T, Vec2> || std::is_same_v<T, Vec3>) {
        // Both vector types pass this check with two or three items; a Vec2 given three is turned
        // away below, and a Vec3 given two gets z = 0.
        if (!value.is_array() || value.size() < 2 || value.size() > 3)
            context.Fail("expected [x, y] or [x, y, z], found " + JsonKind(value));
        out.x = detail::ReadFloatElement(value, 0, 0, context);
        out.y = detail::ReadFloatElement(value, 1, 0, context);
        if constexpr (std::is_same_v<T, Vec3>) out.z = detail::ReadFloatElement(value, 2, 0, context);
        else if (value.size() == 3) context.Fail("expected [x, y]");
    } else if constexpr (std::is_same_v<T, Color>) {
        if (!value.is_array() || value.size() < 3 || value.size() > 4)
            context.Fail("expected [r, g, b] or [r, g, b, a], found " + JsonKind(value));
        // After the size check only alpha can be missing, and it falls back to 1.
        out = {detail::ReadFloatElement(value, 0, 1, context), detail::ReadFloatElement(value, 1, 1, context),
               detail::ReadFloatElement(value, 2, 1, context), detail::ReadFloatElement(value, 3, 1, context)};
    } else if constexpr (std::is_same_v<T, Rect>) {
        if (!value.is_array() || value.size() != 4) context.Fail("expected [x, y, width, height], found " + JsonKind(value));
        out = {detail::ReadFloatElement(value, 0, 0, context), detail::ReadFloatElement(value, 1, 0, context),
               detail::ReadFloatElement(value, 2, 0, context), detail::ReadFloatElement(value, 3, 0, context)};
    } else if constexpr (std::is_same_v<T, MethodArg>) {
        // Whole numbers are tested before other numbers because is_number() is true for both: 3 is
        // stored as an int and 3.0 as a float. The int goes through ReadField for its range check.
        if (value.is_null()) out = std::monostate{};
        else if (value.is_number_integer()) { int v = 0; ReadField(value, v, context); out = v; }
        else if (value.is_number()) out = value.get<float>();
        else if (value.is_string()) out = value.get<std::string>();
        else context.Fail("expected a number, a string or null, found " + JsonKind(value));
    } else if constexpr (detail::IsVector<T>::value) {
        // Sized first: a reference field keeps its item's address until the references resolve.
        out.clear();
        // After the clear, items start from their defaults, so a key missing from an item cannot
        // keep an old value. Anything but a list gets size 0 here and then fails in ForEachItem.
        out.resize(value.is_array() ? value.size() : 0);
        ForEachItem(value, context, "a list", [&](const Json& item, std::size_t i) { ReadField(item, out[i], context); });
    } else if constexpr (detail::IsRef<T>::value) {
        using Target = typename detail::IsRef<T>::Target;
        // Cleared now, so that null, for which nothing is queued, leaves the reference empty.
        out.Reset();
        T* slot = &out;
        detail::DeferReference(value, context, [slot](Node* node) {
            if constexpr (std::is_same_v<Target, Node>) {
                *slot = node;
                return true;
            } else {
                // The node is not null here, because DeferReference has already failed if the path
                // found nothing. Returning false makes it report the missing component.
                Target* component = node->GetComponent<Target>();
                *slot = component;
                return component != nullptr;
            }
        }, std::is_same_v<Target, Node> ? std::string("a node") : std::string("a component of the field's type"));
    } else if constexpr (detail::IsSharedPtr<T>::value) {
        using Target = typename detail::IsSharedPtr<T>::Target;
        static_assert(std::is_base_of_v<Asset, Target>, "shared_ptr fields hold assets");
        // The load is asked for by Target's type, and the plain Asset that comes back is cast to
        // it.
        out = std::dynamic_pointer_cast<Target>(detail::LoadAssetField(typeid(Target), value, context));
    } else {
        const TypeInfo* info = TypeRegistry::Get().Find(typeid(T));
        if (!info) context.Fail("this field's record type is not registered");
        if (!value.is_object()) context.Fail("expected an object, found " + JsonKind(value));
        // The record is filled in place: fields whose keys are absent stay as they were, and the
        // queued check keeps the address of out.
        ReadRecordFields(*info, &out, value, context);
    }
}

}  // namespace engine
