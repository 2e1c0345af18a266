#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "engine/render/GLContextLender.h"

namespace engine {

// A thread that runs jobs in order with the GL context lent to it. The context is on exactly
// one thread at a time: the caller's until the first job, the submit thread's from then on,
// and the caller's again once it takes it back (which waits for every job queued before).
template <typename Job>
class SubmitThread {
public:
    // `run` executes one job on the submit thread; `regained` is called there each time the
    // context arrives (false: it could not be made current), since the GL state the thread
    // cached may have changed meanwhile.
    SubmitThread(GLContextLender* lender, std::function<void(Job&)> run,
                 std::function<void(bool)> regained)
        : lender_(lender), run_(std::move(run)), regained_(std::move(regained)) {
        thread_ = std::thread([this] { loop(); });
    }
    ~SubmitThread() {
        takeBack();
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        wake_.notify_one();
        thread_.join();
    }
    SubmitThread(const SubmitThread&) = delete;
    SubmitThread& operator=(const SubmitThread&) = delete;

    // Queues a job; the first after a take-back hands the context over. A caller far ahead of
    // the submit thread waits here, so queued work stays bounded.
    void enqueue(Job job) {
        std::unique_lock<std::mutex> lock(mutex_);
        if (!lent_) {
            lock.unlock();
            lender_->releaseCurrent();
            lock.lock();
            lent_ = true;
        }
        done_.wait(lock, [this] { return queue_.size() < kMaxQueued; });
        queue_.push_back(std::move(job));
        lock.unlock();
        wake_.notify_one();
    }

    // Waits for every queued job and makes the context current on the caller again. True when
    // it was lent (the caller's cached GL state is then stale).
    bool takeBack() {
        std::unique_lock<std::mutex> lock(mutex_);
        if (!lent_) return false;
        wantBack_ = true;
        wake_.notify_one();
        done_.wait(lock, [this] { return !lent_; });
        lock.unlock();
        lender_->makeCurrent();
        return true;
    }

    bool lent() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return lent_;
    }

    // Waits until `n` jobs with their `marks` flag set have run (or the context came back).
    void waitForMarks(uint64_t n) {
        std::unique_lock<std::mutex> lock(mutex_);
        done_.wait(lock, [&] { return marksDone_ >= n || !lent_; });
    }

private:
    static constexpr size_t kMaxQueued = 64;

    void loop() {
        bool current = false;
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return stop_ || wantBack_ || !queue_.empty(); });
            if (!queue_.empty()) {
                Job job = std::move(queue_.front());
                queue_.pop_front();
                lock.unlock();
                if (!current) {
                    current = lender_->makeCurrent();
                    if (regained_) regained_(current);
                }
                run_(job);
                lock.lock();
                if (job.marks) ++marksDone_;
                done_.notify_all();
                continue;
            }
            if (wantBack_ || stop_) {
                if (current) {
                    lock.unlock();
                    lender_->releaseCurrent();
                    current = false;
                    lock.lock();
                }
                lent_ = false;
                wantBack_ = false;
                done_.notify_all();
                if (stop_) return;
            }
        }
    }

    GLContextLender* lender_;
    std::function<void(Job&)> run_;
    std::function<void(bool)> regained_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;  // the submit thread waits on it
    std::condition_variable done_;  // callers wait on it
    std::deque<Job> queue_;
    bool lent_ = false;
    bool wantBack_ = false;
    bool stop_ = false;
    uint64_t marksDone_ = 0;
    std::thread thread_;
};

}  // namespace engine
