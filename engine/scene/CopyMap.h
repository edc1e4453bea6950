#pragma once
// Copying a built tree (a template's prototype) into an instance: which copy each
// original node and component became, so that references copied along with the
// fields point into the copy. References to anything outside the copied tree stay
// as they are.
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/MethodArg.h"
#include "engine/core/Object.h"
#include "engine/scene/FieldReader.h"

namespace engine {

class CopyMap {
public:
    void Clear() {
        m_pairs.clear();
        m_sorted = true;
    }
    void Add(const Object& original, Object& copy);
    // The copy made of `original`, or null when it was not copied.
    Object* Find(const Object* original) const;

private:
    mutable std::vector<std::pair<const Object*, Object*>> m_pairs;
    mutable bool m_sorted = true;
};

namespace detail {

// Whether a field value of type T can hold a reference (records are asked at run
// time, through their registered fields).
template <class T>
constexpr bool MayHoldReferences() {
    if constexpr (IsRef<T>::value) return true;
    else if constexpr (IsVector<T>::value) return MayHoldReferences<typename IsVector<T>::Element>();
    else if constexpr (std::is_arithmetic_v<T> || std::is_enum_v<T> || std::is_same_v<T, std::string> ||
                       std::is_same_v<T, Vec2> || std::is_same_v<T, Vec3> || std::is_same_v<T, Color> ||
                       std::is_same_v<T, Rect> || std::is_same_v<T, MethodArg> || IsSharedPtr<T>::value)
        return false;
    else return true;
}

void RemapRecord(const std::type_info& type, void* record, const CopyMap& map);

}  // namespace detail

// Points the references held in `value` at their copies.
template <class T>
void RemapReferences(T& value, const CopyMap& map) {
    if constexpr (!detail::MayHoldReferences<T>()) {
        return;
    } else if constexpr (detail::IsRef<T>::value) {
        using Target = typename detail::IsRef<T>::Target;
        if (Target* target = value.Get())
            if (Object* copy = map.Find(target)) value = static_cast<Target*>(copy);
    } else if constexpr (detail::IsVector<T>::value) {
        for (auto& element : value) RemapReferences(element, map);
    } else {
        detail::RemapRecord(typeid(T), &value, map);
    }
}

}  // namespace engine
