/*
 * Drives coroutine tasks and delayed method calls that belong to components. Start runs a task to
 * its first wait at once; after that StepFrame resumes tasks whose wait is over and StepEndOfFrame
 * those waiting for the end of the frame, both through Resume. Ending a task only sets a flag on
 * its record; Compact later erases the entry and destroys the coroutine frame, but not while a
 * resumed task is on the stack. Timed calls sit in a list of their own, which StepFrame counts
 * down after the tasks.
 */
#include "engine/task/TaskScheduler.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/core/TypeRegistry.h"
#include "engine/platform/Log.h"

namespace engine {
namespace {
void SetRecord(Task::Handle handle, TaskRecord* record) {
    // The record pointer travels down the chain of awaited tasks when they start.
    handle.promise().record = record;
}
}  // namespace

TaskScheduler::TaskScheduler() = default;

TaskScheduler::~TaskScheduler() {
    for (auto& entry : m_tasks) {
        if (entry.record->root) entry.record->root.destroy();
    }
}

// Takes the coroutine out of the Task, so the scheduler has to destroy it from here on; an empty
// Task gives an empty handle. The owner's state is not checked for the first step.
TaskHandle TaskScheduler::Start(Component& owner, Task task) {
    Task::Handle handle = task.Release();
    if (!handle) return {};
    auto record = std::make_unique<TaskRecord>();
    record->id = m_nextId++;
    record->owner = &owner;
    record->root = handle;
    record->current = handle;
    SetRecord(handle, record.get());
    // Copied out now, because a task that finishes in its first step may be freed by Compact
    // before the return.
    const TaskHandle result{record->id};
    m_tasks.push_back({Ref<Component>(&owner), std::move(record)});
    // Eager first step: run up to the first wait now.
    Resume(m_tasks.back());
    Compact();
    return result;
}

// Looks at the node, not at the component's own enabled flag: disabling just the component does
// not end its tasks here.
bool TaskScheduler::OwnerLive(const Entry& entry) const {
    Component* owner = entry.owner.Get();
    return owner && owner->GetNode() && owner->GetNode()->IsActiveInHierarchy();
}

void TaskScheduler::Resume(Entry& entry) {
    // The record sits behind a unique_ptr, so this reference survives a resumed task that starts
    // another one and makes m_tasks reallocate. `entry` may not, and is not used after resume().
    TaskRecord& record = *entry.record;
    if (record.finished || record.stopped || record.running) return;
    // Cleared first, so that a wait still None after resume() means the task set no new one and
    // has ended.
    record.wait = TaskWait::None;
    record.condition = nullptr;
    record.operation = nullptr;
    record.running = true;
    ++m_walking;
    record.current.resume();
    --m_walking;
    record.running = false;
    // Waits remember the frame they were set in; each world counts its own frames.
    if (record.wait == TaskWait::None) record.finished = true;
    else record.waitSetFrame = m_frame;
}

void TaskScheduler::Stop(TaskHandle handle) {
    if (!handle) return;
    for (auto& entry : m_tasks) {
        // Ids only count up, so a handle kept past the end of its task does not match a newer one.
        if (entry.record->id == handle.id) entry.record->stopped = true;
    }
    Compact();
}

void TaskScheduler::StopAll(const Component& owner) {
    bool any = false;
    for (auto& entry : m_tasks) {
        // Tasks whose owner is already gone are swept up as well, whichever owner was passed.
        if (entry.owner.Get() == &owner || !entry.owner) {
            entry.record->stopped = true;
            any = true;
        }
    }
    if (any) Compact();
}

bool TaskScheduler::IsRunning(TaskHandle handle) const {
    for (const auto& entry : m_tasks) {
        if (entry.record->id == handle.id) return !entry.record->finished && !entry.record->stopped;
    }
    return false;
}

void TaskScheduler::Compact() {
    // A task that stops itself is still on the stack: it is freed once it has suspended.
    if (m_walking > 0) return;
    // Records leave m_tasks before a frame is destroyed, so a destructor that calls Stop and
    // re-enters Compact finds the list in order and fills its own `dead`.
    std::vector<Task::Handle> dead;
    std::erase_if(m_tasks, [&](Entry& entry) {
        TaskRecord& record = *entry.record;
        if (record.running) return false;
        if (!record.finished && !record.stopped) return false;
        dead.push_back(record.root);
        return true;
    });
    // Destroying a frame runs destructors of its locals, which may stop other tasks.
    for (auto handle : dead) handle.destroy();
}

void TaskScheduler::StepFrame(float deltaTime, std::uint64_t frame) {
    m_frame = frame;
    // Index loop: tasks started while we walk are appended and wait for the next frame.
    const std::size_t count = m_tasks.size();
    for (std::size_t i = 0; i < count && i < m_tasks.size(); ++i) {
        TaskRecord& record = *m_tasks[i].record;
        if (record.finished || record.stopped) continue;
        // An inactive node ends the task for good instead of pausing it. This comes before the
        // wait test, so it also reaches tasks that are not due yet.
        if (!OwnerLive(m_tasks[i])) {
            record.stopped = true;
            continue;
        }
        // A wait set in frame 7 is first looked at in frame 8, so a Seconds wait is not charged
        // for the frame it was set in.
        if (record.waitSetFrame >= frame) continue;
        bool due = false;
        switch (record.wait) {
            case TaskWait::NextFrame: due = true; break;
            case TaskWait::Seconds:
                // A wait of 0.5 with steps of 0.2 leaves 0.3, 0.1 and then -0.1, so it ends on the
                // third step.
                record.secondsLeft -= deltaTime;
                // A little slack so that n frames of 1/n seconds make one second.
                due = record.secondsLeft <= 1e-5f;
                break;
            // An empty condition, like a null operation below, counts as met; otherwise the task
            // would wait forever.
            case TaskWait::Condition: due = !record.condition || record.condition(); break;
            case TaskWait::Operation: due = !record.operation || record.operation->IsDone(); break;
            case TaskWait::EndOfFrame:
            case TaskWait::None: break;
        }
        if (due) Resume(m_tasks[i]);
    }
    Compact();

    // Calls added by the tasks resumed above are counted down in this same pass. Those added by a
    // timed call land past callCount and wait for the next step.
    const std::size_t callCount = m_calls.size();
    for (std::size_t i = 0; i < callCount && i < m_calls.size(); ++i) {
        if (m_calls[i].cancelled) continue;
        Component* owner = m_calls[i].owner.Get();
        if (!owner) {
            m_calls[i].cancelled = true;
            continue;
        }
        // Timed calls pause with their node, like ticks.
        if (!owner->IsActiveAndEnabled()) continue;
        m_calls[i].remaining -= deltaTime;
        if (m_calls[i].remaining > 0) continue;
        // The name is copied and the entry settled before the call, because the method may use
        // Invoke, which can move the entries, or cancel its own call.
        const std::string method = m_calls[i].method;
        // Adding to the remainder keeps the rhythm: with an interval of 1 and -0.05 left, the next
        // call is due in 0.95. An entry runs at most once per step.
        if (m_calls[i].repeating) m_calls[i].remaining += std::max(m_calls[i].interval, 1e-4f);
        else m_calls[i].cancelled = true;
        if (!TypeRegistry::Get().CallMethod(*owner, method, MethodArg{})) {
            Log::Warning("timed call: " + owner->TypeName() + " has no method \"" + method + "\"");
        }
    }
    std::erase_if(m_calls, [](const TimedCall& call) { return call.cancelled; });
}

// waitSetFrame is not tested here, so a task that began this wait during StepFrame resumes in the
// same frame. Each index is visited once, so waiting for the end of the frame again lasts until
// the next step.
void TaskScheduler::StepEndOfFrame(std::uint64_t frame) {
    m_frame = frame;
    const std::size_t count = m_tasks.size();
    for (std::size_t i = 0; i < count && i < m_tasks.size(); ++i) {
        TaskRecord& record = *m_tasks[i].record;
        if (record.finished || record.stopped || record.wait != TaskWait::EndOfFrame) continue;
        if (!OwnerLive(m_tasks[i])) {
            record.stopped = true;
            continue;
        }
        Resume(m_tasks[i]);
    }
    Compact();
}

void TaskScheduler::Invoke(Component& owner, const std::string& method, float delay, float interval, bool repeating) {
    m_calls.push_back({Ref<Component>(&owner), method, delay, interval, repeating, false});
}

// A null `method` cancels all calls of the owner. Entries are only marked, since a timed call may
// be running from this list; StepFrame erases them.
void TaskScheduler::CancelInvoke(const Component& owner, const std::string* method) {
    for (auto& call : m_calls) {
        if (call.owner.Get() == &owner && (!method || call.method == *method)) call.cancelled = true;
    }
}

// A one-shot call is marked cancelled before its method runs, so it no longer counts from inside
// that method; a repeating one still does.
bool TaskScheduler::IsInvoking(const Component& owner, const std::string& method) const {
    return std::any_of(m_calls.begin(), m_calls.end(), [&](const TimedCall& call) {
        return !call.cancelled && call.owner.Get() == &owner && call.method == method;
    });
}

}  // namespace engine
