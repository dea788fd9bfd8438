// The local remote storage: cloud files and the workshop in the store folder.
#include "store_platform/remote_storage.h"

#include "platform/atomic_file.h"
#include "platform/platform.h"
#include "store_platform/store.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <memory>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <sstream>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The one storage object that SteamRemoteStorage hands out and that ReadStoreNotifyFile changes
// when it subscribes or unsubscribes.
StoreRemoteStorage RemoteStorage;
// Set by the first SteamRemoteStorage call that gets past its checks, so that the pump hook is
// registered once only.
bool HookSet = false;

// Largest file the local store reads into memory.
constexpr int64_t kMaxStoredFile = 256ll << 20;

// True when the current store faults list this kind among the I/O failures; the result is passed
// to QueueStoreCallResult as its I/O flag.
bool HasFault(const char* kind) { return CurrentStoreFaults().ioFailureKinds.count(kind) != 0; }

// Reads a whole file. It returns false with `out` emptied when the store folder is unusable, the
// file does not open, a read fails or the file grows past kMaxStoredFile. The size is checked
// after each append, so at most one buffer beyond the limit is read before giving up. An empty
// file gives true with an empty `out`.
bool ReadFileBytes(const std::string& path, std::string* out) {
    out->clear();
    if (!StoreFolderUsable()) return false;
    FILE* f = OpenRegularFile(path);
    if (f == nullptr) return false;
    char buffer[65536];
    size_t got = 0;
    bool ok = true;
    while ((got = fread(buffer, 1, sizeof(buffer), f)) > 0) {
        out->append(buffer, got);
        if (static_cast<int64_t>(out->size()) > kMaxStoredFile) {
            ok = false;
            break;
        }
    }
    // fread returning 0 looks the same at the end of the file and after an error; ferror tells the
    // two apart, and only the error counts as a failure.
    if (ferror(f)) ok = false;
    fclose(f);
    if (!ok) out->clear();
    return ok;
}

// The first `limit` bytes of a file at most; false for a missing or unreadable file.
bool ReadFilePrefix(const std::string& path, size_t limit, std::string* out) {
    // Each fread asks for no more than the bytes still missing, so `out` never grows past `limit`.
    // A longer file is cut, not refused, and a `limit` of 0 gives true with nothing read.
    out->clear();
    FILE* f = OpenRegularFile(path);
    if (f == nullptr) return false;
    char buffer[65536];
    bool ok = true;
    while (out->size() < limit) {
        const size_t got = fread(buffer, 1, std::min(sizeof(buffer), limit - out->size()), f);
        if (got == 0) break;
        out->append(buffer, got);
    }
    if (ferror(f)) ok = false;
    fclose(f);
    if (!ok) out->clear();
    return ok;
}

// The length is the position after seeking to the end. It is -1 when the file does not open.
int64_t FileLength(const std::string& path) {
    FILE* f = OpenRegularFile(path);
    if (f == nullptr) return -1;
    fseek(f, 0, SEEK_END);
    const long length = ftell(f);
    fclose(f);
    return length;
}

// Parent folders are made first. The substr keeps the trailing slash, so "a/b/c" asks for "a/b/".
// A path with no slash skips this step.
bool WriteBytes(const std::string& path, const std::string& bytes) {
    if (!StoreFolderUsable()) return false;
    const size_t slash = path.rfind('/');
    if (slash != std::string::npos && !MakeDirectoryTree(path.substr(0, slash + 1))) return false;
    std::string error;
    if (!WriteFileAtomically(path, bytes, &error)) {
        printf("Store: could not write '%s': %s\n", path.c_str(), error.c_str());
        return false;
    }
    return true;
}

// For example, id 100001 gives "<workshop folder>items/100001/"; each item keeps its content,
// preview and meta.txt there.
std::string ItemFolder(PublishedFileId_t id) {
    return StoreRemoteStorage::WorkshopFolder() + "items/" + std::to_string(static_cast<unsigned long long>(id)) + "/";
}

// Escapes backslash, newline and carriage return so that a title or description stays on its one
// line of meta.txt; "a\nb" with a real newline becomes the five bytes a, backslash, n, b.
std::string OneLine(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\\') out += "\\\\";
        else if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else out += c;
    }
    return out;
}

// Undoes OneLine: a backslash followed by 'n' or 'r' gives a newline or carriage return, and
// followed by anything else gives that character. A lone backslash at the end is kept as it is.
std::string FromOneLine(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            const char next = text[++i];
            out += next == 'n' ? '\n' : next == 'r' ? '\r' : next;
        } else {
            out += text[i];
        }
    }
    return out;
}

bool ParseId(const std::string& text, PublishedFileId_t* id) {
    // Only plain decimal digits pass, so signs and spaces that strtoull would accept are refused.
    // Twenty digits is the length of the largest 64-bit value; a twenty-digit number above it
    // makes strtoull set ERANGE. Zero is refused because 0 is the failure value of PutWorkshopItem
    // and of the update handles.
    if (text.empty() || text.size() > 20) return false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    // Cleared so that an errno left over from an earlier call is not taken for an overflow here.
    errno = 0;
    const unsigned long long v = strtoull(text.c_str(), nullptr, 10);
    if (errno != 0 || v == 0) return false;
    *id = v;
    return true;
}

// One id per line, with a trailing carriage return dropped. Invalid lines are skipped, and a
// repeated id keeps only its first place. A missing or unreadable file gives an empty list.
std::vector<PublishedFileId_t> ReadIdList(const std::string& path) {
    std::vector<PublishedFileId_t> ids;
    std::string text;
    if (!ReadFileBytes(path, &text)) return ids;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        PublishedFileId_t id = 0;
        if (ParseId(line, &id) && std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
    }
    return ids;
}

// Writes each id on its own line, in the given order; an empty list writes an empty file.
bool WriteIdList(const std::string& path, const std::vector<PublishedFileId_t>& ids) {
    std::string text;
    for (PublishedFileId_t id : ids) text += std::to_string(static_cast<unsigned long long>(id)) + "\n";
    return WriteBytes(path, text);
}

void CopyText(char* target, size_t capacity, const std::string& text) {
    // Copies at most capacity - 1 bytes and always ends with a terminator. For example, a 200-byte
    // title into 129 bytes keeps the first 128.
    const size_t n = std::min(capacity - 1, text.size());
    memcpy(target, text.data(), n);
    target[n] = '\0';
}

// Seconds since the epoch, cut to 32 bits, as the workshop records store times.
uint32_t Now() { return static_cast<uint32_t>(time(nullptr)); }

// A stored name longer than this is kept in folders (see StoredCloudPath): a piece, with the
// ".tmp" of a write in progress, stays well inside the 255 bytes a file name may hold.
constexpr size_t kMaxStoredPiece = 200;
// The mark that ends every folder piece of a long stored name; an escaped name never holds it.
const char kPieceMark = '+';

// A folder whose name ends in the piece mark holds the rest of a long stored name; any other
// folder in the cloud folder is not listed.
bool IsPieceFolder(const std::string& entry) { return !entry.empty() && entry.back() == kPieceMark; }

// The cloud files under `folder` (a folder piece's contents after `prefix`), as their stored
// names and sizes; the pieces of a long name are joined again.
void ListStoredFiles(const std::string& folder, const std::string& prefix, int depth,
                     std::vector<std::pair<std::string, int64_t>>* found) {
    // Files are recorded during the scan, and piece folders are only gathered then. They are
    // walked after the scan has finished, each with the piece name minus its '+' added to the
    // prefix. Depth stops at 64 levels.
    std::vector<std::string> pieces;
    DirScan scan;
    const std::string pattern = folder + "*";
    for (int rc = FindFirstEntry(pattern.c_str(), &scan); rc == 0; rc = FindNextEntry(&scan)) {
        const std::string name = scan.name;
        if (scan.isDirectory) {
            if (IsPieceFolder(name) && depth < 64) pieces.push_back(name);
            continue;
        }
        found->emplace_back(prefix + name, static_cast<int64_t>(scan.size));
    }
    for (const std::string& piece : pieces) {
        // The substr drops the trailing '+', so the joined name equals the stored name that
        // StoredCloudPath cut.
        ListStoredFiles(folder + piece + "/", prefix + piece.substr(0, piece.size() - 1), depth + 1, found);
    }
}

// Sums the sizes of every file listed, including leftover ".tmp" files (GetFileCount skips those);
// FileWriteStreamClose compares it with the quota.
int64_t CloudTotalBytes() {
    int64_t total = 0;
    if (StoreRemoteStorage::CloudFolder().empty()) return 0;
    std::vector<std::pair<std::string, int64_t>> found;
    ListStoredFiles(StoreRemoteStorage::CloudFolder(), "", 0, &found);
    for (const auto& f : found) total += f.second;
    return total;
}

// Registered by SteamRemoteStorage, so every store pump picks up notify.txt.
void PumpHook() { ReadStoreNotifyFile(); }

}  // namespace

std::string EscapeCloudName(const std::string& name) {
    // An empty name stays empty, which CloudPath treats as a name that cannot be stored.
    if (name.empty()) return "";
    std::string out;
    for (size_t i = 0; i < name.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        // Letters, digits, '_' and '-' are kept, and so is '.' except in the first place.
        // Everything else, '/' and '+' included, becomes %XX in upper-case hex, so a stored name
        // never starts with a dot, never makes a folder and never ends in the piece mark. For
        // example, "../a b" becomes "%2E.%2Fa%20b".
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                           c == '-' || (c == '.' && i > 0);
        if (plain) {
            out += static_cast<char>(c);
        } else {
            // "%XX" plus the terminator fills exactly four bytes.
            char code[4];
            snprintf(code, sizeof(code), "%%%02X", c);
            out += code;
        }
    }
    return out;
}

std::string UnescapeCloudName(const std::string& stored) {
    std::string out;
    for (size_t i = 0; i < stored.size(); ++i) {
        // A '%' is decoded only when two hex digits follow, and i + 2 < size makes sure both
        // exist. Any other '%' is copied as it is. Lower-case digits decode too, although
        // EscapeCloudName writes only upper case.
        if (stored[i] == '%' && i + 2 < stored.size() + 0 && isxdigit(static_cast<unsigned char>(stored[i + 1])) &&
            isxdigit(static_cast<unsigned char>(stored[i + 2]))) {
            // Two hex digits give a value from 0 to 255, stored as one byte.
            out += static_cast<char>(strtol(stored.substr(i + 1, 2).c_str(), nullptr, 16));
            i += 2;
        } else {
            out += stored[i];
        }
    }
    return out;
}

// Where a stored name lies inside the cloud folder: a name of up to kMaxStoredPiece bytes as
// it is; a longer one cut in pieces of that length, each but the last a folder whose name
// ends in '+'. An escaped name grows to three times the bytes of a name in another script, so
// a hero's save of two hundred letters still has its cloud copy.
static std::string StoredCloudPath(const std::string& stored) {
    std::string out;
    size_t at = 0;
    // Only a remainder longer than kMaxStoredPiece is cut. For example, 450 bytes give
    // "<200>+/<200>+/<50>", and exactly 400 give "<200>+/<200>".
    while (stored.size() - at > kMaxStoredPiece) {
        out += stored.substr(at, kMaxStoredPiece) + kPieceMark + "/";
        at += kMaxStoredPiece;
    }
    return out + stored.substr(at);
}

// A cloud file's path; "" for a name that cannot be stored or without a usable store folder.
static std::string CloudPath(const char* name) {
    if (name == nullptr) return "";
    const std::string folder = StoreRemoteStorage::CloudFolder();
    const std::string stored = EscapeCloudName(name);
    // The folder is "" when the store folder is unusable, so the result is then "" as well.
    return folder.empty() || stored.empty() ? "" : folder + StoredCloudPath(stored);
}

// The folder a cloud file's path lies in.
static std::string ParentFolder(const std::string& path) { return path.substr(0, path.rfind('/') + 1); }

// Both give "" when the store folder is unusable, and callers take "" to mean that there is no
// storage.
std::string StoreRemoteStorage::CloudFolder() { return StoreFolderUsable() ? StoreFolder() + "cloud/" : ""; }
std::string StoreRemoteStorage::WorkshopFolder() { return StoreFolderUsable() ? StoreFolder() + "workshop/" : ""; }

// An open cloud write: its handle, the atomic writer that holds the new bytes until Commit, and
// the bytes given so far, which the quota check at close uses.
struct StoreRemoteStorage::WriteStream {
    CloudWriteStream_t handle = 0;
    std::unique_ptr<AtomicFileWriter> file;
    int64_t written = 0;
};

StoreRemoteStorage::StoreRemoteStorage() = default;
StoreRemoteStorage::~StoreRemoteStorage() = default;

StoreRemoteStorage* SteamRemoteStorage() {
    // Null unless the store runs, remote storage is not faulted away and the store folder is
    // usable; the first call that gets through also registers the pump hook.
    if (!StoreRunning() || CurrentStoreFaults().noRemoteStorage || !StoreFolderUsable()) return nullptr;
    if (!HookSet) {
        HookSet = true;
        SetStorePumpHook(PumpHook);
    }
    return &RemoteStorage;
}

bool StoreRemoteStorage::FileWrite(const char* name, const void* data, int32_t size) {
    // Open, one chunk, close. A failed chunk cancels the stream so that its writer discards the
    // bytes. A size of 0 writes an empty file.
    if (size < 0 || (size > 0 && data == nullptr)) return false;
    const CloudWriteStream_t stream = FileWriteStreamOpen(name);
    if (stream == 0) return false;
    if (!FileWriteStreamWriteChunk(stream, data, size)) {
        FileWriteStreamCancel(stream);
        return false;
    }
    return FileWriteStreamClose(stream);
}

// Parent folders, including the piece folders of a long name, are made before the writer opens. A
// handle is taken from nextStream_ only after a successful Open, so 0 is never handed out and
// stays the failure value. On failure, the unique_ptr frees the stream.
CloudWriteStream_t StoreRemoteStorage::FileWriteStreamOpen(const char* name) {
    const std::string path = CloudPath(name);
    if (path.empty() || CurrentStoreFaults().cloudRefuseWrite) return 0;
    if (!MakeDirectoryTree(ParentFolder(path))) {
        printf("Store: could not create the cloud folder '%s'\n", ParentFolder(path).c_str());
        return 0;
    }
    std::unique_ptr<WriteStream> stream(new WriteStream());
    stream->file.reset(new AtomicFileWriter(path));
    if (!stream->file->Open()) {
        printf("Store: could not write '%s': %s\n", path.c_str(), stream->file->error().c_str());
        return 0;
    }
    stream->handle = nextStream_++;
    streams_.push_back(std::move(stream));
    return streams_.back()->handle;
}

// An unknown handle gives false. A chunk of size 0 succeeds without touching the file. Each other
// chunk adds to `written` before it is passed to the writer.
bool StoreRemoteStorage::FileWriteStreamWriteChunk(CloudWriteStream_t stream, const void* data, int32_t size) {
    for (auto& s : streams_) {
        if (s->handle != stream) continue;
        if (size < 0 || (size > 0 && data == nullptr)) return false;
        if (size == 0) return true;
        s->written += size;
        return s->file->Write(data, static_cast<size_t>(size));
    }
    return false;
}

// The stream leaves the list before any check, so the handle is gone whatever the outcome.
bool StoreRemoteStorage::FileWriteStreamClose(CloudWriteStream_t stream) {
    for (size_t i = 0; i < streams_.size(); ++i) {
        if (streams_[i]->handle != stream) continue;
        std::unique_ptr<WriteStream> s = std::move(streams_[i]);
        streams_.erase(streams_.begin() + static_cast<std::ptrdiff_t>(i));
        const int64_t quota = CurrentStoreFaults().cloudQuota;
        if (CurrentStoreFaults().cloudRefuseWrite) {
            s->file->Discard();
            return false;
        }
        // The replaced file's old size leaves the total, since the commit replaces it. For
        // example, a quota of 1000 and a total of 900 that holds a 300-byte old copy accept a
        // 350-byte write (900 - 300 + 350 = 950), but refuse 450.
        if (quota >= 0) {
            const int64_t old = FileLength(s->file->path());
            if (CloudTotalBytes() - (old > 0 ? old : 0) + s->written > quota) {
                s->file->Discard();
                return false;
            }
        }
        if (!s->file->Commit()) {
            printf("Store: could not write '%s': %s\n", s->file->path().c_str(), s->file->error().c_str());
            return false;
        }
        return true;
    }
    return false;
}

// Discards the pending bytes and drops the handle; false for a handle that is not open.
bool StoreRemoteStorage::FileWriteStreamCancel(CloudWriteStream_t stream) {
    for (size_t i = 0; i < streams_.size(); ++i) {
        if (streams_[i]->handle != stream) continue;
        streams_[i]->file->Discard();
        streams_.erase(streams_.begin() + static_cast<std::ptrdiff_t>(i));
        return true;
    }
    return false;
}

// Passed on to the writer of the matching stream; an unknown handle does nothing.
void StoreRemoteStorage::FileWriteStreamSkipDataSync(CloudWriteStream_t stream) {
    for (auto& s : streams_) {
        if (s->handle == stream) s->file->SkipDataSync();
    }
}

int32_t StoreRemoteStorage::FileRead(const char* name, void* data, int32_t size) {
    // Reads at most `size` bytes from the start of the file and returns how many were copied. A
    // missing or unreadable file, a name that cannot be stored and a bad buffer all give 0, like
    // an empty file. The shortRead fault drops the last byte.
    if (data == nullptr || size <= 0) return 0;
    std::string bytes;
    const std::string path = CloudPath(name);
    if (path.empty() || !ReadFilePrefix(path, static_cast<size_t>(size), &bytes)) return 0;
    size_t n = bytes.size();
    if (CurrentStoreFaults().shortRead && n > 0) --n;
    memcpy(data, bytes.data(), n);
    return static_cast<int32_t>(n);
}

bool StoreRemoteStorage::FileExists(const char* name) {
    // A file that is there but cannot be read (a pipe, a folder, no permission) still exists:
    // a sync must not take it for a file deleted elsewhere.
    const std::string path = CloudPath(name);
    // lstat does not follow a symbolic link, so even a link that points nowhere counts as
    // existing.
    struct stat st;
    return !path.empty() && lstat(path.c_str(), &st) == 0;
}

int32_t StoreRemoteStorage::GetFileSize(const char* name) {
    const std::string path = CloudPath(name);
    const int64_t length = path.empty() ? -1 : FileLength(path);
    // A missing file gives 0. A file that exists but does not open, or one longer than INT32_MAX,
    // gives -1.
    if (length < 0) return FileExists(name) ? -1 : 0;
    return length > INT32_MAX ? -1 : static_cast<int32_t>(length);
}

int64_t StoreRemoteStorage::GetFileTimestamp(const char* name) {
    const std::string path = CloudPath(name);
    struct stat st;
    // stat follows links here; anything but a regular file, and a missing file, gives 0.
    if (path.empty() || stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return 0;
    return static_cast<int64_t>(st.st_mtime);
}

bool StoreRemoteStorage::FileDelete(const char* name) {
    const std::string path = CloudPath(name);
    if (path.empty() || !RemoveFile(path.c_str())) return false;
    // The folder pieces of a long name go with their last file (rmdir leaves one that holds more).
    const std::string top = CloudFolder();
    // Each pass drops the trailing slash for rmdir, then moves up one level. The loop stops at the
    // cloud folder itself or at the first folder that is not empty or not removed; a short name's
    // parent is the cloud folder, so the loop is skipped.
    for (std::string folder = ParentFolder(path); folder.size() > top.size();) {
        folder.pop_back();
        if (rmdir(folder.c_str()) != 0) break;
        folder = ParentFolder(folder);
    }
    return true;
}

int32_t StoreRemoteStorage::GetFileCount() {
    // The listing is rebuilt on every call, and GetFileNameAndSize indexes the listing of the most
    // recent one.
    listing_.clear();
    listingSizes_.clear();
    if (CloudFolder().empty()) return 0;
    std::vector<std::pair<std::string, int32_t>> found;
    std::vector<std::pair<std::string, int64_t>> stored;
    ListStoredFiles(CloudFolder(), "", 0, &stored);
    for (const auto& file : stored) {
        const std::string& name = file.first;
        // Temporary files of an interrupted write are not cloud files.
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".tmp") == 0) continue;
        found.emplace_back(UnescapeCloudName(name), file.second > INT32_MAX ? -1 : static_cast<int32_t>(file.second));
    }
    // The pairs sort by unescaped name (then by size). A size beyond INT32_MAX was already set to
    // -1.
    std::sort(found.begin(), found.end());
    for (const auto& f : found) {
        listing_.push_back(f.first);
        listingSizes_.push_back(f.second);
    }
    return static_cast<int32_t>(listing_.size());
}

const char* StoreRemoteStorage::GetFileNameAndSize(int32_t index, int32_t* size) {
    // Out of range gives null with `*size` at 0.
    if (size != nullptr) *size = 0;
    if (index < 0 || static_cast<size_t>(index) >= listing_.size()) return nullptr;
    if (size != nullptr) *size = listingSizes_[static_cast<size_t>(index)];
    return listing_[static_cast<size_t>(index)].c_str();
}

// A page holds at most kEnumeratePageSize ids from index `start` on, while the total always counts
// the whole list. A start past the end, or the emptyPage fault, gives a page with no results.
// Every returned id gets the current time as its subscription time.
SteamAPICall_t StoreRemoteStorage::Enumerate(const std::vector<PublishedFileId_t>& ids, uint32_t start, bool subscribed) {
    RemoteStorageEnumerateUserSubscribedFilesResult_t page;
    page.m_eResult = kResultOK;
    page.m_nTotalResultCount = static_cast<int32_t>(ids.size());
    if (!CurrentStoreFaults().emptyPage) {
        for (size_t i = start; i < ids.size() && page.m_nResultsReturned < kEnumeratePageSize; ++i) {
            page.m_rgPublishedFileId[page.m_nResultsReturned] = ids[i];
            page.m_rgRTimeSubscribed[page.m_nResultsReturned] = Now();
            ++page.m_nResultsReturned;
        }
    }
    const bool io = HasFault("enumerate");
    if (subscribed) {
        return QueueStoreCallResult(kRemoteStorageEnumerateUserSubscribedFilesResultId, &page, sizeof(page), io);
    }
    // The published result takes the counts and ids of the same page; subscription times are not
    // part of it.
    RemoteStorageEnumerateUserPublishedFilesResult_t published;
    published.m_eResult = page.m_eResult;
    published.m_nResultsReturned = page.m_nResultsReturned;
    published.m_nTotalResultCount = page.m_nTotalResultCount;
    memcpy(published.m_rgPublishedFileId, page.m_rgPublishedFileId, sizeof(published.m_rgPublishedFileId));
    return QueueStoreCallResult(kRemoteStorageEnumerateUserPublishedFilesResultId, &published, sizeof(published), io);
}

SteamAPICall_t StoreRemoteStorage::EnumerateUserSubscribedFiles(uint32_t start) {
    return Enumerate(SubscribedIds(), start, true);
}

SteamAPICall_t StoreRemoteStorage::EnumerateUserPublishedFiles(uint32_t start) {
    return Enumerate(PublishedIds(), start, false);
}

SteamAPICall_t StoreRemoteStorage::GetPublishedFileDetails(PublishedFileId_t id) {
    // Large: kept off the stack.
    std::unique_ptr<RemoteStorageGetPublishedFileDetailsResult_t> details(new RemoteStorageGetPublishedFileDetailsResult_t());
    // With the detailsOtherId fault, the result names another id than the one asked for.
    details->m_nPublishedFileId = CurrentStoreFaults().detailsOtherId ? id + 1000003 : id;
    WorkshopItem item;
    if (GetWorkshopItem(id, &item)) {
        details->m_eResult = kResultOK;
        details->m_nCreatorAppID = kLocalAppId;
        details->m_nConsumerAppID = kLocalAppId;
        CopyText(details->m_rgchTitle, sizeof(details->m_rgchTitle), item.title);
        CopyText(details->m_rgchDescription, sizeof(details->m_rgchDescription), item.description);
        details->m_hFile = ContentHandle(id);
        details->m_hPreviewFile = ContentHandle(id) + 1;
        details->m_rtimeCreated = item.timeUpdated;
        details->m_rtimeUpdated = item.timeUpdated;
        details->m_bBanned = item.banned ? 1 : 0;
        details->m_bAcceptedForUse = 1;
        // The sizes are those of the stored content and preview bytes.
        details->m_nFileSize = static_cast<int32_t>(item.content.size());
        details->m_nPreviewFileSize = static_cast<int32_t>(item.preview.size());
    } else {
        details->m_eResult = kResultFileNotFound;
    }
    return QueueStoreCallResult(kRemoteStorageGetPublishedFileDetailsResultId, details.get(), sizeof(*details),
                                HasFault("details"));
}

SteamAPICall_t StoreRemoteStorage::UGCDownload(UGCHandle_t file) {
    RemoteStorageDownloadUGCResult_t record;
    record.m_hFile = file;
    record.m_nAppID = kLocalAppId;
    WorkshopItem item;
    // Only odd handles are served, and the item id is the handle halved, so handle 200003 serves
    // item 100001 and 200002 finds nothing.
    const PublishedFileId_t id = file / 2;
    if (file % 2 == 1 && GetWorkshopItem(id, &item)) {
        record.m_eResult = kResultOK;
        record.m_nSizeInBytes = static_cast<int32_t>(item.content.size());
        // Any earlier copy for this handle is dropped first, so each handle keeps one copy, namely
        // the content at the latest download.
        downloads_.erase(std::remove_if(downloads_.begin(), downloads_.end(),
                                        [file](const std::pair<UGCHandle_t, std::string>& d) { return d.first == file; }),
                         downloads_.end());
        downloads_.emplace_back(file, item.content);
    } else {
        record.m_eResult = kResultFileNotFound;
    }
    // The downloadSizeSet fault overrides the reported size, clamped into the int32 range.
    if (CurrentStoreFaults().downloadSizeSet) {
        const int64_t size = CurrentStoreFaults().downloadSize;
        record.m_nSizeInBytes = size < INT32_MIN ? INT32_MIN : size > INT32_MAX ? INT32_MAX : static_cast<int32_t>(size);
    }
    return QueueStoreCallResult(kRemoteStorageDownloadUGCResultId, &record, sizeof(record), HasFault("download"));
}

int32_t StoreRemoteStorage::UGCRead(UGCHandle_t file, void* data, int32_t size) {
    // Each call copies from the start of the copy kept by UGCDownload, at most `size` bytes; a
    // handle not downloaded gives 0.
    if (data == nullptr || size <= 0) return 0;
    for (const auto& d : downloads_) {
        if (d.first != file) continue;
        size_t n = std::min(d.second.size(), static_cast<size_t>(size));
        if (CurrentStoreFaults().shortRead && n > 0) --n;
        memcpy(data, d.second.data(), n);
        return static_cast<int32_t>(n);
    }
    return 0;
}

SteamAPICall_t StoreRemoteStorage::PublishWorkshopFile(const char* file, const char* preview, uint32_t, const char* title,
                                                       const char* description, int32_t, const SteamParamStringArray_t*,
                                                       int32_t) {
    // The result stays kResultFail unless both names can be stored, both cloud files read, the
    // item is written and published.txt takes the new id. The publish fault skips all of this but
    // still queues the failing result.
    RemoteStoragePublishFileResult_t record;
    record.m_eResult = kResultFail;
    WorkshopItem item;
    const std::string contentName = EscapeCloudName(file != nullptr ? file : "");
    const std::string previewName = EscapeCloudName(preview != nullptr ? preview : "");
    const bool io = HasFault("publish");
    if (!io && !contentName.empty() && !previewName.empty() && ReadFileBytes(CloudPath(file), &item.content) &&
        ReadFileBytes(CloudPath(preview), &item.preview)) {
        item.title = title != nullptr ? title : "";
        item.description = description != nullptr ? description : "";
        item.author = "you";
        item.timeUpdated = Now();
        record.m_nPublishedFileId = PutWorkshopItem(item);
        if (record.m_nPublishedFileId != 0) {
            std::vector<PublishedFileId_t> ids = PublishedIds();
            ids.push_back(record.m_nPublishedFileId);
            if (WriteIdList(WorkshopFolder() + "published.txt", ids)) record.m_eResult = kResultOK;
        }
    }
    return QueueStoreCallResult(kRemoteStoragePublishFileResultId, &record, sizeof(record), io);
}

// The pointer lives in updates_ and is only good until that vector changes.
StoreRemoteStorage::Update* StoreRemoteStorage::FindUpdate(PublishedFileUpdateHandle_t update) {
    for (Update& u : updates_) {
        if (u.handle == update) return &u;
    }
    return nullptr;
}

// An update can only be started for an item that reads back; 0 is the failure handle.
PublishedFileUpdateHandle_t StoreRemoteStorage::CreatePublishedFileUpdateRequest(PublishedFileId_t id) {
    WorkshopItem item;
    if (!GetWorkshopItem(id, &item)) return 0;
    Update u;
    u.handle = nextUpdate_++;
    u.id = id;
    updates_.push_back(u);
    return u.handle;
}

bool StoreRemoteStorage::UpdatePublishedFileFile(PublishedFileUpdateHandle_t update, const char* file) {
    // Every setter logs its call in order, whether or not it succeeds.
    updateLog.push_back("file");
    Update* u = FindUpdate(update);
    if (u == nullptr || file == nullptr) return false;
    u->file = file;
    u->hasFile = true;
    return true;
}

bool StoreRemoteStorage::UpdatePublishedFilePreviewFile(PublishedFileUpdateHandle_t update, const char* preview) {
    updateLog.push_back("preview");
    Update* u = FindUpdate(update);
    if (u == nullptr || preview == nullptr) return false;
    u->preview = preview;
    u->hasPreview = true;
    return true;
}

bool StoreRemoteStorage::UpdatePublishedFileTitle(PublishedFileUpdateHandle_t update, const char* title) {
    updateLog.push_back("title");
    Update* u = FindUpdate(update);
    if (u == nullptr || title == nullptr) return false;
    u->title = title;
    u->hasTitle = true;
    return true;
}

bool StoreRemoteStorage::UpdatePublishedFileDescription(PublishedFileUpdateHandle_t update, const char* description) {
    updateLog.push_back("description");
    Update* u = FindUpdate(update);
    if (u == nullptr || description == nullptr) return false;
    u->description = description;
    u->hasDescription = true;
    return true;
}

// Tags are not kept; only the handle is checked.
bool StoreRemoteStorage::UpdatePublishedFileTags(PublishedFileUpdateHandle_t update, const SteamParamStringArray_t*) {
    updateLog.push_back("tags");
    return FindUpdate(update) != nullptr;
}

SteamAPICall_t StoreRemoteStorage::CommitPublishedFileUpdate(PublishedFileUpdateHandle_t update) {
    updateLog.push_back("commit");
    Update* u = FindUpdate(update);
    if (u == nullptr) return 0;
    // Copied before the erase, which invalidates `u`. Removing it makes each handle good for one
    // commit, and a second commit of the same handle returns 0.
    const Update change = *u;
    updates_.erase(updates_.begin() + (u - updates_.data()));
    RemoteStorageUpdatePublishedFileResult_t record;
    record.m_eResult = kResultFail;
    record.m_nPublishedFileId = change.id;
    const bool io = HasFault("update");
    WorkshopItem item;
    // Fields the update did not set keep their stored values, and a file that does not read fails
    // the whole update.
    bool ok = !io && GetWorkshopItem(change.id, &item);
    if (ok && change.hasFile) ok = ReadFileBytes(CloudPath(change.file.c_str()), &item.content);
    if (ok && change.hasPreview) ok = ReadFileBytes(CloudPath(change.preview.c_str()), &item.preview);
    if (ok) {
        if (change.hasTitle) item.title = change.title;
        if (change.hasDescription) item.description = change.description;
        // Every update is a new version, with a later time even within the same second.
        const uint32_t now = Now();
        // A stored time of 1000 and a clock of 1000 give 1001; a clock of 1005 gives 1005.
        item.timeUpdated = now > item.timeUpdated ? now : item.timeUpdated + 1;
        if (PutWorkshopItem(item) != 0) record.m_eResult = kResultOK;
    }
    return QueueStoreCallResult(kRemoteStorageUpdatePublishedFileResultId, &record, sizeof(record), io);
}

PublishedFileId_t StoreRemoteStorage::PutWorkshopItem(const WorkshopItem& given) {
    WorkshopItem item = given;
    // Id 0 asks for a new item: one above the highest numeric item folder, and at least 100001.
    if (item.id == 0) {
        // A new id above every id in use.
        PublishedFileId_t highest = 100000;
        if (WorkshopFolder().empty()) return 0;
        DirScan scan;
        const std::string pattern = WorkshopFolder() + "items/*";
        for (int rc = FindFirstEntry(pattern.c_str(), &scan); rc == 0; rc = FindNextEntry(&scan)) {
            PublishedFileId_t id = 0;
            if (ParseId(scan.name, &id) && id > highest) highest = id;
        }
        item.id = highest + 1;
    }
    const std::string folder = ItemFolder(item.id);
    std::string meta = "title " + OneLine(item.title) + "\ndescription " + OneLine(item.description) + "\nauthor " +
                       OneLine(item.author) + "\nupdated " + std::to_string(item.timeUpdated) + "\nbanned " +
                       (item.banned ? "1" : "0") + "\n";
    // Content, preview and meta.txt are written in that order, each one replaced whole; the first
    // that fails makes the result 0.
    if (!WriteBytes(folder + "content", item.content) || !WriteBytes(folder + "preview", item.preview) ||
        !WriteBytes(folder + "meta.txt", meta)) {
        return 0;
    }
    return item.id;
}

bool StoreRemoteStorage::GetWorkshopItem(PublishedFileId_t id, WorkshopItem* item) {
    // meta.txt must read, keys are the text before the first space, and unknown keys are ignored.
    if (id == 0 || item == nullptr) return false;
    const std::string folder = ItemFolder(id);
    std::string meta;
    if (!ReadFileBytes(folder + "meta.txt", &meta)) return false;
    *item = WorkshopItem();
    item->id = id;
    std::istringstream in(meta);
    std::string line;
    while (std::getline(in, line)) {
        const size_t blank = line.find(' ');
        const std::string key = line.substr(0, blank);
        const std::string value = blank == std::string::npos ? "" : FromOneLine(line.substr(blank + 1));
        if (key == "title") item->title = value;
        else if (key == "description") item->description = value;
        else if (key == "author") item->author = value;
        else if (key == "updated") item->timeUpdated = static_cast<uint32_t>(strtoul(value.c_str(), nullptr, 10));
        else if (key == "banned") item->banned = value == "1";
    }
    // A missing preview leaves it empty, but the content must read for the item to count.
    ReadFileBytes(folder + "preview", &item->preview);
    return ReadFileBytes(folder + "content", &item->content);
}

std::vector<PublishedFileId_t> StoreRemoteStorage::SubscribedIds() { return ReadIdList(WorkshopFolder() + "subscribed.txt"); }

std::vector<PublishedFileId_t> StoreRemoteStorage::PublishedIds() { return ReadIdList(WorkshopFolder() + "published.txt"); }

void StoreRemoteStorage::Subscribe(PublishedFileId_t id, bool notify) {
    // The list is only rewritten when the id is new. The broadcast goes out whenever `notify` is
    // set, even for an id already there.
    std::vector<PublishedFileId_t> ids = SubscribedIds();
    if (std::find(ids.begin(), ids.end(), id) == ids.end()) {
        ids.push_back(id);
        WriteIdList(WorkshopFolder() + "subscribed.txt", ids);
    }
    if (notify) {
        RemoteStoragePublishedFileSubscribed_t record;
        record.m_nPublishedFileId = id;
        record.m_nAppID = kLocalAppId;
        QueueStoreBroadcast(kRemoteStoragePublishedFileSubscribedId, &record, sizeof(record));
    }
}

void StoreRemoteStorage::Unsubscribe(PublishedFileId_t id, bool notify) {
    // The list is rewritten and the broadcast sent even when the id was not in it.
    std::vector<PublishedFileId_t> ids = SubscribedIds();
    ids.erase(std::remove(ids.begin(), ids.end(), id), ids.end());
    WriteIdList(WorkshopFolder() + "subscribed.txt", ids);
    if (notify) {
        RemoteStoragePublishedFileUnsubscribed_t record;
        record.m_nPublishedFileId = id;
        record.m_nAppID = kLocalAppId;
        QueueStoreBroadcast(kRemoteStoragePublishedFileUnsubscribedId, &record, sizeof(record));
    }
}

void ReadStoreNotifyFile() {
    if (!StoreFolderUsable()) return;
    // The file is removed after it is read and before its lines are acted on, so each notification
    // is handled once. Lines are "subscribe <id>" or "unsubscribe <id>". Any other non-empty line,
    // a bad id included, is reported with its line number, and empty lines are skipped quietly.
    const std::string path = StoreFolder() + "notify.txt";
    std::string text;
    if (!ReadFileBytes(path, &text)) return;
    RemoveFile(path.c_str());
    std::istringstream in(text);
    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const size_t blank = line.find(' ');
        const std::string word = line.substr(0, blank);
        PublishedFileId_t id = 0;
        const bool hasId = blank != std::string::npos && ParseId(line.substr(blank + 1), &id);
        if (word == "subscribe" && hasId) {
            RemoteStorage.Subscribe(id, true);
        } else if (word == "unsubscribe" && hasId) {
            RemoteStorage.Unsubscribe(id, true);
        } else if (!line.empty()) {
            printf("%s:%d: unknown store notification ignored\n", path.c_str(), lineNumber);
        }
    }
}
