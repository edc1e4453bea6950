#pragma once
// Runs the frame tasks and timed calls of one world.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/task/Task.h"

namespace engine {

class Component;

class TaskScheduler {
public:
    TaskScheduler();
    ~TaskScheduler();

    TaskHandle Start(Component& owner, Task task);
    void Stop(TaskHandle handle);
    void StopAll(const Component& owner);
    bool IsRunning(TaskHandle handle) const;

    void Invoke(Component& owner, const std::string& method, float delay, float interval, bool repeating);
    void CancelInvoke(const Component& owner, const std::string* method);
    bool IsInvoking(const Component& owner, const std::string& method) const;

    // Resumes tasks waiting for the next frame, for seconds, for a condition or an
    // operation; then runs the timed calls that are due.
    void StepFrame(float deltaTime, std::uint64_t frame);
    // Resumes tasks waiting for the end of the frame.
    void StepEndOfFrame(std::uint64_t frame);

    std::size_t TaskCount() const { return m_tasks.size(); }

private:
    struct Entry {
        Ref<Component> owner;
        std::unique_ptr<TaskRecord> record;
    };
    struct TimedCall {
        Ref<Component> owner;
        std::string method;
        float remaining = 0;
        float interval = 0;
        bool repeating = false;
        bool cancelled = false;
    };

    void Resume(Entry& entry);
    bool OwnerLive(const Entry& entry) const;
    void Compact();

    std::vector<Entry> m_tasks;
    std::vector<TimedCall> m_calls;
    std::uint64_t m_nextId = 1;
    std::uint64_t m_frame = 0;
    int m_walking = 0;
};

}  // namespace engine
