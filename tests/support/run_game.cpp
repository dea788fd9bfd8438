/*
 * Starts the game executable as a child process and collects its merged output and exit status,
 * alongside the file helpers that tests use to furnish user folders. RunGame and RunGameAndSignal
 * both take their variables from GameEnvironment, where the test's entries override the headless
 * defaults and an empty value means the variable is removed. RunGame goes through one shell
 * command under timeout, while RunGameAndSignal forks and execs directly so that it can watch the
 * output and signal the live process. RunRandomHeroWithTicker ties a TempDir, the written files
 * and RunGame into one scripted run.
 */
#include "support/run_game.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Wraps s in single quotes for the shell, closing and reopening the quote around each embedded
// quote: it's becomes 'it'\''s', so spaces, $ and quotes reach the game untouched.
std::string ShellQuote(const std::string& s) {
    std::string out = "'";
    for (char c : s) {
        if (c == '\'') out += "'\\''";
        else out += c;
    }
    return out + "'";
}

}  // namespace

// mkdtemp replaces XXXXXX with a unique suffix and creates the folder; when it fails, path_ falls
// back to /tmp itself.
TempDir::TempDir() {
    char pattern[] = "/tmp/vaultmere_test_XXXXXX";
    char* made = mkdtemp(pattern);
    path_ = made ? made : "/tmp";
}

TempDir::~TempDir() {
    // Only a folder carrying the mkdtemp prefix is removed, so the /tmp fallback is never deleted.
    if (path_.rfind("/tmp/vaultmere_test_", 0) == 0) {
        std::string cmd = "rm -rf " + ShellQuote(path_);
        if (std::system(cmd.c_str()) != 0) {
        }
    }
}

namespace {

// The environment RunGame gives the game: the headless drivers, the user folder and no input
// script, record or frame time unless the test asks for one.
std::map<std::string, std::string> GameEnvironment(const std::string& userDir,
                                                   const std::map<std::string, std::string>& env) {
    std::map<std::string, std::string> vars = {
        {"SDL_VIDEODRIVER", "dummy"},
        {"SDL_AUDIODRIVER", "dummy"},
        {"ALSOFT_DRIVERS", "null"},
        {"VAULTMERE_USER_DIR", userDir},
        {"VAULTMERE_INPUT_SCRIPT", ""},
        {"VAULTMERE_INPUT_RECORD", ""},
        {"VAULTMERE_FRAME_MS", ""},
        // Every session run checks, at the end of each turn and as its game ends, that each
        // item and object has exactly one holder; a finding ends the run with exit code 7 and
        // "Ownership check:" lines (shell/ownership_guard.h).
        {"VAULTMERE_OWNERSHIP_CHECK", "1"},
    };
    // The test's entries win over the defaults; an empty string stays here and is turned into a
    // removal by the callers.
    for (const auto& kv : env) vars[kv.first] = kv.second;
    return vars;
}

}  // namespace

GameRun RunGame(const std::vector<std::string>& args, const std::string& userDir,
                const std::map<std::string, std::string>& env, int timeoutSeconds,
                const std::string& workDir) {
    const std::map<std::string, std::string> vars = GameEnvironment(userDir, env);

    // One shell line: cd into the game folder, then env with every removal (-u NAME) ahead of
    // every NAME='value', since env takes its options before assignments, then timeout sending
    // SIGKILL after timeoutSeconds.
    std::string cmd = "cd " + ShellQuote(workDir.empty() ? VAULTMERE_GAME_ROOT : workDir) + " && env";
    for (const auto& kv : vars) {
        if (kv.second.empty()) cmd += " -u " + kv.first;
    }
    for (const auto& kv : vars) {
        if (!kv.second.empty()) cmd += " " + kv.first + "=" + ShellQuote(kv.second);
    }
    cmd += " timeout -s KILL " + std::to_string(timeoutSeconds) + " ./vaultmere";
    for (const auto& a : args) cmd += " " + ShellQuote(a);
    // The game reads end of file instead of the terminal, and standard error joins standard output
    // in the one pipe.
    cmd += " </dev/null 2>&1";

    GameRun run;
    FILE* pipe = popen(cmd.c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, n);
    int status = pclose(pipe);
    // A shell ended by a signal is reported as 128 plus the signal number; -1 stays when popen
    // failed.
    if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    else if (WIFSIGNALED(status)) run.exitCode = 128 + WTERMSIG(status);
    return run;
}

SignalledRun RunGameAndSignal(const std::vector<std::string>& args, const std::string& userDir,
                              const std::map<std::string, std::string>& env,
                              const std::function<bool(const std::string& output)>& ready, int signal,
                              int timeoutSeconds) {
    SignalledRun run;
    // Everything the child needs is made before the fork.
    std::map<std::string, std::string> vars;
    // Starts from the test process's whole environment, since execve passes on only what envp
    // holds, then applies GameEnvironment: empty values erase a variable, others set it.
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        const size_t eq = text.find('=');
        if (eq != std::string::npos) vars[text.substr(0, eq)] = text.substr(eq + 1);
    }
    for (const auto& kv : GameEnvironment(userDir, env)) {
        if (kv.second.empty()) vars.erase(kv.first);
        else vars[kv.first] = kv.second;
    }
    std::vector<std::string> envText;
    for (const auto& kv : vars) envText.push_back(kv.first + "=" + kv.second);
    std::vector<char*> envp;
    // envp and argv point into envText and argText, which are not touched again, so the pointers
    // stay valid through execve.
    for (std::string& e : envText) envp.push_back(&e[0]);
    envp.push_back(nullptr);
    std::vector<std::string> argText = {"./vaultmere"};
    argText.insert(argText.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : argText) argv.push_back(&a[0]);
    argv.push_back(nullptr);
    const std::string gameRoot = VAULTMERE_GAME_ROOT;

    int out[2];
    if (pipe(out) != 0) return run;
    const pid_t pid = fork();
    if (pid < 0) return run;
    if (pid == 0) {
        const int devNull = open("/dev/null", O_RDONLY);
        if (devNull >= 0) dup2(devNull, 0);
        dup2(out[1], 1);
        dup2(out[1], 2);
        close(out[0]);
        close(out[1]);
        // execve returns only on failure; that, or a failed chdir, ends the child with 127 through
        // _exit.
        if (chdir(gameRoot.c_str()) == 0) execve("./vaultmere", argv.data(), envp.data());
        _exit(127);
    }
    // The parent must close its copy of the write end, or read would never see end of file after
    // the game exits.
    close(out[1]);
    fcntl(out[0], F_SETFL, fcntl(out[0], F_GETFL) | O_NONBLOCK);

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    int status = 0;
    bool ended = false;
    bool pipeOpen = true;
    // The loop ends only when the child is reaped and the pipe has reached end of file, so output
    // written just before exit is kept.
    while (!ended || pipeOpen) {
        char buffer[4096];
        ssize_t n = -1;
        // A positive count is appended, -1 means nothing more for now, and 0 means end of file.
        while (pipeOpen && (n = read(out[0], buffer, sizeof buffer)) != 0) {
            if (n < 0) break;  // nothing more just now
            run.output.append(buffer, static_cast<size_t>(n));
        }
        if (pipeOpen && n == 0) pipeOpen = false;
        if (!ended && waitpid(pid, &status, WNOHANG) == pid) ended = true;
        // ready sees all the output so far; the signal goes at most once and never to a child
        // already reaped.
        if (!ended && !run.signalSent && ready(run.output)) {
            kill(pid, signal);
            run.signalSent = true;
        }
        // Past the deadline SIGKILL is sent on each pass until waitpid reaps the child, which then
        // reports 128 + 9.
        if (!ended && std::chrono::steady_clock::now() > deadline) kill(pid, SIGKILL);
        if (!ended || pipeOpen) usleep(20000);
    }
    close(out[0]);
    if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    else if (WIFSIGNALED(status)) run.exitCode = 128 + WTERMSIG(status);
    return run;
}

void LinkGameFolder(const std::string& dir) {
    // The shell glob * skips names that start with a dot, so only the visible top-level entries
    // are linked.
    std::string cmd = "for f in " + ShellQuote(VAULTMERE_GAME_ROOT) + "/*; do ln -s \"$f\" " + ShellQuote(dir) +
                      "/; done";
    if (std::system(cmd.c_str()) != 0) {
    }
}

const char* const kQuitFromMenuScript = "wait 100\nkey escape\nwait 100\nclick 1 535 458\n";
const char* const kLeaveGameScript =
    "wait 300\nkey escape\nwait 300\nclick 1 585 426\nwait 300\nkey escape\nwait 300\nclick 1 535 458\n";

// A file that cannot be opened gives an empty string, with no test failure.
std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::vector<std::string> SavedGamesIn(const std::string& dir) {
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            const std::string name = e->d_name;
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".sav") == 0 && name != "autosave.sav" &&
                name.rfind("bitmap_", 0) != 0)
                names.push_back(name);
        }
        closedir(d);
    }
    // readdir gives entries in no set order, hence the sort; the size check also drops a file
    // named just .sav.
    std::sort(names.begin(), names.end());
    return names;
}

bool FileExists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

void WriteWholeFile(const std::string& path, const std::string& text) {
    // errno is cleared first so that the reason printed belongs to this write; a failure with
    // errno still 0 is reported as "write failed".
    errno = 0;
    std::ofstream out(path, std::ios::binary);
    out << text;
    out.close();
    if (!out) ADD_FAILURE() << "could not write " << path << ": " << (errno != 0 ? std::strerror(errno) : "write failed");
}

bool MakeFolders(const std::string& path) {
    std::error_code error;
    std::filesystem::create_directories(path, error);
    if (!error) return true;
    ADD_FAILURE() << "the folder " << path << " could not be made: " << error.message();
    return false;
}

std::vector<std::string> LoadProgressLabels(const std::string& output) {
    std::vector<std::string> labels;
    std::istringstream in(output);
    std::string line;
    const std::string marker = " seconds to: ";
    while (std::getline(in, line)) {
        // Only lines starting with the tag count; the label is everything after the marker, e.g.
        // "[LogLoadProgress] 1.2 seconds to: map" gives "map".
        if (line.rfind("[LogLoadProgress] ", 0) != 0) continue;
        size_t at = line.find(marker);
        if (at != std::string::npos) labels.push_back(line.substr(at + marker.size()));
    }
    return labels;
}

TickerRun RunRandomHeroWithTicker(const std::string& script) {
    TempDir user;
    WriteWholeFile(user.file("config.xml"),
                   "<config>\n<setting name=\"completedATutorial\" value=\"1\"/>\n</config>\n");
    WriteWholeFile(user.file("script.txt"), script);
    TickerRun r;
    r.run = RunGame({"-no-initial-config", "-player-random-build", "-debug-flag"}, user.path(),
                    {{"VAULTMERE_INPUT_SCRIPT", user.file("script.txt")},
                     {"VAULTMERE_TICKER_LOG", user.file("ticker.txt")}});
    // Read after the run; a game that wrote no ticker log leaves tickerLog empty.
    r.tickerLog = ReadWholeFile(user.file("ticker.txt"));
    return r;
}
