// The record of the last copies between the user folder and the cloud (see cloud_sync_record.h).
#include "store_platform/cloud_sync_record.h"

#include "platform/atomic_file.h"
#include "platform/platform.h"
#include "store_platform/remote_storage.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace {

const char* const kRecordFileName = "cloud_sync.txt";
// The first line must equal this followed by the folder name, so Parse counts a record of another
// folder, or of another format number, as empty.
const char* const kFirstWord = "cloud-sync 1 ";
// Stands for the user folder in front of a cloud folder that lies inside it.
const char* const kUserFolderMark = "<user folder>/";
// A record larger than this is not one of ours.
constexpr long kMaxRecordBytes = 4l << 20;

// Exactly eight hex digits in either case. The character check keeps signs, blanks and "0x" away
// from strtoul, so "0000001F" gives 31.
bool ParseHex32(const std::string& text, uint32_t* value) {
    if (text.size() != 8) return false;
    for (char c : text) {
        const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (!hex) return false;
    }
    *value = static_cast<uint32_t>(strtoul(text.c_str(), nullptr, 16));
    return true;
}

// At most ten decimal digits, so strtoull cannot overflow. "4294967295" passes, while "4294967296"
// has ten digits but is above UINT32_MAX and is refused.
bool ParseLength(const std::string& text, uint32_t* value) {
    if (text.empty() || text.size() > 10) return false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    const unsigned long long v = strtoull(text.c_str(), nullptr, 10);
    if (v > UINT32_MAX) return false;
    *value = static_cast<uint32_t>(v);
    return true;
}

// The next blank-separated word of `line` from `at`; false at the end.
bool NextWord(const std::string& line, size_t* at, std::string* word) {
    // A word must be followed by a blank, so each of the four numbers needs one after it. The name
    // after them is never taken by this.
    const size_t blank = line.find(' ', *at);
    if (blank == std::string::npos) return false;
    *word = line.substr(*at, blank - *at);
    *at = blank + 1;
    return true;
}

// Each thread's own: the cloud worker's batch is not the main thread's.
thread_local int BatchDepth = 0;
// The record saved during the batch under way, for its end.
thread_local bool BatchHolds = false;
CloudSyncRecord& BatchRecord() {
    static thread_local CloudSyncRecord record;
    return record;
}

}  // namespace

// Nested batches only count here; the outermost one's end is the one that writes.
CloudSyncRecordBatch::CloudSyncRecordBatch() { ++BatchDepth; }

CloudSyncRecordBatch::~CloudSyncRecordBatch() {
    // An inner batch ends, or nothing was saved during the batch: nothing is written.
    if (--BatchDepth > 0 || !BatchHolds) return;
    BatchHolds = false;
    // The thread's record is copied and cleared first, and BatchDepth is already 0, so Save writes
    // the file rather than keeping the record again.
    const CloudSyncRecord record = BatchRecord();
    BatchRecord().Clear();
    record.Save();
}

std::string CloudSyncRecord::Path() {
    const std::string folder = GetUserDataPath();
    return folder.empty() ? "" : folder + kRecordFileName;
}

CloudSyncRecord CloudSyncRecord::Load() {
    // After a save within a batch, the next copy builds on that pending record, not on the older
    // file.
    if (BatchHolds) return BatchRecord();
    const std::string path = Path();
    std::string text;
    if (FILE* f = OpenRegularFile(path)) {
        char buffer[65536];
        size_t got = 0;
        // Reading stops once the text exceeds the limit, so at most one buffer beyond it is held.
        // A missing file leaves the text empty and gives an empty record.
        while ((got = fread(buffer, 1, sizeof(buffer), f)) > 0 && static_cast<long>(text.size()) <= kMaxRecordBytes) {
            text.append(buffer, got);
        }
        fclose(f);
    }
    if (static_cast<long>(text.size()) > kMaxRecordBytes) {
        printf("%s is too large; it is not used\n", path.c_str());
        return CloudSyncRecord();
    }
    // The name relative to the user folder is tried first, then the full path, so a record written
    // either way is read. Save always writes the FolderName form.
    CloudSyncRecord record = Parse(text, FolderName());
    if (record.Empty()) record = Parse(text, StoreRemoteStorage::CloudFolder());
    return record;
}

std::string CloudSyncRecord::FolderName() {
    const std::string folder = StoreRemoteStorage::CloudFolder();
    const std::string user = GetUserDataPath();
    if (folder.empty() || user.empty()) return folder;
    char userReal[PATH_MAX];
    char folderReal[PATH_MAX];
    if (realpath(user.c_str(), userReal) == nullptr || realpath(folder.c_str(), folderReal) == nullptr) return folder;
    const std::string base = std::string(userReal) + "/";
    const std::string inside = std::string(folderReal) + "/";
    // The trailing slashes keep "/a/bc" from counting as inside "/a/b", and the user folder itself
    // (equal sizes) keeps its full path. With user "/home/u" and folder "/home/u/cloud" this gives
    // "<user folder>/cloud/".
    if (inside.size() <= base.size() || inside.compare(0, base.size(), base) != 0) return folder;
    return kUserFolderMark + inside.substr(base.size());
}

bool CloudSyncRecord::Save() const {
    // Nothing reaches the disk yet; true only means the batch holds the record.
    if (BatchDepth > 0) {
        BatchRecord() = *this;
        BatchHolds = true;
        return true;
    }
    const std::string path = Path();
    std::string error;
    if (!WriteFileAtomically(path, Format(FolderName()), &error)) {
        printf("The record of the cloud copies could not be written: %s\n",
               path.empty() ? "the user folder is unavailable" : error.c_str());
        return false;
    }
    return true;
}

const CloudSyncRecord::Entry* CloudSyncRecord::Find(const std::string& name) const {
    const auto found = entries_.find(name);
    return found == entries_.end() ? nullptr : &found->second;
}

void CloudSyncRecord::Set(const std::string& name, const CloudFileHash& local, const CloudFileHash& cloud) {
    // Replaces any earlier entry of the name.
    entries_[name] = Entry{local, cloud};
}

void CloudSyncRecord::Erase(const std::string& name) { entries_.erase(name); }

std::string CloudSyncRecord::Format(const std::string& cloudFolder) const {
    std::string text = kFirstWord + cloudFolder + "\n";
    char line[64];
    // The map sorts the lines by name. The four numbers take at most 40 characters, within the
    // buffer.
    for (const auto& e : entries_) {
        snprintf(line, sizeof(line), "%08x %u %08x %u ", e.second.local.crc, e.second.local.length, e.second.cloud.crc,
                 e.second.cloud.length);
        text += line + e.first + "\n";
    }
    return text;
}

CloudSyncRecord CloudSyncRecord::Parse(const std::string& text, const std::string& cloudFolder) {
    CloudSyncRecord record;
    std::istringstream in(text);
    std::string line;
    if (!std::getline(in, line) || line != kFirstWord + cloudFolder) return record;
    while (std::getline(in, line)) {
        size_t at = 0;
        std::string w[4];
        bool ok = true;
        for (std::string& word : w) ok = ok && NextWord(line, &at, &word);
        Entry entry;
        ok = ok && ParseHex32(w[0], &entry.local.crc) && ParseLength(w[1], &entry.local.length) &&
             ParseHex32(w[2], &entry.cloud.crc) && ParseLength(w[3], &entry.cloud.length) && at < line.size();
        if (ok) record.entries_[line.substr(at)] = entry;
    }
    return record;
}
