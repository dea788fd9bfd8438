// The game's own effect list and the WAV files the sound maker builds for it.
#include <expat.h>
#include <gtest/gtest.h>
#include <physfs.h>

#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "media/audio_device.h"
#include "media/sound.h"
#include "media/wav.h"
#include "platform/vfs.h"
#include "support/platform_fixtures.h"
#include "support/run_game.h"

namespace {

struct Entry {
    std::string name;
    std::string wave;
};

void CollectSound(void* user, const XML_Char* element, const XML_Char** attributes) {
    // Only sound elements are collected; the root and any other element are skipped. Expat passes
    // attributes as a null-terminated array of name and value pairs, hence the step of two.
    if (strcmp(element, "sound") != 0) return;
    Entry entry;
    for (int i = 0; attributes[i] != nullptr; i += 2) {
        if (strcmp(attributes[i], "name") == 0) entry.name = attributes[i + 1];
        if (strcmp(attributes[i], "wave") == 0) entry.wave = attributes[i + 1];
    }
    // Every sound element is kept, even a repeated name or one with no name attribute (left
    // empty), so the tests below can find duplicates and empty names.
    static_cast<std::vector<Entry>*>(user)->push_back(entry);
}

std::string ListText() {
    // The list is read from the source tree, while the wave files it names are read from the game
    // root (see ReadWholeFile with VAULTMERE_GAME_ROOT below).
    return ReadWholeFile(std::string(VAULTMERE_SOURCE_DIR) + "/data/game/soundfx.xml");
}

std::vector<Entry> ReadList() {
    const std::string text = ListText();
    std::vector<Entry> entries;
    XML_Parser parser = XML_ParserCreate(nullptr);
    XML_SetUserData(parser, &entries);
    XML_SetStartElementHandler(parser, CollectSound);
    // The whole text goes to Expat in one call with the final flag set, so a document cut off
    // before its closing tag also counts as an error.
    const bool ok = XML_Parse(parser, text.data(), static_cast<int>(text.size()), 1) != XML_STATUS_ERROR;
    XML_ParserFree(parser);
    // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions
    // returning void.
    EXPECT_TRUE(ok) << "soundfx.xml is not well-formed";
    return entries;
}

// Every effect name the game asks for.
const char* const kPlayedNames[] = {
    "click", "key", "turnpage", "tutorialrespond", "poisonhead", "large_wooden_drop", "pleasedontgo",
    "questopen", "questclose", "foot1", "foot2", "stairs", "portal", "teleport", "door_open",
    "door_close", "locked", "lever", "lever3", "chest", "breakable", "vandalism", "anvil", "magicbzzt",
    "vending", "bbq", "flame", "fountain", "fridge_open", "prayer", "naughty", "caketown", "money_get",
    "fullinventory", "fullinventory2", "leather_get", "leather_drop", "food_get", "food_drop",
    "potion_get", "potion_drop", "metal_get", "drink", "eat", "impact", "swing", "crit", "evade",
    "combo", "bow", "monster_attack", "levelup", "crushing", "slashing", "piercing", "conflagratory",
    "toxic", "righteous", "necromantic", "putrifying", "aetherial", "manalow1", "manalow2",
    "manalow3", "manalow4", "manalow5", "healthcritical1", "healthcritical2", "healthcritical3",
    "healthlow1", "healthlow2", "blood1", "blood2", "blood3", "unarmed1", "unarmed2", "unarmed3",
    "unarmed_female1", "unarmed_female2", "unarmed_female3",
};

// Checks the list against kPlayedNames: no name or file appears twice, no name is empty, and each
// played name is listed exactly once.
TEST(SoundData, EveryPlayedNameIsListedOnceWithItsOwnFile) {
    const std::vector<Entry> entries = ReadList();
    std::set<std::string> names, waves;
    for (const Entry& e : entries) {
        // std::set::insert reports false in second when the name is already in the set, that is,
        // when it is listed twice.
        EXPECT_TRUE(names.insert(e.name).second) << "listed twice: " << e.name;
        EXPECT_TRUE(waves.insert(e.wave).second) << "file shared: " << e.wave;
        EXPECT_FALSE(e.name.empty());
    }
    // A played name missing from the list gives a count of 0 and fails, naming it.
    for (const char* name : kPlayedNames) EXPECT_EQ(names.count(name), 1u) << name;
}

// Each listed file must parse as a WAV, last between 0.02 and 1.5 seconds, and hold sample data no
// other listed file has.
TEST(SoundData, EveryFileIsBuiltPlayableAndDifferent) {
    std::set<std::string> contents;
    for (const Entry& e : ReadList()) {
        const std::string bytes = ReadWholeFile(std::string(VAULTMERE_GAME_ROOT) + "/" + e.wave);
        WavSamples wav;
        ASSERT_TRUE(ParseWav(bytes.data(), bytes.size(), &wav)) << e.wave;
        // Bytes per frame from the format: mono 8-bit is 1, stereo 16-bit is 4, and every other
        // format (mono 16-bit or stereo 8-bit) is 2.
        const int frameBytes = (wav.format == kWavFormatMono8) ? 1 : (wav.format == kWavFormatStereo16) ? 4 : 2;
        // Duration is data bytes / bytes per frame / rate; for example, 22050 bytes of 16-bit mono
        // at 11025 Hz give 22050 / 2 / 11025 = 1 second.
        const double seconds = static_cast<double>(wav.size) / frameBytes / wav.rate;
        EXPECT_GE(seconds, 0.02) << e.wave;
        EXPECT_LE(seconds, 1.5) << e.wave;
        // The samples are compared byte for byte, so two effects built from identical data fail
        // here even if their file names differ.
        EXPECT_TRUE(contents.insert(std::string(reinterpret_cast<const char*>(wav.samples), wav.size)).second)
            << e.wave << " sounds exactly like another effect";
    }
}

TEST(SoundData, TheWholeListLoadsIntoOpenAL) {
    SoundEnabled = 1;
    ASSERT_TRUE(InitAudioDevice());
    // Clears any table left by an earlier test, so the counts below cover this load only.
    ShutdownSFX();
    // The wave paths in the list are relative, so loading must run from the game root.
    ScopedWorkingDir cwd(VAULTMERE_GAME_ROOT);
    ASSERT_TRUE(cwd.ok());
    const std::string text = ListText();
    EXPECT_TRUE(LoadSFXFromText(text.data(), text.size()));
    // One table entry per listed sound, deferred ones included; this only holds because the first
    // test proves the names are unique.
    EXPECT_EQ(SoundEffectCountForTests(), ReadList().size());
    // Those loaded on their first play load then.
    for (const Entry& e : ReadList()) {
        PlaySFX(e.name.c_str());
        // A buffer of 0 after playing means the effect's file could not be loaded.
        EXPECT_NE(SoundEffectBufferForTests(e.name.c_str()), 0u) << e.name;
    }
    // Loading a deferred effect on its first play fills its entry in place and adds none.
    EXPECT_EQ(SoundEffectCountForTests(), ReadList().size());
    ShutdownSFX();
}

// Start-up loads the list on the background audio set-up; the first call that needs the
// effects finds every one of them loaded.
TEST(SoundData, TheWholeListLoadsInTheBackgroundForTheFirstCallThatNeedsIt) {
    SoundEnabled = 1;
    ASSERT_TRUE(InitAudioDevice());
    ShutdownSFX();
    ScopedWorkingDir cwd(VAULTMERE_GAME_ROOT);
    ASSERT_TRUE(cwd.ok());
    // PhysFS is shut down so MountDataTree can start it fresh, and it is restarted at the end if
    // it was running before, leaving later tests as they found it.
    const bool wasInit = PHYSFS_isInit() != 0;
    if (wasInit) PHYSFS_deinit();
    MountDataTree();
    LoadSFXInBackground();
    EXPECT_EQ(SoundEffectCountForTests(), ReadList().size());
    PlaySFX("turnpage");
    // turnpage took source 0 and moved the round robin to 1, so the background load had it ready
    // for this first call.
    EXPECT_EQ(NextSoundSourceIndexForTests(), 1);
    ShutdownSFX();
    PHYSFS_deinit();
    if (wasInit) PHYSFS_init(nullptr);
}

std::string SoundMakerPath() {
    std::string exe = VAULTMERE_EXE;
    // rfind returns npos when there is no slash; npos + 1 wraps to 0, so the result is just
    // "soundmaker".
    return exe.substr(0, exe.rfind('/') + 1) + "soundmaker";
}

int RunSoundMaker(const std::string& manifest, const std::string& out, std::string* output) {
    TempDir log;
    // Both the tool's stdout and stderr go into a temporary file, so its messages can be checked
    // and shown when an assertion fails.
    const std::string cmd = "'" + SoundMakerPath() + "' '" + manifest + "' '" + out + "' > '" + log.file("out.txt") + "' 2>&1";
    const int status = std::system(cmd.c_str());
    *output = ReadWholeFile(log.file("out.txt"));
    // std::system returns a wait status here; -1 stands for a run that did not exit normally, for
    // example one killed by a signal.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(SoundMaker, SameManifestGivesTheSameBytes) {
    TempDir out;
    std::string output;
    const std::string manifest = std::string(VAULTMERE_SOURCE_DIR) + "/data/sound_manifest.txt";
    ASSERT_EQ(RunSoundMaker(manifest, out.path(), &output), 0) << output;
    for (const Entry& e : ReadList()) {
        // Rebuilding from the manifest must reproduce the files in the game root byte for byte,
        // which shows the tool's output is deterministic.
        EXPECT_EQ(ReadWholeFile(out.file(e.wave)), ReadWholeFile(std::string(VAULTMERE_GAME_ROOT) + "/" + e.wave))
            << e.wave;
    }
}

TEST(SoundMaker, WritesTheHeaderAndPadByteAndRejectsBadLines) {
    TempDir dir;
    WriteWholeFile(dir.file("m.txt"),
                   "# comment\n"
                   "wav a/odd.wav 11025 8 1 61 w=sine f=500\n"
                   "wav b.wav 8000 16 2 10 w=noise lp=0.5 pan=-1\n");
    std::string output;
    ASSERT_EQ(RunSoundMaker(dir.file("m.txt"), dir.path(), &output), 0) << output;
    const std::string odd = ReadWholeFile(dir.file("a/odd.wav"));
    // The 44-byte header, 673 data bytes and one pad byte after an odd-length data chunk: 718
    // bytes in all.
    ASSERT_EQ(odd.size(), 44u + 673u + 1u) << "8-bit data of odd length gets a pad byte";
    EXPECT_EQ(odd.substr(0, 4), "RIFF");
    // The RIFF size is the file length minus the 8 bytes of the RIFF id and size fields: 718 - 8 =
    // 710, pad byte included.
    EXPECT_EQ(odd.substr(4, 4), std::string("\xC6\x02\0\0", 4)) << "RIFF size counts the pad byte (710)";
    EXPECT_EQ(odd.substr(36, 4), "data");
    WavSamples wav;
    ASSERT_TRUE(ParseWav(odd.data(), odd.size(), &wav));
    EXPECT_EQ(wav.format, kWavFormatMono8);
    EXPECT_EQ(wav.size, 673u);
    EXPECT_EQ(wav.rate, 11025);
    const std::string stereo = ReadWholeFile(dir.file("b.wav"));
    ASSERT_TRUE(ParseWav(stereo.data(), stereo.size(), &wav));
    EXPECT_EQ(wav.format, kWavFormatStereo16);
    // 10 at 8000 Hz gives 80 frames, and stereo 16-bit takes 4 bytes per frame.
    EXPECT_EQ(wav.size, 80u * 4u);

    const char* const bad[] = {
        "wav x.wav 8000 24 1 100 w=sine",        // bits
        "wav x.wav 8000 8 3 100 w=sine",         // channels
        "wav ../x.wav 8000 8 1 100 w=sine",      // leaves the folder
        "wav x.ogg 8000 8 1 100 w=sine",         // not a WAV name
        "wav x.wav 8000 8 1 100 w=organ",        // wave
        "wav x.wav 8000 8 1 100 w=sine f=abc",   // number
        "wav x.wav 8000 8 1 100 w=sine | ",      // empty voice
        "wav x.wav 8000 8 1 100 colour=red",     // key
        "wav x.wav 8000 8 1",                    // too short
        "family",                                // no stem
        "family Big w=saw",                      // stem with a capital
        "family ../x w=saw",                     // stem leaving the folder
        "family x w=noise",                      // a throat is not noise
        "family x syl=5",                        // bursts
        "family x syl=1.5",                      // bursts
        "family x size=3",                       // out of range
        "family x bend=sideways",                // bend
        "family x colour=red",                   // trait
    };
    for (const char* line : bad) {
        WriteWholeFile(dir.file("bad.txt"), std::string("# first\n") + line + "\n");
        EXPECT_EQ(RunSoundMaker(dir.file("bad.txt"), dir.path(), &output), 1) << line;
        EXPECT_NE(output.find("bad.txt:2: "), std::string::npos) << line << "\n" << output;
    }
}

// A family line writes the family's three cries: separate files, each playable, the attack
// with one burst per syllable and a bigger family crying longer.
TEST(SoundMaker, AFamilyLineWritesItsThreeCries) {
    TempDir dir;
    // The two families differ only in size=2, so any difference between their cries comes from the
    // size.
    WriteWholeFile(dir.file("m.txt"), "family small w=tri f=400 syl=3\nfamily big w=tri f=400 syl=3 size=2\n");
    std::string output;
    ASSERT_EQ(RunSoundMaker(dir.file("m.txt"), dir.path(), &output), 0) << output;
    // Every cry is 16-bit mono, so the data size is divided by 2 bytes per frame before the rate.
    auto seconds = [&dir](const std::string& file) {
        const std::string bytes = ReadWholeFile(dir.file("sfx/monsters/" + file));
        WavSamples wav;
        EXPECT_TRUE(ParseWav(bytes.data(), bytes.size(), &wav)) << file;
        EXPECT_EQ(wav.format, kWavFormatMono16) << file;
        return static_cast<double>(wav.size) / 2 / wav.rate;
    };
    for (const char* cry : {"attack", "hit", "die"}) {
        const std::string small = std::string("small_") + cry + ".wav";
        const std::string big = std::string("big_") + cry + ".wav";
        // size=2 doubles each cry's length, within 2 ms.
        EXPECT_NEAR(seconds(big), 2 * seconds(small), 0.002) << cry;
        EXPECT_NE(ReadWholeFile(dir.file("sfx/monsters/" + small)), ReadWholeFile(dir.file("sfx/monsters/" + big)));
    }
    EXPECT_LT(seconds("small_hit.wav"), seconds("small_attack.wav"));
    EXPECT_LT(seconds("small_attack.wav"), seconds("small_die.wav"));
    // The same family listed twice is refused like any file listed twice.
    WriteWholeFile(dir.file("twice.txt"), "family a\nwav sfx/monsters/a_hit.wav 8000 8 1 100 w=sine\n");
    EXPECT_EQ(RunSoundMaker(dir.file("twice.txt"), dir.path(), &output), 1);
    EXPECT_NE(output.find("twice.txt:2: sfx/monsters/a_hit.wav is listed twice"), std::string::npos) << output;
}

}  // namespace
