/*
 * Sets the fields of registered components and records from JSON objects, and holds the helpers
 * that ReadField calls for float elements, assets and references. Plain values are written at
 * once, while references and type checks go to the context's deferred queue, because the nodes
 * they need may not exist yet. The object being filled must therefore stay at its address until
 * that queue has run. The key being read is kept in the context as a Scope, so that an error can
 * say where it happened.
 */
#include "engine/scene/FieldReader.h"

#include <algorithm>

#include "engine/resources/Resources.h"

namespace engine {
namespace {

// Queues the type's reference check for the place being read now.
void DeferCheck(const TypeInfo& info, void* self, ReadContext& context) {
    if (!info.checkReferences) return;
    ReadContext* ctx = &context;
    const TypeInfo* type = &info;  // registry entries never move
    // Location and node are captured now because the scopes that give them have closed by the time
    // the queue runs; Revisit puts them back around the check.
    context.Defer([ctx, type, self, location = context.Location(), node = context.CurrentNode()] {
        ReadContext::Revisit place(*ctx, location, node);
        type->checkReferences(self, *ctx);
    });
}

}  // namespace

void ReadComponentFields(Component& component, const Json& object, ReadContext& context,
                         const std::vector<std::string_view>& skip) {
    const TypeRegistry& registry = TypeRegistry::Get();
    const TypeInfo* info = registry.Of(component);
    if (!info) context.Fail("component type is not registered");
    for (const auto& [key, value] : object.items()) {
        if (std::find(skip.begin(), skip.end(), key) != skip.end()) continue;
        ReadContext::Scope scope(context, key);
        const auto found = registry.FindField(*info, key);
        if (!found) context.Fail("\"" + info->name + "\" has no field \"" + key + "\"");
        // The field may belong to a base type, and its reader expects a pointer to that type, so
        // the component is converted before the read.
        void* owner = found->owner->fromComponent ? found->owner->fromComponent(&component) : nullptr;
        if (!owner) context.Fail("field \"" + key + "\" does not belong to a component type");
        found->field->read(owner, value, context);
    }
    // Each level of the inheritance chain can have its own check, which gets a pointer converted
    // to that level's type, beginning with the component's own type.
    for (const TypeInfo* level = info; level; level = registry.BaseOf(*level))
        if (level->checkReferences && level->fromComponent) DeferCheck(*level, level->fromComponent(&component), context);
}

void ReadRecordFields(const TypeInfo& info, void* record, const Json& object, ReadContext& context) {
    for (const auto& [key, value] : object.items()) {
        ReadContext::Scope scope(context, key);
        const FieldInfo* field = nullptr;
        for (const auto& f : info.fields)
            if (f.name == key) field = &f;
        if (!field) context.Fail("\"" + info.name + "\" has no field \"" + key + "\"");
        field->read(record, value, context);
    }
    DeferCheck(info, record, context);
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
    // Lets short arrays pass: [1, 0, 0] read as a colour has no index 3, so alpha becomes the
    // fallback 1.
    if (index >= array.size()) return fallback;
    if (!array[index].is_number()) {
        ReadContext::Scope scope(context, index);
        context.Fail("expected a number, found " + JsonKind(array[index]));
    }
    return array[index].get<float>();
}

std::shared_ptr<Asset> LoadAssetField(std::type_index type, const Json& value, ReadContext& context) {
    // Null means no asset and is accepted, but a path that loads nothing is an error.
    if (value.is_null()) return nullptr;
    if (!value.is_string()) context.Fail("expected an asset path, found " + JsonKind(value));
    const std::string path = value.get<std::string>();
    auto asset = Resources::Load(type, path);
    if (!asset) context.Fail("no asset \"" + path + "\" of the field's type");
    return asset;
}

void DeferReference(const Json& value, ReadContext& context, std::function<bool(Node*)> assign,
                    const std::string& wanted) {
    // ReadField has already cleared the reference, so null needs no queued work.
    if (value.is_null()) return;
    if (!value.is_string()) context.Fail("expected a path to " + wanted + ", found " + JsonKind(value));
    const std::string path = value.get<std::string>();
    const std::string location = context.Location();
    ReadContext* ctx = &context;
    context.Defer([ctx, path, location, wanted, assign = std::move(assign)] {
        // The resolver is looked up when the queue runs, so it must be set on the context before
        // then, not before reading.
        Node* node = ctx->resolveNode ? ctx->resolveNode(path) : nullptr;
        if (!node) ctx->FailAt(location, "no node at \"" + path + "\"");
        if (!assign(node)) ctx->FailAt(location, "the node at \"" + path + "\" has no " + wanted);
    });
}

}  // namespace detail

}  // namespace engine
