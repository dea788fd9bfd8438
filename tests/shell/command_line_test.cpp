// The command line: start-up options, the quick-start hero and the save to load.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "shell/command_line.h"
#include "shell/config.h"
#include "core/high_scores.h"
#include "creatures/player.h"
#include "creatures/skill_db.h"
#include "core/random.h"
#include "items_fixtures/fixture.h"
#include "items_fixtures/quest.h"
#include "levelgen/monster_spawning.h"
#include "levelgen/level_layout.h"
#include "support/platform_fixtures.h"
#include "support/run_game.h"

namespace {

// An argument vector that stays alive for the call.
class Args {
public:
    // Takes each char pointer only after the program path is inserted and the vector is complete,
    // because an insert can reallocate the strings and leave earlier pointers dangling; the
    // pointers stay valid only while this Args object lives and storage_ is not changed.
    explicit Args(std::vector<std::string> args) : storage_(std::move(args)) {
        storage_.insert(storage_.begin(), "vaultmere");
        for (std::string& arg : storage_) {
            // On an empty string &arg[0] still points at its terminating null, so an empty
            // argument reaches the parser as a valid empty C string.
            pointers_.push_back(&arg[0]);
        }
        // The trailing null keeps argv[argc] == nullptr, as C argument vectors do; argc() does not
        // count it.
        pointers_.push_back(nullptr);
    }
    // Counts the program path but not the null terminator, so Args({"-w"}) gives argc 2.
    int argc() const { return static_cast<int>(storage_.size()); }
    char** argv() { return pointers_.data(); }

private:
    std::vector<std::string> storage_;
    std::vector<char*> pointers_;
};

// CmdLine is global state, so it is reset before parsing to start from the defaults and reset
// again after copying the result, so that no case leaks options into the next case or test.
CommandLineState Parse(std::vector<std::string> args) {
    CmdLine = CommandLineState();
    Args a(std::move(args));
    ParseCommandLine(a.argc(), a.argv());
    CommandLineState result = CmdLine;
    CmdLine = CommandLineState();
    return result;
}

}  // namespace

// With only the program path, every field keeps its default, including the 1280 by 720 screen and
// music, sound and the initial config switched on.
TEST(CommandLineTest, DefaultsBeforeAnyOption) {
    const CommandLineState s = Parse({});
    EXPECT_EQ(s.debugFlags, 0u);
    EXPECT_FALSE(s.testRoom);
    EXPECT_EQ(s.testRoomName, "");
    EXPECT_EQ(s.testRoomX, 0);
    EXPECT_EQ(s.testRoomY, 0);
    EXPECT_FALSE(s.fullScreen);
    EXPECT_FALSE(s.windowForced);
    EXPECT_EQ(s.screenWidth, 1280);
    EXPECT_EQ(s.screenHeight, 720);
    EXPECT_FALSE(s.res1024);
    EXPECT_TRUE(s.initialConfig);
    EXPECT_FALSE(s.splashShown);
    EXPECT_FALSE(s.startupTime);
    EXPECT_FALSE(s.openGL);
    EXPECT_TRUE(s.music);
    EXPECT_TRUE(s.sound);
    EXPECT_FALSE(s.clearCloud);
    EXPECT_FALSE(s.publisher);
}

// ParseCommandLine echoes each argument; rfind with position 0 checks only for a prefix, so the
// program path must be echoed before "-nomusic".
TEST(CommandLineTest, PrintsTheProgramPathFirst) {
    testing::internal::CaptureStdout();
    Parse({"-nomusic"});
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.rfind("argv[i]: vaultmere\n", 0), 0u) << out;
}

// Each case is parsed from fresh defaults by Parse, so a check sees only the effect of its own
// arguments.
TEST(CommandLineTest, OptionTable) {
    struct Case {
        std::vector<std::string> args;
        std::function<void(const CommandLineState&)> check;
    };
    const Case cases[] = {
        {{"-debug-flag"}, [](const CommandLineState& s) { EXPECT_EQ(s.debugFlags, kDebugGeneral); }},
        {{"-debug-flag-audio"},
         [](const CommandLineState& s) { EXPECT_EQ(s.debugFlags, kDebugGeneral | kDebugAudio); }},
        {{"-debug-flag-loads"},
         [](const CommandLineState& s) { EXPECT_EQ(s.debugFlags, kDebugGeneral | kDebugLoads); }},
        {{"-debug-flag-room-scripts"},
         [](const CommandLineState& s) { EXPECT_EQ(s.debugFlags, kDebugGeneral | kDebugRoomScripts); }},
        {{"-debug-flag-key-bindings"},
         [](const CommandLineState& s) { EXPECT_EQ(s.debugFlags, kDebugGeneral | kDebugKeyBindings); }},
        {{"-debug-flag-loads", "-debug-flag-audio", "-debug-flag-room-scripts", "-debug-flag-key-bindings"},
         [](const CommandLineState& s) { EXPECT_EQ(s.debugFlags, 2u | 4u | 8u | 16u | 32u); }},
        {{"-debug"}, [](const CommandLineState& s) { EXPECT_EQ(s.debugFlags, 0u) << "shorter than the option"; }},
        {{"-w"},
         [](const CommandLineState& s) {
             // "-w" both forces the window and clears fullScreen.
             EXPECT_FALSE(s.fullScreen);
             EXPECT_TRUE(s.windowForced);
         }},
        {{"-windowed"}, [](const CommandLineState& s) { EXPECT_TRUE(s.windowForced) << "prefix match"; }},
        {{"-res-1024"},
         [](const CommandLineState& s) {
             // The 1024 option also replaces the default 1280 by 720 size with 1024 by 768.
             EXPECT_TRUE(s.res1024);
             EXPECT_EQ(s.screenWidth, 1024);
             EXPECT_EQ(s.screenHeight, 768);
         }},
        {{"-no-initial-config"},
         [](const CommandLineState& s) {
             // Turning off the initial config also marks the splash as already shown.
             EXPECT_FALSE(s.initialConfig);
             EXPECT_TRUE(s.splashShown);
         }},
        {{"-startuptime"}, [](const CommandLineState& s) { EXPECT_TRUE(s.startupTime); }},
        {{"-opengl"}, [](const CommandLineState& s) { EXPECT_TRUE(s.openGL); }},
        {{"-nukesteamcloud"}, [](const CommandLineState& s) { EXPECT_TRUE(s.clearCloud); }},
        {{"-publisher"}, [](const CommandLineState& s) { EXPECT_TRUE(s.publisher); }},
        {{"-nomusic", "-nosound"},
         [](const CommandLineState& s) {
             EXPECT_FALSE(s.music);
             EXPECT_FALSE(s.sound);
         }},
        // One argument sets at most one option of the second table.
        {{"-nomusic-nosound"},
         [](const CommandLineState& s) {
             // "-nomusic-nosound" starts with "-nomusic" and so turns music off, but the same
             // argument is not matched again against "-nosound", leaving sound on.
             EXPECT_FALSE(s.music);
             EXPECT_TRUE(s.sound);
         }},
        {{"-x", "5", "-y", "7"},
         [](const CommandLineState& s) {
             EXPECT_EQ(s.testRoomX, 5);
             EXPECT_EQ(s.testRoomY, 7);
             // The position is stored, but testRoom stays false without "-testroom".
             EXPECT_FALSE(s.testRoom) << "a position alone starts no test room";
         }},
        {{"-x", "12px", "-y", "abc"},
         [](const CommandLineState& s) {
             // Numbers are read from their leading digits, as atoi does: "12px" gives 12 and "abc"
             // gives 0.
             EXPECT_EQ(s.testRoomX, 12);
             EXPECT_EQ(s.testRoomY, 0);
         }},
        {{"-testroom", "crypt", "-x", "-3"},
         [](const CommandLineState& s) {
             // "-3" is consumed as the value of "-x" rather than matched as an option.
             EXPECT_TRUE(s.testRoom);
             EXPECT_EQ(s.testRoomName, "crypt");
             EXPECT_EQ(s.testRoomX, -3);
         }},
        // A value is taken as it is, and the rest of the pass looks at it.
        {{"-testroom", "-nomusic"},
         [](const CommandLineState& s) {
             // The value after "-testroom" is stored as the name and is still matched on its own
             // later in the same pass, so music is also turned off.
             EXPECT_EQ(s.testRoomName, "-nomusic");
             EXPECT_FALSE(s.music);
         }},
        // A value option as the last argument reads nothing past the list.
        {{"-testroom"},
         [](const CommandLineState& s) {
             // With no argument after it, "-testroom" sets neither the flag nor the name.
             EXPECT_FALSE(s.testRoom);
             EXPECT_EQ(s.testRoomName, "");
         }},
        {{"-x", "4", "-y"},
         [](const CommandLineState& s) {
             EXPECT_EQ(s.testRoomX, 4);
             EXPECT_EQ(s.testRoomY, 0);
         }},
        {{"-bogus", "plain", ""},
         [](const CommandLineState& s) {
             // Unknown options, plain words and an empty argument change nothing.
             EXPECT_EQ(s.debugFlags, 0u);
             EXPECT_TRUE(s.music);
             EXPECT_TRUE(s.initialConfig);
         }},
    };
    // The trace wraps each argument in brackets so an empty one shows, e.g. {"-bogus", "plain",
    // ""} is traced as "[-bogus][plain][]".
    for (const Case& c : cases) {
        std::string joined;
        for (const std::string& a : c.args) {
            joined += "[" + a + "]";
        }
        SCOPED_TRACE(joined);
        testing::internal::CaptureStdout();
        const CommandLineState s = Parse(c.args);
        // The captured echo is discarded; reading it ends the capture so that the next case can
        // start a new one.
        testing::internal::GetCapturedStdout();
        c.check(s);
    }
}

// "-testquest N" chooses the quest every statue offers; a value that names no template is
// refused with a word, and the offers stay drawn.
TEST(CommandLineTest, TestQuestChoosesTheTemplateOfEveryOffer) {
    // chosen is the expected template index, with -1 for none; refused says whether "no quest
    // template" must be printed.
    struct Case {
        std::vector<std::string> args;
        int32_t chosen;
        bool refused;
    };
    // The cases put the accepted range at 0 through 15; unlike "-x", a value with trailing text
    // such as "2x", or an empty value, is refused.
    const std::vector<Case> cases = {
        {{"-testquest", "2"}, 2, false},
        {{"-testquest", "0"}, 0, false},
        {{"-testquest", "15", "-nomusic"}, 15, false},
        {{"-testquest", "16"}, -1, true},
        {{"-testquest", "-1"}, -1, true},
        {{"-testquest", "2x"}, -1, true},
        {{"-testquest", ""}, -1, true},
        {{"-testquest"}, -1, false},  // no value: the option is skipped with its own word
        {{"-testroom", "crypt"}, -1, false},
    };
    for (const Case& c : cases) {
        std::string joined;
        for (const std::string& a : c.args) joined += "[" + a + "]";
        SCOPED_TRACE(joined);
        // The chosen template is global and outlives Parse, so it is cleared before each case.
        ChooseQuestTemplateForTests(-1);
        testing::internal::CaptureStdout();
        Parse(c.args);
        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_EQ(ChosenQuestTemplateForTests(), c.chosen);
        EXPECT_EQ(printed.find("no quest template") != std::string::npos, c.refused) << printed;
        // The chosen template is what the next offer draws, whatever the generator gives.
        if (c.chosen >= 0) {
            // For each seed the generator is seeded and drawn twice to learn its second value; it
            // is then reseeded and an offer is picked, so the next draw equals that second value
            // only if the pick used exactly one draw, as a drawn offer does.
            for (uint32_t seed : {1u, 2u, 77u}) {
                CSRand(seed);
                CRand();
                const int next = CRand();
                CSRand(seed);
                int32_t first = -1, second = -1, index = -1;
                PickQuestTemplate(&first, &second, &index);
                EXPECT_EQ(index, c.chosen) << "seed " << seed;
                EXPECT_EQ(first, GetQuestTemplate(c.chosen).firstKind);
                EXPECT_EQ(second, GetQuestTemplate(c.chosen).secondKind);
                EXPECT_EQ(CRand(), next) << "the generator moves as it does for a drawn offer";
            }
        }
    }
    // A refused value also forgets a template chosen before it.
    Parse({"-testquest", "3", "-testquest", "99"});
    // 3 is accepted first, then 99 is refused, and the refusal leaves no template chosen.
    EXPECT_EQ(ChosenQuestTemplateForTests(), -1);
    // Clears the choice so that later tests draw their offers normally.
    ChooseQuestTemplateForTests(-1);
}

// "-testcalm" holds off the wandering monsters of the run; without it they come.
TEST(CommandLineTest, TestCalmHoldsOffTheWanderingMonsters) {
    // Each pair holds the arguments and whether wandering monsters are expected to be held.
    const std::vector<std::pair<std::vector<std::string>, bool>> cases = {
        {{"-testcalm"}, true},
        {{"-testroom", "Walk Test Hall", "-testcalm", "-x", "12"}, true},
        {{"-testroom", "Walk Test Hall"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first.front());
        // The hold is global and is cleared before each case, so a case without "-testcalm" shows
        // whether Parse leaves it off.
        HoldWanderingMonstersForTests(false);
        Parse(c.first);
        EXPECT_EQ(WanderingMonstersHeldForTests(), c.second);
    }
    // Leaves the hold off for the tests that follow.
    HoldWanderingMonstersForTests(false);
}

// "-testgoods" splits its value at the semicolons into the shops' goods, in order; a value
// naming nothing is refused with a word, and the goods are drawn. "-testluck" takes no value.
TEST(CommandLineTest, TestGoodsAndTestLuckChooseTheShopsGoodsAndTheFixturesLuck) {
    // goods is the expected list in order, lucky the expected fixtures' luck, refused whether "no
    // goods named" must be printed.
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> goods;
        bool lucky;
        bool refused;
    };
    // Empty pieces between semicolons are dropped, commas stay inside a name, and a value left
    // with no names, such as ";;" or "", is refused.
    const std::vector<Case> cases = {
        {{"-testgoods", "Leather Cuirass;Iron Blade"}, {"Leather Cuirass", "Iron Blade"}, false, false},
        {{"-testgoods", "Apple"}, {"Apple"}, false, false},
        {{"-testgoods", ";Apple;;Pear;"}, {"Apple", "Pear"}, false, false},
        {{"-testgoods", "Wand of Arcs, used", "-testluck"}, {"Wand of Arcs, used"}, true, false},
        {{"-testgoods", ";;"}, {}, false, true},
        {{"-testgoods", ""}, {}, false, true},
        {{"-testgoods"}, {}, false, false},  // no value: the option is skipped with its own word
        {{"-testluck"}, {}, true, false},
        {{"-testluck", "-testroom", "crypt"}, {}, true, false},
        {{"-testroom", "crypt"}, {}, false, false},
    };
    for (const Case& c : cases) {
        std::string joined;
        for (const std::string& a : c.args) joined += "[" + a + "]";
        SCOPED_TRACE(joined);
        // Both choices are global, so each case starts with no goods and no luck.
        ChooseShopGoodsForTests({});
        SetLuckyFixturesForTests(false);
        testing::internal::CaptureStdout();
        Parse(c.args);
        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_EQ(ChosenShopGoodsForTests(), c.goods);
        EXPECT_EQ(LuckyFixturesForTests(), c.lucky);
        EXPECT_EQ(printed.find("no goods named") != std::string::npos, c.refused) << printed;
    }
    // A refused value also forgets the goods chosen before it.
    testing::internal::CaptureStdout();
    // "Apple" is accepted, then ";" names nothing and is refused, which clears "Apple".
    Parse({"-testgoods", "Apple", "-testgoods", ";"});
    // Ends the capture; the refusal message is not checked here.
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(ChosenShopGoodsForTests().empty());
    ChooseShopGoodsForTests({});
    SetLuckyFixturesForTests(false);
}

// The empty prefix matches everything, a prefix longer than the string never matches, and the
// comparison is case-sensitive.
TEST(CommandLineTest, StringStartsWith) {
    EXPECT_TRUE(StringStartsWith("-debug-flag-loads", "-debug-flag"));
    EXPECT_TRUE(StringStartsWith("abc", ""));
    EXPECT_TRUE(StringStartsWith("abc", "abc"));
    EXPECT_FALSE(StringStartsWith("ab", "abc"));
    EXPECT_FALSE(StringStartsWith("", "a"));
    EXPECT_FALSE(StringStartsWith("-W", "-w"));
}

// The last "-load-filename=" argument wins, and an empty value after it overrides an earlier name.
TEST(CommandLineTest, LoadFilenameTakesTheLastOne) {
    {
        Args a({"-w"});
        EXPECT_EQ(GetLoadFilenameArg(a.argc(), a.argv()), "");
    }
    {
        Args a({"-load-filename=first.sav", "-w", "-load-filename=second.sav"});
        EXPECT_EQ(GetLoadFilenameArg(a.argc(), a.argv()), "second.sav");
    }
    {
        Args a({"-load-filename=kept.sav", "-load-filename="});
        EXPECT_EQ(GetLoadFilenameArg(a.argc(), a.argv()), "");
    }
    {
        // The program path is not an option.
        char path[] = "-load-filename=program";
        // argv[0] is skipped even when it looks like the option, so only the path is given here.
        char* argv[] = {path, nullptr};
        EXPECT_EQ(GetLoadFilenameArg(1, argv), "");
    }
    // A zero count with a null vector yields an empty name.
    EXPECT_EQ(GetLoadFilenameArg(0, nullptr), "");
}

// EXPECT_EXIT runs the block in a child process, which must exit with code 0; the empty pattern
// accepts any error output.
TEST(CommandLineDeathTest, DocsPrintsTheReferenceAndExitsCleanly) {
    TempDir user;
    // Points the user folder at a temporary directory, so the check below looks only at files from
    // this run.
    ScopedEnv env("VAULTMERE_USER_DIR", user.path().c_str());
    EXPECT_EXIT(
        {
            Args a({"-docs", "-nomusic"});
            ParseCommandLine(a.argc(), a.argv());
        },
        testing::ExitedWithCode(0), "");
    // The docs path must leave no cookie.txt behind in the user folder.
    EXPECT_FALSE(FileExists(user.file("cookie.txt")));
}

// The quick-start hero, with the user folder in a temporary place.
class QuickStartTest : public ::testing::Test {
protected:
    // user_ is declared before env_ and so is constructed first, which keeps user_.path() valid
    // when env_ is built here.
    QuickStartTest() : env_("VAULTMERE_USER_DIR", user_.path().c_str()) {}
    void SetUp() override {
        // Twenty plain skills stand for the skill database.
        ResetSkillDB();
        // Builds skills named S0 to S19 with ids 0 to 19, so a test can rely on at least ten
        // indices existing.
        std::string skills = "<skills>";
        for (int i = 0; i < 20; ++i) skills += "<skill name=\"S" + std::to_string(i) + "\" id=\"" + std::to_string(i) + "\"/>";
        skills += "</skills>";
        SkillDBLoadFromTextForTests(skills.data(), skills.size(), "test//skillDB.xml");
        // The gender choice is global; it is saved and set to 0 so the hero defaults to male
        // unless a test changes it.
        savedGender_ = currentGenderChoice;
        currentGenderChoice = 0;
        // Starts with no current hero, so a test can check that hero creation puts it back to
        // null.
        CurrentPlayer = nullptr;
    }
    void TearDown() override {
        // Restores the saved gender and clears the skill database for the next test.
        currentGenderChoice = savedGender_;
        CurrentPlayer = nullptr;
        ResetSkillDB();
    }
    // Hides the creation output; the caller owns the returned hero and deletes it.
    Player* Make(std::vector<std::string> args) {
        Args a(std::move(args));
        testing::internal::CaptureStdout();
        Player* hero = CreatePlayerFromCommandLine(a.argc(), a.argv());
        testing::internal::GetCapturedStdout();
        return hero;
    }
    // Lists, in ascending order, the indices of the skill database marked chosen.
    std::vector<int32_t> Chosen() {
        std::vector<int32_t> chosen;
        for (size_t i = 0; i < SkillDB.size(); ++i) {
            if (SkillDB[i].chosen) {
                chosen.push_back(static_cast<int32_t>(i));
            }
        }
        return chosen;
    }
    // A random build: seven different offered skills in ascending order.
    static void ExpectSevenOfferedSkills(const std::vector<int32_t>& skills) {
        std::vector<int32_t> offered;
        BuildChoosableSkillList(offered);
        // ASSERT_EQ is usable here because the function returns void; with a sorted list,
        // adjacent_find finding nothing means no index repeats.
        ASSERT_EQ(skills.size(), 7u);
        EXPECT_TRUE(std::is_sorted(skills.begin(), skills.end()));
        EXPECT_EQ(std::adjacent_find(skills.begin(), skills.end()), skills.end());
        for (int32_t index : skills) EXPECT_NE(std::find(offered.begin(), offered.end(), index), offered.end());
    }
    TempDir user_;
    ScopedEnv env_;
    int32_t savedGender_ = 0;
};

TEST_F(QuickStartTest, NoPlayerOptionMakesNoHero) {
    // A bare "-player" is not a hero option, so no hero is made even among other options.
    EXPECT_EQ(Make({}), nullptr);
    EXPECT_EQ(Make({"-w", "-load-filename=x.sav", "-player"}), nullptr);
    EXPECT_EQ(CreatePlayerFromCommandLine(0, nullptr), nullptr);
    // last.txt is written only when a hero is created.
    EXPECT_FALSE(FileExists(user_.file("last.txt"))) << "no build is written without a hero";
}

TEST_F(QuickStartTest, DefaultsOfTheQuickStartHero) {
    currentGenderChoice = 1;
    Player* hero = Make({"-player-name=Quinn"});
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->difficulty, 1);
    // female follows currentGenderChoice, set to 1 above, when no gender option is given.
    EXPECT_EQ(hero->female, 1) << "gender of the last hero";
    EXPECT_EQ(hero->permadeath, 1);
    EXPECT_EQ(hero->quickie, 0);
    EXPECT_EQ(hero->randomBuild, 1);
    EXPECT_EQ(hero->lastBuild, 0);
    EXPECT_EQ(hero->name, "Quinn");
    EXPECT_FLOAT_EQ(hero->offsetX, 0.0f);
    EXPECT_FLOAT_EQ(hero->offsetY, 0.0f);
    ExpectSevenOfferedSkills(hero->skillList);
    EXPECT_EQ(Chosen(), hero->skillList) << "the hero's skills are marked chosen";
    // The starting kit changes CurrentPlayer for a while, and it must come back as the null set in
    // SetUp.
    EXPECT_EQ(CurrentPlayer, nullptr) << "restored after the starting kit";
    // LoadLastTxt is given the skill count, and the file must hold the hero's actual random build.
    EXPECT_EQ(LoadLastTxt(static_cast<int32_t>(SkillDB.size())), hero->skillList) << "last.txt holds the real build";
    delete hero;
}

TEST_F(QuickStartTest, ValueOptionsAndTheirRanges) {
    struct Case {
        std::vector<std::string> args;
        int32_t difficulty, permadeath, quickie, female;
        std::string name;
    };
    // Difficulty accepts 0 to 2; 7, -1 and an overflowing number keep the default 1, while "abc"
    // reads as 0. Permadeath and quickie accept only 0 and 1, and for gender and name the last
    // option wins.
    const Case cases[] = {
        {{"-player-difficulty=7"}, 1, 1, 0, 0, "Random Hero"},
        {{"-player-difficulty=0"}, 0, 1, 0, 0, "Random Hero"},
        {{"-player-difficulty=2"}, 2, 1, 0, 0, "Random Hero"},
        {{"-player-difficulty=-1"}, 1, 1, 0, 0, "Random Hero"},
        {{"-player-difficulty=abc"}, 0, 1, 0, 0, "Random Hero"},
        {{"-player-difficulty=99999999999999"}, 1, 1, 0, 0, "Random Hero"},
        {{"-player-permadeath=2"}, 1, 1, 0, 0, "Random Hero"},
        {{"-player-permadeath=0"}, 1, 0, 0, 0, "Random Hero"},
        {{"-player-quickie=1"}, 1, 1, 1, 0, "Random Hero"},
        {{"-player-quickie=5"}, 1, 1, 0, 0, "Random Hero"},
        {{"-player-female"}, 1, 1, 0, 1, "Random Hero"},
        {{"-player-female", "-player-male"}, 1, 1, 0, 0, "Random Hero"},
        {{"-player-name="}, 1, 1, 0, 0, ""},
        {{"-player-name=Ann Marie", "-player-name=Bo"}, 1, 1, 0, 0, "Bo"},
        // Line breaks and other control characters never reach the line-based user files.
        {{"-player-name=Ann\nMarie"}, 1, 1, 0, 0, "Ann Marie"},
        {{"-player-name=Ann\r\n\tMarie\n"}, 1, 1, 0, 0, "Ann Marie"},
        {{"-player-name=\x1b[31mRed\x7f"}, 1, 1, 0, 0, "[31mRed"},
        {{"-player-name=\n"}, 1, 1, 0, 0, ""},
        {{"-w", "-player-difficulty=2", "-player-quickie=1", "-player-permadeath=0", "-player-female",
          "-player-name=All"},
         2, 0, 1, 1, "All"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front());
        Player* hero = Make(c.args);
        ASSERT_NE(hero, nullptr);
        EXPECT_EQ(hero->difficulty, c.difficulty);
        EXPECT_EQ(hero->permadeath, c.permadeath);
        EXPECT_EQ(hero->quickie, c.quickie);
        EXPECT_EQ(hero->female, c.female);
        EXPECT_EQ(hero->name, c.name);
        delete hero;
    }
}

TEST_F(QuickStartTest, LastBuildTakesThePreviousSkillsAndRandomBuildGivesThemBack) {
    // Index 9 is used below, so the database needs at least ten skills.
    ASSERT_GE(SkillDB.size(), 10u);
    const std::vector<int32_t> previous = {9, 3, 1, 4, 0, 5, 2};
    ASSERT_TRUE(SaveLastTxt(previous));

    Player* hero = Make({"-player-last-build"});
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->lastBuild, 1);
    EXPECT_EQ(hero->randomBuild, 0);
    // The hero keeps the saved order {9, 3, 1, 4, 0, 5, 2}, while the chosen marks list the same
    // skills in ascending order {0, 1, 2, 3, 4, 5, 9}.
    EXPECT_EQ(hero->skillList, previous);
    std::vector<int32_t> sorted = previous;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(Chosen(), sorted);
    // last.txt is written again with the same build in the same order.
    EXPECT_EQ(LoadLastTxt(static_cast<int32_t>(SkillDB.size())), previous);
    delete hero;

    // A later "-player-random-build" overrides the last build, and its new random skills replace
    // the file's contents.
    hero = Make({"-player-last-build", "-player-random-build"});
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->lastBuild, 0);
    EXPECT_EQ(hero->randomBuild, 1);
    ExpectSevenOfferedSkills(hero->skillList);
    EXPECT_EQ(LoadLastTxt(static_cast<int32_t>(SkillDB.size())), hero->skillList);
    delete hero;
}

TEST_F(QuickStartTest, ApplyChosenSkillsMarksOnlyTheListAndRestoresTheCurrentHero) {
    Player other;
    Player hero;
    CurrentPlayer = &other;
    // Skill 7 is marked first and is absent from the result, so applying a list also clears marks
    // not in that list.
    SetSkillChosen(7);
    testing::internal::CaptureStdout();
    ApplyChosenSkills(&hero, {2, 4, 6, -1, 100000});
    testing::internal::GetCapturedStdout();
    // -1 and 100000 fall outside the 20 skills and are skipped without error.
    EXPECT_EQ(Chosen(), (std::vector<int32_t>{2, 4, 6})) << "unknown indices are skipped";
    EXPECT_EQ(CurrentPlayer, &other);
    // Clears the pointer to the local hero before it goes out of scope.
    CurrentPlayer = nullptr;
}
