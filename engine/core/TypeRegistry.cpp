/*
 * Keeps one heap-allocated entry per registered type and answers look-ups by name, by type and
 * along the chain of bases. Component look-ups start from the object's dynamic type, then climb
 * from the most derived level to its bases until a field or method matches. Const look-ups also
 * write caches: the address memo, each entry's base and its field chain. The last two use the
 * number of known types as their version, which works because entries are only ever added.
 */
#include "engine/core/TypeRegistry.h"

#include "engine/core/CachedCast.h"
#include "engine/core/Component.h"
#include "engine/core/Guarded.h"
#include "engine/platform/Log.h"

namespace engine {

TypeRegistry& TypeRegistry::Get() {
    static TypeRegistry registry;
    return registry;
}

void TypeRegistry::Add(TypeInfo info) {
    if (const auto it = m_byName.find(info.name); it != m_byName.end()) {
        // Listing a type again (a registration list called twice) changes nothing.
        if (it->second->type == info.type) return;
        Log::Error("type registry: \"" + info.name + "\" is registered twice; keeping the first");
        return;
    }
    auto owned = std::make_unique<TypeInfo>(std::move(info));
    m_byType[owned->type] = owned.get();
    // The key is read while owned still holds the entry, since std::move is only a cast and the
    // assignment does the moving. The raw pointer in m_byType stays good because the entry itself
    // never moves.
    m_byName[owned->name] = std::move(owned);
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
    const auto it = m_byName.find(std::string(name));
    return it == m_byName.end() ? nullptr : it->second.get();
}

const TypeInfo* TypeRegistry::Find(std::type_index type) const {
    const auto it = m_byType.find(type);
    return it == m_byType.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::Find(const std::type_info& type) const {
    // Types that share a slot replace each other, so a collision costs a full look-up, not a wrong
    // answer.
    Memo& memo = m_memo[detail::MemoIndex(&type, MEMOS)];
    if (memo.type == &type) return memo.info;
    // Only what was found: a type not registered yet may be later.
    const TypeInfo* info = Find(std::type_index(type));
    if (info) memo = {&type, info};
    return info;
}

// typeid gives the most derived type, so a component of an unregistered class yields null even
// when its base is registered.
const TypeInfo* TypeRegistry::Of(const Component& component) const { return Find(typeid(component)); }

const TypeInfo* TypeRegistry::BaseOf(const TypeInfo& info) const {
    if (!info.base) return nullptr;
    // A base missed with 40 types known stays null without a search until a 41st arrives.
    if (info.foundBase || info.baseMissedAt == m_byType.size()) return info.foundBase;
    info.foundBase = Find(*info.base);
    if (!info.foundBase) info.baseMissedAt = m_byType.size();
    return info.foundBase;
}

const TypeInfo::FieldChain& TypeRegistry::FieldChainOf(const TypeInfo& info) const {
    // The chain lives in the entry, so a returned reference sees its lists rebuilt if asked for
    // again after more types came.
    TypeInfo::FieldChain& chain = info.fieldChain;
    if (chain.knownAt == m_byType.size()) return chain;
    chain.levels.clear();
    chain.references.clear();
    for (const TypeInfo* level = &info; level; level = BaseOf(*level)) {
        if (level->fields.empty()) continue;
        chain.levels.push_back(level);
        for (const FieldInfo& field : level->fields)
            if (field.remap) chain.references.emplace_back(level, &field);
    }
    chain.knownAt = m_byType.size();
    return chain;
}

std::optional<TypeRegistry::FieldRef> TypeRegistry::FindField(const TypeInfo& info, std::string_view name) const {
    // The most derived level comes first, so its field hides a base's field of the same name.
    for (const TypeInfo* level = &info; level; level = BaseOf(*level)) {
        for (const auto& field : level->fields)
            if (field.name == name) return FieldRef{level, &field};
    }
    return std::nullopt;
}

std::optional<std::pair<void*, std::type_index>> TypeRegistry::FieldAddress(Component& component,
                                                                            std::string_view name) const {
    const TypeInfo* info = Of(component);
    if (!info) return std::nullopt;
    const auto found = FindField(*info, name);
    if (!found || !found->owner->fromComponent) return std::nullopt;
    // The field's address is worked out from the part that declares it, so the component is first
    // converted to that level.
    void* owner = found->owner->fromComponent(&component);
    if (!owner) return std::nullopt;
    return std::make_pair(found->field->address(owner), found->field->type);
}

std::optional<TypeRegistry::MethodRef> TypeRegistry::FindMethod(const TypeInfo& info, std::string_view name) const {
    for (const TypeInfo* level = &info; level; level = BaseOf(*level))
        for (const auto& method : level->methods)
            if (method.name == name) return MethodRef{level, &method};
    return std::nullopt;
}

bool TypeRegistry::Call(Component& component, const MethodRef& method, const MethodArg& arg) const {
    if (!method.owner || !method.method || !method.owner->fromComponent) return false;
    void* self = method.owner->fromComponent(&component);
    if (!self) return false;
    Guarded(component, "method call", [&] { method.method->call(self, arg); });
    // True means the method was called, even if it threw.
    return true;
}

bool TypeRegistry::CallMethod(Component& component, std::string_view name, const MethodArg& arg) const {
    const TypeInfo* info = Of(component);
    const auto method = info ? FindMethod(*info, name) : std::nullopt;
    return method && Call(component, *method, arg);
}

bool TypeRegistry::HasMethod(const Component& component, std::string_view name) const {
    const TypeInfo* info = Of(component);
    return info && FindMethod(*info, name).has_value();
}

}  // namespace engine
