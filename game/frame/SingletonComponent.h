#pragma once
// The base of scene components that must exist once. The instance is found among
// the loaded scenes on demand and cached weakly; a second copy that comes into
// being removes its own node, so the first copy keeps its state.
//
// A search that found nothing is remembered too (services such as the pause service
// are asked once per bullet per frame, and walking every component each time is
// dear): a copy can only come into view by being made or by its creation step, and
// both forget that answer.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/platform/Log.h"

namespace game {

template <class T>
class SingletonComponent : public engine::Component {
public:
    // The instance, or none (with a warning in the log on every such call).
    // The found instance is answered inline (bullets ask each tick); the search and
    // the warning stay out of line.
    static T* Instance() {
        if (T* found = instance.Get()) return found;
        return SearchInstance(true);
    }

    // The same lookup without the warning, for services that may be absent.
    static T* TryInstance() {
        if (T* found = instance.Get()) return found;
        return knownAbsent ? nullptr : SearchInstance(false);
    }

    // The creation step: a copy that is not the instance removes its whole node.
    void OnCreate() override {
        if (!ClaimInstance()) engine::Destroy(GetNode());
    }

protected:
    SingletonComponent() { knownAbsent = false; }

    // For creation steps of their own: whether this copy is the instance.
    bool ClaimInstance() {
        knownAbsent = false;
        return Instance() == static_cast<T*>(this);
    }

private:
    [[gnu::noinline]] static T* SearchInstance(bool warn) {
        if (!knownAbsent) {
            instance = engine::World::Current().FindObjectOfType<T>();
            knownAbsent = !instance;
        }
        T* found = instance.Get();
        if (!found && warn) engine::Log::Warning("SingletonComponent : " + TypeNameOfT() + "is Nothing");
        return found;
    }
    static std::string TypeNameOfT() {
        if (const engine::TypeInfo* info = engine::TypeRegistry::Get().Find(typeid(T))) return info->name;
        return typeid(T).name();
    }

    inline static engine::Ref<T> instance;
    inline static bool knownAbsent = false;
};

}  // namespace game
