// One harness per loader, all in one program: $VAULTMERE_FUZZ_TARGET names the loader the
// inputs go to (kTargets at the end). Each harness hands the bytes to its loader as the game
// would get them (a buffer, or a file of the user or store folder) and puts the tables it
// filled back to empty, so that every input starts from the same state.
#include <SDL.h>

#include <cstdlib>
#include <string>

#include "core/high_scores.h"
#include "core/input_log.h"
#include "core/key_bindings.h"
#include "shell/config.h"
#include "shell/game_lifecycle.h"
#include "shell/mods.h"
#include "shell/saved_games.h"
#include "shell/workshop.h"
#include "core/text_db.h"
#include "core/tweak.h"
#include "creatures/maneuver.h"
#include "creatures/monster_db.h"
#include "creatures/skill_db.h"
#include "creatures/speech_db.h"
#include "creatures/spell.h"
#include "fuzz/fuzz_driver.h"
#include "items_fixtures/crafting.h"
#include "items_fixtures/item_db.h"
#include "items_fixtures/quest.h"
#include "items_fixtures/toolkit_window.h"
#include "levels/branch_db.h"
#include "tools/level_gen_check.h"
#include "levels/room_templates.h"
#include "levels/tutorial.h"
#include "media/image.h"
#include "media/ogg_vorbis_check.h"
#include "media/png_palette.h"
#include "media/sprite.h"
#include "media/sound.h"
#include "media/wav.h"
#include "store_platform/cloud_files.h"
#include "store_platform/store.h"

namespace fuzz {

namespace {

// The bytes carry no terminator, so each loader below is also handed the size.
const char* Text(const uint8_t* data) { return reinterpret_cast<const char*>(data); }

}  // namespace

// ---------------------------------------------------------------- the game's XML databases

void SpellDatabase(const uint8_t* data, size_t size) {
    // Each database harness loads, then empties the table it filled, so the next input starts from
    // nothing. The third argument is the file name the loader is given in place of a path.
    spellDBLoadFromText(Text(data), size, "spellDB.xml");
    ClearSpellTable();
}

void MonsterDatabase(const uint8_t* data, size_t size) {
    monDBLoadFromText(Text(data), size, "monDB.xml");
    ClearMonsterDB();
}

void SkillDatabase(const uint8_t* data, size_t size) {
    SkillDBLoadFromTextForTests(Text(data), size, "skillDB.xml");
    ResetSkillDB();
}

void ItemDatabase(const uint8_t* data, size_t size) {
    // This loader takes a std::string, so the bytes are copied into one, embedded zero bytes
    // included.
    itemDBLoadText(std::string(Text(data), size), "itemDB.xml");
    ClearItemDB();
}

void CraftDatabase(const uint8_t* data, size_t size) {
    craftDBLoadTextForTests(std::string(Text(data), size), "craftDB.xml");
    ClearRecipesForTests();
}

void BranchDatabase(const uint8_t* data, size_t size) {
    branchDBLoadFromBuffer(Text(data), size, "branchDB.xml");
    ClearBranches();
}

void RoomTemplates(const uint8_t* data, size_t size) {
    LoadRoomTemplatesFromBuffer(Text(data), size, "rooms.xml");
    ClearRoomTemplates();
}

void TextDatabase(const uint8_t* data, size_t size) {
    LoadTextDBFromBuffer(Text(data), size, "text.xml");
    ClearTextDB();
}

void ManeuverTemplates(const uint8_t* data, size_t size) {
    LoadManeuverTemplatesFromTextForTests(Text(data), size, "manTemplateDB.xml");
    ClearManeuverTemplates();
}

void QuestDatabase(const uint8_t* data, size_t size) {
    LoadQuestDBFromText(Text(data), size, "quests.xml");
    ClearQuestDBForTests();
}

void SpeechDatabase(const uint8_t* data, size_t size) {
    LoadSpeechDBFromTextForTests(Text(data), size, "speech.xml");
    ClearSpeechDB();
}

void TuningValues(const uint8_t* data, size_t size) {
    // The tuning loader is given no file name.
    LoadTweakValsFromBuffer(Text(data), size);
    ClearTweakVals();
}

void Tutorials(const uint8_t* data, size_t size) {
    LoadTutorialsFromText(Text(data), size, "tutorial.xml");
    ClearTutorials();
}

void SoundList(const uint8_t* data, size_t size) {
    LoadSFXFromText(Text(data), size);
    // The sound list is released by shutting the sound effects down.
    ShutdownSFX();
}

// ---------------------------------------------------------------- the user's files

void Configuration(const uint8_t* data, size_t size) {
    // The static initialiser binds the keys once per process, before the first configuration is
    // parsed.
    static bool bindings = (InitKeyBindings(), true);
    (void)bindings;
    ParseConfigText(Text(data), size);
    // Rebuilding the text runs the writer over whatever the parse accepted.
    BuildConfigText();
    LoadMods();  // forgets the configured mod names
    ResetConfigToDefaultsForTests();
    // The bindings are set up again after the reset, so each input parses against the same initial
    // bindings.
    InitKeyBindings();
}

void SaveIndex(const uint8_t* data, size_t size) {
    // This loader reads from a path, so the input is written to the user folder first; when the
    // write fails, the input is skipped.
    const std::string path = UserFolder() + "loadsave.dat";
    if (!WriteBytes(path, data, size)) return;
    ReadSaveIndex(path.c_str());
    SaveSlots.clear();
}

void HighScores(const uint8_t* data, size_t size) {
    if (!WriteBytes(UserFolder() + "hiscores.txt", data, size)) return;
    LoadHighScores();
    ClearHighScores();
}

void LastBuild(const uint8_t* data, size_t size) {
    if (!WriteBytes(UserFolder() + "last.txt", data, size)) return;
    // Nothing is cleared after this loader.
    LoadLastTxt(7);
}

void ModDescription(const uint8_t* data, size_t size) {
    // The record is local and is discarded on return, so no table needs resetting.
    ModRecord record;
    ParseModXmlText(Text(data), size, record);
}

void InputScript(const uint8_t* data, size_t size) {
    // Resetting before and after keeps one input's script state from reaching the next.
    ResetInputLogForTests();
    OpenInputScriptText(std::string(Text(data), size));
    ResetInputLogForTests();
}

namespace {

// The tables LoadGenerationData filled, emptied before the process ends (as the game does at
// its exit), so that what they point to is not taken for a leak once the tables are gone.
void ReleaseGenerationData() {
    EndCurrentGame();
    ClearActiveQuests();
    ClearSpellTable();
    SaveSlots.clear();
    ClearBranches();
    ClearRoomTemplates();
    ClearMonsterDB();
    ClearTweakVals();
    ClearTextDB();
    ToolkitWindows.clear();
    ClearItemDB();
    // Sprites are freed last, after every table that was filled alongside them has been emptied.
    SpriteMgr_FreeAll();
}

}  // namespace

void SavedGame(const uint8_t* data, size_t size) {
    // The static lambda loads the game data from the source tree once per process and registers
    // the release for exit. When the load fails, every later input is skipped.
    static bool loaded = [] {
        const bool ok = LoadGenerationData(VAULTMERE_SOURCE_DIR "/data/game");
        SyncToolkitWindows();
        std::atexit(ReleaseGenerationData);
        return ok;
    }();
    if (!loaded) return;
    if (!WriteBytes(UserFolder() + "fuzz.sav", data, size)) return;
    // The generation data stays loaded across inputs; only the loaded game and its active quests
    // are ended after each one.
    LoadGame("fuzz.sav");
    EndCurrentGame();
    ClearActiveQuests();
}

// ---------------------------------------------------------------- the store

void CloudFile(const uint8_t* data, size_t size) {
    std::string contents;
    uint32_t crc = 0;
    // The decoded contents and checksum are discarded; only the decoding is exercised.
    DecodeCloudFile(std::string(Text(data), size), &contents, &crc);
}

// The first byte chooses the store file the rest replaces; the others hold one subscribed
// workshop item. Then the store starts and the workshop lists, fetches and downloads.
void StoreFiles(const uint8_t* data, size_t size) {
    static const char* const kFiles[] = {
        "stats.txt", "leaderboards.txt", "faults.txt", "workshop/subscribed.txt",
        "workshop/items/100001/meta.txt", "workshop/items/100001/content", "notify.txt",
    };
    // An empty input has no selector byte.
    if (size == 0) return;
    const std::string store = StoreFolder();
    const uint8_t plain[] = "";
    // Every store file is first emptied and then given its fixed content. The chosen file is
    // written last, so the input can replace even the metadata or the subscription list. For
    // example, a first byte of 9 picks entry 9 % 7 = 2, faults.txt.
    for (const char* file : kFiles) WriteBytes(store + file, plain, 0);
    const std::string meta = "title T\ndescription D\nauthor A\nupdated 5\nbanned 0\n";
    WriteBytes(store + "workshop/items/100001/meta.txt", reinterpret_cast<const uint8_t*>(meta.data()), meta.size());
    // 7 is the length of "100001\n".
    WriteBytes(store + "workshop/subscribed.txt", reinterpret_cast<const uint8_t*>("100001\n"), 7);
    WriteBytes(store + kFiles[data[0] % (sizeof kFiles / sizeof kFiles[0])], data + 1, size - 1);

    enableSteamWorkshop = 1;
    SteamAPI_Init();
    InitSteamWorkshop();
    PumpWorkshopUntilIdle(500);
    // The workshop state, the mod lists and the store are all reset, so the next input starts from
    // an uninitialised store.
    WorkshopSubscribed.reset();
    WorkshopPublished.reset();
    PublishedModList.clear();
    ModList.clear();
    SteamAPI_ShutdownForTests();
}

// ---------------------------------------------------------------- pictures and sounds

void Picture(const uint8_t* data, size_t size) {
    // The same bytes go through the general image decoder, whose surface is freed, and then
    // through the palette PNG decoder.
    if (SDL_Surface* surface = CreateSurfaceFromImageData(data, size)) SDL_FreeSurface(surface);
    PalettePng image;
    DecodePalettePng(data, size, &image);
}

void WaveSound(const uint8_t* data, size_t size) {
    WavSamples samples;
    ParseWav(data, size, &samples);
}

void OggMusic(const uint8_t* data, size_t size) {
    OggVorbisFacts facts;
    CheckOggVorbis(data, size, 48000, &facts);
}

// Each entry pairs the name given in the environment variable with its harness. kTargetCount is
// derived from the array, so adding an entry here needs no other count changed.
const Target kTargets[] = {
    {"spelldb", SpellDatabase},     {"mondb", MonsterDatabase},     {"skilldb", SkillDatabase},
    {"itemdb", ItemDatabase},       {"craftdb", CraftDatabase},     {"branchdb", BranchDatabase},
    {"rooms", RoomTemplates},       {"textdb", TextDatabase},       {"mantemplates", ManeuverTemplates},
    {"quests", QuestDatabase},      {"speech", SpeechDatabase},     {"tweak", TuningValues},
    {"tutorial", Tutorials},        {"soundfx", SoundList},         {"config", Configuration},
    {"loadsave", SaveIndex},        {"hiscores", HighScores},       {"last", LastBuild},
    {"modxml", ModDescription},     {"inputscript", InputScript},   {"save", SavedGame},
    {"cloud", CloudFile},           {"store", StoreFiles},          {"picture", Picture},
    {"wav", WaveSound},             {"ogg", OggMusic},
};
const size_t kTargetCount = sizeof kTargets / sizeof kTargets[0];

}  // namespace fuzz
