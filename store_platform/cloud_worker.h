// The cloud copies written after the frame: a worker thread runs the queued cloud work in
// the order it was queued, so that the player does not wait for compressing and syncing the
// copies. The thread lives only while there is work: it is started for the first job queued
// after the queue ran dry, leaves once the queue is empty again and is joined by whoever next
// waits or queues, so that between two saves no thread is alive. A fork() waits for the work
// queued before it: the child starts with no work and no worker of its parent's, and a process
// made by fork() never waits for a thread it does not have. The next save, a load, a deletion, the start-up sync and every way out of the
// program wait for the work queued before them (WaitForCloudWork); the main thread's other
// uses of the cloud do too (GetCloudStorage waits). A job gets its own copy of what it needs
// and touches no game state. A kill between two jobs, or inside one, loses nothing: every
// cloud file is replaced whole, and the start-up sync copies what a killed job left undone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

// Define for the benchmarks, which wait for the worker where a build without one has nothing
// to wait for.
#define VAULTMERE_CLOUD_WORKER 1

// Queues a job for the worker; `bytes` is the memory the job holds until it has run (see
// WaitForCloudWorkBelow).
void QueueCloudWork(std::function<void()> job, size_t bytes = 0);
// Waits until every job queued so far has run and the worker thread has left (it is joined
// here). Nothing on the worker thread itself.
void WaitForCloudWork();
// Waits until the jobs not yet run hold at most `bytes` (a writer feeding the worker faster
// than it compresses keeps its memory bounded).
void WaitForCloudWorkBelow(size_t bytes);
// Whether the calling thread is the worker.
bool OnCloudWorker();
// Whether any job is queued or running.
bool CloudWorkPendingForTests();
// Tests: while held, the worker starts no further job (WaitForCloudWork then lifts the hold,
// so that nothing waits for ever).
void HoldCloudWorkForTests(bool held);
