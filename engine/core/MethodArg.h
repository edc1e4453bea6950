#pragma once
// The one argument of a method called by name (a button's click, an animation event,
// a timed call), and its conversion to the parameter type the method declares.
#include <charconv>
#include <string>
#include <type_traits>
#include <variant>

namespace engine {

using MethodArg = std::variant<std::monostate, int, float, std::string>;

namespace detail {
template <class A>
std::decay_t<A> ConvertArg(const MethodArg& arg) {
    using V = std::decay_t<A>;
    if constexpr (std::is_same_v<V, std::string>) {
        if (const auto* s = std::get_if<std::string>(&arg)) return *s;
        if (const auto* i = std::get_if<int>(&arg)) return std::to_string(*i);
        if (const auto* f = std::get_if<float>(&arg)) return std::to_string(*f);
        return {};
    } else if constexpr (std::is_same_v<V, bool>) {
        if (const auto* i = std::get_if<int>(&arg)) return *i != 0;
        if (const auto* f = std::get_if<float>(&arg)) return *f != 0;
        if (const auto* s = std::get_if<std::string>(&arg)) return *s == "true" || *s == "1";
        return false;
    } else if constexpr (std::is_arithmetic_v<V> || std::is_enum_v<V>) {
        if (const auto* i = std::get_if<int>(&arg)) return static_cast<V>(*i);
        if (const auto* f = std::get_if<float>(&arg)) return static_cast<V>(*f);
        if (const auto* s = std::get_if<std::string>(&arg)) {
            double parsed = 0;
            auto [ptr, ec] = std::from_chars(s->data(), s->data() + s->size(), parsed);
            (void)ptr;
            return ec == std::errc() ? static_cast<V>(parsed) : V{};
        }
        return V{};
    } else {
        static_assert(sizeof(V) == 0, "methods called by name take no argument, or one number or string");
    }
}
}  // namespace detail

}  // namespace engine
