#pragma once
// A benchmark's own user folder: a fresh folder under /tmp that the game takes as its user
// folder (VAULTMERE_USER_DIR), removed with the files in it when the program ends.
#include <dirent.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace bench_user_dir {

inline std::string& Path() {
    static std::string path;
    return path;
}

inline void Remove() {
    const std::string& folder = Path();
    if (folder.empty()) return;
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") unlink((folder + "/" + name).c_str());
        }
        closedir(dir);
    }
    rmdir(folder.c_str());
}

}  // namespace bench_user_dir

// Makes /tmp/<program>_XXXXXX the user folder, once; its path, or "" when it cannot be made.
inline const std::string& UseTemporaryUserDir(const char* program) {
    std::string& path = bench_user_dir::Path();
    if (!path.empty()) return path;
    std::string pattern = std::string("/tmp/") + program + "_XXXXXX";
    if (mkdtemp(&pattern[0]) == nullptr) return path;
    path = pattern;
    std::atexit(bench_user_dir::Remove);
    setenv("VAULTMERE_USER_DIR", path.c_str(), 1);
    return path;
}
