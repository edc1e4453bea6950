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
// The builder (engine/scene/TypeBuilder.h) fills a type's entry; how field values
// are read from scene files is engine/scene/FieldReader.h. This header needs neither
// the JSON library nor the builder, so headers that look types up stay light.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/MethodArg.h"

namespace engine {

class Component;
class CopyMap;
class ReadContext;

using Json = nlohmann::json;

struct FieldInfo {
    std::string name;
    std::type_index type = typeid(void);
    std::function<void(void* owner, const Json& value, ReadContext& context)> read;
    // The field's address inside its owner, for generic access (animation curves).
    std::function<void*(void* owner)> address;
    // Copies the value from one owner to another of the same type (instances copied
    // from a template's prototype); empty for a value that cannot be copied.
    std::function<void(void* to, const void* from)> copy;
    // Points the references the value holds at their copies; empty when it can hold none.
    std::function<void(void* owner, const CopyMap& map)> remap;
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
    // Runs in the reference pass of a load, once the whole tree and its references
    // exist; refuses bad content (a misspelt binding) with ReadContext::Fail.
    std::function<void(void* self, ReadContext& context)> checkReferences;
    // The base's entry once found (types are never taken out of the registry), or
    // how many types the registry held when it was not there: a base left out of the
    // registry (Component itself) is looked up again only once more types came.
    mutable const TypeInfo* foundBase = nullptr;
    mutable std::size_t baseMissedAt = SIZE_MAX;
    // What copying an instance goes through for each component of this type, found
    // once (TypeRegistry::FieldChain): the levels of the type chain that declare
    // fields, most derived first, and the fields of those that may hold references.
    struct FieldChain {
        std::vector<const TypeInfo*> levels;
        std::vector<std::pair<const TypeInfo*, const FieldInfo*>> references;
        std::size_t knownAt = SIZE_MAX;  // the registry's size when found
    };
    mutable FieldChain fieldChain;
};

class TypeRegistry {
public:
    static TypeRegistry& Get();

    void Add(TypeInfo info);
    const TypeInfo* Find(std::string_view name) const;
    const TypeInfo* Find(std::type_index type) const;
    // The same, remembered by the type's address (see m_memo below).
    const TypeInfo* Find(const std::type_info& type) const;
    const TypeInfo* Of(const Component& component) const;
    const TypeInfo* BaseOf(const TypeInfo& info) const;
    // The type's field chain, found again only once more types came.
    const TypeInfo::FieldChain& FieldChainOf(const TypeInfo& info) const;

    struct FieldRef {
        const TypeInfo* owner = nullptr;  // the level of the type chain that declares it
        const FieldInfo* field = nullptr;
    };
    std::optional<FieldRef> FindField(const TypeInfo& info, std::string_view name) const;
    // The address and type of a component's field by name, or nullopt.
    std::optional<std::pair<void*, std::type_index>> FieldAddress(Component& component, std::string_view name) const;

    struct MethodRef {
        const TypeInfo* owner = nullptr;  // the level of the type chain that declares it
        const MethodInfo* method = nullptr;
    };
    // A method of the type chain by name, found once and called many times.
    std::optional<MethodRef> FindMethod(const TypeInfo& info, std::string_view name) const;
    // Calls a found method on a component of its owner's type (or one derived from
    // it); false if the component is not one. A throw is logged, not passed on.
    bool Call(Component& component, const MethodRef& method, const MethodArg& arg) const;

    // Calls a registered method of the component's type chain; false if it has none.
    bool CallMethod(Component& component, std::string_view name, const MethodArg& arg) const;
    bool HasMethod(const Component& component, std::string_view name) const;

private:
    std::unordered_map<std::string, std::unique_ptr<TypeInfo>> m_byName;
    std::unordered_map<std::type_index, TypeInfo*> m_byType;
    // Of() is asked for every component of every copied instance, and a look-up by
    // type_index hashes and compares type names: the answers found are remembered by
    // the type's address in a small direct-mapped memo (entries never go stale, as
    // types are never taken out).
    struct Memo {
        const std::type_info* type = nullptr;
        const TypeInfo* info = nullptr;
    };
    static constexpr std::size_t MEMOS = 64;
    mutable std::array<Memo, MEMOS> m_memo{};
};

}  // namespace engine
