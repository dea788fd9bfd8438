// The real executable meets user files that are not what they should be (named pipes, files far
// too large, links and folders where a file belongs) and fatal start-up errors: it never hangs,
// says what is wrong and where, and shows the error box when a box can be shown.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/run_game.h"

extern char** environ;

namespace {

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Makes the folders leading to `path` (which is a file's path).
void MakeParents(const std::string& path) {
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        mkdir(path.substr(0, slash).c_str(), 0755);
    }
}

// The publisher mode reads the configuration and the mods and ends: a start-up that finishes.
const std::vector<std::string> kEarlyStart = {"-no-initial-config", "-publisher"};

// Far longer than a start-up in publisher mode takes; a blocked read never ends before it.
constexpr int kStartBoundSeconds = 60;

TEST(UserFileSession, ANamedPipeOrAnOversizedFileAmongTheUserFilesIsReportedAndSkipped) {
    struct Case {
        const char* file;  // in the user folder
        bool pipe;         // else a sparse file this long
        off_t length;
        const char* problem;
    };
    const Case cases[] = {
        {"mods/piped/mod/mod.xml", true, 0, "is not a regular file; it is skipped"},
        {"mods/piped", true, 0, "is not a regular file; it is skipped"},
        {"config.xml", true, 0, "is not a regular file; it is skipped"},
        {"mods/huge/mod/mod.xml", false, off_t(1) << 24, "is larger than 16777215 bytes; it is skipped"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        TempDir user;
        const std::string path = user.file(c.file);
        MakeParents(path);
        if (c.pipe) {
            ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
        } else {
            WriteWholeFile(path, "");
            ASSERT_EQ(truncate(path.c_str(), c.length), 0);
        }
        const auto start = std::chrono::steady_clock::now();
        GameRun run = RunGame(kEarlyStart, user.path(), {}, kStartBoundSeconds);
        const auto seconds =
            std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start).count();
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_LT(seconds, kStartBoundSeconds);
        EXPECT_TRUE(Contains(run.output, path + " " + c.problem)) << run.output;
    }
}

}  // namespace
