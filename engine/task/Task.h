#pragma once
// Frame tasks: C++20 coroutines owned by a component.
//
//     Task Blink(Ref<Node> lamp) {
//         while (true) {
//             co_await WaitSeconds(0.5f);
//             if (lamp) lamp->SetActive(!lamp->IsActiveSelf());
//         }
//     }
//     m_blink = StartTask(Blink(m_lamp));
//
// A task runs up to its first wait inside StartTask. It ends when its body returns,
// when it is stopped by its handle, or when its component's node is deactivated or
// destroyed. A task may await another task; the inner one runs as part of it.
// Pass handles and values into a task by value: the caller's locals are gone by
// the time the task resumes.
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

#include "engine/task/AsyncOperation.h"

namespace engine {

class Component;
struct TaskRecord;

enum class TaskWait { None, NextFrame, Seconds, EndOfFrame, Condition, Operation };

class Task {
public:
    struct promise_type {
        TaskRecord* record = nullptr;
        std::coroutine_handle<promise_type> parent;

        Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> self) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Task() = default;
    explicit Task(Handle handle) : m_handle(handle) {}
    Task(Task&& other) noexcept : m_handle(std::exchange(other.m_handle, {})) {}
    Task& operator=(Task&& other) noexcept {
        if (this != &other) {
            Reset();
            m_handle = std::exchange(other.m_handle, {});
        }
        return *this;
    }
    ~Task() { Reset(); }

    Handle Release() { return std::exchange(m_handle, {}); }

    // Awaiting a task runs it as a part of the awaiting one.
    bool await_ready() const noexcept { return !m_handle || m_handle.done(); }
    std::coroutine_handle<> await_suspend(Handle awaiting) noexcept;
    void await_resume() noexcept {}

private:
    void Reset() {
        if (m_handle) m_handle.destroy();
        m_handle = {};
    }
    Handle m_handle;
};

// A running task, as its owner holds it. Zero is no task.
struct TaskHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const TaskHandle&) const = default;
};

// What a task is waiting for; the world's scheduler fills and reads it.
struct TaskRecord {
    std::uint64_t id = 0;
    const Component* owner = nullptr;  // alive while the task runs; names it in messages
    Task::Handle root;
    Task::Handle current;
    TaskWait wait = TaskWait::None;
    std::uint64_t waitSetFrame = 0;
    float secondsLeft = 0;
    std::function<bool()> condition;
    std::shared_ptr<AsyncOperation> operation;
    bool finished = false;
    bool stopped = false;
    bool running = false;
};

namespace detail {
struct WaitAwaiter {
    TaskWait kind;
    float seconds = 0;
    std::function<bool()> condition;
    std::shared_ptr<AsyncOperation> operation;
    bool await_ready() const noexcept {
        if (kind == TaskWait::Condition) return condition && condition();
        if (kind == TaskWait::Operation) return !operation || operation->IsDone();
        return false;
    }
    void await_suspend(Task::Handle handle) noexcept;
    void await_resume() noexcept {}
};
}  // namespace detail

// Waits until the next frame's task step.
inline detail::WaitAwaiter NextFrame() { return {TaskWait::NextFrame, 0, {}, {}}; }
// Waits for this many seconds of scaled game time (standing still at time scale 0).
inline detail::WaitAwaiter WaitSeconds(float seconds) { return {TaskWait::Seconds, seconds, {}, {}}; }
// Waits until the end of this frame, after rendering.
inline detail::WaitAwaiter EndOfFrame() { return {TaskWait::EndOfFrame, 0, {}, {}}; }
// Waits until the condition holds; it is tested once per frame.
inline detail::WaitAwaiter WaitUntil(std::function<bool()> condition) {
    return {TaskWait::Condition, 0, std::move(condition), {}};
}
// Waits until an asynchronous operation is done.
inline detail::WaitAwaiter WaitFor(std::shared_ptr<AsyncOperation> operation) {
    return {TaskWait::Operation, 0, {}, std::move(operation)};
}

}  // namespace engine
