/*
 * Links frame-task coroutines to the TaskRecord that the scheduler reads. A wait writes its terms
 * into the record; awaiting a task hands it the record and control, and its normal end hands
 * control back to the parent. An exception is logged and finishes the whole task.
 */
#include "engine/task/Task.h"

#include <exception>

#include "engine/core/Guarded.h"
#include "engine/platform/Log.h"

namespace engine {
namespace detail {

void WaitAwaiter::await_suspend(Task::Handle handle) noexcept {
    TaskRecord* record = handle.promise().record;
    if (!record) return;
    record->wait = kind;  // the scheduler stamps the frame once the resume returns
    record->secondsLeft = seconds;
    record->condition = std::move(condition);
    record->operation = std::move(operation);
    // The innermost waiting coroutine, so the next resume can continue there and not at the root.
    record->current = handle;
}
}  // namespace detail

std::coroutine_handle<> Task::promise_type::FinalAwaiter::await_suspend(std::coroutine_handle<promise_type> self) noexcept {
    promise_type& promise = self.promise();
    const bool failed = promise.record && promise.record->finished;  // an exception ended the task
    // After an exception in an inner task its parent is not resumed.
    if (promise.parent && !failed) {
        if (promise.record) promise.record->current = promise.parent;
        return promise.parent;
    }
    if (promise.record) promise.record->finished = true;
    return std::noop_coroutine();
}

void Task::promise_type::unhandled_exception() {
    if (record && record->owner) {
        LogEscapedException(*record->owner, "frame task", std::current_exception());
        record->finished = true;
        return;
    }
    try {
        throw;
    } catch (const std::exception& error) {
        Log::Error(std::string("frame task ended by an exception: ") + error.what());
    } catch (...) {
        Log::Error("frame task ended by an exception");
    }
    if (record) record->finished = true;
}

// The inner task was created suspended; returning its handle starts it without growing the stack.
std::coroutine_handle<> Task::await_suspend(Handle awaiting) noexcept {
    m_handle.promise().parent = awaiting;
    m_handle.promise().record = awaiting.promise().record;
    if (m_handle.promise().record) m_handle.promise().record->current = m_handle;
    return m_handle;
}

}  // namespace engine
