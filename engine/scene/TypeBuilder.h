#pragma once
// The builder a type's static Describe fills in, and RegisterType, which lists a type
// in the registry (engine/core/TypeRegistry.h):
//
//     void Lamp::Describe(TypeBuilder<Lamp>& t) {
//         t.Base<Component>();
//         t.Field("m_period", &Lamp::m_period);
//         t.Method("Toggle", &Lamp::Toggle);
//     }
//
// Fields are read from scene files by engine/scene/FieldReader.h, so this header
// belongs in .cpp files only (headers include engine/core/TypeBuilderFwd.h).
#include <memory>
#include <string>
#include <type_traits>

#include "engine/core/CachedCast.h"
#include "engine/core/Component.h"
#include "engine/core/MethodArg.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/CopyMap.h"
#include "engine/scene/FieldReader.h"

namespace engine {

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
        if constexpr (std::is_copy_assignable_v<F>)
            field.copy = [member](void* to, const void* from) {
                static_cast<T*>(to)->*member = static_cast<const T*>(from)->*member;
            };
        if constexpr (detail::MayHoldReferences<F>())
            field.remap = [member](void* owner, const CopyMap& map) { RemapReferences(static_cast<T*>(owner)->*member, map); };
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

    // A check run in the reference pass of every load that reads this type: the
    // whole tree and its references exist then. It refuses bad content with
    // context.Fail, which names the file and the place the value was read.
    template <class C>
    TypeBuilder& CheckReferences(void (C::*check)(ReadContext&)) {
        static_assert(std::is_base_of_v<C, T>);
        m_info.checkReferences = [check](void* self, ReadContext& context) { (static_cast<T*>(self)->*check)(context); };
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
        info.fromComponent = [](Component* c) -> void* { return CachedCast<T>(c); };
    }
    TypeBuilder<T> builder(info);
    if constexpr (detail::Describable<T>) T::Describe(builder);
    TypeRegistry::Get().Add(std::move(info));
}

}  // namespace engine
