#pragma once
// Lets a header declare its type's `static void Describe(engine::TypeBuilder<T>&)`
// (and templates that register types) without pulling in the builder and the JSON
// library; the builder is engine/scene/TypeBuilder.h.
#include <string>

namespace engine {
template <class T>
class TypeBuilder;
template <class T>
void RegisterType(std::string name);
}  // namespace engine
