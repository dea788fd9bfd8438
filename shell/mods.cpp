/*
 * Finds mods under the user folder, reads each one's description, and later loads the databases of
 * the enabled ones over the base game. LoadMods mounts each folder in turn, has ParseModXml find
 * and parse its description with expat, appends a record to ModList and unmounts the folder. The
 * configuration then calls EnableModsNamed, which flags matching records and keeps the names in
 * ConfiguredModNames. ReallyLoadMods reads the nine database files of every enabled mod and, once
 * all are read, mounts those mods again.
 */
#include "shell/mods.h"

#include "core/xml_util.h"

#include <expat.h>
#include <physfs.h>
#include <strings.h>

#include <cstdio>
#include <cstring>

#include "shell/config.h"
#include "core/text_db.h"
#include "shell/video_modes.h"
#include "creatures/maneuver.h"
#include "creatures/monster_db.h"
#include "creatures/skill_db.h"
#include "creatures/spell.h"
#include "items_fixtures/crafting.h"
#include "items_fixtures/item_db.h"
#include "levels/branch_db.h"
#include "levels/room_templates.h"
#include "platform/platform.h"
#include "platform/vfs.h"

// Rebuilt by each LoadMods call. Records are appended only when their description parses as valid.
std::vector<ModRecord> ModList;
int32_t ModsLoaded = 0;

namespace {
// The names the configuration enabled, for mods that join the list later (workshop downloads).
std::vector<std::string> ConfiguredModNames;
}  // namespace

// The position of each name is the index LoadModDatabase switches on, so reordering this table
// changes which loader reads which file.
const char* const kModDatabaseFiles[9] = {
    "mod//spellDB.xml", "mod//monDB.xml",  "mod//skillDB.xml",
    "mod//itemDB.xml",  "mod//craftDB.xml", "mod//branchDB.xml",
    "mod//rooms.xml",   "mod//text.xml",   "mod//manTemplateDB.xml",
};

namespace {

// The record being filled, and whether the closing "zarnochmod" tag was reached.
struct ModXmlState {
    ModRecord* record;
    bool valid;
};

// Only "name", "author" and "description" elements with a "text" attribute fill a field. Other
// elements are ignored, and a repeated element overwrites the earlier text.
void ModXmlStartElement(void* userData, const XML_Char* name, const XML_Char** attributes) {
    ModXmlState* state = static_cast<ModXmlState*>(userData);
    std::string* field = nullptr;
    if (strcmp(name, "name") == 0) {
        field = &state->record->name;
    } else if (strcmp(name, "author") == 0) {
        field = &state->record->author;
    } else if (strcmp(name, "description") == 0) {
        field = &state->record->description;
    }
    if (field == nullptr) return;
    const char* text = FindXmlAttribute(attributes, "text");
    if (text != nullptr) *field = text;
}

// A document cut off before the closing "zarnochmod" tag never sets valid, so that mod is dropped.
// The enabled flag is always cleared here, and only the configuration turns it on.
void ModXmlEndElement(void* userData, const XML_Char* name) {
    ModXmlState* state = static_cast<ModXmlState*>(userData);
    if (strcmp(name, "zarnochmod") == 0) {
        state->record->enabled = 0;
        state->valid = true;
    }
}

// The name of the description file inside the mount of `path`: "mod/mod.xml", or the same
// with other letter case. Empty when that mount holds none; a file of the same name in
// another part of the search path does not count.
std::string FindModXmlOf(const std::string& path) {
    // Fast path for the exact spelling. PHYSFS_getRealDir names the mount that supplies the file,
    // so comparing it with `path` rejects a "mod/mod.xml" that comes from the base data or from
    // another mod.
    const char* exact = "mod/mod.xml";
    if (PHYSFS_exists(exact)) {
        const char* dir = PHYSFS_getRealDir(exact);
        if (dir != nullptr && path == dir) return exact;
    }
    std::string found;
    // Slow path: any letter case of "mod" at the top level, then of "mod.xml" inside it. The outer
    // loop stops at the first match.
    char** top = PHYSFS_enumerateFiles("");
    for (char** t = top; t != nullptr && *t != nullptr && found.empty(); ++t) {
        if (strcasecmp(*t, "mod") != 0 || !PHYSFS_isDirectory(*t)) continue;
        const std::string folder = *t;
        char** inner = PHYSFS_enumerateFiles(folder.c_str());
        for (char** f = inner; f != nullptr && *f != nullptr; ++f) {
            if (strcasecmp(*f, "mod.xml") != 0) continue;
            const std::string candidate = folder + "/" + *f;
            const char* dir = PHYSFS_getRealDir(candidate.c_str());
            if (dir != nullptr && path == dir && !PHYSFS_isDirectory(candidate.c_str())) {
                found = candidate;
                break;
            }
        }
        PHYSFS_freeList(inner);
    }
    PHYSFS_freeList(top);
    return found;
}

// The most a mod's description may hold.
constexpr uint64_t kMaxModXmlBytes = (1u << 24) - 1;

// Fills `out` with the whole file and returns true. On any problem it returns false with `out`
// empty.
bool ReadVfsFile(const std::string& name, std::vector<char>& out) {
    out.clear();
    // Looked at before it is opened: a named pipe would hold the start-up for ever.
    std::string where;
    const std::string problem = VfsFileProblem(name, kMaxModXmlBytes, &where);
    if (!problem.empty()) {
        ReportSkippedFile(where, problem);
        return false;
    }
    PHYSFS_File* f = PHYSFS_openRead(name.c_str());
    if (f == nullptr) return false;
    const PHYSFS_sint64 length = PHYSFS_fileLength(f);
    // The same bound as kMaxModXmlBytes. A negative length (unknown size) is refused.
    bool ok = length >= 0 && length < (1 << 24);
    if (ok) {
        out.resize(static_cast<size_t>(length));
        // An empty file needs no read and counts as a success with nothing in `out`.
        ok = length == 0 ||
             PHYSFS_read(f, out.data(), 1, static_cast<PHYSFS_uint32>(length)) == length;
    }
    PHYSFS_close(f);
    if (!ok) out.clear();
    return ok;
}

// Index 8 and any higher index fall to the maneuver templates.
void LoadModDatabase(int index, const char* file) {
    // The loaders skip a file that is missing.
    switch (index) {
        case 0: spellDBLoad(file); break;
        case 1: monDBLoad(file); break;
        case 2: SkillDBLoad(file); break;
        case 3: itemDBLoad(file); break;
        case 4: craftDBLoad(file); break;
        case 5: branchDBLoad(file); break;
        case 6: LoadRoomTemplates(file); break;
        case 7: LoadTextDB(file); break;
        default: LoadManeuverTemplates(file); break;
    }
}

}  // namespace

bool ParseModXmlText(const char* data, size_t length, ModRecord& record) {
    ModXmlState state{&record, false};
    XmlHandlers handlers;
    handlers.start = ModXmlStartElement;
    handlers.end = ModXmlEndElement;
    handlers.userData = &state;
    ParseXmlDocument(data, length, handlers);
    return state.valid;
}

// Returns 1 whether or not a record was added; only the growth of `list` shows the outcome.
int ParseModXml(std::vector<ModRecord>& list, const std::string& path, uint64_t workshopId) {
    const std::string file = FindModXmlOf(path);
    if (file.empty()) return 1;
    // Every description starts from an empty record: one mod never shows another's texts.
    ModRecord record;
    record.path = path;
    record.workshopId = workshopId;
    std::vector<char> data;
    if (!ReadVfsFile(file, data)) return 1;
    if (ParseModXmlText(data.data(), data.size(), record)) list.push_back(record);
    return 1;
}

// Also forgets the configured names, so EnableModsNamed must run again after a rescan.
void LoadMods() {
    ModList.clear();
    ConfiguredModNames.clear();
    const std::string user = GetUserDataPath();
    const std::string pattern = user + "mods/*";
    DirScan scan;
    for (int rc = FindFirstEntry(pattern.c_str(), &scan); rc == 0; rc = FindNextEntry(&scan)) {
        if (strcmp(scan.name, ".") == 0 || strcmp(scan.name, "..") == 0) continue;
        const std::string path = user + "mods/" + scan.name;
        printf("%s\n", path.c_str());
        // The final 1 appends the mount behind the search path. The folder is unmounted right
        // after parsing, so no mod stays mounted during the scan.
        if (!VfsMountChecked(path, "/", 1)) {
            printf("result is no good!\n");
            continue;
        }
        ParseModXml(ModList, path, 0);
        PHYSFS_unmount(path.c_str());
    }
}

bool ModEnabledByConfig(const std::string& name) {
    for (const std::string& n : ConfiguredModNames) {
        if (n == name) return true;
    }
    return false;
}

const std::vector<std::string>& ModNamesEnabledByConfig() { return ConfiguredModNames; }

// A name is kept only once, however often the configuration lists it.
void EnableModsNamed(const std::string& name) {
    if (!ModEnabledByConfig(name)) ConfiguredModNames.push_back(name);
    for (ModRecord& m : ModList) {
        if (m.name == name) m.enabled = 1;
    }
}

// In the first pass each mod is mounted alone while its databases are read, so the loaders see
// that mod's files in front of the base data. The second pass mounts all of them again at once for
// later file lookups.
void ReallyLoadMods() {
    for (const ModRecord& m : ModList) {
        if (!m.enabled) continue;
        if (!VfsMountChecked(m.path, "/", 0)) {
            printf("result is no good!\n");
            continue;
        }
        for (int i = 0; i < 9; ++i) LoadModDatabase(i, kModDatabaseFiles[i]);
        PHYSFS_unmount(m.path.c_str());
    }
    for (const ModRecord& m : ModList) {
        if (m.enabled && !VfsMountChecked(m.path, "/", 0)) printf("result is no good!\n");
    }
    ModsLoaded = 1;
}

// Example: rect {10, 20, 5, 5} takes x from 10 to 15 and y from 20 to 25, both ends included.
bool IsPointInRect(int x, int y, const SDL_Rect& rect) {
    const int left = rect.x;
    const int top = rect.y;
    return left <= x && x <= left + static_cast<int>(rect.w) && top <= y &&
           y <= top + static_cast<int>(rect.h);
}

// LaunchInitialConfig and RunModLauncher: see launcher.cpp.
