// The start-up step of the cloud copies: the user folder and the cloud are brought together,
// each file taking the side that changed since they last agreed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "store_platform/cloud_sync_record.h"

class CloudCopyBuilder;

// Run once after the art is loaded and the random generators are seeded. With the clear-cloud
// request (which it clears) it first asks, and on yes empties the cloud. Then, for every user
// file the cloud mirrors (the last build, the high scores, the save index, the saves and their
// thumbnails), the sync record (cloud_sync_record.h) tells which side changed since the last
// copy, and that side's file is copied to the other: a newer local file is uploaded, never
// replaced. A save or thumbnail the cloud lost since the last copy, and that is unchanged here,
// was deleted in another user folder and is deleted here too; one deleted here is deleted in
// the cloud. A new or emptied cloud is seeded from the local files. When both indexes changed,
// the save index keeps every save either lists (except the deleted ones).
// A local save that would go to the cloud is first loaded once (and thrown away again): one
// that does not load whole is never uploaded. It is set aside as NAME.bad, the player is told
// (and standard error), and the cloud's copy, when there is one that loads whole, is put back
// in its place. A cloud save is downloaded beside the local file and loaded once before it
// takes that file's place: a damaged one never does. A good local save then goes over it in
// the cloud; a damaged local save is set aside with it; without a local save the download is
// kept aside as NAME.bad and the player told (once: a copy already kept aside with the same
// bytes is not kept again). After the sync the local index lists only saves that are on disk
// (the cloud's keeps its records) and a save set aside leaves no thumbnail in the folder, so
// the load screen never offers a save that is not there; one that comes back whole gets its
// record from the cloud's index again. A thumbnail is judged as a picture: one
// that holds none is never uploaded nor placed (a local one is set aside), and a local picture
// goes over such a cloud copy. A download is written beside its file first, under a name no
// folder of the player's stands on.
void InitSteamCloud(bool& clearCloud);

// The bytes the game last wrote to a save are kept beside it, as ".NAME.sum" in the user folder
// (hidden, and no save's name) and, with the save's cloud copy, under that name in the cloud
// (the save's format is not touched): a line "CRC LENGTH" (the CRC-32 as eight hex digits, the length in decimal) for
// the save written last, then one for the save before it, which a run killed between the two
// writes leaves in place. A save whose bytes match neither line was changed outside the game:
// even when it loads, the sync never copies it over another copy; it is set aside (NAME.bad)
// and the player told, and the other copy stays. A save without a readable sum (one an older
// build wrote) is unknown: as before, only its full load is asked for.
std::string SaveSumName(const std::string& save);
enum class SaveSum { Unknown, Matches, Differs };
SaveSum JudgeSaveSum(const std::string& sumText, const CloudFileHash& bytes);
// Called by the save writer before the new save takes the old one's place: the user folder's
// sum now lists `written` first and then the lines the sum had before (or, with none, the save
// on the disk), at most kSaveSumLinesKept lines in all, so saves cut short several times in a
// row still leave the save on the disk named. False when the sum could not be written (the
// save is then judged as unknown, never as changed, should the sum be lost).
constexpr size_t kSaveSumLinesKept = 8;
bool NoteSaveWritten(const std::string& name, const CloudFileHash& written);
// Copies a save the game has just written to the cloud: its sum first, then the save. When the
// sum cannot go up the save is not copied either (the next start's sync copies both), so the
// cloud never holds a save its sum does not know. False when nothing went up. With `copy` (the
// save's cloud copy, made from its bytes as they were written) the save is not read back.
bool UploadWrittenSave(const std::string& name, CloudCopyBuilder* copy = nullptr);
// A save deleted by the player: its sum goes from the user folder and the cloud.
void DeleteSaveSum(const std::string& name);

// Whether the save at that path loads whole. The game's own check loads it as -load-filename=
// would and ends that game again; the sync's tests over made-up files set their own (null puts
// the game's back).
using CloudSaveCheck = bool (*)(const std::string& path);
void SetCloudSaveCheckForTests(CloudSaveCheck check);

// One side of a user file: present or not, its contents' hash (a cloud file's as its header
// states it), a file that is there but cannot be read or is no cloud copy of a user file
// (`broken`, with `present`), the time of its last write.
struct CloudSyncSide {
    bool present = false;
    bool broken = false;
    CloudFileHash hash;
    int64_t time = 0;
};

enum class CloudSyncStep { Keep, Download, Upload, DeleteLocal, DeleteCloud };

// What the start-up sync does with one user file, given both sides and the record of the last
// copy (null when there is none). Only saves and thumbnails are `deletable`: the other user
// files are copied to the side that lacks them. When both sides changed, the later write wins,
// the local file on a tie. An empty cloud file never replaces a local file with contents, nor
// an empty local save or thumbnail the cloud's copy with contents (it is restored). A
// broken local file is kept and nothing is copied; a broken cloud file is replaced by the local
// file, and neither is ever taken for a deleted one.
CloudSyncStep DecideCloudSyncStep(const CloudSyncSide& local, const CloudSyncSide& cloud,
                                  const CloudSyncRecord::Entry* last, bool deletable);
