#pragma once
// Watches named pipes while a test runs, so that a reader that opens one never hangs the test:
// opening a pipe for reading waits for a writer, so the watch, every few milliseconds, opens
// each pipe for writing without waiting (which works only while a reader is there), notes that
// a reader came and closes it again at once; the reader then meets the end of the file.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

class FifoWatch {
public:
    explicit FifoWatch(std::vector<std::string> paths) : paths_(std::move(paths)) {
        thread_ = std::thread([this] {
            while (!stop_) {
                for (const std::string& path : paths_) {
                    // Only a pipe counts: a regular file in its place opens for writing
                    // whoever reads it, and would pass for a pipe somebody opened.
                    struct stat st = {};
                    if (lstat(path.c_str(), &st) != 0 || !S_ISFIFO(st.st_mode)) continue;
                    const int fd = open(path.c_str(), O_WRONLY | O_NONBLOCK);
                    if (fd >= 0) {
                        opened_ = true;
                        close(fd);
                    }
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
    }
    ~FifoWatch() {
        stop_ = true;
        thread_.join();
    }
    FifoWatch(const FifoWatch&) = delete;
    FifoWatch& operator=(const FifoWatch&) = delete;
    // True when a reader opened one of the pipes.
    bool Opened() const { return opened_; }

private:
    std::vector<std::string> paths_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> opened_{false};
    std::thread thread_;
};
