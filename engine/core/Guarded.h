#pragma once
// The safety net around the game code the engine calls: an exception escaping a
// component's step, contact callback, frame task or method called by name is logged
// with the component's type and node path, and the frame goes on. Game code reports
// content errors itself; this catches faults so that one broken object does not end
// the program.
#include <exception>

namespace engine {

class Component;

// Logs `error` as having escaped `step` of `component`.
void LogEscapedException(const Component& component, const char* step, const std::exception_ptr& error);

template <class F>
void Guarded(const Component& component, const char* step, F&& call) {
    try {
        call();
    } catch (...) {
        LogEscapedException(component, step, std::current_exception());
    }
}

}  // namespace engine
