#include "store_platform/cloud_worker.h"

#include <pthread.h>
#include <unistd.h>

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
    bool taking = false;   // the thread takes jobs (it leaves once the queue is empty)
    bool held = false;
    size_t queuedBytes = 0;
    // The last thread started, joined by whoever next waits for the work or starts a thread.
    std::thread thread;
    // The process the thread and the jobs belong to.
    pid_t owner = getpid();
    // The state a process made by fork() found (kept, never used: its thread is not this
    // process's).
    Worker* parents = nullptr;
};

// Never destroyed: a job may still run while the program's statics go (the exit handler waits
// for it before they do).
Worker* TheWorkerPointer = new Worker();
bool HandlersSet = false;

thread_local bool IsWorkerThread = false;

// A process made by fork() has none of its parent's threads: it neither waits for the parent's
// worker nor runs the parent's jobs (they are the parent's to write), and starts afresh.
Worker& TheWorker() {
    Worker* w = TheWorkerPointer;
    if (w->owner != getpid()) {
        Worker* fresh = new Worker();
        fresh->parents = w;
        TheWorkerPointer = fresh;
        w = fresh;
    }
    return *w;
}

// Runs the jobs in the order they were queued and leaves once there are none: between two
// saves no thread is alive.
void RunJobs(Worker* worker) {
    IsWorkerThread = true;
    Worker& w = *worker;
    std::unique_lock<std::mutex> guard(w.lock);
    for (;;) {
        w.changed.wait(guard, [&w] { return w.jobs.empty() || !w.held; });
        if (w.jobs.empty()) {
            w.taking = false;
            w.changed.notify_all();
            return;
        }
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

// A fork comes after the cloud work queued before it: the child then holds no half-written
// copy and no record of a thread it does not have (a sanitizer's leak check at the child's
// exit would find that thread's memory with no thread to hold it).
void FinishBeforeFork() { WaitForCloudWork(); }

// Called with the worker's lock held.
void StartIfNeeded(Worker& w) {
    if (w.taking) return;
    // The thread before this one has left (the queue was empty); it is joined, never detached.
    if (w.thread.joinable()) w.thread.join();
    w.thread = std::thread(RunJobs, &w);
    w.taking = true;
    if (!HandlersSet) {
        HandlersSet = true;
        // Every way out through exit() waits for the copies first, before the statics they
        // use go.
        std::atexit(WaitAtExit);
        pthread_atfork(FinishBeforeFork, nullptr, nullptr);
    }
}

template <typename Done>
void WaitUntil(Done done, bool join) {
    if (IsWorkerThread) return;
    Worker& w = TheWorker();
    std::thread finished;
    {
        std::unique_lock<std::mutex> guard(w.lock);
        if (!done()) {
            w.held = false;
            w.changed.notify_all();
            w.changed.wait(guard, done);
        }
        if (join && !w.taking) finished = std::move(w.thread);
    }
    if (finished.joinable()) finished.join();
}

}  // namespace

void QueueCloudWork(std::function<void()> job, size_t bytes) {
    Worker& w = TheWorker();
    std::lock_guard<std::mutex> guard(w.lock);
    Job queued;
    queued.run = std::move(job);
    queued.bytes = bytes;
    w.queuedBytes += bytes;
    w.jobs.push_back(std::move(queued));
    StartIfNeeded(w);
    w.changed.notify_all();
}

void WaitForCloudWork() {
    Worker& w = TheWorker();
    // Until the thread has left too, so that it is joined here.
    WaitUntil([&w] { return w.jobs.empty() && !w.running && !w.taking; }, true);
}

void WaitForCloudWorkBelow(size_t bytes) {
    Worker& w = TheWorker();
    WaitUntil([&w, bytes] { return w.queuedBytes <= bytes; }, false);
}

bool OnCloudWorker() { return IsWorkerThread; }

bool CloudWorkPendingForTests() {
    Worker& w = TheWorker();
    std::lock_guard<std::mutex> guard(w.lock);
    return !w.jobs.empty() || w.running;
}

void HoldCloudWorkForTests(bool held) {
    Worker& w = TheWorker();
    std::lock_guard<std::mutex> guard(w.lock);
    w.held = held;
    w.changed.notify_all();
}
