#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace engine {

// Tasks handed to the main thread by other threads; the frame loop runs them first thing
// in each frame. Safe to post from any thread.
class MainThreadQueue {
public:
    using Task = std::function<void()>;
    static MainThreadQueue& instance();

    void post(Task task);
    // Runs the tasks queued before this call; tasks posted meanwhile wait for the next frame.
    void drain();
    size_t pending() const;
    void clear();

private:
    mutable std::mutex mutex_;
    std::vector<Task> tasks_;
};

}  // namespace engine
