#pragma once
// Saved games: the save file in the user folder, its thumbnail, and the save index
// "loadsave.dat" that the load-game screen lists.
//
// A save holds the header, the spells' cast counters, the active quests and every level of
// the run with the objects on it (the hero among them); each object is written through its
// class's own save record, so a game holding an object whose class has none is not saved.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr int32_t kSaveSlotSkillCount = 7;
// A save is read whole into memory; a file larger than this (about 500 levels) is refused
// as no saved game before anything is allocated.
constexpr size_t kMaxSaveFileBytes = 256u << 20;

// One record of the save index.
struct SaveSlot {
    std::string fileName;  // empty marks a removed record
    std::string line1;     // "<hero name> the <title>"
    std::string line2;     // "on Floor <depth> of <branch name>"
    uint32_t screenWord = 0;  // the load-game screen's own; never stored
    int32_t skills[kSaveSlotSkillCount] = {};
};

// The save-slot list, newest first.
extern std::vector<SaveSlot> SaveSlots;

// Writes the save (and its thumbnail when the thumbnail surface exists) to the user folder
// and puts its record at the front of the index. Each file is replaced whole: a save that
// fails leaves the previous save of that name and the index as they were. True when the
// save and the index were written (a thumbnail that fails is only reported). With the cloud
// on, the cloud copies (the save's sum and copy, the picture's, the index's, the record of the
// copies) are written after it returns, by the cloud worker (store_platform/cloud_worker.h);
// the next save waits for them first.
bool SaveGame(const char* name);
// Why the last SaveGame returned false, in a few words for the player ("" after a success).
const std::string& LastSaveGameError();
// Reads a save into an empty game: the quests, every level with its objects, then the hero's
// level becomes the current one. The hero's save name becomes the file name, except for
// "autosave.sav", whose hero goes on under the save name noted when that very autosave was
// written (AutosaveHeroSaveName), or else a fresh name: never under another hero's, however
// alike their names and builds. False, with a message and nothing of the save
// left behind, when the file cannot be opened (only regular files are) or is larger than
// kMaxSaveFileBytes, its magic is wrong,
// a count or a block does not fit the file, or no hero or no level was read.
bool LoadGame(const char* name);
// Replaces the save-slot list by the records of the index file; null reads the user
// folder's "loadsave.dat". Only an index as the game writes it is whole: of a damaged file
// the records before the damage are read. The user folder's index, when damaged, is set aside as "loadsave.dat.bad"
// (with a line on standard error); damaged or missing, it is made again from the saves on
// disk (each read only as far as its header, newest first) and written when it lists any. A
// save's record is then the one read before the damage or the cloud's index holds for it; only
// a save that neither lists keeps its file name standing for the hero, with no second line and
// the skills -1 (such a bare record never replaces a full one, here or in the cloud).
void ReadSaveIndex(const char* path);
// Sets the user folder's index aside as ReadSaveIndex does when it is damaged; true when it
// did. Nothing is rebuilt.
bool SetDamagedSaveIndexAside();
// True when the user folder's index is there and whole, as the game writes it.
bool SaveIndexIsWhole();
// While one lives, ReadSaveIndex leaves a missing or damaged user index as it is (an empty
// list): the start-up sync first brings the cloud's copy, and the index is rebuilt after it.
class SaveIndexRebuildPause {
public:
    SaveIndexRebuildPause();
    ~SaveIndexRebuildPause();
    SaveIndexRebuildPause(const SaveIndexRebuildPause&) = delete;
    SaveIndexRebuildPause& operator=(const SaveIndexRebuildPause&) = delete;
};
// Writes the save-slot list to the user folder's "loadsave.dat", replacing it whole; each
// text field is kept to one line of at most 254 bytes so that every record reads back.
// False when it could not be written (the previous index then stays). It is then uploaded,
// except an index of no record while saves are on disk and the cloud's index lists some.
bool WriteSaveIndex();
// WriteSaveIndex, except that the text of the index to be copied to the cloud goes to `copy`
// (left empty when none is to go), for the caller to upload, and that the local index's bytes
// are not synced before its rename: the caller syncs them later (SyncFileData, before the
// folder's sync); with a null `copy` as WriteSaveIndex.
bool WriteSaveIndexLeavingItsCopy(std::string* copy);
// Writes the save-slot list as WriteSaveIndex does, but only to the user folder.
bool WriteLocalSaveIndex();
// Drops from the user folder's index every record whose save has nothing at its name in the
// folder (a run killed while it removed a dead hero's save leaves such a record), so that the
// load screen never offers a save that is gone; a file that cannot be read keeps its record.
// True when the index was rewritten.
bool ForgetIndexedSavesNotOnDisk();
// Empties the file name of every record with that file name.
void RemoveSaveSlot(const char* name);
// name + ".sav", or name + "_" + n + ".sav" with the smallest n >= 1 such that neither it nor
// its thumbnail's name ("bitmap_" + it) is used by a record or a file of the user folder, is a
// name the game gives its own files ("autosave.sav", "loadsave.dat" ...), or is the name the
// autosave's hero goes on under; each compared ignoring case, as user files are looked up.
// Characters that would leave the user folder become '_' and the name part is kept to 200
// bytes, so that the file, its "bitmap_" picture and the index line stay within limits.
std::string MakeUniqueSaveFileName(const char* name);
// Deletes the save, its thumbnail and its record; unless forced, only for a permadeath hero.
// False when the index could not be rewritten.
bool DeleteSaveGame(const char* name, bool force);
// Moves the user file of that name aside as NAME.bad (NAME.bad2, NAME.bad3 ... when an older
// one is there), so that a damaged file is neither used nor lost. The name it now has, or ""
// when it could not be moved. With `from`, the file at that path is moved to NAME's aside name
// instead (a download that is not to take NAME's place).
std::string SetUserFileAside(const std::string& name, const std::string& from = std::string());
// The save name of the hero whose "autosave.sav" it is, as noted beside it ("autosave.owner")
// when it was written; "" when nobody's is known (no autosave, no note, or a note of other
// bytes than the autosave now holds).
std::string AutosaveHeroSaveName();
// Notes the hero of that save name as the one whose "autosave.sav", as it is now on disk, it
// is; SaveGame does so after every autosave. False, with any earlier note removed, when it
// could not (no such autosave, a name that is no hero's save name, a write that failed).
bool NoteAutosaveHeroForTests(const std::string& saveName);
// True when "autosave.sav" is the current hero's: noted under his save name.
bool AutosaveRecordIsCurrentHero();
