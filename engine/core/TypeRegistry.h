#pragma once
// The type registry: every component type (and every plain record that scene files
// fill in) by name, with its fields and the methods callable by name (animation
// events, button bindings, timed calls).
//
// A type describes itself in a static member, declared in its header (include
// engine/core/TypeBuilderFwd.h there) and defined in its .cpp file:
//
//     void Lamp::Describe(TypeBuilder<Lamp>& t) {
//         t.Base<Component>();
//         t.Field("m_period", &Lamp::m_period);
//         t.Method("Toggle", &Lamp::Toggle);
//     }
//
// and is listed in its module's registration function with RegisterType<Lamp>("Lamp")
// (engine/EngineTypes.h lists the engine's; the program calls them at start-up).
//
// Field values in scene files are JSON: numbers, booleans, strings, [x, y(, z)]
// vectors, [r, g, b(, a)] colours, arrays for lists, objects for records, a path
// string for a node or component reference ("Canvas/Score"), an asset path string
// for an asset ("Prefab/Dialog/CommonOkDialog"), null for none.
#include <charconv>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "engine/core/ReadContext.h"
#include "engine/resources/Resources.h"

namespace engine {

using Json = nlohmann::json;

// The one argument of a method called by name.
using MethodArg = std::variant<std::monostate, int, float, std::string>;

struct FieldInfo {
    std::string name;
    std::type_index type = typeid(void);
    std::function<void(void* owner, const Json& value, ReadContext& context)> read;
    // The field's address inside its owner, for generic access (animation curves).
    std::function<void*(void* owner)> address;
};

struct MethodInfo {
    std::string name;
    std::function<void(void* self, const MethodArg& arg)> call;
};

struct TypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    std::optional<std::type_index> base;
    // Components only: make one, and find this type's part of a component.
    std::function<std::unique_ptr<Component>()> create;
    std::function<void*(Component*)> fromComponent;
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;
};

class TypeRegistry {
public:
    static TypeRegistry& Get();

    void Add(TypeInfo info);
    const TypeInfo* Find(std::string_view name) const;
    const TypeInfo* Find(std::type_index type) const;
    const TypeInfo* Of(const Component& component) const;
    const TypeInfo* BaseOf(const TypeInfo& info) const;

    struct FieldRef {
        const TypeInfo* owner = nullptr;  // the level of the type chain that declares it
        const FieldInfo* field = nullptr;
    };
    std::optional<FieldRef> FindField(const TypeInfo& info, std::string_view name) const;
    // The address and type of a component's field by name, or nullopt.
    std::optional<std::pair<void*, std::type_index>> FieldAddress(Component& component, std::string_view name) const;

    // Calls a registered method of the component's type chain; false if it has none.
    bool CallMethod(Component& component, std::string_view name, const MethodArg& arg) const;
    bool HasMethod(const Component& component, std::string_view name) const;

    // Sets the component's fields from a JSON object; keys in `skip` are not fields.
    void ReadComponent(Component& component, const Json& object, ReadContext& context,
                       const std::vector<std::string_view>& skip) const;
    void ReadRecord(const TypeInfo& info, void* record, const Json& object, ReadContext& context) const;

private:
    std::unordered_map<std::string, std::unique_ptr<TypeInfo>> m_byName;
    std::unordered_map<std::type_index, TypeInfo*> m_byType;
};

// ---- reading field values ---------------------------------------------------

namespace detail {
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

template <class T>
void ReadField(const Json& value, T& out, ReadContext& context) {
    using detail::JsonKind;
    if constexpr (std::is_same_v<T, bool>) {
        if (!value.is_boolean()) context.Fail("expected true or false, found " + JsonKind(value));
        out = value.get<bool>();
    } else if constexpr (std::is_integral_v<T>) {
        if (!value.is_number_integer()) context.Fail("expected a whole number, found " + JsonKind(value));
        if (value.is_number_unsigned()) {
            const auto v = value.get<std::uint64_t>();
            if (v > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) context.Fail("number out of range");
            out = static_cast<T>(v);
        } else {
            const auto v = value.get<std::int64_t>();
            if (v < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
                (v > 0 && static_cast<std::uint64_t>(v) > static_cast<std::uint64_t>(std::numeric_limits<T>::max())))
                context.Fail("number out of range");
            out = static_cast<T>(v);
        }
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!value.is_number()) context.Fail("expected a number, found " + JsonKind(value));
        out = value.get<T>();
    } else if constexpr (std::is_enum_v<T>) {
        std::underlying_type_t<T> raw{};
        ReadField(value, raw, context);
        out = static_cast<T>(raw);
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!value.is_string()) context.Fail("expected a string, found " + JsonKind(value));
        out = value.get<std::string>();
    } else if constexpr (std::is_same_v<T, Vec2> || std::is_same_v<T, Vec3>) {
        if (!value.is_array() || value.size() < 2 || value.size() > 3)
            context.Fail("expected [x, y] or [x, y, z], found " + JsonKind(value));
        out.x = detail::ReadFloatElement(value, 0, 0, context);
        out.y = detail::ReadFloatElement(value, 1, 0, context);
        if constexpr (std::is_same_v<T, Vec3>) out.z = detail::ReadFloatElement(value, 2, 0, context);
        else if (value.size() == 3) context.Fail("expected [x, y]");
    } else if constexpr (std::is_same_v<T, Color>) {
        if (!value.is_array() || value.size() < 3 || value.size() > 4)
            context.Fail("expected [r, g, b] or [r, g, b, a], found " + JsonKind(value));
        out = {detail::ReadFloatElement(value, 0, 1, context), detail::ReadFloatElement(value, 1, 1, context),
               detail::ReadFloatElement(value, 2, 1, context), detail::ReadFloatElement(value, 3, 1, context)};
    } else if constexpr (std::is_same_v<T, Rect>) {
        if (!value.is_array() || value.size() != 4) context.Fail("expected [x, y, width, height], found " + JsonKind(value));
        out = {detail::ReadFloatElement(value, 0, 0, context), detail::ReadFloatElement(value, 1, 0, context),
               detail::ReadFloatElement(value, 2, 0, context), detail::ReadFloatElement(value, 3, 0, context)};
    } else if constexpr (std::is_same_v<T, MethodArg>) {
        if (value.is_null()) out = std::monostate{};
        else if (value.is_number_integer()) { int v = 0; ReadField(value, v, context); out = v; }
        else if (value.is_number()) out = value.get<float>();
        else if (value.is_string()) out = value.get<std::string>();
        else context.Fail("expected a number, a string or null, found " + JsonKind(value));
    } else if constexpr (detail::IsVector<T>::value) {
        if (!value.is_array()) context.Fail("expected a list, found " + JsonKind(value));
        out.clear();
        out.resize(value.size());
        for (std::size_t i = 0; i < value.size(); ++i) {
            ReadContext::Scope scope(context, "[" + std::to_string(i) + "]");
            ReadField(value[i], out[i], context);
        }
    } else if constexpr (detail::IsRef<T>::value) {
        using Target = typename detail::IsRef<T>::Target;
        out.Reset();
        T* slot = &out;
        detail::DeferReference(value, context, [slot](Node* node) {
            if constexpr (std::is_same_v<Target, Node>) {
                *slot = node;
                return true;
            } else {
                Target* component = node->GetComponent<Target>();
                *slot = component;
                return component != nullptr;
            }
        }, std::is_same_v<Target, Node> ? std::string("a node") : std::string("a component of the field's type"));
    } else if constexpr (detail::IsSharedPtr<T>::value) {
        using Target = typename detail::IsSharedPtr<T>::Target;
        static_assert(std::is_base_of_v<Asset, Target>, "shared_ptr fields hold assets");
        out = std::dynamic_pointer_cast<Target>(detail::LoadAssetField(typeid(Target), value, context));
    } else {
        const TypeInfo* info = TypeRegistry::Get().Find(typeid(T));
        if (!info) context.Fail("this field's record type is not registered");
        if (!value.is_object()) context.Fail("expected an object, found " + JsonKind(value));
        TypeRegistry::Get().ReadRecord(*info, &out, value, context);
    }
}

// ---- calling methods by name -----------------------------------------------

namespace detail {
template <class A>
std::decay_t<A> ConvertArg(const MethodArg& arg) {
    using V = std::decay_t<A>;
    if constexpr (std::is_same_v<V, std::string>) {
        if (const auto* s = std::get_if<std::string>(&arg)) return *s;
        if (const auto* i = std::get_if<int>(&arg)) return std::to_string(*i);
        if (const auto* f = std::get_if<float>(&arg)) return std::to_string(*f);
        return {};
    } else if constexpr (std::is_same_v<V, bool>) {
        if (const auto* i = std::get_if<int>(&arg)) return *i != 0;
        if (const auto* f = std::get_if<float>(&arg)) return *f != 0;
        if (const auto* s = std::get_if<std::string>(&arg)) return *s == "true" || *s == "1";
        return false;
    } else if constexpr (std::is_arithmetic_v<V> || std::is_enum_v<V>) {
        if (const auto* i = std::get_if<int>(&arg)) return static_cast<V>(*i);
        if (const auto* f = std::get_if<float>(&arg)) return static_cast<V>(*f);
        if (const auto* s = std::get_if<std::string>(&arg)) {
            double parsed = 0;
            auto [ptr, ec] = std::from_chars(s->data(), s->data() + s->size(), parsed);
            (void)ptr;
            return ec == std::errc() ? static_cast<V>(parsed) : V{};
        }
        return V{};
    } else {
        static_assert(sizeof(V) == 0, "methods called by name take no argument, or one number or string");
    }
}
}  // namespace detail

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : m_info(info) {}

    template <class B>
    TypeBuilder& Base() {
        static_assert(std::is_base_of_v<B, T>);
        m_info.base = typeid(B);
        return *this;
    }

    template <class F, class C>
    TypeBuilder& Field(std::string name, F C::*member) {
        static_assert(std::is_base_of_v<C, T>);
        FieldInfo field;
        field.name = std::move(name);
        field.type = typeid(F);
        field.read = [member](void* owner, const Json& value, ReadContext& context) {
            ReadField(value, static_cast<T*>(owner)->*member, context);
        };
        field.address = [member](void* owner) -> void* { return &(static_cast<T*>(owner)->*member); };
        m_info.fields.push_back(std::move(field));
        return *this;
    }

    template <class R, class C, class... A>
    TypeBuilder& Method(std::string name, R (C::*method)(A...)) {
        static_assert(std::is_base_of_v<C, T>);
        static_assert(sizeof...(A) <= 1, "methods called by name take at most one argument");
        MethodInfo info;
        info.name = std::move(name);
        info.call = [method](void* self, const MethodArg& arg) {
            T* object = static_cast<T*>(self);
            if constexpr (sizeof...(A) == 0) (object->*method)();
            else (object->*method)(detail::ConvertArg<A...>(arg));
        };
        m_info.methods.push_back(std::move(info));
        return *this;
    }

private:
    TypeInfo& m_info;
};

namespace detail {
template <class T>
concept Describable = requires(TypeBuilder<T>& builder) { T::Describe(builder); };
}  // namespace detail

// Registers T under `name`. Its fields and methods come from its static
// `Describe(TypeBuilder<T>&)`, when it has one. Each module lists its types in one
// registration function (for example `game::RegisterStageTypes()`).
template <class T>
void RegisterType(std::string name) {
    TypeInfo info;
    info.name = std::move(name);
    info.type = typeid(T);
    if constexpr (std::is_base_of_v<Component, T>) {
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
            info.create = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
        info.fromComponent = [](Component* c) -> void* { return dynamic_cast<T*>(c); };
    }
    TypeBuilder<T> builder(info);
    if constexpr (detail::Describable<T>) T::Describe(builder);
    TypeRegistry::Get().Add(std::move(info));
}

}  // namespace engine
