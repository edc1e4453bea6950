#pragma once
// Something that completes over frames: a scene load, an unload, a resource request.

namespace engine {

class AsyncOperation {
public:
    virtual ~AsyncOperation() = default;
    virtual bool IsDone() const = 0;
    // 0 to 1.
    virtual float Progress() const = 0;
};

}  // namespace engine
