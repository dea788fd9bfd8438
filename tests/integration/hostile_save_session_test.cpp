// Saves the game did not write, as the real executable meets them: creatures carried one inside
// the next far deeper than play ever makes them, and a save from a newer release. Each is refused
// with a line that says why and exit code 3 for -load-filename; none crashes the game, also not
// when it lies in the user folder at start-up with the cloud on; and the save stays as it was.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "core/class_registry.h"
#include "core/save_nesting.h"
#include "core/save_stream.h"
#include "creatures/monster.h"
#include "creatures/monster_db.h"
#include "support/run_game.h"

namespace {

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

int32_t WordAt(const std::string& bytes, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(bytes[at + static_cast<size_t>(i)]);
    return static_cast<int32_t>(v);
}

void PutWord(std::string* bytes, size_t at, int32_t value) {
    const uint32_t v = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) (*bytes)[at + static_cast<size_t>(i)] = static_cast<char>(v >> (8 * i));
}

std::string Word(int32_t value) {
    std::string bytes(4, '\0');
    PutWord(&bytes, 0, value);
    return bytes;
}

// A hero "Tess" made and saved by the game itself, in a user folder of its own.
std::string MadeSave() {
    TempDir made;
    WriteWholeFile(made.file("config.xml"), "<config>\n<setting name=\"completedATutorial\" value=\"1\"/>\n</config>\n");
    WriteWholeFile(made.file("script.txt"), std::string("seed 5\n") + kLeaveGameScript);
    GameRun first = RunGame({"-no-initial-config", "-player-random-build", "-player-name=Tess"}, made.path(),
                            {{"VAULTMERE_INPUT_SCRIPT", made.file("script.txt")}});
    EXPECT_EQ(first.exitCode, 0) << first.output;
    return ReadWholeFile(made.file("Tess.sav"));
}

// Where the Stairs of floor 0 start in the save (their class key), when they are the first object
// of their square: the square's object count stands just before them.
size_t FindStairs(const std::string& save) {
    const int32_t key = static_cast<int32_t>(GetRegisteredClassHash("Stairs"));
    for (size_t at = 4; at + 32 <= save.size(); ++at) {
        if (WordAt(save, at) != key || WordAt(save, at + 20) != 0) continue;
        const int32_t x = WordAt(save, at + 24);
        const int32_t y = WordAt(save, at + 28);
        const int32_t count = WordAt(save, at - 4);
        if (x >= 0 && x < 100 && y >= 0 && y < 100 && count >= 1 && count <= 8) return at;
    }
    return std::string::npos;
}

// The save with a Diggle added on the square of the stairs at `stairs`, carrying a Diggle that
// carries a Diggle ..., `depth` creatures in all. Each block is the game's own: written by a
// Diggle of this process, whose block ends with its carried count (0) and its invisibility word.
std::string WithNestedDiggles(const std::string& save, size_t stairs, int32_t depth) {
    monDBLoadFromText("<monDB><monster name=\"Diggle\"/></monDB>", 39, "monDB.xml");
    std::string block;
    {
        Monster diggle(monDBFindByName("Diggle"));
        SaveWriter out;
        EXPECT_TRUE(diggle.Save(out));
        block.assign(out.Buffer().begin(), out.Buffer().end());
    }
    ClearMonsterDB();
    EXPECT_GE(block.size(), 40u);
    EXPECT_EQ(WordAt(block, block.size() - 8), 0) << "the carried count";
    const std::string body = block.substr(0, block.size() - 8);
    const std::string invisible = block.substr(block.size() - 4);
    const std::string key = Word(static_cast<int32_t>(GetRegisteredClassHash("Monster")));
    // The outer one stands where the stairs do: their branch, floor and square.
    std::string outer = body;
    for (size_t word = 12; word < 28; word += 4) PutWord(&outer, word, WordAt(save, stairs + 4 + word));

    std::string nest;
    nest.reserve(static_cast<size_t>(depth) * (body.size() + 16));
    nest += key;
    for (int32_t level = 0; level < depth; ++level) {
        nest += level == 0 ? outer : body;
        nest += Word(level + 1 < depth ? 1 : 0);
        if (level + 1 < depth) nest += key;
    }
    for (int32_t level = 0; level < depth; ++level) nest += invisible;

    std::string crafted = save;
    PutWord(&crafted, stairs - 4, WordAt(save, stairs - 4) + 1);
    crafted.insert(stairs, nest);
    return crafted;
}

TEST(HostileSaveSession, CreaturesNestedPastTheBoundAreRefusedAndAReasonableNestLoads) {
    const std::string good = MadeSave();
    const size_t stairs = FindStairs(good);
    ASSERT_NE(stairs, std::string::npos);
    struct Case {
        int32_t depth;
        bool loads;
    };
    const Case cases[] = {{1, true},
                          {20, true},
                          {kMaxSavedObjectNesting, true},
                          {kMaxSavedObjectNesting + 1, false},
                          {100000, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("creatures nested " + std::to_string(c.depth) + " deep");
        TempDir user;
        WriteWholeFile(user.file("config.xml"), "<config>\n<setting name=\"completedATutorial\" value=\"1\"/>\n</config>\n");
        const std::string crafted = WithNestedDiggles(good, stairs, c.depth);
        WriteWholeFile(user.file("Tess.sav"), crafted);
        WriteWholeFile(user.file("script.txt"), kLeaveGameScript);
        GameRun run = RunGame({"-no-initial-config", "-load-filename=Tess.sav"}, user.path(),
                              {{"VAULTMERE_INPUT_SCRIPT", user.file("script.txt")}});
        if (c.loads) {
            EXPECT_EQ(run.exitCode, 0) << run.output.substr(0, 4000);
            EXPECT_FALSE(Contains(run.output, "Could not load")) << run.output.substr(0, 4000);
            // Every creature of a nest the game loads has its holder: the one that carries it.
            EXPECT_FALSE(Contains(run.output, "is held by no place")) << run.output.substr(0, 4000);
        } else {
            EXPECT_EQ(run.exitCode, 3) << run.output.substr(0, 4000);
            EXPECT_TRUE(Contains(run.output, "objects are nested more than " + std::to_string(kMaxSavedObjectNesting) +
                                                 " deep"))
                << run.output.substr(0, 4000);
            EXPECT_TRUE(Contains(run.output, "Could not load the saved game \"Tess.sav\"")) << run.output.substr(0, 4000);
            EXPECT_TRUE(ReadWholeFile(user.file("Tess.sav")) == crafted) << "the refused save changed";
        }
    }
}

TEST(HostileSaveSession, ADeepNestInTheUserFolderDoesNotStopTheStartWithTheCloudOn) {
    const std::string good = MadeSave();
    const size_t stairs = FindStairs(good);
    ASSERT_NE(stairs, std::string::npos);
    TempDir user;
    TempDir store;
    WriteWholeFile(user.file("config.xml"), "<config>\n<setting name=\"completedATutorial\" value=\"1\"/>\n</config>\n");
    WriteWholeFile(user.file("Tess.sav"), WithNestedDiggles(good, stairs, 100000));
    WriteWholeFile(user.file("script.txt"), kQuitFromMenuScript);
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE("start " + std::to_string(start + 1));
        GameRun run = RunGame({"-no-initial-config"}, user.path(),
                              {{"VAULTMERE_INPUT_SCRIPT", user.file("script.txt")}, {"VAULTMERE_STORE_DIR", store.path()}});
        EXPECT_EQ(run.exitCode, 0) << run.output.substr(0, 4000);
    }
}

TEST(HostileSaveSession, ASaveFromANewerReleaseIsRefusedAndKept) {
    const std::string good = MadeSave();
    ASSERT_GE(good.size(), 16u);
    ASSERT_EQ(WordAt(good, 4), kCurrentSaveVersion.major);
    struct Case {
        SaveVersion version;
        bool loads;
    };
    const Case cases[] = {
        {{99, 0, 0}, false},
        {{kCurrentSaveVersion.major, kCurrentSaveVersion.minor + 1, 0}, false},
        {{kCurrentSaveVersion.major, kCurrentSaveVersion.minor, kCurrentSaveVersion.patch + 1}, false},
        {kCurrentSaveVersion, true},
    };
    for (const Case& c : cases) {
        const std::string label = std::to_string(c.version.major) + "." + std::to_string(c.version.minor) + "." +
                                  std::to_string(c.version.patch);
        SCOPED_TRACE("a save of " + label);
        std::string save = good;
        PutWord(&save, 4, c.version.major);
        PutWord(&save, 8, c.version.minor);
        PutWord(&save, 12, c.version.patch);
        TempDir user;
        WriteWholeFile(user.file("config.xml"), "<config>\n<setting name=\"completedATutorial\" value=\"1\"/>\n</config>\n");
        WriteWholeFile(user.file("Tess.sav"), save);
        WriteWholeFile(user.file("script.txt"), kLeaveGameScript);
        GameRun run = RunGame({"-no-initial-config", "-load-filename=Tess.sav"}, user.path(),
                              {{"VAULTMERE_INPUT_SCRIPT", user.file("script.txt")}});
        if (c.loads) {
            EXPECT_EQ(run.exitCode, 0) << run.output;
            continue;
        }
        EXPECT_EQ(run.exitCode, 3) << run.output;
        EXPECT_TRUE(Contains(run.output, "was saved by version " + label + ", newer than this game")) << run.output;
        EXPECT_TRUE(Contains(run.output, "Could not load the saved game \"Tess.sav\"")) << run.output;
        EXPECT_TRUE(ReadWholeFile(user.file("Tess.sav")) == save) << "the newer save was overwritten";
    }
}

}  // namespace
