// The start-up step of the cloud copies (see cloud_sync.h).
#include "shell/cloud_sync.h"

#include "shell/game_lifecycle.h"
#include "shell/saved_games.h"
#include "shell/save_reads.h"
#include "interface/ui_services.h"
#include "platform/atomic_file.h"
#include "platform/platform.h"
#include "store_platform/cloud_files.h"
#include "store_platform/cloud_worker.h"
#include "store_platform/cloud_file_check.h"
#include "store_platform/cloud_sync_record.h"
#include "store_platform/remote_storage.h"

#include <strings.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

const char* const kIndexName = "loadsave.dat";

bool GameLoadsSave(const std::string& path) { return SavedGameLoads(path); }

CloudSaveCheck SaveCheck = GameLoadsSave;

// The decoded text of a small cloud file (a save's sum), or false when the cloud lacks it or it
// cannot be read.
bool ReadCloudText(const std::string& name, std::string* text) {
    StoreRemoteStorage* storage = GetCloudStorage();
    text->clear();
    if (storage == nullptr || !storage->FileExists(name.c_str())) return false;
    const int32_t size = storage->GetFileSize(name.c_str());
    if (size < 0 || size > 4096) return false;
    std::string bytes(static_cast<size_t>(size), '\0');
    if (size > 0 && storage->FileRead(name.c_str(), &bytes[0], size) != size) return false;
    return DecodeCloudFile(bytes, text, nullptr);
}

// Writes a small text to the cloud as a cloud copy of a file; not noted in the sync record.
bool WriteCloudText(const std::string& name, const std::string& text) {
    StoreRemoteStorage* storage = GetCloudStorage();
    std::string cloud;
    return storage != nullptr && EncodeCloudFile(text, &cloud) &&
           storage->FileWrite(name.c_str(), cloud.data(), static_cast<int32_t>(cloud.size()));
}

void DeleteCloudText(const std::string& name) {
    StoreRemoteStorage* storage = GetCloudStorage();
    if (storage != nullptr && storage->FileExists(name.c_str())) storage->FileDelete(name.c_str());
}

bool ReadSmallFile(const std::string& path, std::string* text) { return ReadRegularFileStart(path, 4096, text); }

std::string SumLine(const CloudFileHash& hash) {
    char line[32];
    std::snprintf(line, sizeof line, "%08x %u\n", hash.crc, hash.length);
    return line;
}

// The sum of a save in the user folder, judged against the save's bytes.
// The user folder's file of a save's sum.
std::string LocalSumPath(const std::string& name) { return UserFilePath(SaveSumName(name)); }

SaveSum LocalSaveSum(const std::string& name, const CloudFileHash& bytes) {
    std::string text;
    return ReadSmallFile(LocalSumPath(name), &text) ? JudgeSaveSum(text, bytes) : SaveSum::Unknown;
}

// The cloud's sum of a save, judged against the bytes of the save's cloud copy.
SaveSum CloudSaveSum(const std::string& name, const CloudFileHash& bytes) {
    std::string text;
    return ReadCloudText(SaveSumName(name), &text) ? JudgeSaveSum(text, bytes) : SaveSum::Unknown;
}

// The cloud's copy of a save has taken the local file's place: the cloud's sum of it comes
// along (none when the cloud has none, so that an old sum never judges the new save).
void BringCloudSumHere(const std::string& name) {
    std::string text;
    if (ReadCloudText(SaveSumName(name), &text) && !text.empty()) {
        WriteFileAtomically(LocalSumPath(name), text);
    } else {
        RemoveFile(LocalSumPath(name).c_str());
    }
}

// The local save is about to go to the cloud: its sum goes first (or the cloud's old one goes,
// when this folder has none). False when the sum could not be written.
bool SendSumToCloud(const std::string& name) {
    std::string text;
    if (ReadSmallFile(LocalSumPath(name), &text) && !text.empty()) return WriteCloudText(SaveSumName(name), text);
    DeleteCloudText(SaveSumName(name));
    return true;
}

void AskAndEmptyCloud(StoreRemoteStorage* storage) {
    const int32_t answer = ShowDialog(
        "WHOA. You're telling us to nuke your Steam Cloud files. THIS DELETES ALL YOUR ZARNOCH SAVE GAMES AND HIGH "
        "SCORES. Forever. Are you sure?!",
        "ui/dialog_but_yea", "ui/dialog_but_nay");
    if (answer != 0) {
        ShowDialog("Whew, okay, we're NOT deleting your Steam Cloud files. FOR NOW.", "ui/dialog_but_ok", nullptr);
        return;
    }
    ShowDialog("Okay, your Steam Cloud is being emptied in 3...2...1...", "ui/dialog_but_ok", nullptr);
    printf("Nuking Steam Cloud!\n");
    std::vector<std::string> names;
    const int32_t count = storage->GetFileCount();
    for (int32_t i = 0; i < count; ++i) {
        const char* name = storage->GetFileNameAndSize(i, nullptr);
        if (name != nullptr) names.push_back(name);
    }
    for (const std::string& name : names) {
        printf("  - Nuking '%s'!\n", name.c_str());
        storage->FileDelete(name.c_str());
    }
}

bool IsFixedUserFile(const std::string& name) {
    return name == "last.txt" || name == "hiscores.txt" || name == kIndexName;
}

// A name the cloud mirrors: the three fixed files, the saves and their thumbnails.
bool IsMirroredName(const std::string& name) {
    if (!IsSafeCloudName(name.c_str())) return false;
    return IsFixedUserFile(name) || (name.size() > 4 && strcasecmp(name.c_str() + name.size() - 4, ".sav") == 0);
}

const char* const kThumbnailPrefix = "bitmap_";

bool HasThumbnailName(const std::string& name) { return name.rfind(kThumbnailPrefix, 0) == 0; }

// What a save or thumbnail file holds. A hero's name may begin as a thumbnail's does, so a
// file of such a name is a save when it begins as a saved game does, a picture when it
// begins as a bitmap, and otherwise a damaged picture. Every other name is a save.
enum class SaveFileKind { Save, Picture, DamagedPicture };

bool HasSaveMagic(const char* head, size_t got) {
    return got >= 4 && (std::memcmp(head, "ZNCH", 4) == 0 || std::memcmp(head, "ZNRC", 4) == 0);
}

SaveFileKind KindOfSaveFile(const std::string& name, const std::string& path) {
    if (!HasThumbnailName(name)) return SaveFileKind::Save;
    char head[4] = {};
    FILE* file = OpenRegularFile(path);
    if (file == nullptr) return SaveFileKind::Save;
    const size_t got = std::fread(head, 1, sizeof head, file);
    std::fclose(file);
    if (got >= 2 && head[0] == 'B' && head[1] == 'M') return SaveFileKind::Picture;
    return HasSaveMagic(head, got) ? SaveFileKind::Save : SaveFileKind::DamagedPicture;
}

// Whether a plain file at `path` begins as a saved game does.
bool HoldsSavedGame(const std::string& path) {
    FILE* file = OpenRegularFile(path);
    if (file == nullptr) return false;
    char head[4] = {};
    const size_t got = std::fread(head, 1, sizeof head, file);
    std::fclose(file);
    return HasSaveMagic(head, got);
}

// A saved game, not its thumbnail nor one of the fixed files.
bool IsSaveFile(const std::string& name, const std::string& path) {
    if (!IsMirroredName(name) || IsFixedUserFile(name)) return false;
    return KindOfSaveFile(name, path) == SaveFileKind::Save;
}

// The save a thumbnail name belongs to.
std::string SaveOfThumbnail(const std::string& name) { return name.substr(std::strlen(kThumbnailPrefix)); }

// A file beside `path` that a download may be written to before it takes that file's place:
// NAME.cloud, or NAME.cloud2 ... when something that is no plain file (a folder of the
// player's) stands there. A plain file there is what an earlier download left; it goes.
std::string FreeDownloadPath(const std::string& path) {
    for (int n = 1; n < 100; ++n) {
        const std::string part = path + ".cloud" + (n > 1 ? std::to_string(n) : std::string());
        struct stat info;
        if (lstat(part.c_str(), &info) != 0) return part;
        if (S_ISREG(info.st_mode) && RemoveFile(part.c_str())) return part;
    }
    return path + ".cloud";
}

enum class SaveDownload { Placed, Damaged, Changed, NotAPicture, Failed };

// Downloads the cloud's copy of a save into a file beside the local one (its path goes to
// `part`) and checks that it loads whole; only then does it take the local file's place. A
// thumbnail takes it when it holds a picture. A damaged save or a thumbnail without a picture
// is left at `part` for the caller; nothing is left there otherwise.
SaveDownload DownloadCheckedSave(const std::string& name, const std::string& path, CloudFileHash* stated,
                                 CloudFileHash* written, std::string* part) {
    *part = FreeDownloadPath(path);
    if (!DownloadCloudFile(name.c_str(), part->c_str(), nullptr, stated, written)) {
        RemoveFile(part->c_str());
        return SaveDownload::Failed;
    }
    switch (KindOfSaveFile(name, *part)) {
    case SaveFileKind::Save:
        if (!SaveCheck(*part)) return SaveDownload::Damaged;
        // Bytes the game did not write are never placed, however well they load.
        if (CloudSaveSum(name, *written) == SaveSum::Differs) return SaveDownload::Changed;
        break;
    case SaveFileKind::DamagedPicture: return SaveDownload::NotAPicture;
    case SaveFileKind::Picture:
        // A hero whose name begins as a thumbnail's does keeps a save under a thumbnail's name;
        // another folder's picture of that name never takes that save's place.
        if (HoldsSavedGame(path)) {
            RemoveFile(part->c_str());
            std::fprintf(stderr, "Vaultmere: the cloud's \"%s\" is a picture; the saved game of that name in this "
                                 "folder is kept\n", name.c_str());
            return SaveDownload::Failed;
        }
        break;
    }
    if (std::rename(part->c_str(), path.c_str()) != 0) {
        printf("Could not put the cloud's copy of '%s' in place; the local file is kept\n", name.c_str());
        RemoveFile(part->c_str());
        return SaveDownload::Failed;
    }
    if (KindOfSaveFile(name, path) == SaveFileKind::Save) BringCloudSumHere(name);
    return SaveDownload::Placed;
}

// The bytes of a regular file, or false when it cannot be read whole.
bool ReadRegularFile(const std::string& path, std::string* bytes) {
    FILE* file = OpenRegularFile(path);
    if (file == nullptr) return false;
    bytes->clear();
    char chunk[65536];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes->append(chunk, got);
    const bool whole = std::ferror(file) == 0;
    std::fclose(file);
    return whole;
}

// The aside name (NAME.bad, NAME.bad2 ...) of a file beside `path` that already holds the
// same bytes as the download at `part`, or "": the same damaged cloud copy met at every start
// is kept once.
std::string SameDownloadAside(const std::string& name, const std::string& path, const std::string& part) {
    std::string download;
    if (!ReadRegularFile(part, &download)) return "";
    for (int n = 1; n < 1000; ++n) {
        const std::string suffix = ".bad" + (n > 1 ? std::to_string(n) : std::string());
        struct stat info;
        if (lstat((path + suffix).c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
        if (static_cast<uint64_t>(info.st_size) != download.size()) continue;
        std::string kept;
        if (ReadRegularFile(path + suffix, &kept) && kept == download) return name + suffix;
    }
    return "";
}

// Keeps the damaged download at `part` aside as NAME.bad (NAME.bad2 ...), once: a copy kept
// aside before with the same bytes stays the one. The name it is kept as, or "".
std::string KeepDownloadAside(const std::string& name, const std::string& path, const std::string& part,
                              bool* keptBefore) {
    std::string aside = SameDownloadAside(name, path, part);
    *keptBefore = !aside.empty();
    if (!aside.empty()) {
        RemoveFile(part.c_str());
    } else {
        aside = SetUserFileAside(name, part);
        if (aside.empty()) RemoveFile(part.c_str());
    }
    return aside;
}

// The cloud's copy of a save (downloaded to `part`) does not load whole. A good local save
// stays and goes over it; a damaged local one is set aside with the download; without a local
// one the download is kept aside. Neither is ever left where a save is looked for; a save set
// aside goes to `setAside`.
void RefuseDamagedCloudSave(const std::string& name, const std::string& path, const std::string& part,
                            const CloudSyncSide& local, CloudSyncRecord* record, std::vector<std::string>* notices,
                            std::set<std::string>* setAside) {
    std::string localAside;
    if (local.present) {
        CloudFileHash written;
        if (SaveCheck(path)) {
            RemoveFile(part.c_str());
            if (UploadCloudFile(path.c_str(), name.c_str(), &written)) {
                record->Set(name, written, written);
                std::fprintf(stderr, "Vaultmere: the cloud's copy of the saved game \"%s\" is damaged; the one in "
                                     "this folder is kept and copied to the cloud\n", name.c_str());
            } else {
                printf("The cloud's copy of '%s' is damaged; the local file is kept\n", name.c_str());
            }
            return;
        }
        // Both copies are damaged: this folder's goes aside like any damaged save.
        localAside = SetUserFileAside(name);
        if (localAside.empty()) {
            RemoveFile(part.c_str());
            const std::string text = "The saved game \"" + name + "\" in this folder and the cloud's copy of it are "
                                     "damaged and cannot be loaded. It could not be set aside.";
            std::fprintf(stderr, "Vaultmere: %s\n", text.c_str());
            notices->push_back(text);
            return;
        }
    }
    bool keptBefore = false;
    const std::string aside = KeepDownloadAside(name, path, part, &keptBefore);
    record->Erase(name);
    setAside->insert(name);
    if (keptBefore && localAside.empty()) {
        // The player was told when this copy was first kept aside; every later start only logs it.
        std::fprintf(stderr, "Vaultmere: the cloud's copy of the saved game \"%s\" is still damaged; it was kept "
                             "as \"%s\" before\n", name.c_str(), aside.c_str());
        return;
    }
    std::string text;
    if (!localAside.empty()) {
        text = "The saved game \"" + name + "\" in this folder and the cloud's copy of it are damaged and cannot be "
               "loaded. This folder's is kept as \"" + localAside + "\"" +
               (aside.empty() ? std::string(".") : ", the cloud's as \"" + aside + "\".");
    } else {
        text = "The cloud's copy of the saved game \"" + name + "\" is damaged and cannot be loaded. " +
               (aside.empty() ? std::string("It was not copied to this folder.")
                              : "It is kept as \"" + aside + "\".");
    }
    std::fprintf(stderr, "Vaultmere: %s\n", text.c_str());
    notices->push_back(text);
}

// After a damaged local file was set aside: the cloud's copy, when it is there and whole, comes
// back in its place and the record notes it; otherwise the record forgets the file. True when
// the copy came back.
bool BringCloudCopyBack(const std::string& name, const std::string& path, const CloudSyncSide& cloud,
                        CloudSyncRecord* record) {
    CloudFileHash stated, written;
    std::string part;
    const SaveDownload got = cloud.present && !cloud.broken ? DownloadCheckedSave(name, path, &stated, &written, &part)
                                                            : SaveDownload::Failed;
    if (got == SaveDownload::Damaged || got == SaveDownload::Changed || got == SaveDownload::NotAPicture) {
        // That copy stays in the cloud.
        RemoveFile(part.c_str());
    }
    if (got != SaveDownload::Placed) {
        record->Erase(name);
        return false;
    }
    record->Set(name, written, stated);
    return true;
}

// A local save that was to be uploaded but does not load whole: it is set aside and the
// cloud's copy, when there is a readable one, comes back in its place. What the player is to
// be told goes to `notices`.
void SetDamagedSaveAside(const std::string& name, const std::string& path, const CloudSyncSide& cloud,
                         CloudSyncRecord* record, std::vector<std::string>* notices, std::set<std::string>* setAside) {
    const std::string aside = SetUserFileAside(name);
    if (aside.empty()) {
        std::fprintf(stderr, "Vaultmere: the saved game \"%s\" is damaged and could not be set aside; it is not "
                             "copied to the cloud\n", name.c_str());
        notices->push_back("The saved game \"" + name + "\" is damaged and cannot be loaded. It was not copied to "
                           "the cloud.");
        return;
    }
    const bool restored = BringCloudCopyBack(name, path, cloud, record);
    if (!restored) setAside->insert(name);
    std::string text = "The saved game \"" + name + "\" in this folder is damaged and cannot be loaded. It is kept as \"" +
                       aside + "\"" + (restored ? ", and the good copy from the cloud is back in its place."
                                                 : " and was not copied to the cloud.");
    std::fprintf(stderr, "Vaultmere: %s\n", text.c_str());
    notices->push_back(text);
}

// A local save that was to be uploaded is not what the game wrote (its bytes match no line
// of its sum), though it may load: it is set aside, never uploaded, and the cloud's copy, when
// there is one the game wrote, comes back in its place. The player is told.
void SetChangedSaveAside(const std::string& name, const std::string& path, const CloudSyncSide& cloud,
                         CloudSyncRecord* record, std::vector<std::string>* notices, std::set<std::string>* setAside) {
    const std::string aside = SetUserFileAside(name);
    if (aside.empty()) {
        const std::string text = "The saved game \"" + name + "\" in this folder was changed outside the game. It "
                                 "could not be set aside and was not copied to the cloud.";
        std::fprintf(stderr, "Vaultmere: %s\n", text.c_str());
        notices->push_back(text);
        return;
    }
    const bool restored = BringCloudCopyBack(name, path, cloud, record);
    if (!restored) setAside->insert(name);
    const std::string text = "The saved game \"" + name + "\" in this folder is not the one the game wrote: it "
                             "was changed outside the game. It is kept as \"" + aside + "\"" +
                             (restored ? ", and the copy from the cloud is back in its place."
                                       : " and was not copied to the cloud.");
    std::fprintf(stderr, "Vaultmere: %s\n", text.c_str());
    notices->push_back(text);
}

// The cloud's copy of a save (downloaded to `part`) is not what the game wrote, though it may
// load: it is kept aside here as NAME.bad (once for the same bytes), never placed. A local save
// that the game wrote, or of unknown origin that loads, stays and goes to the cloud in its place.
void RefuseChangedCloudSave(const std::string& name, const std::string& path, const std::string& part,
                            const CloudSyncSide& local, CloudSyncRecord* record, std::vector<std::string>* notices,
                            std::set<std::string>* setAside) {
    bool keptBefore = false;
    const std::string aside = KeepDownloadAside(name, path, part, &keptBefore);
    bool uploaded = false;
    if (local.present && !local.broken && SaveCheck(path) && LocalSaveSum(name, local.hash) != SaveSum::Differs &&
        SendSumToCloud(name)) {
        CloudFileHash written;
        uploaded = UploadCloudFile(path.c_str(), name.c_str(), &written);
        if (uploaded) record->Set(name, written, written);
    }
    if (!local.present) {
        record->Erase(name);
        setAside->insert(name);
    }
    std::string text = "The cloud's copy of the saved game \"" + name + "\" is not the one the game wrote: it was "
                       "changed outside the game. ";
    text += aside.empty() ? std::string("It was not copied to this folder.") : "It is kept as \"" + aside + "\".";
    if (local.present) {
        text += uploaded ? " The one in this folder stays and is copied to the cloud." : " The one in this folder stays.";
    }
    std::fprintf(stderr, "Vaultmere: %s\n", text.c_str());
    if (!keptBefore) notices->push_back(text);
}

// A local thumbnail that was to be uploaded holds no picture: it is set aside, never uploaded,
// and the cloud's copy comes back in its place when it holds one. Only a line on standard
// error tells of it: the save itself is whole.
void SetDamagedPictureAside(const std::string& name, const std::string& path, const CloudSyncSide& cloud,
                            CloudSyncRecord* record) {
    const std::string aside = SetUserFileAside(name);
    const std::string save = SaveOfThumbnail(name);
    if (aside.empty()) {
        std::fprintf(stderr, "Vaultmere: the picture of the saved game \"%s\" holds no picture and could not be set "
                             "aside; it is not copied to the cloud\n", save.c_str());
        return;
    }
    const bool restored = BringCloudCopyBack(name, path, cloud, record);
    std::fprintf(stderr, "Vaultmere: the picture of the saved game \"%s\" holds no picture; it is kept as \"%s\"%s\n",
                 save.c_str(), aside.c_str(), restored ? " and the cloud's picture is back in its place" : "");
}

// The cloud's copy of a thumbnail (downloaded to `part`) holds no picture: it is not placed.
// A picture in this folder goes over it.
void RefuseCloudNonPicture(const std::string& name, const std::string& path, const std::string& part,
                           const CloudSyncSide& local, CloudSyncRecord* record) {
    RemoveFile(part.c_str());
    const std::string save = SaveOfThumbnail(name);
    CloudFileHash written;
    if (local.present && KindOfSaveFile(name, path) == SaveFileKind::Picture &&
        UploadCloudFile(path.c_str(), name.c_str(), &written)) {
        record->Set(name, written, written);
        std::fprintf(stderr, "Vaultmere: the cloud's copy of the picture of the saved game \"%s\" holds no picture; "
                             "the one in this folder is copied to the cloud\n", save.c_str());
        return;
    }
    if (!local.present) record->Erase(name);
    std::fprintf(stderr, "Vaultmere: the cloud's copy of the picture of the saved game \"%s\" holds no picture; it "
                         "is not used\n", save.c_str());
}

// The names of a sync, in order: the saves and thumbnails first, then the last build, the high
// scores and the index (which may keep only saves that survived the sync).
class SyncNames {
public:
    void Add(const std::string& name) {
        if (IsFixedUserFile(name) || !IsMirroredName(name) || !seen_.insert(name).second) return;
        names_.push_back(name);
    }
    std::vector<std::string> InOrder() const {
        std::vector<std::string> all = names_;
        all.insert(all.end(), {"last.txt", "hiscores.txt", kIndexName});
        return all;
    }

private:
    std::set<std::string> seen_;
    std::vector<std::string> names_;
};

// The local saves and thumbnails: those the index lists and every "*.sav" of the user folder.
void AddLocalNames(SyncNames* names) {
    ReadSaveIndex(nullptr);
    for (const SaveSlot& slot : SaveSlots) {
        if (slot.fileName.empty()) continue;
        names->Add(slot.fileName);
        names->Add("bitmap_" + slot.fileName);
    }
    DirScan scan;
    const std::string pattern = GetUserDataPath() + "*.sav";
    for (int rc = FindFirstEntry(pattern.c_str(), &scan); rc == 0; rc = FindNextEntry(&scan)) {
        if (!scan.isDirectory) names->Add(scan.name);
    }
}

// The cloud's user files; reports the names that cannot be user files. False when the cloud
// holds none.
bool AddCloudNames(StoreRemoteStorage* storage, SyncNames* names) {
    bool any = false;
    const int32_t count = storage->GetFileCount();
    std::vector<std::string> listed;
    for (int32_t i = 0; i < count; ++i) {
        const char* name = storage->GetFileNameAndSize(i, nullptr);
        if (name != nullptr) listed.push_back(name);
    }
    for (const std::string& name : listed) {
        if (!IsSafeCloudName(name.c_str())) {
            printf("Cloud file '%s' is not a user file name; not restored\n", name.c_str());
        } else if (IsMirroredName(name)) {
            names->Add(name);
            any = true;
        }
    }
    return any;
}

// A saved game's file (not its picture), by the name at the end of `path`.
bool IsSaveFileName(const std::string& path) {
    const size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return name.size() > 4 && name.compare(name.size() - 4, 4, ".sav") == 0 && name.compare(0, 7, "bitmap_") != 0;
}

CloudSyncSide LocalSide(const std::string& path) {
    CloudSyncSide side;
    // The save named on the command line was read whole for its trial load: its hash comes
    // from those bytes, not from reading it again.
    side.present = HashOfHeldSave(path.c_str(), &side.hash.length, &side.hash.crc);
    if (!side.present) {
        side.present = HashLocalFile(path, &side.hash);
        if (IsSaveFileName(path)) CountSaveFileRead();
    }
    if (side.present) {
        side.time = LocalFileTimestamp(path);
    } else {
        // There but unreadable (a pipe, a folder, no permission): not a deleted file.
        struct stat st;
        side.present = side.broken = lstat(path.c_str(), &st) == 0;
    }
    return side;
}

CloudSyncSide CloudSide(StoreRemoteStorage* storage, const std::string& name) {
    CloudSyncSide side;
    const CloudHeader header = ReadCloudHeader(name.c_str(), &side.hash);
    side.present = header != CloudHeader::Missing;
    side.broken = header == CloudHeader::Broken;
    // A header can be intact over a garbled stream: such a copy can never be restored, and is
    // repaired from this folder's file like any broken one.
    if (header == CloudHeader::Valid && side.hash.length > 0 && !CloudFileIsWhole(name.c_str())) side.broken = true;
    if (side.present) side.time = storage->GetFileTimestamp(name.c_str());
    return side;
}

// Notes the local index as uploaded when the cloud now holds it.
void NoteIndexIfUploaded(const std::string& path, CloudSyncRecord* record) {
    CloudFileHash local, cloud;
    if (HashLocalFile(path, &local) && ReadCloudHeader(kIndexName, &cloud) == CloudHeader::Valid && local == cloud) {
        record->Set(kIndexName, local, cloud);
    }
}

// Both indexes changed, or one changed: the chosen one's saves in its order, then the other's
// saves whose files are here, without the saves this sync deleted. Written locally and uploaded.
void MergeIndexes(const std::string& user, bool cloudFirst, const std::set<std::string>& deleted,
                  CloudSyncRecord* record) {
    const std::string cloudCopy = FreeDownloadPath(user + kIndexName);
    if (!DownloadCloudFile(kIndexName, cloudCopy.c_str(), nullptr)) {
        RemoveFile(cloudCopy.c_str());
        printf("The cloud's save index could not be read; the local one is kept\n");
        if (UploadCloudFile((user + kIndexName).c_str(), kIndexName)) NoteIndexIfUploaded(user + kIndexName, record);
        return;
    }
    ReadSaveIndex(cloudCopy.c_str());
    const std::vector<SaveSlot> cloudSlots = SaveSlots;
    RemoveFile(cloudCopy.c_str());
    ReadSaveIndex(nullptr);
    const std::vector<SaveSlot> localSlots = SaveSlots;
    const std::vector<SaveSlot>& first = cloudFirst ? cloudSlots : localSlots;
    const std::vector<SaveSlot>& second = cloudFirst ? localSlots : cloudSlots;
    std::vector<SaveSlot> merged;
    std::set<std::string> listed;
    for (const SaveSlot& slot : first) {
        if (!deleted.count(slot.fileName) && listed.insert(slot.fileName).second) merged.push_back(slot);
    }
    for (const SaveSlot& slot : second) {
        if (deleted.count(slot.fileName) || listed.count(slot.fileName)) continue;
        if (FILE* f = OpenRegularFile(user + slot.fileName)) {
            fclose(f);
            listed.insert(slot.fileName);
            merged.push_back(slot);
        }
    }
    SaveSlots = merged;
    if (WriteSaveIndex()) NoteIndexIfUploaded(user + kIndexName, record);
}

// Something stands at the save's name in the user folder: a save that cannot be read there (a
// pipe, a folder) is not a lost one.
bool SaveIsOnDisk(const std::string& user, const std::string& name) {
    struct stat info;
    return lstat((user + name).c_str(), &info) == 0;
}

// The local index now holds SaveSlots, written here only: the cloud's index keeps what it
// lists. When the record had the two indexes as agreed, it notes the new local one with the
// cloud's, so that the next sync takes neither for changed.
void WriteLocalIndexBesideCloud(const std::string& user, CloudSyncRecord* record) {
    const std::string path = user + kIndexName;
    CloudFileHash before, after;
    const bool had = HashLocalFile(path, &before);
    const CloudSyncRecord::Entry* last = record->Find(kIndexName);
    const bool agreed = had && last != nullptr && last->local == before;
    const CloudFileHash cloud = agreed ? last->cloud : CloudFileHash();
    if (!WriteLocalSaveIndex()) return;
    if (agreed && HashLocalFile(path, &after)) record->Set(kIndexName, after, cloud);
}

// The load screen offers only saves that are there: a record of the local index whose save is
// not on disk (one this sync set aside, or one a run killed while it removed a dead hero's
// saves did not take from the index) leaves it; the thumbnail of a save set aside, a picture
// of no save, goes from the folder (not from the cloud).
void ForgetSavesNotOnDisk(const std::string& user, const std::set<std::string>& setAside, CloudSyncRecord* record) {
    for (const std::string& name : setAside) {
        if (SaveIsOnDisk(user, name)) continue;
        const std::string thumbnail = kThumbnailPrefix + name;
        struct stat info;
        if (lstat((user + thumbnail).c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
            KindOfSaveFile(thumbnail, user + thumbnail) != SaveFileKind::Save && RemoveFile((user + thumbnail).c_str())) {
            record->Erase(thumbnail);
        }
    }
    if (!SaveIndexIsWhole()) return;
    ReadSaveIndex(nullptr);
    std::vector<SaveSlot> kept;
    for (const SaveSlot& slot : SaveSlots) {
        if (SaveIsOnDisk(user, slot.fileName)) kept.push_back(slot);
    }
    if (kept.size() == SaveSlots.size()) return;
    SaveSlots = kept;
    WriteLocalIndexBesideCloud(user, record);
}

// A save brought from the cloud that the local index does not list (one an earlier sync left
// out while it was damaged) gets the cloud index's record of it back.
void ListPlacedSaves(const std::string& user, const std::set<std::string>& placed, CloudSyncRecord* record) {
    // A missing or damaged index is made again from the saves on disk after the sync.
    if (placed.empty() || !SaveIndexIsWhole()) return;
    ReadSaveIndex(nullptr);
    std::vector<SaveSlot> slots = SaveSlots;
    std::set<std::string> unlisted = placed;
    for (const SaveSlot& slot : slots) unlisted.erase(slot.fileName);
    if (unlisted.empty()) return;
    const std::string cloudCopy = FreeDownloadPath(user + kIndexName);
    const bool got = DownloadCloudFile(kIndexName, cloudCopy.c_str(), nullptr);
    if (got) ReadSaveIndex(cloudCopy.c_str());
    RemoveFile(cloudCopy.c_str());
    if (!got) return;
    bool added = false;
    for (const SaveSlot& slot : SaveSlots) {
        if (unlisted.erase(slot.fileName) > 0 && SaveIsOnDisk(user, slot.fileName)) {
            slots.push_back(slot);
            added = true;
        }
    }
    SaveSlots = slots;
    if (added) WriteLocalIndexBesideCloud(user, record);
}

// Copy notes of single uploads and downloads go to the record the sync holds, written once.
class RecordingPause {
public:
    RecordingPause() { SetCloudSyncRecording(false); }
    ~RecordingPause() { SetCloudSyncRecording(true); }
};

// Does the record file need writing for `record`? Not when it holds that text already, nor
// when there is no file and nothing to record (a missing record reads as an empty one): an
// atomic write flushes the file and its folder to the disk, the slowest step of start-up.
bool RecordFileDiffers(const CloudSyncRecord& record) {
    const std::string path = CloudSyncRecord::Path();
    struct stat info;
    if (path.empty() || stat(path.c_str(), &info) != 0) return !record.Empty();
    FILE* f = OpenRegularFile(path);
    if (f == nullptr) return true;  // something else stands there: the write reports it
    const std::string wanted = record.Format(CloudSyncRecord::FolderName());
    std::string held;
    char buffer[4096];
    size_t got = 0;
    while (held.size() <= wanted.size() && (got = fread(buffer, 1, sizeof buffer, f)) > 0) held.append(buffer, got);
    fclose(f);
    return held != wanted;
}

}  // namespace

CloudSyncStep DecideCloudSyncStep(const CloudSyncSide& local, const CloudSyncSide& cloud,
                                  const CloudSyncRecord::Entry* last, bool deletable) {
    // A local file that cannot be read is neither copied, replaced nor taken as deleted.
    if (local.broken) return CloudSyncStep::Keep;
    if (!cloud.present) {
        if (!local.present) return CloudSyncStep::Keep;
        const bool unchanged = last != nullptr && local.hash == last->local;
        return unchanged && deletable ? CloudSyncStep::DeleteLocal : CloudSyncStep::Upload;
    }
    if (cloud.broken) return local.present ? CloudSyncStep::Upload : CloudSyncStep::Keep;
    if (!local.present) {
        const bool unchanged = last != nullptr && cloud.hash == last->cloud;
        return unchanged && deletable ? CloudSyncStep::DeleteCloud : CloudSyncStep::Download;
    }
    if (local.hash == cloud.hash) return CloudSyncStep::Keep;
    const bool localChanged = last == nullptr || local.hash != last->local;
    const bool cloudChanged = last == nullptr || cloud.hash != last->cloud;
    CloudSyncStep step = CloudSyncStep::Keep;
    if (localChanged && cloudChanged) {
        step = cloud.time > local.time ? CloudSyncStep::Download : CloudSyncStep::Upload;
    } else if (cloudChanged) {
        step = CloudSyncStep::Download;
    } else if (localChanged) {
        step = CloudSyncStep::Upload;
    }
    if (step == CloudSyncStep::Download && cloud.hash.length == 0 && local.hash.length > 0) step = CloudSyncStep::Upload;
    // Nor does an emptied save or thumbnail (never empty when the game writes it) replace the
    // cloud's copy: that copy comes back instead.
    if (step == CloudSyncStep::Upload && deletable && local.hash.length == 0 && cloud.hash.length > 0) {
        step = CloudSyncStep::Download;
    }
    return step;
}

void InitSteamCloud(bool& clearCloud) {
    const bool clearRequested = clearCloud;
    clearCloud = false;
    // The copies of a save made before (a test's, a restart's) are written first.
    WaitForCloudWork();
    StoreRemoteStorage* storage = GetCloudStorage();
    if (storage == nullptr) {
        // Without the cloud the sync below does not run, but the index still offers only
        // saves that are there.
        ForgetIndexedSavesNotOnDisk();
        return;
    }
    if (clearRequested) AskAndEmptyCloud(storage);

    const std::string user = GetUserDataPath();
    if (user.empty()) return;
    RecordingPause pause;
    // A damaged local index is kept aside, never copied; the cloud's comes in its place, and
    // without one the index is rebuilt from the saves once the sync is done.
    SetDamagedSaveIndexAside();
    std::unique_ptr<SaveIndexRebuildPause> holdRebuild(new SaveIndexRebuildPause());
    CloudSyncRecord record = CloudSyncRecord::Load();
    SyncNames names;
    AddLocalNames(&names);
    // A new or emptied cloud is seeded from the local files: nothing is deleted.
    if (!AddCloudNames(storage, &names)) record.Clear();

    std::set<std::string> deleted;
    // Saves set aside by this sync, and saves it brought from the cloud.
    std::set<std::string> setAside, placed;
    std::vector<std::string> notices;
    for (const std::string& name : names.InOrder()) {
        const std::string path = user + name;
        const CloudSyncSide local = LocalSide(path);
        const CloudSyncSide cloud = CloudSide(storage, name);
        const CloudSyncStep step = DecideCloudSyncStep(local, cloud, record.Find(name), !IsFixedUserFile(name));
        if (name == kIndexName && local.present && cloud.present && !cloud.broken &&
            (step == CloudSyncStep::Download || step == CloudSyncStep::Upload)) {
            MergeIndexes(user, step == CloudSyncStep::Download, deleted, &record);
            continue;
        }
        CloudFileHash stated, written;
        switch (step) {
        case CloudSyncStep::Keep:
            if (local.broken || (cloud.broken && !local.present)) {
                printf("'%s' cannot be read %s; it is left as it is\n", name.c_str(),
                       local.broken ? "in the user folder" : "in the cloud");
                break;
            }
            if (local.present && cloud.present && local.hash == cloud.hash) record.Set(name, local.hash, cloud.hash);
            if (!local.present && !cloud.present) record.Erase(name);
            break;
        case CloudSyncStep::Upload:
            if (IsMirroredName(name) && !IsFixedUserFile(name)) {
                const SaveFileKind kind = KindOfSaveFile(name, path);
                if (kind == SaveFileKind::Save && !SaveCheck(path)) {
                    SetDamagedSaveAside(name, path, cloud, &record, &notices, &setAside);
                    break;
                }
                if (kind == SaveFileKind::Save && LocalSaveSum(name, local.hash) == SaveSum::Differs) {
                    SetChangedSaveAside(name, path, cloud, &record, &notices, &setAside);
                    break;
                }
                if (kind == SaveFileKind::Save && !SendSumToCloud(name)) {
                    printf("Could not copy '%s' to the cloud; the local file is kept\n", name.c_str());
                    break;
                }
                if (cloud.broken) {
                    printf("The cloud's copy of '%s' is damaged; the one in this folder goes in its place\n",
                           name.c_str());
                }
                if (kind == SaveFileKind::DamagedPicture) {
                    SetDamagedPictureAside(name, path, cloud, &record);
                    break;
                }
            }
            if (UploadCloudFile(path.c_str(), name.c_str(), &written)) {
                record.Set(name, written, written);
            } else {
                printf("Could not copy '%s' to the cloud; the local file is kept\n", name.c_str());
            }
            break;
        case CloudSyncStep::Download:
            if (IsMirroredName(name) && !IsFixedUserFile(name)) {
                std::string part;
                switch (DownloadCheckedSave(name, path, &stated, &written, &part)) {
                case SaveDownload::Placed:
                    record.Set(name, written, stated);
                    if (IsSaveFile(name, path)) placed.insert(name);
                    break;
                case SaveDownload::Damaged:
                    RefuseDamagedCloudSave(name, path, part, local, &record, &notices, &setAside);
                    break;
                case SaveDownload::Changed:
                    RefuseChangedCloudSave(name, path, part, local, &record, &notices, &setAside);
                    break;
                case SaveDownload::NotAPicture: RefuseCloudNonPicture(name, path, part, local, &record); break;
                case SaveDownload::Failed: break;
                }
                break;
            }
            if (DownloadCloudFile(name.c_str(), path.c_str(), nullptr, &stated, &written)) {
                record.Set(name, written, stated);
            }
            break;
        case CloudSyncStep::DeleteLocal:
            if (RemoveFile(path.c_str())) {
                RemoveFile(LocalSumPath(name).c_str());
                printf("'%s' was deleted in another user folder; deleted here too\n", name.c_str());
                record.Erase(name);
                deleted.insert(name);
            }
            break;
        case CloudSyncStep::DeleteCloud:
            if (storage->FileDelete(name.c_str())) {
                DeleteCloudText(SaveSumName(name));
                record.Erase(name);
                deleted.insert(name);
            }
            break;
        }
    }
    ForgetSavesNotOnDisk(user, setAside, &record);
    ListPlacedSaves(user, placed, &record);
    if (RecordFileDiffers(record)) record.Save();
    holdRebuild.reset();
    SaveSlots.clear();
    ReadSaveIndex(nullptr);
    for (const std::string& notice : notices) ShowDialog(notice.c_str(), "ui/dialog_but_ok", nullptr);
}

void SetCloudSaveCheckForTests(CloudSaveCheck check) { SaveCheck = check != nullptr ? check : GameLoadsSave; }

std::string SaveSumName(const std::string& save) { return "." + save + ".sum"; }

// Each line of a sum that reads as one, written back as SumLine writes it.
static std::vector<CloudFileHash> SumLines(const std::string& sumText) {
    std::vector<CloudFileHash> lines;
    size_t at = 0;
    while (at < sumText.size()) {
        size_t end = sumText.find('\n', at);
        if (end == std::string::npos) end = sumText.size();
        const std::string line = sumText.substr(at, end - at);
        at = end + 1;
        unsigned crc = 0, length = 0;
        char rest = 0;
        if (line.size() < 10 || std::sscanf(line.c_str(), "%8x %u%c", &crc, &length, &rest) != 2) continue;
        CloudFileHash hash;
        hash.crc = crc;
        hash.length = length;
        lines.push_back(hash);
    }
    return lines;
}

SaveSum JudgeSaveSum(const std::string& sumText, const CloudFileHash& bytes) {
    const std::vector<CloudFileHash> lines = SumLines(sumText);
    for (const CloudFileHash& line : lines) {
        if (line.crc == bytes.crc && line.length == bytes.length) return SaveSum::Matches;
    }
    return lines.empty() ? SaveSum::Unknown : SaveSum::Differs;
}

bool NoteSaveWritten(const std::string& name, const CloudFileHash& written) {
    const std::string path = UserFilePath(name);
    if (path.empty()) return false;
    // The sum is written before the new save takes the old one's place, so the save on the disk
    // is one the sum already named: every line of the old sum stays (the newest first), as a
    // save cut short (a kill, a failed commit) leaves the one before it, and several may be cut
    // short in a row. Without a sum, the bytes on the disk are named. A few saves' lines are
    // kept, so a folder's cloud copy, one save or more behind, is still known as the game's.
    std::string text = SumLine(written);
    std::string before;
    std::vector<CloudFileHash> kept;
    if (ReadSmallFile(LocalSumPath(name), &before)) kept = SumLines(before);
    if (kept.empty()) {
        CloudFileHash old;
        if (HashLocalFile(path, &old)) kept.push_back(old);
    }
    size_t lines = 1;
    for (const CloudFileHash& line : kept) {
        if (lines == kSaveSumLinesKept) break;
        if (line.crc == written.crc && line.length == written.length) continue;
        text += SumLine(line);
        ++lines;
    }
    // Not synced to the disk first: a sum a power cut cuts reads as none, and the save as unknown.
    AtomicFileWriter sum(LocalSumPath(name));
    sum.SkipDataSync();
    if (!sum.Open() || !sum.Write(text.data(), text.size()) || !sum.Commit()) {
        sum.Discard();
        std::printf("SaveGame: the sum of %s could not be written (%s)\n", name.c_str(), sum.error().c_str());
        return false;
    }
    return true;
}

bool UploadWrittenSave(const std::string& name, CloudCopyBuilder* copy) {
    const std::string path = UserFilePath(name);
    if (path.empty() || GetCloudStorage() == nullptr) return false;
    if (!SendSumToCloud(name)) return false;
    if (copy != nullptr) return copy->Upload(path.c_str(), name.c_str());
    return UploadCloudFile(path.c_str(), name.c_str());
}

void DeleteSaveSum(const std::string& name) {
    const std::string path = UserFilePath(name);
    if (!path.empty()) RemoveFile(LocalSumPath(name).c_str());
    DeleteCloudText(SaveSumName(name));
}
