// Whole-file replacement through a synced temporary file and a rename (POSIX).
#include "platform/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

namespace {

// Set by the tests, read by every thread that writes.
std::atomic<AtomicWriteHook> WriteHook{nullptr};

// These are the verbs that Fail places after "cannot", e.g. "cannot rename saves/a.sav.tmp: No
// space left on device".
const char* StepName(AtomicWriteStep step) {
    switch (step) {
        case AtomicWriteStep::Open: return "create";
        case AtomicWriteStep::Write: return "write";
        case AtomicWriteStep::Flush: return "flush";
        case AtomicWriteStep::Sync: return "sync";
        case AtomicWriteStep::Close: return "close";
        case AtomicWriteStep::Rename: return "rename";
        case AtomicWriteStep::SyncFolder: return "sync the folder of";
    }
    return "write";
}

// False when the test hook makes the step fail (errno is then set as a full disk would).
bool HookAllows(AtomicWriteStep step, const std::string& path) {
    const AtomicWriteHook hook = WriteHook.load();
    if (hook == nullptr || hook(step, path)) return true;
    errno = ENOSPC;
    return false;
}

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    // The trailing slash is kept ("saves/a.sav" gives "saves/"), and a bare file name gives "."
    // for the current folder.
    return slash == std::string::npos ? "." : path.substr(0, slash + 1);
}

// Makes the renames in the folder of `path` durable. A failure here cannot be undone (the new
// file is already in place) and is not reported.
void SyncFolderNow(const std::string& path) {
    if (!HookAllows(AtomicWriteStep::SyncFolder, path)) return;
    const int fd = open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

// The batches under way, and for each folder renamed in meanwhile the first path renamed there;
// each thread's own (the cloud worker writes its copies beside the main thread's files).
thread_local int BatchDepth = 0;
thread_local std::vector<std::pair<std::string, std::string>> PendingFolders;

// Inside a batch, each folder is noted once with the first path renamed there. Two commits in
// saves/ therefore cause a single sync when the batch ends.
void SyncFolderOf(const std::string& path) {
    if (BatchDepth == 0) {
        SyncFolderNow(path);
        return;
    }
    const std::string folder = FolderOf(path);
    for (const auto& pending : PendingFolders) {
        if (pending.first == folder) return;
    }
    PendingFolders.emplace_back(folder, path);
}

}  // namespace

void SetAtomicWriteHookForTests(AtomicWriteHook hook) {
    WriteHook = hook;
}

AtomicFileWriter::AtomicFileWriter(std::string path) : path_(std::move(path)) {
    // With an empty path temp_ stays empty; Open refuses it, and Discard then has no temporary
    // file to unlink.
    if (!path_.empty()) temp_ = path_ + ".tmp";
}

AtomicFileWriter::~AtomicFileWriter() {
    Discard();
}

bool AtomicFileWriter::Fail(const char* step) {
    // errno is read before anything else so the message reports the failed step's code; a code of
    // 0 gives "failed".
    const int code = errno;
    error_ = std::string("cannot ") + step + " " + (temp_.empty() ? path_ : temp_) + ": " +
             (code != 0 ? std::strerror(code) : "failed");
    failed_ = true;
    Discard();
    return false;
}

bool AtomicFileWriter::Open() {
    // Resetting here lets one writer be opened again after a failure, dropping the earlier
    // temporary file.
    Discard();
    failed_ = false;
    error_.clear();
    if (path_.empty()) {
        errno = ENOENT;
        return Fail("create a file without a name");
    }
    if (!HookAllows(AtomicWriteStep::Open, path_)) return Fail(StepName(AtomicWriteStep::Open));
    // A temporary file left by a killed run is simply replaced.
    if (unlink(temp_.c_str()) != 0 && errno != ENOENT) return Fail("remove the stale");
    const int fd = open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0) return Fail(StepName(AtomicWriteStep::Open));
    // The replacement keeps the permissions of the file it replaces.
    struct stat old;
    // The 07777 mask copies only the permission bits. When there is no regular target yet, the
    // file keeps 0666 reduced by the umask.
    if (stat(path_.c_str(), &old) == 0 && S_ISREG(old.st_mode)) fchmod(fd, old.st_mode & 07777);
    // Once fdopen succeeds, fclose owns the descriptor. On failure it is closed by hand, with
    // errno saved across close.
    file_ = fdopen(fd, "wb");
    if (file_ == nullptr) {
        const int code = errno;
        close(fd);
        errno = code;
        return Fail(StepName(AtomicWriteStep::Open));
    }
    return true;
}

bool AtomicFileWriter::Write(const void* data, size_t size) {
    if (file_ == nullptr) {
        errno = EBADF;
        return Fail(StepName(AtomicWriteStep::Write));
    }
    // An empty write succeeds without consulting the hook or the stream.
    if (size == 0) return true;
    if (!HookAllows(AtomicWriteStep::Write, path_) || std::fwrite(data, 1, size, file_) != size) {
        return Fail(StepName(AtomicWriteStep::Write));
    }
    return true;
}

bool AtomicFileWriter::Commit() {
    if (file_ == nullptr) {
        if (error_.empty()) {
            errno = EBADF;
            return Fail("finish");
        }
        return false;
    }
    // fflush and ferror failures need not set errno, so EIO is preset to give the message a code.
    errno = EIO;
    if (failed_ || std::ferror(file_)) return Fail(StepName(AtomicWriteStep::Write));
    if (!HookAllows(AtomicWriteStep::Flush, path_) || std::fflush(file_) != 0) {
        return Fail(StepName(AtomicWriteStep::Flush));
    }
    if (syncData_ && (!HookAllows(AtomicWriteStep::Sync, path_) || fsync(fileno(file_)) != 0)) {
        return Fail(StepName(AtomicWriteStep::Sync));
    }
    // The hook is asked before fclose, but fclose always runs so the stream is released. closeCode
    // carries the hook's ENOSPC past fclose's own errno.
    const bool closeAllowed = HookAllows(AtomicWriteStep::Close, path_);
    const int closeCode = closeAllowed ? 0 : errno;
    const bool closed = std::fclose(file_) == 0;
    // file_ is cleared before any Fail, so Discard takes its failed_ branch and unlinks the closed
    // temporary file.
    file_ = nullptr;
    if (!closeAllowed || !closed) {
        if (!closeAllowed) errno = closeCode;
        return Fail(StepName(AtomicWriteStep::Close));
    }
    // The temporary file sits in the target's folder, so rename replaces the target in one POSIX
    // step.
    if (!HookAllows(AtomicWriteStep::Rename, path_) || std::rename(temp_.c_str(), path_.c_str()) != 0) {
        return Fail(StepName(AtomicWriteStep::Rename));
    }
    // A failure of the folder sync is not reported; the new content is already under the target
    // name.
    if (syncFolder_) SyncFolderOf(path_);
    return true;
}

void AtomicFileWriter::StartWriteback() {
    // Only the data-synced path benefits; after SkipDataSync nothing is started.
    if (file_ == nullptr || failed_ || !syncData_) return;
    if (std::fflush(file_) != 0) return;  // the failure shows again at Commit()
#ifdef __linux__
    sync_file_range(fileno(file_), 0, 0, SYNC_FILE_RANGE_WRITE);
#endif
}

FolderSyncBatch::FolderSyncBatch() { ++BatchDepth; }

FolderSyncBatch::~FolderSyncBatch() {
    // Only the outermost batch syncs. The swap empties PendingFolders before the syncs run.
    if (--BatchDepth > 0) return;
    std::vector<std::pair<std::string, std::string>> folders;
    folders.swap(PendingFolders);
    for (const auto& pending : folders) SyncFolderNow(pending.second);
}

std::vector<std::string> TakeFolderSyncs() {
    std::vector<std::string> paths;
    // The taken paths are cleared, so the batch's end no longer syncs their folders.
    for (const auto& pending : PendingFolders) paths.push_back(pending.second);
    PendingFolders.clear();
    return paths;
}

void SyncFoldersOf(const std::vector<std::string>& paths) {
    for (const std::string& path : paths) SyncFolderNow(path);
}

void SyncFileData(const std::string& path) {
    if (!HookAllows(AtomicWriteStep::Sync, path)) return;
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

void AtomicFileWriter::Discard() {
    if (file_ != nullptr) {
        std::fclose(file_);
        file_ = nullptr;
        unlink(temp_.c_str());
    } else if (failed_ && !temp_.empty()) {
        unlink(temp_.c_str());
    }
}

bool WriteFileAtomically(const std::string& path, const void* data, size_t size, std::string* error) {
    AtomicFileWriter writer(path);
    // The && chain stops at the first failing step, and the writer's destructor then discards the
    // temporary file.
    const bool ok = writer.Open() && writer.Write(data, size) && writer.Commit();
    if (!ok && error != nullptr) *error = writer.error();
    return ok;
}

bool WriteFileAtomically(const std::string& path, const std::string& content, std::string* error) {
    return WriteFileAtomically(path, content.data(), content.size(), error);
}
