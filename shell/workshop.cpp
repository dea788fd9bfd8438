// Workshop subscriptions and downloads (see workshop.h).
#include "shell/workshop.h"

#include "core/random.h"
#include "shell/config.h"
#include "platform/platform.h"
#include "platform/vfs.h"
#include "store_platform/remote_storage.h"
#include "store_platform/store.h"

#include <physfs.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>

// Null when the workshop is disabled or remote storage is unavailable; PumpWorkshopUntilIdle and
// WorkshopListedEverySubscription then treat the work as done.
std::unique_ptr<SteamWorkshopCallbacksSubscribed> WorkshopSubscribed;
std::unique_ptr<SteamWorkshopCallbacksPublished> WorkshopPublished;
// Mods read from the user's own published files; RestartPublishedHolder empties it before listing
// again.
std::vector<ModRecord> PublishedModList;

namespace {

// Each holder keeps its downloads in a subfolder of this one named after it ("subscribed" or
// "published").
std::string WorkshopRoot() { return GetUserDataPath() + "steam_workshop/"; }

// A placeholder for an id whose details are not fetched yet: kResultPendingDetails makes
// FetchNextDetails ask about it and DownloadNext skip it.
WorkshopFileEntry PendingEntry(PublishedFileId_t id) {
    WorkshopFileEntry entry;
    entry.m_nPublishedFileId = id;
    entry.m_eResult = kResultPendingDetails;
    return entry;
}

// -1 when the file cannot be opened; DownloadNext bans negative sizes before comparing, so a
// missing file never matches a stated size.
int64_t LocalFileSize(const std::string& path) {
    FILE* f = OpenRegularFile(path);
    if (f == nullptr) return -1;
    fseek(f, 0, SEEK_END);
    const long size = ftell(f);
    fclose(f);
    return size;
}

}  // namespace

SteamWorkshopCallbacks::SteamWorkshopCallbacks(const std::string& holderName)
    : storage(SteamRemoteStorage()), name(holderName) {}

// Cancels the details and download calls still waiting, before the holder is freed.
SteamWorkshopCallbacks::~SteamWorkshopCallbacks() {
    detailsCall_.Cancel();
    downloadCall_.Cancel();
}

std::string SteamWorkshopCallbacks::Folder() const { return WorkshopRoot() + name + "/"; }

// The name joins the id and the update time, e.g. id 42 updated at 1700 gives "42-1700.dat"; a new
// update time gives a new path, so the updated file is not found locally and is downloaded again.
std::string SteamWorkshopCallbacks::LocalPath(const WorkshopFileEntry& entry) const {
    char file[64];
    snprintf(file, sizeof(file), "%" PRIu64 "-%u.dat", static_cast<uint64_t>(entry.m_nPublishedFileId),
             static_cast<unsigned>(entry.m_rtimeUpdated));
    return Folder() + file;
}

// The work runs in phases, each started from the previous one's answer: enumerate the list page by
// page, fetch details one file at a time, download one file at a time, then clean up the folder
// and go idle. If the first request cannot be made, the holder is idle at once.
void SteamWorkshopCallbacks::Start() {
    MakeDirectoryTree(Folder());
    wholeList_ = false;
    listedWhole = false;
    state = kWorkshopEnumerating;
    if (!EnumerateFiles(0)) state = kWorkshopIdle;
}

// Empty when idle, so a finished holder shows no status.
std::string SteamWorkshopCallbacks::StatusText() const {
    switch (state) {
        case kWorkshopEnumerating: return "Getting subscription list";
        case kWorkshopFetchingDetails: return "Getting subscription details";
        case kWorkshopDownloading: return "Downloading subscriptions";
        default: return "";
    }
}

// Every failure ends here: all fetched entries are dropped and listedWhole stays false, so
// WorkshopListedEverySubscription reports false.
void SteamWorkshopCallbacks::ClearList() {
    files.clear();
    wholeList_ = false;
    listedWhole = false;
    state = kWorkshopIdle;
}

void SteamWorkshopCallbacks::OnFilesEnumerated(RemoteStorageEnumerateUserSubscribedFilesResult_t* record,
                                               bool ioFailure) {
    printf("Steam Workshop: enum subs (%d, %d)\n", record->m_nResultsReturned, record->m_nTotalResultCount);
    if (ioFailure || record->m_eResult != kResultOK || storage == nullptr) {
        printf("Steam Workshop: fail\n");
        ClearList();
        return;
    }
    // Clamped to the page size and to zero, so a bad count neither reads past the id array nor
    // counts down.
    const int32_t returned = std::max(0, std::min(record->m_nResultsReturned, kEnumeratePageSize));
    for (int32_t i = 0; i < returned; ++i) files.push_back(PendingEntry(record->m_rgPublishedFileId[i]));
    const int64_t total = record->m_nTotalResultCount;
    // E.g. a total of 7 with a first page of 5: 5 held, not whole, and the next request starts at
    // 5; after a page of 2, 7 are held and the list is whole.
    wholeList_ = static_cast<int64_t>(files.size()) >= total;
    // A page without ids while more are announced would ask for the same page for ever: the
    // list ends there, but as a part of the list; the folder is only cleaned up after a whole
    // one, so a subscribed file never listed in this run stays on disk.
    if (wholeList_ || returned == 0) {
        // An empty whole list means no subscriptions, so CleanUpFolder removes every .dat file; an
        // empty part of a list removes nothing.
        if (files.empty()) {
            if (wholeList_) CleanUpFolder();
            listedWhole = wholeList_;
            state = kWorkshopIdle;
            return;
        }
        state = kWorkshopFetchingDetails;
        FetchNextDetails();
        return;
    }
    // The next page starts at the number of ids already held.
    if (!EnumerateFiles(static_cast<uint32_t>(files.size()))) ClearList();
}

// Only one details request is out at a time, for the first entry still pending; detailsFor_
// remembers it so the answer can be checked. With none pending, the downloads start. A zero call
// handle means the request could not be made, and everything is dropped.
void SteamWorkshopCallbacks::FetchNextDetails() {
    for (const WorkshopFileEntry& entry : files) {
        if (entry.m_eResult != kResultPendingDetails) continue;
        detailsFor_ = entry.m_nPublishedFileId;
        const SteamAPICall_t call = storage->GetPublishedFileDetails(entry.m_nPublishedFileId);
        if (call == 0) {
            ClearList();
            return;
        }
        state = kWorkshopFetchingDetails;
        detailsCall_.Set(call, this, &SteamWorkshopCallbacks::OnFileDetails);
        return;
    }
    state = kWorkshopDownloading;
    DownloadNext();
}

void SteamWorkshopCallbacks::OnFileDetails(RemoteStorageGetPublishedFileDetailsResult_t* record, bool ioFailure) {
    printf("Steam Workshop: details (%" PRIu64 ")\n", static_cast<uint64_t>(record->m_nPublishedFileId));
    if (ioFailure) {
        printf("Steam Workshop: fail\n");
        ClearList();
        return;
    }
    bool matched = false;
    for (WorkshopFileEntry& entry : files) {
        if (entry.m_bBanned || entry.m_nPublishedFileId != record->m_nPublishedFileId) continue;
        matched = true;
        // Each unbanned entry with the answer's id takes all its fields; a failed answer is kept
        // as banned with result OK, so the entry no longer counts as pending and is never
        // downloaded.
        entry = *record;
        if (record->m_eResult != kResultOK) {
            entry.m_eResult = kResultOK;
            entry.m_bBanned = 1;
        }
    }
    if (!matched || record->m_nPublishedFileId != detailsFor_) {
        // Details of another file than the one asked about: the asked one would be asked for
        // again and again, so it is skipped.
        for (WorkshopFileEntry& entry : files) {
            if (entry.m_nPublishedFileId == detailsFor_ && entry.m_eResult == kResultPendingDetails) {
                entry.m_eResult = kResultOK;
                entry.m_bBanned = 1;
            }
        }
    }
    // The next pending entry is asked about, or the downloads start when none is left.
    FetchNextDetails();
}

// Walks the entries in list order, starting one download at most and returning; its answer calls
// this again, which walks from the start. Files already on disk at the stated size are read as
// mods without a download.
void SteamWorkshopCallbacks::DownloadNext() {
    bool pendingSeen = false;
    for (WorkshopFileEntry& entry : files) {
        if (entry.m_bBanned) continue;
        // A pending entry (e.g. subscribed while the downloads ran) sends the holder back to the
        // details phase once nothing is left to download.
        if (entry.m_eResult == kResultPendingDetails) {
            pendingSeen = true;
            continue;
        }
        // A size outside 0..kMaxWorkshopFileSize is banned before anything is asked for or
        // allocated.
        if (entry.m_nFileSize < 0 || entry.m_nFileSize > kMaxWorkshopFileSize) {
            entry.m_bBanned = 1;
            continue;
        }
        if (LocalFileSize(LocalPath(entry)) == entry.m_nFileSize) {
            // Each walk reaches the entries already present again; the mod lists skip an id they
            // already hold, so no mod is added twice.
            AddModFromFileDetails(entry);
            continue;
        }
        const SteamAPICall_t call = storage->UGCDownload(entry.m_hFile);
        if (call == 0) {
            ClearList();
            return;
        }
        // Remembered so OnFileDownloaded can tell an answer for another file.
        downloadFor_ = entry.m_hFile;
        downloadCall_.Set(call, this, &SteamWorkshopCallbacks::OnFileDownloaded);
        return;
    }
    if (pendingSeen) {
        state = kWorkshopFetchingDetails;
        FetchNextDetails();
    } else {
        if (wholeList_) CleanUpFolder();
        listedWhole = wholeList_;
        state = kWorkshopIdle;
    }
}

void SteamWorkshopCallbacks::OnFileDownloaded(RemoteStorageDownloadUGCResult_t* record, bool ioFailure) {
    printf("Steam Workshop: download (%" PRIu64 ")\n", static_cast<uint64_t>(record->m_hFile));
    if (ioFailure) {
        printf("Steam Workshop: fail\n");
        ClearList();
        return;
    }
    if (record->m_hFile != downloadFor_) {
        // An answer for another file: the one asked for would be asked for again and again.
        for (WorkshopFileEntry& entry : files) {
            if (entry.m_hFile == downloadFor_) entry.m_bBanned = 1;
        }
    }
    for (WorkshopFileEntry& entry : files) {
        if (entry.m_hFile != record->m_hFile || entry.m_bBanned) continue;
        const std::string path = LocalPath(entry);
        // The old copy goes first, so a failed read or write leaves no partial file at the path.
        RemoveFile(path.c_str());
        const int32_t size = record->m_nSizeInBytes;
        // Checked before anything is allocated; the size must also be the one the details
        // stated, or the file would be downloaded again at every pass.
        if (size < 0 || size > kMaxWorkshopFileSize || size != entry.m_nFileSize) {
            printf("Steam Workshop: refusing a download of %d bytes\n", size);
            entry.m_bBanned = 1;
            continue;
        }
        std::vector<char> buffer(static_cast<size_t>(size));
        // A zero-byte file is not read; got stays 0 and matches the size.
        const int32_t got = size > 0 ? storage->UGCRead(record->m_hFile, buffer.data(), size) : 0;
        bool ok = got == size;
        if (ok) {
            FILE* f = fopen(path.c_str(), "wb");
            ok = f != nullptr;
            if (f != nullptr) {
                ok = (size == 0 || fwrite(buffer.data(), 1, static_cast<size_t>(size), f) == static_cast<size_t>(size));
                // Both the write and the close must succeed for the file to count as written.
                ok = fclose(f) == 0 && ok;
            }
        }
        if (!ok) {
            RemoveFile(path.c_str());
            // Banned, so the next walk of DownloadNext does not ask for it again.
            entry.m_bBanned = 1;
        }
    }
    DownloadNext();
}

// Names are collected during the scan and only deleted once it is over. Only runs after a whole
// list, so the listed entries are every file the holder has.
void SteamWorkshopCallbacks::CleanUpFolder() {
    DirScan scan;
    const std::string folder = Folder();
    const std::string pattern = folder + "*.dat";
    std::vector<std::string> doomed;
    for (int rc = FindFirstEntry(pattern.c_str(), &scan); rc == 0; rc = FindNextEntry(&scan)) {
        if (strcmp(scan.name, ".") == 0 || strcmp(scan.name, "..") == 0) continue;
        const std::string path = folder + scan.name;
        bool wanted = false;
        for (const WorkshopFileEntry& entry : files) {
            // E.g. with entry 42 updated at 1700 listed, "42-1700.dat" is kept and "42-1600.dat"
            // deleted; if entry 42 is banned, both are kept. The dash in the prefix keeps
            // "421-..." from matching 42.
            wanted |= LocalPath(entry) == path;
            // A listed file skipped in this run (its details were refused or named another
            // file) keeps whatever copy an earlier run downloaded: it is still subscribed.
            const std::string prefix = std::to_string(static_cast<uint64_t>(entry.m_nPublishedFileId)) + "-";
            wanted |= entry.m_bBanned && strncmp(scan.name, prefix.c_str(), prefix.size()) == 0;
        }
        if (!wanted) doomed.push_back(scan.name);
    }
    for (const std::string& file : doomed) {
        printf("deleting unnecessary Steam Workshop file '%s'\n", file.c_str());
        RemoveFile((folder + file).c_str());
    }
}

// Mounts the downloaded file as an archive at the root, parses its mod description into the list,
// then unmounts it by the same path. When the mount fails, the list is left unchanged.
void SteamWorkshopCallbacks::ReadModInto(std::vector<ModRecord>& list, const WorkshopFileEntry& entry) {
    const std::string path = LocalPath(entry);
    if (!VfsMountChecked(path, "/", 1)) {
        printf("Steam Workshop: cannot open '%s'\n", path.c_str());
        return;
    }
    ParseModXml(list, path, entry.m_nPublishedFileId);
    PHYSFS_unmount(path.c_str());
}

// Also registers for subscribe and unsubscribe notices, which change the list while the holder
// runs.
SteamWorkshopCallbacksSubscribed::SteamWorkshopCallbacksSubscribed()
    : SteamWorkshopCallbacks("subscribed"),
      subscribed_(this, &SteamWorkshopCallbacksSubscribed::OnFileSubscribed),
      unsubscribed_(this, &SteamWorkshopCallbacksSubscribed::OnFileUnsubscribed) {}

// False when there is no remote storage or the request cannot be made: Start then goes idle and
// OnFilesEnumerated clears the list.
bool SteamWorkshopCallbacksSubscribed::EnumerateFiles(uint32_t start) {
    if (storage == nullptr) return false;
    const SteamAPICall_t call = storage->EnumerateUserSubscribedFiles(start);
    if (call == 0) return false;
    enumerateCall_.Set(call, this, &SteamWorkshopCallbacksSubscribed::OnSubscribedEnumerated);
    return true;
}

void SteamWorkshopCallbacksSubscribed::OnSubscribedEnumerated(RemoteStorageEnumerateUserSubscribedFilesResult_t* record,
                                                              bool ioFailure) {
    OnFilesEnumerated(record, ioFailure);
}

void SteamWorkshopCallbacksSubscribed::AddModFromFileDetails(const WorkshopFileEntry& entry) {
    if (entry.m_bBanned) return;
    // Once the mods are loaded, no new one joins ModList; missedSome makes
    // WorkshopListedEverySubscription report false.
    if (ModsLoaded) {
        missedSome = true;
        return;
    }
    for (const ModRecord& mod : ModList) {
        if (mod.workshopId == entry.m_nPublishedFileId) return;
    }
    const size_t before = ModList.size();
    ReadModInto(ModList, entry);
    // The configuration was read before the download listed it.
    if (ModList.size() > before && ModEnabledByConfig(ModList.back().name)) ModList.back().enabled = 1;
}

// Ignored while the list is being enumerated. Otherwise the entry is reset to pending (or added),
// so its details are fetched afresh; an idle holder restarts the details phase, while a busy one
// reaches the pending entry through DownloadNext.
void SteamWorkshopCallbacksSubscribed::OnFileSubscribed(RemoteStoragePublishedFileSubscribed_t* record) {
    printf("Steam Workshop: subscribed to %" PRIu64 "\n", static_cast<uint64_t>(record->m_nPublishedFileId));
    if (state == kWorkshopEnumerating) return;
    bool found = false;
    for (WorkshopFileEntry& entry : files) {
        if (entry.m_nPublishedFileId != record->m_nPublishedFileId) continue;
        entry = PendingEntry(record->m_nPublishedFileId);
        found = true;
    }
    if (!found) files.push_back(PendingEntry(record->m_nPublishedFileId));
    if (state == kWorkshopIdle) {
        state = kWorkshopFetchingDetails;
        FetchNextDetails();
    }
}

// The entry is banned so it is not downloaded; its mod leaves ModList only while the mods are not
// yet loaded.
void SteamWorkshopCallbacksSubscribed::OnFileUnsubscribed(RemoteStoragePublishedFileUnsubscribed_t* record) {
    const PublishedFileId_t id = record->m_nPublishedFileId;
    printf("Steam Workshop: unsubscribed from %" PRIu64 "\n", static_cast<uint64_t>(id));
    if (state == kWorkshopEnumerating) return;
    for (WorkshopFileEntry& entry : files) {
        if (entry.m_nPublishedFileId == id) entry.m_bBanned = 1;
    }
    if (!ModsLoaded) {
        ModList.erase(std::remove_if(ModList.begin(), ModList.end(),
                                     [id](const ModRecord& mod) { return mod.workshopId == id; }),
                      ModList.end());
    }
}

SteamWorkshopCallbacksPublished::SteamWorkshopCallbacksPublished() : SteamWorkshopCallbacks("published") {}

bool SteamWorkshopCallbacksPublished::EnumerateFiles(uint32_t start) {
    if (storage == nullptr) return false;
    const SteamAPICall_t call = storage->EnumerateUserPublishedFiles(start);
    if (call == 0) return false;
    enumerateCall_.Set(call, this, &SteamWorkshopCallbacksPublished::OnPublishedEnumerated);
    return true;
}

void SteamWorkshopCallbacksPublished::OnPublishedEnumerated(RemoteStorageEnumerateUserPublishedFilesResult_t* record,
                                                            bool ioFailure) {
    // The published answer is copied into the subscribed answer's layout so OnFilesEnumerated
    // serves both holders; the id array is copied by the destination's size.
    RemoteStorageEnumerateUserSubscribedFilesResult_t copy;
    copy.m_eResult = record->m_eResult;
    copy.m_nResultsReturned = record->m_nResultsReturned;
    copy.m_nTotalResultCount = record->m_nTotalResultCount;
    memcpy(copy.m_rgPublishedFileId, record->m_rgPublishedFileId, sizeof(copy.m_rgPublishedFileId));
    OnFilesEnumerated(&copy, ioFailure);
}

// Published mods go to PublishedModList, which ModsLoaded does not close.
void SteamWorkshopCallbacksPublished::AddModFromFileDetails(const WorkshopFileEntry& entry) {
    if (entry.m_bBanned) return;
    for (const ModRecord& mod : PublishedModList) {
        if (mod.workshopId == entry.m_nPublishedFileId) return;
    }
    ReadModInto(PublishedModList, entry);
}

// E.g. key "AB12" and "C:\shots\pic.png" give "workshop-preview-AB12.png"; a name without a dot,
// or one ending in ".", gives ".jpg".
std::string PreviewCloudName(const std::string& key, const std::string& previewPath) {
    const size_t slash = previewPath.find_last_of("/\\");
    const std::string file = slash == std::string::npos ? previewPath : previewPath.substr(slash + 1);
    const size_t dot = file.rfind('.');
    std::string extension = dot == std::string::npos ? ".jpg" : file.substr(dot);
    if (extension.size() < 2) extension = ".jpg";
    return "workshop-preview-" + key + extension;
}

// Both cloud names share a key of 16 hex digits drawn from CRand. False only without remote
// storage; the names are set even then. A file that cannot be mapped is not written.
bool SteamWorkshopCallbacksPublished::UploadTemporaryFiles(const std::string& contentPath,
                                                           const std::string& previewPath) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string key;
    for (int i = 0; i < 16; ++i) {
        const int draw = CRand();
        key += kDigits[draw % 16];
    }
    tempContentName = "workshop-" + key + ".dat";
    tempPreviewName = PreviewCloudName(key, previewPath);
    if (storage == nullptr) return false;
    const std::string paths[2] = {contentPath, previewPath};
    const std::string names[2] = {tempContentName, tempPreviewName};
    for (int i = 0; i < 2; ++i) {
        uint32_t size = 0;
        const void* view = MapFileToMemory(paths[i].c_str(), &size);
        if (view == nullptr) continue;
        storage->FileWrite(names[i].c_str(), view, static_cast<int32_t>(size));
        UnmapFile(view);
    }
    return true;
}

// publishResult is -1 while the answer is awaited, 0 on failure and 1 on success (set by
// OnModPublished).
void SteamWorkshopCallbacksPublished::PublishMod(const std::string& contentPath, const std::string& previewPath,
                                                 const std::string& title, const std::string& description) {
    publishResult = -1;
    if (!UploadTemporaryFiles(contentPath, previewPath)) {
        publishResult = 0;
        return;
    }
    SteamParamStringArray_t tags;
    const SteamAPICall_t call = storage->PublishWorkshopFile(tempContentName.c_str(), tempPreviewName.c_str(),
                                                             kLocalAppId, title.c_str(), description.c_str(), 0, &tags, 0);
    if (call == 0) {
        publishResult = 0;
        return;
    }
    publishCall_.Set(call, this, &SteamWorkshopCallbacksPublished::OnModPublished);
}

void SteamWorkshopCallbacksPublished::UpdateMod(const WorkshopFileEntry& entry, const std::string& contentPath,
                                                const std::string& previewPath, const std::string& title,
                                                const std::string& description) {
    publishResult = -1;
    if (!UploadTemporaryFiles(contentPath, previewPath)) {
        publishResult = 0;
        return;
    }
    const PublishedFileUpdateHandle_t update = storage->CreatePublishedFileUpdateRequest(entry.m_nPublishedFileId);
    SteamParamStringArray_t tags;
    // Each step runs only if every earlier one succeeded; a failure anywhere leaves the call at 0
    // and publishResult at 0.
    bool ok = update != 0;
    ok = ok && storage->UpdatePublishedFileFile(update, tempContentName.c_str());
    ok = ok && storage->UpdatePublishedFilePreviewFile(update, tempPreviewName.c_str());
    ok = ok && storage->UpdatePublishedFileTitle(update, title.c_str());
    ok = ok && storage->UpdatePublishedFileDescription(update, description.c_str());
    ok = ok && storage->UpdatePublishedFileTags(update, &tags);
    const SteamAPICall_t call = ok ? storage->CommitPublishedFileUpdate(update) : 0;
    if (call == 0) {
        publishResult = 0;
        return;
    }
    updateCall_.Set(call, this, &SteamWorkshopCallbacksPublished::OnModUpdated);
}

void SteamWorkshopCallbacksPublished::OnModPublished(RemoteStoragePublishFileResult_t* record, bool ioFailure) {
    printf("Steam Workshop: publish!\n");
    if (!ioFailure && record->m_eResult == kResultOK) {
        publishResult = 1;
        // The temporary cloud files are deleted only after a successful publish.
        storage->FileDelete(tempContentName.c_str());
        storage->FileDelete(tempPreviewName.c_str());
    } else {
        printf("Steam Workshop: fail\n");
        publishResult = 0;
    }
}

void SteamWorkshopCallbacksPublished::OnModUpdated(RemoteStorageUpdatePublishedFileResult_t* record, bool ioFailure) {
    printf("Steam Workshop: publish update!\n");
    if (!ioFailure && record->m_eResult == kResultOK) {
        publishResult = 1;
        // As after publishing, the temporary cloud files go only on success.
        storage->FileDelete(tempContentName.c_str());
        storage->FileDelete(tempPreviewName.c_str());
    } else {
        printf("Steam Workshop: fail\n");
        publishResult = 0;
    }
}

// Both holders are dropped first, so a second call starts over; the subscribed holder starts
// before the published one.
void InitSteamWorkshop() {
    WorkshopSubscribed.reset();
    WorkshopPublished.reset();
    if (!enableSteamWorkshop || SteamRemoteStorage() == nullptr) return;
    MakeDirectoryTree(WorkshopRoot());
    WorkshopSubscribed.reset(new SteamWorkshopCallbacksSubscribed());
    WorkshopSubscribed->Start();
    WorkshopPublished.reset(new SteamWorkshopCallbacksPublished());
    WorkshopPublished->Start();
}

// Lists the user's published files afresh with a new holder, leaving the subscribed holder as it
// is.
void RestartPublishedHolder() {
    PublishedModList.clear();
    WorkshopPublished.reset();
    if (!enableSteamWorkshop || SteamRemoteStorage() == nullptr) return;
    WorkshopPublished.reset(new SteamWorkshopCallbacksPublished());
    WorkshopPublished->Start();
}

// Only the subscribed holder is watched. True once it is idle with no store records pending, or
// when there is none; false after maxPumps rounds of callbacks without that, e.g. maxPumps 0
// checks once and never pumps.
bool PumpWorkshopUntilIdle(int maxPumps) {
    for (int pumps = 0;; ++pumps) {
        if (WorkshopSubscribed == nullptr) return true;
        if (WorkshopSubscribed->state == kWorkshopIdle && PendingStoreRecords() == 0) return true;
        if (pumps >= maxPumps) return false;
        SteamAPI_RunCallbacks();
    }
}

// True only when a whole list was seen and no mod was turned away after the mods were loaded; also
// true without a holder.
bool WorkshopListedEverySubscription() {
    if (WorkshopSubscribed == nullptr) return true;
    return WorkshopSubscribed->listedWhole && !WorkshopSubscribed->missedSome;
}

std::string GetWorkshopStatus(const SteamWorkshopCallbacks* holder) {
    // "Disabled" when the configuration turns the workshop off or there is no holder.
    if (!enableSteamWorkshop || holder == nullptr) return "Disabled";
    return holder->StatusText();
}

std::string GetWorkshopStatus() { return GetWorkshopStatus(WorkshopSubscribed.get()); }
