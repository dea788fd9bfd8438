#pragma once
// The store running with the cloud on, as in the game, for the benchmarks that time what a
// player waits for with it: a temporary store folder (removed at exit), the store started and
// the cloud copies synced with the user folder once; and the check that a cloud copy in that
// folder holds exactly a file's bytes.
#include <ftw.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "shell/cloud_sync.h"
#include "store_platform/cloud_files.h"
#include "store_platform/store.h"
#if __has_include("store_platform/cloud_worker.h")
#include "store_platform/cloud_worker.h"
#endif
#include <chrono>

namespace bench_store {

inline std::string& StoreDir() {
    static std::string dir;
    return dir;
}

inline int RemoveEntry(const char* path, const struct stat*, int, struct FTW*) { return remove(path); }

inline void RemoveStoreDir() {
    if (!StoreDir().empty()) nftw(StoreDir().c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
}

// Starts the store with the cloud on once for the process, its folder named after the
// benchmark; false when it could not be started.
inline bool StartTheStore(const char* benchName) {
    static const bool started = [benchName] {
        std::string pattern = std::string("/tmp/") + benchName + "_store_XXXXXX";
        if (mkdtemp(&pattern[0]) == nullptr) return false;
        StoreDir() = pattern;
        std::atexit(RemoveStoreDir);
        setenv("VAULTMERE_STORE_DIR", pattern.c_str(), 1);
        enableSteamCloud = 1;
        ResetCloudStorageLookupForTests();
        if (!SteamAPI_Init()) return false;
        bool clear = false;
        InitSteamCloud(clear);
        return true;
    }();
    return started && GetCloudStorage() != nullptr;
}

// Waits until the cloud copies of the saves made so far are written (a build that writes them
// during the save has nothing to wait for); the milliseconds waited.
inline double WaitForTheCloudCopies() {
#ifdef VAULTMERE_CLOUD_WORKER
    const auto start = std::chrono::steady_clock::now();
    WaitForCloudWork();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
#else
    return 0.0;
#endif
}

inline std::string ReadWhole(const std::string& path) {
    std::string bytes;
    if (FILE* file = std::fopen(path.c_str(), "rb")) {
        char buffer[65536];
        size_t got = 0;
        while ((got = std::fread(buffer, 1, sizeof(buffer), file)) > 0) bytes.append(buffer, got);
        std::fclose(file);
    }
    return bytes;
}

// Whether the cloud copy of NAME lies in the store's folder and holds exactly the bytes of the
// file at localPath (the caller first waits for the cloud copies: WaitForTheCloudCopies).
inline bool CloudCopyHolds(const std::string& localPath, const char* name) {
    const std::string local = ReadWhole(localPath);
    const std::string cloud = ReadWhole(StoreDir() + "/cloud/" + name);
    std::string decoded;
    uint32_t crc = 0;
    return !local.empty() && DecodeCloudFile(cloud, &decoded, &crc) && decoded == local;
}

}  // namespace bench_store
