#include "shell/saved_games.h"
#include "shell/save_reads.h"

#include "core/save_stream.h"
#include "core/xml_util.h"
#include "creatures/monster.h"
#include "creatures/player.h"
#include "creatures/spell.h"
#include "interface/play_screen.h"
#include "items_fixtures/quest.h"
#include "levelgen/level_load.h"
#include "levels/branch_db.h"
#include "levels/level.h"
#include "levels/level_save.h"
#include "levels/path_finding.h"
#include "media/music.h"
#include "shell/cloud_sync.h"
#include "shell/level_change.h"
#include "shell/play_loop.h"
#include "platform/atomic_file.h"
#include "platform/platform.h"
#include "store_platform/cloud_files.h"
#include "store_platform/cloud_worker.h"
#include "store_platform/cloud_file_check.h"
#include "store_platform/remote_storage.h"
#include "store_platform/store.h"

#include <SDL.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

std::vector<SaveSlot> SaveSlots;

namespace {

const char kMagic[4] = {'Z', 'N', 'C', 'H'};
const char kLegacyMagic[4] = {'Z', 'N', 'R', 'C'};
constexpr size_t kIndexLineSize = 256;
// The longest hero-name part of a save file name.
constexpr size_t kMaxSaveBaseLength = 200;

// Why the last save failed.
std::string SaveError;

// ReadSaveIndex; a user index rebuilt from the saves on disk is written only with
// `writeRebuilt` (a caller about to write the list anyway does not).
void ReadSaveIndexFile(const char* path, bool writeRebuilt);

class Fingerprint;
bool NoteAutosaveHeroOf(const std::string& saveName, const Fingerprint* written);

// "" when the user folder is unavailable: nothing is then read or written at all.
std::string UserFile(const std::string& name) {
    return UserFilePath(name);
}

std::string ThumbnailName(const std::string& name) {
    return "bitmap_" + name;
}

// The note beside "autosave.sav" of whose autosave it is (AutosaveHeroSaveName).
const char* const kAutosaveOwnerName = "autosave.owner";

// Names the game gives its own files and folders in the user folder, which no hero's save or
// thumbnail may take. User file names are looked up again ignoring case, so neither may a name
// that differs from one of them only in case.
bool IsReservedUserFileName(const std::string& name) {
    static const char* const kReserved[] = {
        "autosave.sav",  "bitmap_autosave.sav", "herointraining.sav", "bitmap_herointraining.sav",
        kAutosaveOwnerName, "loadsave.dat", "hiscores.txt", "last.txt", "config.xml", "cookie.txt",
        "store", "mods", "steam_workshop",
    };
    for (const char* reserved : kReserved) {
        if (strcasecmp(name.c_str(), reserved) == 0) return true;
    }
    return false;
}

// A save lives in the user folder under a plain file name: nothing that leaves the folder,
// and nothing that would break the line-based index.
bool IsPlainFileName(const char* name) {
    if (name == nullptr || name[0] == '\0') return false;
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) return false;
    if (std::strlen(name) > kIndexLineSize - 2) return false;  // one line of the index
    for (const char* p = name; *p != '\0'; ++p) {
        if (*p == '/' || *p == '\\' || *p == ':') return false;
        if (static_cast<unsigned char>(*p) < 0x20 || *p == 0x7F) return false;
    }
    return true;
}

// A name a hero's own save may have: a plain ".sav" file name that is none of the game's own.
bool IsHeroSaveName(const std::string& name) {
    if (!IsPlainFileName(name.c_str()) || IsReservedUserFileName(name) || name.size() < 5) return false;
    return strcasecmp(name.c_str() + name.size() - 4, ".sav") == 0;
}

// One line of the index as it will read back: control characters become blanks, and at
// most 254 bytes are kept (with its "\n" the line fills the reader's 256-byte buffer), cut
// before a UTF-8 continuation byte so that no letter is split.
std::string IndexLine(const std::string& text) {
    std::string line = text;
    for (char& c : line) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
    }
    const size_t limit = kIndexLineSize - 2;
    if (line.size() > limit) {
        size_t cut = limit;
        while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
        line.resize(cut);
    }
    return line;
}

// Reads one index line into the 256-byte buffer (at most 255 characters); line ends become
// NUL. False at the end of the file.
bool ReadIndexLine(FILE* file, char (&buffer)[kIndexLineSize]) {
    if (std::fgets(buffer, static_cast<int>(kIndexLineSize), file) == nullptr) {
        buffer[0] = '\0';
        return false;
    }
    for (char& c : buffer) {
        if (c == '\r' || c == '\n') c = '\0';
    }
    return true;
}

const char* const kIndexName = "loadsave.dat";

// Held by SaveIndexRebuildPause.
int IndexRebuildPauses = 0;

// A whole decimal int32 as the index writes it (a sign only where `signedNumber`).
bool IsIndexNumber(const char* line, bool signedNumber) {
    const char* digitsStart = signedNumber && *line == '-' ? line + 1 : line;
    const size_t digits = std::strlen(digitsStart);
    if (digits == 0 || digits > 10 || std::strspn(digitsStart, "0123456789") != digits) return false;
    const long long value = std::strtoll(line, nullptr, 10);
    return value >= INT32_MIN && value <= INT32_MAX;
}

enum class IndexState { Whole, Missing, Damaged };

// Reads an index file as the game writes it: the count, that many records and nothing else
// but blank lines. A file that is not such an index is Damaged, with the records read before
// the damage; an empty file counts as a missing one.
bool ReadIndexStream(FILE* in, std::vector<SaveSlot>* slots);

IndexState ReadIndexFile(const std::string& file, std::vector<SaveSlot>* slots) {
    slots->clear();
    struct stat info;
    if (lstat(file.c_str(), &info) != 0) return IndexState::Missing;
    if (S_ISREG(info.st_mode) && info.st_size == 0) return IndexState::Missing;
    FILE* in = OpenRegularFile(file);
    if (in == nullptr) return IndexState::Damaged;
    const bool whole = ReadIndexStream(in, slots);
    std::fclose(in);
    return whole ? IndexState::Whole : IndexState::Damaged;
}

// The records of an index; true when it is whole, false with the records before the damage.
bool ReadIndexStream(FILE* in, std::vector<SaveSlot>* slots) {
    slots->clear();
    char line[kIndexLineSize] = {};
    bool whole = ReadIndexLine(in, line) && IsIndexNumber(line, false);
    const int32_t count = whole ? ParseDecimalInt32(line) : 0;
    for (int32_t i = 0; whole && i < count; ++i) {
        SaveSlot slot;
        whole = ReadIndexLine(in, line);
        slot.fileName = line;
        whole = whole && ReadIndexLine(in, line);
        slot.line1 = line;
        whole = whole && ReadIndexLine(in, line);
        slot.line2 = line;
        for (int32_t& skill : slot.skills) {
            whole = whole && ReadIndexLine(in, line) && IsIndexNumber(line, true);
            skill = ParseDecimalInt32(line);
        }
        if (whole && !slot.fileName.empty()) slots->push_back(slot);
    }
    while (whole && ReadIndexLine(in, line)) whole = line[0] == '\0';
    return whole;
}

// A record made from a save's file alone, its hero unknown (SaveSlotsFromDisk).
bool IsBareRecord(const SaveSlot& slot) {
    if (!slot.line2.empty()) return false;
    for (int32_t skill : slot.skills) {
        if (skill != -1) return false;
    }
    return true;
}

bool HasBareRecord(const std::vector<SaveSlot>& slots) {
    for (const SaveSlot& slot : slots) {
        if (!slot.fileName.empty() && IsBareRecord(slot)) return true;
    }
    return false;
}

// Gives every bare record of `slots` the full record of the same save from `from`, where it
// has one: a record rebuilt from the file never stands in for one that names the hero.
void FillBareRecords(std::vector<SaveSlot>* slots, const std::vector<SaveSlot>& from) {
    for (SaveSlot& slot : *slots) {
        if (slot.fileName.empty() || !IsBareRecord(slot)) continue;
        for (const SaveSlot& full : from) {
            if (full.fileName != slot.fileName || IsBareRecord(full)) continue;
            const uint32_t screenWord = slot.screenWord;
            slot = full;
            slot.screenWord = screenWord;
            break;
        }
    }
}

// The file starts as a saved game does: a magic and, for the current one, the version words.
bool HasSaveHeader(const std::string& path) {
    FILE* file = OpenRegularFile(path);
    if (file == nullptr) return false;
    char head[16] = {};
    const size_t got = std::fread(head, 1, sizeof head, file);
    std::fclose(file);
    if (got >= 4 && std::memcmp(head, kLegacyMagic, 4) == 0) return true;
    return got == sizeof head && std::memcmp(head, kMagic, 4) == 0;
}

// A record for every saved game of the user folder, newest first; each file is read only
// as far as its header. The file name stands for the hero, whose lines are not read.
std::vector<SaveSlot> SaveSlotsFromDisk() {
    struct Found {
        SaveSlot slot;
        int64_t time;
    };
    std::vector<Found> found;
    const std::string user = GetUserDataPath();
    if (user.empty()) return {};
    DirScan scan;
    const std::string pattern = user + "*.sav";
    for (int rc = FindFirstEntry(pattern.c_str(), &scan); rc == 0; rc = FindNextEntry(&scan)) {
        const std::string name = scan.name;
        // A thumbnail is a bitmap, not a save: the header check tells them apart (a hero's
        // name may begin as a thumbnail's does).
        if (scan.isDirectory || !IsPlainFileName(name.c_str())) continue;
        const std::string path = user + name;
        struct stat info;
        if (stat(path.c_str(), &info) != 0 || !HasSaveHeader(path)) continue;
        Found entry;
        entry.slot.fileName = name;
        entry.slot.line1 = IndexLine(name.size() > 4 ? name.substr(0, name.size() - 4) : name);
        for (int32_t& skill : entry.slot.skills) skill = -1;
        entry.time = static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
        found.push_back(entry);
    }
    std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return a.time > b.time; });
    std::vector<SaveSlot> slots;
    for (const Found& entry : found) slots.push_back(entry.slot);
    return slots;
}

// The text of the cloud's index; false when there is none or it cannot be read.
bool ReadCloudIndexText(std::string* text) {
    StoreRemoteStorage* storage = GetCloudStorage();
    if (storage == nullptr || !storage->FileExists(kIndexName)) return false;
    const int32_t size = storage->GetFileSize(kIndexName);
    if (size <= 0) return false;
    std::string bytes(static_cast<size_t>(size), '\0');
    if (storage->FileRead(kIndexName, &bytes[0], size) != size) return false;
    return DecodeCloudFile(bytes, text, nullptr);
}

// The records of the cloud's index, as far as it reads whole.
std::vector<SaveSlot> CloudIndexRecords() {
    std::vector<SaveSlot> slots;
    std::string text;
    if (!ReadCloudIndexText(&text) || text.empty()) return slots;
    FILE* in = fmemopen(&text[0], text.size(), "r");
    if (in == nullptr) return slots;
    ReadIndexStream(in, &slots);
    std::fclose(in);
    return slots;
}

// True when the cloud holds an index that lists at least one save.
bool CloudIndexListsSaves() {
    std::string text;
    if (!ReadCloudIndexText(&text)) return false;
    const size_t end = text.find('\n');
    const std::string count = text.substr(0, end);
    return IsIndexNumber(count.c_str(), false) && ParseDecimalInt32(count.c_str()) > 0;
}

// Writes the save through `out`; after the head and after each level, `handOver` takes the
// bytes written so far (out is then empty again). A level that refuses to be saved takes back
// what it wrote itself, so nothing of it is ever handed over.
template <typename HandOver>
bool WriteSaveBody(SaveWriter& out, HandOver handOver) {
    bool ok = out.WriteBytes(kMagic, sizeof kMagic);
    out.version = kCurrentSaveVersion;
    ok = out.WriteInt32(kCurrentSaveVersion.major) && ok;
    ok = out.WriteInt32(kCurrentSaveVersion.minor) && ok;
    ok = out.WriteInt32(kCurrentSaveVersion.patch) && ok;
    ok = out.WriteInt32(static_cast<int32_t>(SpellList.size())) && ok;
    for (const Spell* spell : SpellList) ok = out.WriteInt32(spell != nullptr ? spell->castCount : 0) && ok;
    ok = out.WriteInt32(static_cast<int32_t>(GameLevels.size())) && ok;
    ok = out.WriteInt32(static_cast<int32_t>(ActiveQuests.size())) && ok;
    for (const QuestRecord* quest : ActiveQuests) ok = quest->Write(out) && ok;
    ok = ok && !out.Failed() && handOver();
    for (Level* level : LevelsInSaveOrder()) ok = ok && level->Save(out) && !out.Failed() && handOver();
    return ok;
}

// Names the first object of the run that has no save record of its own class: such a game
// cannot be saved whole, and half a game is never written.
bool ReportUnsavableObject(const char* name) {
    for (Level* level : GameLevels) {
        GameObj* obj = FindUnsavableObject(level);
        if (obj == nullptr) continue;
        std::printf("SaveGame: %s not saved: a %s on floor %d at (%d, %d) has no save record\n", name,
                    MissingSaveRecordClass(obj).c_str(), level->depth, obj->x, obj->y);
        return true;
    }
    return false;
}

// The room the save is put together in before each piece goes to the file: the largest piece
// (a level, about 530 KB) fits without regrowing. Only the bytes written touch it, and a room
// handed over with its piece to the cloud copy goes back to the heap once compressed, for the
// next piece or save to take.
constexpr size_t kSavePieceRoom = 1u << 20;

// Reads a saved game whole into memory; false, with a message, for a file that cannot be one.
bool ReadSaveFile(FILE* file, const char* name, std::vector<uint8_t>* bytes) {
    struct stat info;
    if (fstat(fileno(file), &info) != 0 || info.st_size < 0) {
        std::printf("LoadGame: cannot read %s\n", name);
        return false;
    }
    if (static_cast<uint64_t>(info.st_size) > kMaxSaveFileBytes) {
        std::printf("LoadGame: %s is not a saved game (%lld bytes, more than the %zu bytes a save may hold)\n",
                    name, static_cast<long long>(info.st_size), kMaxSaveFileBytes);
        return false;
    }
    // One read of the size measured, straight from the descriptor (the stream would split it
    // into its whole blocks and a read of the tail); a file that is cut meanwhile gives what is
    // there, and the reader then finds the save damaged.
    bytes->resize(static_cast<size_t>(info.st_size));
    const int fd = fileno(file);
    size_t got = 0;
    while (got < bytes->size()) {
        const ssize_t piece = read(fd, bytes->data() + got, bytes->size() - got);
        if (piece < 0 && errno == EINTR) continue;
        if (piece < 0) {
            std::printf("LoadGame: cannot read %s\n", name);
            return false;
        }
        if (piece == 0) break;
        got += static_cast<size_t>(piece);
    }
    bytes->resize(got);
    return true;
}

// The save start-up holds (HoldSaveBytes) and the reads of saves from the disk.
struct HeldSave {
    bool on = false;
    bool held = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    struct timespec changed = {};
    // The time of the inode's last change: a write moves it, and unlike the modification time
    // nothing can set it back.
    struct timespec statusChanged = {};
    std::vector<uint8_t> bytes;
};
HeldSave Held;
uint64_t SaveReads = 0;

bool SameFile(const struct stat& info) {
    return Held.held && info.st_dev == Held.device && info.st_ino == Held.inode && info.st_size == Held.size &&
           info.st_mtim.tv_sec == Held.changed.tv_sec && info.st_mtim.tv_nsec == Held.changed.tv_nsec &&
           info.st_ctim.tv_sec == Held.statusChanged.tv_sec && info.st_ctim.tv_nsec == Held.statusChanged.tv_nsec;
}

// The bytes of an open save: the held ones when it is the held file, unchanged; otherwise read
// (ReadSaveFile) and, while the hold is on and nothing is held yet, kept.
bool SaveBytesOf(FILE* file, const char* name, std::vector<uint8_t>* bytes) {
    struct stat info;
    const bool known = fstat(fileno(file), &info) == 0;
    if (known && SameFile(info)) {
        *bytes = Held.bytes;
        return true;
    }
    ++SaveReads;
    if (!ReadSaveFile(file, name, bytes)) return false;
    if (known && Held.on && !Held.held) {
        Held.held = true;
        Held.device = info.st_dev;
        Held.inode = info.st_ino;
        Held.size = info.st_size;
        Held.changed = info.st_mtim;
        Held.statusChanged = info.st_ctim;
        Held.bytes = *bytes;
    }
    return true;
}

// Smallest sizes behind the counts of the save's head.
constexpr size_t kMinQuestBytes = 12 + 6 * 4 + 8;
constexpr size_t kMinLevelBytes = 4 + 4 * 4;

// Whose "autosave.sav" is: a note beside it holds the save name of the hero who wrote it and
// the length and fingerprint of the bytes written, so that it vouches for that very file alone
// (a copy brought from another folder, or an autosave whose note could not be written, is
// nobody's). Heroes of one name and build look alike in the index; only the note tells them
// apart.
//
// The fingerprint is a 64-bit hash taken eight bytes at a time in four independent lanes, each
// word multiplied, rotated and multiplied into its lane, the lanes and the last few bytes mixed
// together at the end. Every autosave (each stairs step) takes it over the whole save on the
// main thread: a byte at a time (FNV-1a, as earlier releases noted it) that was about 7 ms of
// a ten-level save on a quiet machine, this is about a twentieth of it. The rotation carries a
// word's high bits down, so that words differing in their top bits alone never cancel out as
// they would in a plain word-wise FNV. A note of an earlier release ("SIZE\nHASH" without the
// "w:" mark) still vouches for its autosave: the byte-wise hash is then taken as well, on
// loading only (`legacy`).
class Fingerprint {
public:
    explicit Fingerprint(bool legacy = false) : legacyOn_(legacy) {}

    void Add(const uint8_t* data, size_t count) {
        size_ += count;
        if (legacyOn_) {
            for (size_t i = 0; i < count; ++i) {
                legacy_ ^= data[i];
                legacy_ *= 0x100000001b3ull;
            }
        }
        if (buffered_ > 0) {
            const size_t take = std::min(count, sizeof buffer_ - buffered_);
            std::memcpy(buffer_ + buffered_, data, take);
            buffered_ += take;
            data += take;
            count -= take;
            if (buffered_ < sizeof buffer_) return;
            Block(buffer_);
            buffered_ = 0;
        }
        for (; count >= sizeof buffer_; data += sizeof buffer_, count -= sizeof buffer_) Block(data);
        std::memcpy(buffer_, data, count);
        buffered_ = count;
    }

    uint64_t size() const { return size_; }

    // The note's lines after the save name, for these bytes: the new form, or with `legacy`
    // (only when taken) the form of earlier releases.
    std::string NoteTail(bool legacy) const {
        char tail[64];
        if (legacy) {
            std::snprintf(tail, sizeof tail, "%llu\n%016llx\n", static_cast<unsigned long long>(size_),
                          static_cast<unsigned long long>(legacy_));
        } else {
            std::snprintf(tail, sizeof tail, "%llu\nw:%016llx\n", static_cast<unsigned long long>(size_),
                          static_cast<unsigned long long>(Value()));
        }
        return tail;
    }
    bool HasLegacy() const { return legacyOn_; }

    uint64_t Value() const {
        uint64_t h = Rotl(lanes_[0], 1) + Rotl(lanes_[1], 7) + Rotl(lanes_[2], 12) + Rotl(lanes_[3], 18);
        for (uint64_t lane : lanes_) h = (h ^ Round(0, lane)) * kPrime1 + kPrime4;
        h += size_;
        size_t i = 0;
        for (; i + 8 <= buffered_; i += 8) h = Rotl(h ^ Round(0, Word(buffer_ + i)), 27) * kPrime1 + kPrime4;
        for (; i < buffered_; ++i) h = Rotl(h ^ (buffer_[i] * kPrime5), 11) * kPrime1;
        h ^= h >> 33;
        h *= kPrime2;
        h ^= h >> 29;
        h *= kPrime3;
        h ^= h >> 32;
        return h;
    }

private:
    static constexpr uint64_t kPrime1 = 0x9E3779B185EBCA87ull;
    static constexpr uint64_t kPrime2 = 0xC2B2AE3D27D4EB4Full;
    static constexpr uint64_t kPrime3 = 0x165667B19E3779F9ull;
    static constexpr uint64_t kPrime4 = 0x85EBCA77C2B2AE63ull;
    static constexpr uint64_t kPrime5 = 0x27D4EB2F165667C5ull;

    static uint64_t Rotl(uint64_t v, int n) { return (v << n) | (v >> (64 - n)); }
    static uint64_t Round(uint64_t lane, uint64_t word) { return Rotl(lane + word * kPrime2, 31) * kPrime1; }
    // Little-endian whatever the machine, so a note reads the same everywhere (one load where
    // the machine is little-endian).
    static uint64_t Word(const uint8_t* p) {
        uint64_t w;
        std::memcpy(&w, p, sizeof w);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
        w = __builtin_bswap64(w);
#endif
        return w;
    }
    void Block(const uint8_t* p) {
        for (int i = 0; i < 4; ++i) lanes_[i] = Round(lanes_[i], Word(p + 8 * i));
    }

    uint64_t lanes_[4] = {kPrime1 + kPrime2, kPrime2, 0, 0 - kPrime1};
    uint8_t buffer_[32] = {};
    size_t buffered_ = 0;
    uint64_t size_ = 0;
    bool legacyOn_ = false;
    uint64_t legacy_ = 0xcbf29ce484222325ull;
};

// The text of the note of whose "autosave.sav" is; false when there is none.
bool ReadOwnerNoteText(std::string* text) {
    const std::string path = UserFile(kAutosaveOwnerName);
    return !path.empty() && ReadRegularFileStart(path, 1024, text, 1024);
}

// Whether the note is one an earlier release wrote (its bytes' hash without the "w:" mark):
// only then is the byte-wise fingerprint taken as well.
bool OwnerNoteIsLegacy() {
    std::string text;
    if (!ReadOwnerNoteText(&text)) return false;
    const size_t name = text.find('\n');
    const size_t size = name == std::string::npos ? name : text.find('\n', name + 1);
    return size != std::string::npos && text.compare(size + 1, 2, "w:") != 0;
}

bool FingerprintUserFile(const std::string& name, Fingerprint* print) {
    const std::string path = UserFile(name);
    FILE* file = path.empty() ? nullptr : OpenRegularFile(path, kMaxSaveFileBytes);
    if (file == nullptr) return false;
    std::vector<uint8_t> chunk(1u << 16);
    size_t got = 0;
    while ((got = std::fread(chunk.data(), 1, chunk.size(), file)) > 0) print->Add(chunk.data(), got);
    const bool read = std::ferror(file) == 0;
    std::fclose(file);
    return read;
}

std::string OwnerNoteText(const std::string& saveName, const Fingerprint& print) {
    return saveName + "\n" + print.NoteTail(false);
}

// The save name the note gives; with `print`, only when the note is of those bytes (in the
// form of an earlier release too, when `print` took that hash).
std::string ReadOwnerNote(const Fingerprint* print) {
    std::string text;
    if (!ReadOwnerNoteText(&text)) return "";
    const size_t end = text.find('\n');
    if (end == std::string::npos) return "";
    const std::string name = text.substr(0, end);
    if (print != nullptr) {
        const std::string tail = text.substr(end + 1);
        const bool matches = tail == print->NoteTail(false) || (print->HasLegacy() && tail == print->NoteTail(true));
        if (!matches) return "";
    }
    return IsHeroSaveName(name) ? name : std::string();
}

// A continued autosave goes on under the save name noted with it, or else a fresh one: the
// name of another hero who looks alike is never taken.
void RecoverSaveName(Player* hero, const Fingerprint& loaded) {
    ReadSaveIndex(nullptr);
    hero->saveName = ReadOwnerNote(&loaded);
    if (hero->saveName.empty()) hero->saveName = MakeUniqueSaveFileName(hero->name.c_str());
}

// The shop tune of a hero loaded on a shop square whose keepers are not angry.
void StartShopMusicIfInShop(Player* hero) {
    const Level* level = static_cast<const GameObj*>(hero)->level;
    const bool onShopFloor = level != nullptr && level->SquareKind(hero->x, hero->y) == SquareType::ShopFloor;
    if (!onShopFloor) {
        HeroInShopFlag = 0;
        return;
    }
    if (HeroInShopFlag == 0 && level->shopkeepersAngry == 0) {
        PlayMusic("tunes/shop-open.ogg", "tunes/shop-repeat.ogg");
        HeroInShopFlag = 1;
        HeldTrackFlag = true;
    }
}

// Reads the quests and levels after the header; false, with a message, when the stream is
// hostile or cut short, or holds no hero or no level.
bool ReadSaveBody(SaveReader& in, const char* name) {
    const int32_t spellCount = in.ReadCount(4);
    for (int32_t i = 0; i < spellCount; ++i) {
        const int32_t casts = in.ReadInt32();
        if (static_cast<size_t>(i) < SpellList.size() && SpellList[i] != nullptr) SpellList[i]->castCount = casts;
    }
    const int32_t levelCount = in.ReadCount(kMinLevelBytes);
    const int32_t questCount = in.ReadCount(kMinQuestBytes);
    ClearActiveQuests();
    for (int32_t i = 0; i < questCount && !in.Failed(); ++i) {
        QuestRecord* quest = new QuestRecord();
        if (!quest->Read(in)) {
            delete quest;
            break;
        }
        ActiveQuests.push_back(quest);
    }
    for (int32_t i = 0; i < levelCount && !in.Failed(); ++i) {
        Level* level = Level::LevelForLoading();
        LoadLevel(*level, in);
        bool listed = false;
        for (Level* known : GameLevels) listed = listed || known == level;
        if (!listed) delete level;
    }
    if (in.Failed()) {
        std::printf("LoadGame: %s is damaged (%s)\n", name, in.Error().c_str());
        return false;
    }
    if (CurrentPlayer == nullptr || static_cast<GameObj*>(CurrentPlayer)->level == nullptr) {
        std::printf("LoadGame: %s holds no hero\n", name);
        return false;
    }
    if (GameLevels.empty()) {
        std::printf("LoadGame: %s holds no level\n", name);
        return false;
    }
    return true;
}

// A descriptor on the save at `path` when it is a regular file, to be closed once the save
// replacing it is in place (SaveGame); -1 when there is none.
int OpenSaveToLetGoLater(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return -1;
    }
    return fd;
}

SaveSlot MakeSlotForHero(const char* name) {
    SaveSlot slot;
    slot.fileName = name;
    if (CurrentPlayer != nullptr) {
        slot.line1 = CurrentPlayer->name + " the " + CurrentPlayer->GetTitle();
        for (int32_t i = 0; i < kSaveSlotSkillCount; ++i) slot.skills[i] = CurrentPlayer->skillIds[i];
    }
    if (CurrentLevel != nullptr) {
        const BranchRecord* branch = CurrentLevel->GetBranchRecord();
        // Floors are counted from 1, as the minimap and the death screen count them.
        slot.line2 = "on Floor " + std::to_string(CurrentLevel->depth + 1) + " of " +
                     (branch != nullptr ? branch->name : std::string());
    }
    return slot;
}

}  // namespace

const std::string& LastSaveGameError() { return SaveError; }

bool SaveGame(const char* name) {
    SaveError.clear();
    if (!IsPlainFileName(name)) {
        std::printf("SaveGame: refusing the save name \"%s\"\n", name != nullptr ? name : "");
        SaveError = "the save name is not a plain file name";
        return false;
    }
    const std::string savePath = UserFile(name);
    const std::string thumbPath = UserFile(ThumbnailName(name));
    if (savePath.empty()) {
        std::printf("SaveGame: not saved, the user folder is unavailable\n");
        SaveError = "the user folder is unavailable";
        return false;
    }
    // The cloud copies of the last save are finished first: this one replaces what they are
    // made of.
    WaitForCloudWork();
    // The save is synced to the disk before it replaces the old one, and so is the list of saves
    // (with the cloud on, the list's bytes by the cloud worker after the frame: a power cut may
    // cost the new list, which is made again from the saves, never the game); the picture is
    // not synced at all. The renames in the user folder are made durable together at the end
    // (with the cloud on, by the cloud worker after the frame).
    FolderSyncBatch renames;
    // The save goes to a temporary file piece by piece: the head, then each level as soon as it
    // is whole. The previous save stays whole until the new one is completely on the disk, and
    // half a game is never put in its place: a level holding an object without a save record
    // refuses to be saved, and the temporary file is then dropped.
    AtomicFileWriter save(savePath);
    bool ok = save.Open();
    // The bytes written, whose sum goes beside the save (cloud_sync.h).
    CloudFileHash written;
    // Its cloud copy, compressed from the same pieces by the cloud worker as they are written:
    // the save is never read back for it.
    const std::shared_ptr<CloudCopyBuilder> cloudCopy = std::make_shared<CloudCopyBuilder>();
    // The autosave's fingerprint for the note of whose it is, from the same pieces.
    const bool autosave = std::strcmp(name, kAutosaveFileName) == 0;
    Fingerprint print;
    if (ok) {
        SaveWriter out(kSavePieceRoom);
        CloudCopyBuilder& copy = *cloudCopy;
        ok = WriteSaveBody(out, [&save, &out, &written, &copy, autosave, &print]() {
            const size_t size = out.BytesWritten();
            if (autosave) print.Add(static_cast<const uint8_t*>(out.Data()), size);
            const bool piece = save.Write(out.Data(), size);
            // The disk takes each piece while the next is made: the sync at the end then waits
            // for little more than the last.
            save.StartWriteback();
            if (copy.Hashes()) {
                // The copy takes the piece over as it is, with the writer's memory (the writer
                // goes on in a fresh room), and hashes it as it takes it in: one pass over the
                // bytes, and no copy of them.
                copy.Add(out.TakeBytes(kSavePieceRoom), size);
            } else {
                written.crc = ExtendCrc32(written.crc, out.Data(), size);
                written.length += static_cast<uint32_t>(size);
                out.DiscardFrom(0);
            }
            return piece;
        });
        ok = ok && !out.Failed() && save.error().empty();
        if (!ok && save.error().empty()) {
            SaveError = ReportUnsavableObject(name) ? "an object of the game cannot be saved"
                                                    : "the game could not be put into the save's format";
        }
    }
    if (ok && cloudCopy->Hashes()) written = cloudCopy->Hash();
    if (ok) NoteSaveWritten(name, written);
    // With the cloud on, the save this one replaces is held open across the rename and let go
    // by the cloud worker: the file system gives back a file's pages and blocks where its last
    // reference goes, a few milliseconds for a large save, then after the frame. Nothing on
    // the disk waits for it: the old file is out of the folder at the rename, and a kill closes
    // it as well.
    const int replaced = ok && cloudCopy->Hashes() ? OpenSaveToLetGoLater(savePath) : -1;
    if (ok) ok = save.Commit();
    if (!ok) {
        if (replaced >= 0) close(replaced);
        save.Discard();
        if (!save.error().empty()) SaveError = save.error();
        if (SaveError.empty()) SaveError = "a part could not be written";
        std::printf("SaveGame: %s not saved (%s); the previous save is kept\n", name, SaveError.c_str());
        return false;
    }
    // With the cloud on, its copies are written after the frame (below).
    const bool toCloud = cloudCopy->Hashes();
    bool thumbWritten = false;
    RefreshSaveThumbnail();
    if (SaveThumbnailSurface != nullptr) {
        AtomicFileWriter thumb(thumbPath);
        thumb.SkipDataSync();
        bool thumbOk = thumb.Open();
        if (thumbOk) {
            SDL_RWops* rw = SDL_RWFromFP(thumb.file(), 0);
            thumbOk = rw != nullptr && SDL_SaveBMP_RW(SaveThumbnailSurface, rw, 0) == 0;
            if (rw != nullptr) SDL_RWclose(rw);
            thumbOk = thumbOk && thumb.Commit();
        }
        if (thumbOk) {
            thumbWritten = true;
        } else {
            // The save itself is whole; only its picture on the load screen is the old one.
            std::printf("SaveGame: the picture of %s could not be written (%s)\n", name,
                        thumb.error().empty() ? SDL_GetError() : thumb.error().c_str());
        }
    }
    if (autosave) NoteAutosaveHeroOf(CurrentPlayer != nullptr ? CurrentPlayer->saveName : std::string(), &print);
    // A missing or damaged index is made again from the saves on disk, this one among them,
    // and written once, with this save's record at its head.
    ReadSaveIndexFile(nullptr, false);
    RemoveSaveSlot(name);
    SaveSlots.insert(SaveSlots.begin(), MakeSlotForHero(name));
    std::string indexCopy;
    if (!WriteSaveIndexLeavingItsCopy(toCloud ? &indexCopy : nullptr)) {
        SaveError = "the list of saved games could not be written";
        if (replaced >= 0) close(replaced);
        return false;
    }
    if (toCloud) {
        // The cloud worker writes the copies after the frame, from its own copies of the names
        // and bytes: the save's sum and the save (never a save its sum does not know), the
        // picture (not synced, as the picture itself is not), the list of saves, then the record
        // of the copies once and the folders' renames together. A kill before or during it
        // leaves the previous cloud copies whole, and the next start copies what is missing.
        const std::string saveName = name;
        const std::string thumbName = ThumbnailName(name);
        const std::string indexPath = UserFile(kIndexName);
        // The renames in the user folder are made durable by the worker too, first: a kill
        // before it loses nothing (the renames are made), and a power cut meanwhile leaves the
        // old save or the new one, each whole (both were synced before their rename).
        const std::vector<std::string> userRenames = TakeFolderSyncs();
        QueueCloudWork([cloudCopy, saveName, thumbPath, thumbName, thumbWritten, indexCopy, indexPath, replaced,
                        userRenames]() {
            if (replaced >= 0) close(replaced);
            // The list of saves was placed without its bytes synced (a few milliseconds of the
            // player's wait on a busy disk): they go to the disk here, before its rename does.
            SyncFileData(indexPath);
            SyncFoldersOf(userRenames);
            FolderSyncBatch cloudRenames;
            CloudSyncRecordBatch notes;
            UploadWrittenSave(saveName, cloudCopy.get());
            if (thumbWritten) UploadCloudFile(thumbPath.c_str(), thumbName.c_str(), nullptr, false);
            if (!indexCopy.empty()) UploadCloudBytes(indexCopy, indexPath.c_str(), kIndexName);
        });
    }
    return true;
}

void HoldSaveBytes(bool on) {
    Held = HeldSave();
    Held.on = on;
}

uint64_t SaveFileReadsForTests() { return SaveReads; }

void CountSaveFileRead() { ++SaveReads; }

bool HashOfHeldSave(const char* path, uint32_t* length, uint32_t* crc) {
    struct stat info;
    if (path == nullptr || !Held.held || stat(path, &info) != 0 || !SameFile(info)) return false;
    if (Held.bytes.size() > UINT32_MAX) return false;
    *length = static_cast<uint32_t>(Held.bytes.size());
    *crc = ExtendCrc32(0, Held.bytes.data(), Held.bytes.size());
    return true;
}

bool LoadGame(const char* name) {
    CurrentPlayer = nullptr;
    if (name == nullptr || name[0] == '\0') return false;
    // A load comes after the cloud copies of the last save are written (the game they are
    // part of goes now).
    WaitForCloudWork();
    // Only regular files: a named pipe or a device would block or never end. The length is
    // bounded by ReadSaveFile, which says so as a save's reader would.
    FILE* file = OpenRegularFile(name, UINT64_MAX);
    if (file == nullptr && IsPlainFileName(name)) file = OpenRegularFile(UserFile(name), UINT64_MAX);
    if (file == nullptr) {
        std::printf("LoadGame: cannot open %s\n", name);
        return false;
    }
    std::vector<uint8_t> bytes;
    const bool whole = SaveBytesOf(file, name, &bytes);
    std::fclose(file);
    if (!whole) return false;
    // A save named with a folder goes on under its own file name in the user folder; an
    // autosave under the name noted with its fingerprint, which only its load works out (a
    // pass over every byte; a byte at a time too under a note of an earlier release).
    const char* slash = std::strrchr(name, '/');
    const char* fileName = slash != nullptr ? slash + 1 : name;
    const bool autosave = std::strcmp(fileName, kAutosaveFileName) == 0;
    Fingerprint loaded(autosave && OwnerNoteIsLegacy());
    if (autosave) loaded.Add(bytes.data(), bytes.size());
    SaveReader in(std::move(bytes));
    char magic[4] = {};
    in.ReadBytes(magic, sizeof magic);
    if (std::memcmp(magic, kLegacyMagic, sizeof magic) == 0) {
        in.version = SaveVersion{1, 0, 1};
    } else if (std::memcmp(magic, kMagic, sizeof magic) == 0) {
        in.version.major = in.ReadInt32();
        in.version.minor = in.ReadInt32();
        in.version.patch = in.ReadInt32();
    } else {
        std::printf("LoadGame: %s is not a saved game\n", name);
        return false;
    }
    if (!kCurrentSaveVersion.AtLeast(in.version)) {
        // Its format may hold what this release cannot read, and a save made over it would
        // lose that: it is left as it is, for the release that wrote it.
        std::printf("LoadGame: %s was saved by version %d.%d.%d, newer than this game (%d.%d.%d); it is not loaded\n",
                    name, in.version.major, in.version.minor, in.version.patch, kCurrentSaveVersion.major,
                    kCurrentSaveVersion.minor, kCurrentSaveVersion.patch);
        return false;
    }
    const bool read = ReadSaveBody(in, name);
    if (!read) {
        // Nothing of a broken save is played: whatever it built goes again.
        CurrentLevel = nullptr;
        {
            // Every monster read goes: none looks through all the others as it goes.
            MonsterDeletionBatch monstersGoing;
            delete CurrentPlayer;
            CurrentPlayer = nullptr;
            for (Level* level : GameLevels) delete level;
            GameLevels.clear();
        }
        ClearActiveQuests();
        return false;
    }
    Player* hero = CurrentPlayer;
    hero->RefreshCraftableRecipes();
    CurrentLevel = static_cast<GameObj*>(hero)->level;
    BuildAStarForLevel();
    RelinkPlayerSummons();
    LinkSideDimensionsToTheirReturn();
    for (Level* level : GameLevels) {
        for (SpellMine* mine : level->spellMines) mine->caster = hero;
    }
    for (QuestRecord* quest : ActiveQuests) quest->RelinkItem();
    VictoryFlag = false;
    StartShopMusicIfInShop(hero);
    if (!autosave) {
        hero->saveName = fileName;
    } else {
        RecoverSaveName(hero, loaded);
    }
    return true;
}

void ReadSaveIndex(const char* path) {
    ReadSaveIndexFile(path, true);
}

namespace {

void ReadSaveIndexFile(const char* path, bool writeRebuilt) {
    SaveSlots.clear();
    const bool userIndex = path == nullptr;
    const std::string file = userIndex ? UserFile(kIndexName) : std::string(path);
    if (file.empty()) return;
    std::vector<SaveSlot> slots;
    const IndexState state = ReadIndexFile(file, &slots);
    if (state == IndexState::Whole) {
        SaveSlots = slots;
        return;
    }
    if (!userIndex) {
        // Another index (the cloud's copy) is read as far as it is whole.
        if (state == IndexState::Damaged) std::printf("ReadSaveIndex: %s is damaged; read up to the damage\n", path);
        SaveSlots = slots;
        return;
    }
    if (IndexRebuildPauses > 0) return;
    if (state == IndexState::Damaged) SetDamagedSaveIndexAside();
    SaveSlots = SaveSlotsFromDisk();
    // The records read before the damage, then the cloud's, name the heroes of their saves.
    FillBareRecords(&SaveSlots, slots);
    if (HasBareRecord(SaveSlots)) FillBareRecords(&SaveSlots, CloudIndexRecords());
    if (writeRebuilt && !SaveSlots.empty()) WriteSaveIndex();
}

}  // namespace

bool SetDamagedSaveIndexAside() {
    const std::string file = UserFile(kIndexName);
    std::vector<SaveSlot> slots;
    if (file.empty() || ReadIndexFile(file, &slots) != IndexState::Damaged) return false;
    const std::string aside = SetUserFileAside(kIndexName);
    if (aside.empty()) {
        std::fprintf(stderr, "Vaultmere: the list of saved games %s is damaged and could not be set aside; it is "
                             "made again from the saves in the folder\n", kIndexName);
        return false;
    }
    std::fprintf(stderr, "Vaultmere: the list of saved games %s is damaged; it is kept as %s and made again from the "
                         "saves in the folder\n", kIndexName, aside.c_str());
    return true;
}

bool SaveIndexIsWhole() {
    const std::string file = UserFile(kIndexName);
    std::vector<SaveSlot> slots;
    return !file.empty() && ReadIndexFile(file, &slots) == IndexState::Whole;
}

bool ForgetIndexedSavesNotOnDisk() {
    if (!SaveIndexIsWhole()) return false;
    ReadSaveIndex(nullptr);
    std::vector<SaveSlot> kept;
    for (const SaveSlot& slot : SaveSlots) {
        struct stat info;
        if (slot.fileName.empty() || lstat(UserFile(slot.fileName).c_str(), &info) == 0) kept.push_back(slot);
    }
    if (kept.size() == SaveSlots.size()) return false;
    SaveSlots = kept;
    return WriteLocalSaveIndex();
}

SaveIndexRebuildPause::SaveIndexRebuildPause() { ++IndexRebuildPauses; }
SaveIndexRebuildPause::~SaveIndexRebuildPause() { --IndexRebuildPauses; }

namespace {

// The user folder's index as WriteLocalSaveIndex writes it.
std::string SaveIndexText() {
    int count = 0;
    for (const SaveSlot& slot : SaveSlots) count += slot.fileName.empty() ? 0 : 1;
    std::string text = std::to_string(count) + "\n";
    for (const SaveSlot& slot : SaveSlots) {
        if (slot.fileName.empty()) continue;
        text += IndexLine(slot.fileName) + "\n" + IndexLine(slot.line1) + "\n" + IndexLine(slot.line2) + "\n";
        for (int32_t skill : slot.skills) text += std::to_string(skill) + "\n";
    }
    return text;
}

// With `syncLater` the bytes are not synced before the rename: the caller's cloud work syncs
// them after the frame, before the folder. A kill still finds the old list or the new one
// whole (the rename replaces it at once); a power cut before that sync may leave the new list
// cut short, which the next start sets aside and makes again from the saves on the disk and
// the cloud's list - the saves themselves are synced before their rename, whatever happens to
// the list.
bool WriteLocalSaveIndexText(const std::string& text, bool syncLater = false) {
    const std::string path = UserFile(kIndexName);
    std::string error;
    bool written = false;
    if (syncLater && !path.empty()) {
        AtomicFileWriter index(path);
        index.SkipDataSync();
        written = index.Open() && index.Write(text.data(), text.size()) && index.Commit();
        if (!written) {
            index.Discard();
            error = index.error();
        }
    } else {
        written = WriteFileAtomically(path, text, &error);
    }
    if (!written) {
        std::printf("WriteSaveIndex: loadsave.dat not written (%s); the previous index is kept\n",
                    path.empty() ? "the user folder is unavailable" : error.c_str());
        return false;
    }
    return true;
}

}  // namespace

bool WriteSaveIndexLeavingItsCopy(std::string* copy) {
    // A record rebuilt from a save's file never goes over the full record the cloud holds.
    if (HasBareRecord(SaveSlots)) FillBareRecords(&SaveSlots, CloudIndexRecords());
    const std::string text = SaveIndexText();
    if (!WriteLocalSaveIndexText(text, copy != nullptr)) return false;
    int count = 0;
    for (const SaveSlot& slot : SaveSlots) count += slot.fileName.empty() ? 0 : 1;
    // An empty list never replaces the cloud's list of saves while saves are here: it would
    // hide them in every user folder.
    if (count == 0 && CloudIndexListsSaves() && !SaveSlotsFromDisk().empty()) {
        std::printf("WriteSaveIndex: an empty list of saved games is not copied over the cloud's\n");
        return true;
    }
    if (copy != nullptr) {
        *copy = text;
    } else {
        UploadCloudFile(UserFile(kIndexName).c_str(), kIndexName);
    }
    return true;
}

bool WriteSaveIndex() { return WriteSaveIndexLeavingItsCopy(nullptr); }

bool WriteLocalSaveIndex() { return WriteLocalSaveIndexText(SaveIndexText()); }

void RemoveSaveSlot(const char* name) {
    if (name == nullptr) return;
    for (SaveSlot& slot : SaveSlots) {
        if (slot.fileName == name) slot.fileName.clear();
    }
}

std::string MakeUniqueSaveFileName(const char* name) {
    // The hero's name becomes a file name of the user folder: characters that would lead
    // out of it become '_'.
    std::string base = name != nullptr ? name : "";
    for (char& c : base) {
        if (c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < 32) c = '_';
    }
    // Short enough that "bitmap_" + the file name stays a valid file name and one line of
    // the index, whatever number is added; cut before a UTF-8 continuation byte.
    if (base.size() > kMaxSaveBaseLength) {
        size_t cut = kMaxSaveBaseLength;
        while (cut > 0 && (static_cast<unsigned char>(base[cut]) & 0xC0) == 0x80) --cut;
        base.resize(cut);
    }
    if (base.empty() || base == "." || base == "..") base = "Hero";
    // Neither the save nor its thumbnail is a record's file or any file of the user folder: a
    // save never lands on another, and its thumbnail never lands on the save of a hero whose
    // name begins with "bitmap_".
    // Nor is it a name of the game's own files, the name the autosave's hero goes on under,
    // or any of these in another case (user files are looked up again ignoring case).
    const std::string autosaveHero = ReadOwnerNote(nullptr);
    // A record's or the autosave hero's picture is taken too, written or not yet: a hero named
    // "bitmap_Tess" would otherwise save over Tess's next picture, and go with it when Tess's
    // save is deleted.
    auto sameFile = [](const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; };
    auto used = [&autosaveHero, &sameFile](const std::string& file) {
        if (IsReservedUserFileName(file)) return true;
        if (!autosaveHero.empty() && (sameFile(file, autosaveHero) || sameFile(file, ThumbnailName(autosaveHero)))) {
            return true;
        }
        for (const SaveSlot& slot : SaveSlots) {
            if (sameFile(slot.fileName, file) || sameFile(ThumbnailName(slot.fileName), file)) return true;
        }
        const std::string path = UserFile(file);
        struct stat info;
        return !path.empty() && (lstat(path.c_str(), &info) == 0 || GetResourceFilename(path) != path);
    };
    auto taken = [&used](const std::string& candidate) { return used(candidate) || used(ThumbnailName(candidate)); };
    std::string candidate = base + ".sav";
    for (int n = 1; taken(candidate); ++n) candidate = base + "_" + std::to_string(n) + ".sav";
    return candidate;
}

bool DeleteSaveGame(const char* name, bool force) {
    if (!force && (CurrentPlayer == nullptr || CurrentPlayer->permadeath == 0)) return true;
    if (!IsPlainFileName(name) || UserFile(name).empty()) return false;
    // The cloud worker may still be copying this save's picture.
    WaitForCloudWork();
    RemoveFile(UserFile(name).c_str());
    RemoveFile(UserFile(ThumbnailName(name)).c_str());
    if (std::strcmp(name, kAutosaveFileName) == 0) RemoveFile(UserFile(kAutosaveOwnerName).c_str());
    DeleteCloudFile(name);
    DeleteCloudFile(ThumbnailName(name).c_str());
    DeleteSaveSum(name);
    ReadSaveIndex(nullptr);
    RemoveSaveSlot(name);
    const bool written = WriteSaveIndex();
    ReadSaveIndex(nullptr);
    return written;
}

std::string SetUserFileAside(const std::string& name, const std::string& fromPath) {
    const std::string from = fromPath.empty() ? UserFile(name) : fromPath;
    if (from.empty()) return "";
    for (int n = 1; n < 1000; ++n) {
        const std::string aside = name + ".bad" + (n > 1 ? std::to_string(n) : std::string());
        struct stat info;
        if (lstat(UserFile(aside).c_str(), &info) == 0) continue;
        return std::rename(from.c_str(), UserFile(aside).c_str()) == 0 ? aside : std::string();
    }
    return "";
}

namespace {

// NoteAutosaveHeroForTests; with `written`, the fingerprint of the bytes just written to the autosave
// (the file is then not read back).
bool NoteAutosaveHeroOf(const std::string& saveName, const Fingerprint* written) {
    const std::string path = UserFile(kAutosaveOwnerName);
    if (path.empty()) return false;
    Fingerprint print;
    if (written != nullptr) print = *written;
    std::string error = "the hero has no save name of his own";
    if (IsHeroSaveName(saveName)) {
        error = "the autosave could not be read back";
        if (written != nullptr || FingerprintUserFile(kAutosaveFileName, &print)) {
            // Not synced to the disk first (the rename is, with the autosave's): a note a power
            // cut cuts short is no note, and the autosave's hero then goes on under a fresh save
            // name; nothing of the game is lost. A kill leaves the old note or the new one whole.
            AtomicFileWriter note(path);
            note.SkipDataSync();
            const std::string text = OwnerNoteText(saveName, print);
            if (note.Open() && note.Write(text.data(), text.size()) && note.Commit()) return true;
            note.Discard();
            error = note.error();
        }
    }
    // Without a note the autosave is nobody's: continued, its hero gets a fresh name.
    RemoveFile(path.c_str());
    if (IsHeroSaveName(saveName)) std::printf("SaveGame: the autosave's hero could not be noted (%s)\n", error.c_str());
    return false;
}

}  // namespace

bool NoteAutosaveHeroForTests(const std::string& saveName) { return NoteAutosaveHeroOf(saveName, nullptr); }

std::string AutosaveHeroSaveName() {
    Fingerprint print(OwnerNoteIsLegacy());
    if (!FingerprintUserFile(kAutosaveFileName, &print)) return "";
    return ReadOwnerNote(&print);
}

bool AutosaveRecordIsCurrentHero() {
    const Player* hero = CurrentPlayer;
    if (hero == nullptr || hero->saveName.empty()) return false;
    return AutosaveHeroSaveName() == hero->saveName;
}
