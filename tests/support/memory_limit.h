#pragma once
// Runs a piece of a test in a child process whose memory may grow by a given amount only.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

// Runs `body` in a child process whose heap and other private writable memory may grow by
// `extra` bytes at most; true when the body returned true there. An allocation beyond the
// limit throws or fails in the child.
inline bool RunWithMemoryLimit(size_t extra, const std::function<bool()>& body) {
    fflush(stdout);
    const pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
        long dataKb = -1;
        if (FILE* status = fopen("/proc/self/status", "r")) {
            char line[256];
            while (fgets(line, sizeof(line), status) != nullptr) {
                if (strncmp(line, "VmData:", 7) == 0) dataKb = strtol(line + 7, nullptr, 10);
            }
            fclose(status);
        }
        if (dataKb < 0) _exit(3);
        struct rlimit limit;
        limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(dataKb) * 1024 + extra;
        if (setrlimit(RLIMIT_DATA, &limit) != 0) _exit(3);
        bool ok = false;
        try {
            ok = body();
        } catch (...) {
            ok = false;
        }
        fflush(stdout);
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kMemoryLimitsWork = false;
#else
constexpr bool kMemoryLimitsWork = true;
#endif

