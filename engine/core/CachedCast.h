#pragma once
// A dynamic_cast that remembers its answer per dynamic type. A dynamic_cast walks the
// type's bases comparing names, which lookups made every frame for thousands of
// objects (a node's components by type, what each listed component draws) paid again
// and again; the answer, and where the target sits inside the object, are the same
// for every object of one dynamic type.
//
// Each target type keeps a small direct-mapped memo; two types that meet in one entry
// take turns and only cost a real cast each time. Main thread only, as nodes and
// components are.
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <typeinfo>

namespace engine {

namespace detail {

struct CastMemo {
    const std::type_info* type = nullptr;
    std::ptrdiff_t offset = 0;  // NOT_THAT: the cast yields none
};
inline constexpr std::ptrdiff_t NOT_THAT = std::numeric_limits<std::ptrdiff_t>::min();
inline constexpr std::size_t CAST_MEMOS = 64;

// Spreads type addresses (type_info objects lie close together, a few words apart)
// over a memo of `size` entries, a power of two.
inline std::size_t MemoIndex(const void* type, std::size_t size) {
    return static_cast<std::size_t>((reinterpret_cast<std::uintptr_t>(type) * 0x9E3779B97F4A7C15ull) >> 40) & (size - 1);
}

template <class Target, class Source>
inline std::array<CastMemo, CAST_MEMOS> g_castMemos{};

}  // namespace detail

// dynamic_cast<T*>(object), the same answer for the same dynamic type.
template <class T, class Source>
T* CachedCast(Source* object) {
    static_assert(std::is_polymorphic_v<Source>);
    if (!object) return nullptr;
    const std::type_info* type = &typeid(*object);
    auto& memos = detail::g_castMemos<std::remove_cv_t<T>, std::remove_cv_t<Source>>;
    detail::CastMemo& memo = memos[detail::MemoIndex(type, detail::CAST_MEMOS)];
    const auto at = reinterpret_cast<std::uintptr_t>(object);
    if (memo.type != type) {
        T* cast = dynamic_cast<T*>(object);
        memo = {type, cast ? static_cast<std::ptrdiff_t>(reinterpret_cast<std::uintptr_t>(cast) - at) : detail::NOT_THAT};
        return cast;
    }
    if (memo.offset == detail::NOT_THAT) return nullptr;
    return reinterpret_cast<T*>(at + static_cast<std::uintptr_t>(memo.offset));
}

}  // namespace engine
