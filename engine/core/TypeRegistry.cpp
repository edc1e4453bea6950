#include "engine/core/TypeRegistry.h"

#include <algorithm>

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

const TypeInfo* TypeRegistry::Of(const Component& component) const { return Find(typeid(component)); }

const TypeInfo* TypeRegistry::BaseOf(const TypeInfo& info) const { return info.base ? Find(*info.base) : nullptr; }

std::optional<TypeRegistry::FieldRef> TypeRegistry::FindField(const TypeInfo& info, std::string_view name) const {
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
    void* owner = found->owner->fromComponent(&component);
    if (!owner) return std::nullopt;
    return std::make_pair(found->field->address(owner), found->field->type);
}

bool TypeRegistry::CallMethod(Component& component, std::string_view name, const MethodArg& arg) const {
    for (const TypeInfo* level = Of(component); level; level = BaseOf(*level)) {
        for (const auto& method : level->methods) {
            if (method.name != name || !level->fromComponent) continue;
            void* self = level->fromComponent(&component);
            if (!self) return false;
            Guarded(component, "method call", [&] { method.call(self, arg); });
            return true;
        }
    }
    return false;
}

bool TypeRegistry::HasMethod(const Component& component, std::string_view name) const {
    for (const TypeInfo* level = Of(component); level; level = BaseOf(*level))
        for (const auto& method : level->methods)
            if (method.name == name) return true;
    return false;
}

void TypeRegistry::ReadComponent(Component& component, const Json& object, ReadContext& context,
                                 const std::vector<std::string_view>& skip) const {
    const TypeInfo* info = Of(component);
    if (!info) context.Fail("component type is not registered");
    for (const auto& [key, value] : object.items()) {
        if (std::find(skip.begin(), skip.end(), key) != skip.end()) continue;
        ReadContext::Scope scope(context, key);
        const auto found = FindField(*info, key);
        if (!found) context.Fail("\"" + info->name + "\" has no field \"" + key + "\"");
        void* owner = found->owner->fromComponent ? found->owner->fromComponent(&component) : nullptr;
        if (!owner) context.Fail("field \"" + key + "\" does not belong to a component type");
        found->field->read(owner, value, context);
    }
}

void TypeRegistry::ReadRecord(const TypeInfo& info, void* record, const Json& object, ReadContext& context) const {
    for (const auto& [key, value] : object.items()) {
        ReadContext::Scope scope(context, key);
        const FieldInfo* field = nullptr;
        for (const auto& f : info.fields)
            if (f.name == key) field = &f;
        if (!field) context.Fail("\"" + info.name + "\" has no field \"" + key + "\"");
        field->read(record, value, context);
    }
}

namespace detail {

std::string JsonKind(const Json& value) {
    switch (value.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::boolean: return "a boolean";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned: return "a whole number";
        case Json::value_t::number_float: return "a number";
        case Json::value_t::string: return "a string";
        case Json::value_t::array: return "a list";
        case Json::value_t::object: return "an object";
        default: return "something else";
    }
}

float ReadFloatElement(const Json& array, std::size_t index, float fallback, ReadContext& context) {
    if (index >= array.size()) return fallback;
    if (!array[index].is_number()) {
        ReadContext::Scope scope(context, "[" + std::to_string(index) + "]");
        context.Fail("expected a number, found " + JsonKind(array[index]));
    }
    return array[index].get<float>();
}

std::shared_ptr<Asset> LoadAssetField(std::type_index type, const Json& value, ReadContext& context) {
    if (value.is_null()) return nullptr;
    if (!value.is_string()) context.Fail("expected an asset path, found " + JsonKind(value));
    const std::string path = value.get<std::string>();
    auto asset = Resources::Load(type, path);
    if (!asset) context.Fail("no asset \"" + path + "\" of the field's type");
    return asset;
}

void DeferReference(const Json& value, ReadContext& context, std::function<bool(Node*)> assign,
                    const std::string& wanted) {
    if (value.is_null()) return;
    if (!value.is_string()) context.Fail("expected a path to " + wanted + ", found " + JsonKind(value));
    const std::string path = value.get<std::string>();
    const std::string location = context.Location();
    ReadContext* ctx = &context;
    context.Defer([ctx, path, location, wanted, assign = std::move(assign)] {
        Node* node = ctx->resolveNode ? ctx->resolveNode(path) : nullptr;
        if (!node) ctx->FailAt(location, "no node at \"" + path + "\"");
        if (!assign(node)) ctx->FailAt(location, "the node at \"" + path + "\" has no " + wanted);
    });
}

}  // namespace detail

}  // namespace engine
