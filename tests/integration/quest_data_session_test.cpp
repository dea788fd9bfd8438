// A new game reads the quest shrine kinds: its generated level gets its shrine, of a kind of
// quests.xml, without a data diagnostic, and no quest art is missing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "items_fixtures/quest.h"
#include "items_fixtures/quest_blocker.h"
#include "levels/level.h"
#include "support/run_game.h"
#include "tests/integration/in_process_game.h"

namespace {

TEST(QuestDataSession, ANewGameFindsItsQuestShrineKinds) {
    TempDir user;
    WriteWholeFile(user.file("config.xml"), "<config>\n<setting name=\"completedATutorial\" value=\"1\"/>\n</config>\n");
    std::string script = "seed 1\nwait 200\n";
    for (int i = 0; i < 20; ++i) script += "key space\nwait 20\n";
    script += kLeaveGameScript;
    WriteWholeFile(user.file("script.txt"), script);
    const GameRun run = RunGame({"-no-initial-config", "-player-random-build", "-debug-flag"}, user.path(),
                                {{"VAULTMERE_INPUT_SCRIPT", user.file("script.txt")}});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("Leaving the game after "), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("ZARNOCH ERROR"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("quest"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("not found"), std::string::npos) << run.output;

    // The game was saved when it was left: its level has a shrine of a kind the data names,
    // standing on a square of the level.
    const std::vector<std::string> saves = SavedGamesIn(user.path());
    ASSERT_EQ(saves.size(), 1u) << TailOf(run.output);
    InProcessGame game(user.path());
    ASSERT_TRUE(game.loaded());
    const std::string kinds = ReadWholeFile(VAULTMERE_SOURCE_DIR "/data/game/quests.xml");
    ASSERT_TRUE(LoadQuestDBFromText(kinds.data(), kinds.size(), "quests.xml"));
    ASSERT_GE(QuestBlockerTypes.size(), 6u);
    std::string printed;
    ASSERT_TRUE(game.Load(saves[0], &printed)) << TailOf(printed);
    ASSERT_NE(CurrentLevel, nullptr);
    auto* shrine = dynamic_cast<QuestBlocker*>(CurrentLevel->questBlocker);
    ASSERT_NE(shrine, nullptr) << "the level has no quest shrine";
    ASSERT_NE(shrine->Type(), nullptr) << "kind " << shrine->typeIndex;
    EXPECT_FALSE(shrine->Type()->name.empty());
    EXPECT_FALSE(shrine->Type()->spriteName.empty());
    EXPECT_EQ(shrine->level, CurrentLevel);
    EXPECT_TRUE(shrine->x >= 0 && shrine->x < CurrentLevel->width && shrine->y >= 0 && shrine->y < CurrentLevel->height)
        << shrine->x << ", " << shrine->y;
}

}  // namespace
