#pragma once
// Lets a header declare its type's `static void Describe(engine::TypeBuilder<T>&)`
// without pulling in the registry and the JSON library.
namespace engine {
template <class T>
class TypeBuilder;
}  // namespace engine
