// Whole-file replacement for user files (configuration, high scores, the last build, the save
// index, saves and thumbnails, the store's records).
//
// The new content goes into a temporary file beside the target (target + ".tmp"), which is
// flushed and synced to the disk and then renamed over the target. A full disk, a failed write
// or a kill at any moment therefore leaves either the complete old file or the complete new
// one, never a cut-off file. A temporary file left by a killed run is ignored by every reader
// and replaced by the next write.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

// One replacement of one file. Open() starts it, the caller writes through file(), Commit()
// finishes it. Anything not committed (a failure, an early return) is discarded when the
// object goes, and the target is left exactly as it was.
class AtomicFileWriter {
public:
    explicit AtomicFileWriter(std::string path);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // Creates the temporary file (replacing a stale one). False, with error() set, when it
    // cannot be made; an empty path is always refused.
    bool Open();
    // The stream to write to; null before Open() succeeded and after Commit() or Discard().
    FILE* file() const { return file_; }
    // Writes bytes; false (and the whole replacement fails) when not all of them were written.
    bool Write(const void* data, size_t size);
    // Starts writing the bytes written so far to the disk without waiting for them, so that
    // Commit()'s sync finds most of them there already (a large file written in pieces, the
    // next piece made meanwhile). Nothing without the data sync.
    void StartWriteback();
    // Flushes, syncs, closes and renames over the target, then syncs the folder (or leaves
    // that to the FolderSyncBatch under way). False, with error() set, when any step failed or
    // any earlier write failed; the target is then untouched.
    bool Commit();
    // For a file whose loss in a power cut costs nothing but itself (a picture): Commit() does
    // not wait for its bytes to reach the disk. A kill of the program still leaves the old
    // file or the new one whole.
    void SkipDataSync() { syncData_ = false; }
    // For a file rewritten often whose last whole copy a kill of the program must find, but
    // whose bytes and rename may wait for a later synced write (counters between two syncs):
    // Commit() waits for neither the bytes nor the folder.
    void SkipAllSyncs() {
        syncData_ = false;
        syncFolder_ = false;
    }
    // Drops the temporary file; the target is untouched.
    void Discard();

    const std::string& path() const { return path_; }
    // What went wrong, for diagnostics ("" while nothing did).
    const std::string& error() const { return error_; }

private:
    bool Fail(const char* step);

    std::string path_;
    std::string temp_;
    std::string error_;
    FILE* file_ = nullptr;
    bool failed_ = false;
    bool syncData_ = true;
    bool syncFolder_ = true;
};

// While one lives, the replacements committed make their renames durable together: each
// folder they renamed in is synced once when the outermost batch ends, not once per file.
// For several files written one after the other (a save, its picture and the list of saves).
class FolderSyncBatch {
public:
    FolderSyncBatch();
    ~FolderSyncBatch();
    FolderSyncBatch(const FolderSyncBatch&) = delete;
    FolderSyncBatch& operator=(const FolderSyncBatch&) = delete;
};

// Within a FolderSyncBatch: takes over the folder syncs the batch owes so far (for each folder,
// the first path renamed in it), which the batch's end then no longer makes; the caller makes
// them later with SyncFoldersOf (a save whose renames the cloud worker makes durable after the
// frame). Outside a batch there is nothing to take.
std::vector<std::string> TakeFolderSyncs();
// Syncs the folder of each path now (as a batch's end does for the paths it noted).
void SyncFoldersOf(const std::vector<std::string>& paths);
// Syncs the bytes of the file now at `path` to the disk (the Sync step): for a file replaced
// with SkipDataSync whose bytes are made durable later on another thread, before the sync of
// its folder (the list of saves, synced by the cloud worker after the frame). A file that is
// gone or cannot be opened is left alone.
void SyncFileData(const std::string& path);

// Replaces the file with `size` bytes. True when the new content is in place; on false the old
// file is untouched and, when `error` is given, it says why.
bool WriteFileAtomically(const std::string& path, const void* data, size_t size,
                         std::string* error = nullptr);
bool WriteFileAtomically(const std::string& path, const std::string& content,
                         std::string* error = nullptr);

// The steps of a replacement, in order, for the failure hook below.
// SyncFolder comes after the rename (or at the end of a FolderSyncBatch, with the path of the
// first file renamed in that folder); its failure is not reported, as the new file is in place.
enum class AtomicWriteStep { Open, Write, Flush, Sync, Close, Rename, SyncFolder };

// Test hook: called before each step with the target path; returning false makes that step
// fail as a full disk or a read-only folder would. Null (the default) lets every step run.
using AtomicWriteHook = bool (*)(AtomicWriteStep step, const std::string& path);
void SetAtomicWriteHookForTests(AtomicWriteHook hook);
