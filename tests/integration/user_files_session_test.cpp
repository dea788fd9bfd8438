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

// A run with standard output and standard error kept apart.
struct SplitRun {
    int exitCode = -1;  // 128 + 9 when it had to be killed
    std::string out;
    std::string err;
};

// Starts ./vaultmere in workDir with the given arguments, the headless audio drivers and these
// environment entries (an empty value removes one), kills it after timeoutSeconds.
SplitRun RunSplit(const std::vector<std::string>& args, const std::string& workDir,
                  const std::map<std::string, std::string>& env, int timeoutSeconds) {
    TempDir logs;
    std::map<std::string, std::string> vars;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        const size_t eq = entry.find('=');
        if (eq != std::string::npos) vars[entry.substr(0, eq)] = entry.substr(eq + 1);
    }
    vars["SDL_AUDIODRIVER"] = "dummy";
    vars["ALSOFT_DRIVERS"] = "null";
    // As every session run: each turn and the game's end check that every item and object
    // has exactly one holder (shell/ownership_guard.h).
    vars["VAULTMERE_OWNERSHIP_CHECK"] = "1";
    for (const char* name : {"VAULTMERE_INPUT_SCRIPT", "VAULTMERE_INPUT_RECORD", "VAULTMERE_FRAME_MS",
                             "VAULTMERE_STORE_DIR", "DISPLAY", "WAYLAND_DISPLAY"}) {
        vars.erase(name);
    }
    for (const auto& kv : env) {
        if (kv.second.empty()) {
            vars.erase(kv.first);
        } else {
            vars[kv.first] = kv.second;
        }
    }
    std::vector<std::string> entries;
    for (const auto& kv : vars) entries.push_back(kv.first + "=" + kv.second);
    std::vector<char*> envp;
    for (std::string& entry : entries) envp.push_back(&entry[0]);
    envp.push_back(nullptr);
    std::vector<std::string> argStrings = {"./vaultmere"};
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : argStrings) argv.push_back(&a[0]);
    argv.push_back(nullptr);
    const std::string outFile = logs.file("out.txt");
    const std::string errFile = logs.file("err.txt");

    SplitRun run;
    const pid_t child = fork();
    if (child < 0) return run;
    if (child == 0) {
        const int in = open("/dev/null", O_RDONLY);
        const int out = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || out < 0 || err < 0 || chdir(workDir.c_str()) != 0) _exit(126);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    run.out = ReadWholeFile(outFile);
    run.err = ReadWholeFile(errFile);
    return run;
}

// A fake zenity alone on a $PATH of its own: it records its arguments, one a line, and exits.
class FakeZenity {
public:
    FakeZenity() {
        const std::string path = dir_.file("zenity");
        std::ofstream script(path);
        script << "#!/bin/sh\n"
               << "for a in \"$@\"; do printf '%s\\n' \"$a\"; done >> '" << record() << "'\n"
               << "printf 'END\\n' >> '" << record() << "'\n";
        script.close();
        chmod(path.c_str(), 0755);
    }
    std::string folder() const { return dir_.path(); }
    std::string record() const { return dir_.file("calls.txt"); }
    std::string Calls() const { return ReadWholeFile(record()); }

private:
    TempDir dir_;
};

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

// A game folder of links to the assembled one whose font file is cut short.
class DamagedFontFolder {
public:
    DamagedFontFolder() {
        LinkGameFolder(game_.path());
        const std::string fonts = game_.file("fonts");
        unlink(fonts.c_str());
        mkdir(fonts.c_str(), 0755);
        const std::string whole = ReadWholeFile(std::string(VAULTMERE_GAME_ROOT) + "/fonts/Austin.ttf");
        WriteWholeFile(game_.file("fonts/Austin.ttf"), whole.substr(0, whole.size() / 8));
    }
    std::string path() const { return game_.path(); }

private:
    TempDir game_;
};

TEST(UserFileSession, FatalStartErrorsGoToStandardErrorAndToTheErrorBox) {
    DamagedFontFolder damaged;
    struct Case {
        const char* name;
        std::string workDir;
        std::map<std::string, std::string> env;
        int exitCode;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"a damaged font", damaged.path(), {{"SDL_VIDEODRIVER", "dummy"}, {"VAULTMERE_DIALOGS", "always"}}, 2,
         "Couldn't load font"},
        {"no video driver", VAULTMERE_GAME_ROOT, {{"SDL_VIDEODRIVER", "bogus"}, {"DISPLAY", ":97"}}, 1,
         "Unable to init SDL: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir user;
        // With nobody to show a box to, the message is on standard error all the same.
        std::map<std::string, std::string> quiet = c.env;
        quiet["VAULTMERE_USER_DIR"] = user.path();
        quiet["VAULTMERE_DIALOGS"] = "";
        quiet["DISPLAY"] = "";
        SplitRun alone = RunSplit({"-no-initial-config"}, c.workDir, quiet, kStartBoundSeconds);
        EXPECT_EQ(alone.exitCode, c.exitCode) << alone.out << alone.err;
        EXPECT_TRUE(Contains(alone.err, c.message)) << "stderr: " << alone.err << "\nstdout: " << alone.out;

        // With a desktop, the box shows it as well.
        FakeZenity zenity;
        std::map<std::string, std::string> desktop = c.env;
        desktop["VAULTMERE_USER_DIR"] = user.path();
        desktop["PATH"] = zenity.folder();
        SplitRun boxed = RunSplit({"-no-initial-config"}, c.workDir, desktop, kStartBoundSeconds);
        EXPECT_EQ(boxed.exitCode, c.exitCode) << boxed.out << boxed.err;
        EXPECT_TRUE(Contains(boxed.err, c.message)) << boxed.err;
        const std::string calls = zenity.Calls();
        EXPECT_TRUE(Contains(calls, "--error\n")) << calls;
        EXPECT_TRUE(Contains(calls, c.message)) << calls;
    }
}

// What the player is told when a user or store file is not usable: the file or folder at fault
// and the real reason.
TEST(UserFileSession, UnusableFoldersAndCookiesAreReportedWithTheFileAndTheRealCause) {
    struct Case {
        const char* name;
        std::function<std::string(const TempDir& user, std::map<std::string, std::string>& env)> arrange;
        int exitCode;
        std::vector<std::string> said;     // each %U is the user folder's path
        std::vector<std::string> notSaid;
    };
    const std::vector<Case> cases = {
        {"the user folder is /proc/self",
         [](const TempDir&, std::map<std::string, std::string>& env) {
             env["VAULTMERE_USER_DIR"] = "/proc/self";
             return std::string();
         },
         4, {"/proc/self/ cannot be written (no file can be made in it)"}, {"No such file or directory"}},
        {"cookie.txt is a folder",
         [](const TempDir& user, std::map<std::string, std::string>&) {
             mkdir(user.file("cookie.txt").c_str(), 0755);
             return std::string();
         },
         4, {"%U/cookie.txt is a folder, where the game keeps a file; remove it"}, {"Is a directory"}},
        {"cookie.txt is a link",
         [](const TempDir& user, std::map<std::string, std::string>&) {
             WriteWholeFile(user.file("elsewhere.txt"), "kept");
             EXPECT_EQ(symlink(user.file("elsewhere.txt").c_str(), user.file("cookie.txt").c_str()), 0);
             return std::string();
         },
         4, {"%U/cookie.txt is a symbolic link, where the game keeps a file of its own; remove it"},
         {"Too many levels of symbolic links"}},
        {"the store folder is the root",
         [](const TempDir&, std::map<std::string, std::string>& env) {
             env["VAULTMERE_STORE_DIR"] = "/";
             return std::string();
         },
         0, {"the store folder / cannot be used (it is the root folder)"}, {"Is the Steam Client running?"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir user;
        std::map<std::string, std::string> env;
        c.arrange(user, env);
        const std::string userDir = env.count("VAULTMERE_USER_DIR") ? env["VAULTMERE_USER_DIR"] : user.path();
        GameRun run = RunGame(kEarlyStart, userDir, env, kStartBoundSeconds);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
        for (std::string part : c.said) {
            const size_t at = part.find("%U");
            if (at != std::string::npos) part.replace(at, 2, user.path());
            EXPECT_TRUE(Contains(run.output, part)) << part << "\n" << run.output;
        }
        for (const std::string& part : c.notSaid) EXPECT_FALSE(Contains(run.output, part)) << run.output;
    }
}

}  // namespace
