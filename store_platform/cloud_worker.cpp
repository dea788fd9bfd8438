#include "store_platform/cloud_worker.h"

#include <pthread.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

namespace {

struct Job {
    std::function<void()> run;
    size_t bytes = 0;
};

struct Worker {
    std::mutex lock;
    std::condition_variable changed;
    std::deque<Job> jobs;
    bool running = false;  // a job is being run
    bool held = false;
    size_t queuedBytes = 0;
    double waitedMs = 0.0;
    std::thread::id id;
};

// Never destroyed: a job may still run while the program's statics go (the exit handler waits
// for it before they do).
Worker* TheWorkerPointer = new Worker();
bool ThreadStarted = false;
bool ExitHandlerSet = false;

Worker& TheWorker() { return *TheWorkerPointer; }

void RunJobs(Worker* worker) {
    Worker& w = *worker;
    std::unique_lock<std::mutex> guard(w.lock);
    for (;;) {
        w.changed.wait(guard, [&w] { return !w.jobs.empty() && !w.held; });
        Job job = std::move(w.jobs.front());
        w.jobs.pop_front();
        w.running = true;
        guard.unlock();
        job.run();
        job.run = nullptr;  // what the job held goes before the others are told
        guard.lock();
        w.queuedBytes -= job.bytes;
        w.running = false;
        w.changed.notify_all();
    }
}

void WaitAtExit() { WaitForCloudWork(); }

// A child made by fork() has no worker thread (only the thread that forked goes on in it): it
// starts its own at its first job, with a queue of its own.
void StartAfreshInTheChild() {
    TheWorkerPointer = new Worker();
    ThreadStarted = false;
}

// Called with the worker's lock held.
void StartIfNeeded(Worker& w) {
    if (ThreadStarted) return;
    ThreadStarted = true;
    std::thread thread(RunJobs, &w);
    w.id = thread.get_id();
    thread.detach();
    if (!ExitHandlerSet) {
        ExitHandlerSet = true;
        // Every way out through exit() waits for the copies first, before the statics they
        // use go.
        std::atexit(WaitAtExit);
        pthread_atfork(nullptr, nullptr, StartAfreshInTheChild);
    }
}

template <typename Done>
void WaitUntil(Done done) {
    Worker& w = TheWorker();
    if (OnCloudWorker()) return;
    std::unique_lock<std::mutex> guard(w.lock);
    if (done()) return;
    const auto start = std::chrono::steady_clock::now();
    w.held = false;
    w.changed.notify_all();
    w.changed.wait(guard, done);
    w.waitedMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

void QueueCloudWork(std::function<void()> job, size_t bytes) {
    Worker& w = TheWorker();
    std::lock_guard<std::mutex> guard(w.lock);
    StartIfNeeded(w);
    Job queued;
    queued.run = std::move(job);
    queued.bytes = bytes;
    w.queuedBytes += bytes;
    w.jobs.push_back(std::move(queued));
    w.changed.notify_all();
}

void WaitForCloudWork() {
    Worker& w = TheWorker();
    WaitUntil([&w] { return w.jobs.empty() && !w.running; });
}

void WaitForCloudWorkBelow(size_t bytes) {
    Worker& w = TheWorker();
    WaitUntil([&w, bytes] { return w.queuedBytes <= bytes; });
}

bool OnCloudWorker() { return std::this_thread::get_id() == TheWorker().id; }

bool CloudWorkPending() {
    Worker& w = TheWorker();
    std::lock_guard<std::mutex> guard(w.lock);
    return !w.jobs.empty() || w.running;
}

void HoldCloudWork(bool held) {
    Worker& w = TheWorker();
    std::lock_guard<std::mutex> guard(w.lock);
    w.held = held;
    w.changed.notify_all();
}

double CloudWorkWaitMilliseconds() {
    Worker& w = TheWorker();
    std::lock_guard<std::mutex> guard(w.lock);
    return w.waitedMs;
}
