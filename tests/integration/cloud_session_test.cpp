// The real executable with a shared store: user files follow the player to a second user
// folder, the start-up launcher and its mod screen, and the mod publisher.
#include <gtest/gtest.h>
#include <dirent.h>
#include <signal.h>
#include <utime.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "store_platform/cloud_files.h"
#include "support/platform_fixtures.h"
#include "support/run_game.h"

namespace {

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The user files the cloud mirrors.
std::map<std::string, std::string> UserFiles(const std::string& dir) {
    std::map<std::string, std::string> files;
    DIR* d = opendir(dir.c_str());
    if (d == nullptr) return files;
    while (dirent* entry = readdir(d)) {
        const std::string name = entry->d_name;
        const bool save = name.size() > 4 && name.compare(name.size() - 4, 4, ".sav") == 0;
        if (save || name == "loadsave.dat" || name == "hiscores.txt" || name == "last.txt") {
            files[name] = ReadWholeFile(dir + "/" + name);
        }
    }
    closedir(d);
    return files;
}

std::map<std::string, std::string> Env(const TempDir& user, const std::string& store, const std::string& script) {
    WriteWholeFile(user.file("script.txt"), script);
    return {{"VAULTMERE_INPUT_SCRIPT", user.file("script.txt")}, {"VAULTMERE_STORE_DIR", store}};
}

const char* const kWelcomeShown = "<config>\n<setting name=\"completedATutorial\" value=\"1\"/>\n</config>\n";

std::string ModXml(const std::string& name) {
    return "<zarnochmod><name text=\"" + name + "\"/><author text=\"Ines\"/><description text=\"Made for a test\"/>"
           "</zarnochmod>";
}

}  // namespace

TEST(CloudSession, SavesIndexScoresAndBuildFollowThePlayerToASecondFolder) {
    TempDir a, b, off, store;
    WriteWholeFile(a.file("config.xml"), kWelcomeShown);
    WriteWholeFile(a.file("hiscores.txt"), "Brannoc 5120\n");
    // A game in play is saved when the game is told to end.
    std::map<std::string, std::string> env = Env(a, store.path(), "seed 3\nwait 100000000\nkey escape\n");
    env["VAULTMERE_TICKER_LOG"] = a.file("ticker.txt");
    const std::string tickerLog = a.file("ticker.txt");
    SignalledRun first = RunGameAndSignal(
        {"-no-initial-config", "-player-random-build"}, a.path(), env,
        [&](const std::string&) { return Contains(ReadWholeFile(tickerLog), "Welcome to Vaultmere!"); }, SIGTERM);
    ASSERT_TRUE(first.signalSent) << first.output;
    ASSERT_EQ(first.exitCode, 0) << first.output;
    const std::map<std::string, std::string> mine = UserFiles(a.path());
    ASSERT_TRUE(mine.count("loadsave.dat") && mine.count("last.txt") && mine.count("hiscores.txt")) << first.output;
    bool hasSave = false;
    for (const auto& f : mine) hasSave |= f.first.rfind("bitmap_", 0) != 0 && f.first.find(".sav") != std::string::npos;
    EXPECT_TRUE(hasSave) << first.output;

    GameRun second = RunGame({"-no-initial-config"}, b.path(), Env(b, store.path(), kQuitFromMenuScript));
    ASSERT_EQ(second.exitCode, 0) << second.output;
    EXPECT_EQ(UserFiles(b.path()), mine);

    // With the cloud switched off nothing arrives, and the clear-cloud request asks nothing.
    WriteWholeFile(off.file("config.xml"), "<config>\n<setting name=\"enableSteamCloud\" value=\"0\"/>\n</config>\n");
    GameRun third = RunGame({"-no-initial-config", "-nukesteamcloud"}, off.path(), Env(off, store.path(), kQuitFromMenuScript));
    EXPECT_EQ(third.exitCode, 0) << third.output;
    EXPECT_FALSE(Contains(third.output, "Nuking")) << third.output;
    EXPECT_TRUE(UserFiles(off.path()).count("loadsave.dat") == 0) << third.output;
}

// The cloud copy of a file as the local store keeps it, decoded; "(none)" when it is missing or
// broken.
std::string CloudCopy(const TempDir& store, const std::string& name) {
    if (!FileExists(store.file("cloud/" + name))) return "(none)";
    std::string data;
    uint32_t crc = 0;
    return DecodeCloudFile(ReadWholeFile(store.file("cloud/" + name)), &data, &crc) ? data : "(none)";
}

namespace {

// A hero "Tess" made in the user folder with the cloud on (the store given) and ended by
// SIGTERM once her game is in play: her save as the game wrote it then, "" when the run did
// not end so (the failure is reported).
std::string StartTessAndTerminate(const TempDir& user, const std::string& store) {
    WriteWholeFile(user.file("config.xml"), kWelcomeShown);
    const std::string tickerLog = user.file("ticker.txt");
    std::map<std::string, std::string> env = Env(user, store, "seed 3\nwait 100000000\n");
    env["VAULTMERE_TICKER_LOG"] = tickerLog;
    SignalledRun first = RunGameAndSignal(
        {"-no-initial-config", "-player-random-build", "-player-name=Tess"}, user.path(), env,
        [&](const std::string&) { return Contains(ReadWholeFile(tickerLog), "Welcome to Vaultmere!"); }, SIGTERM);
    EXPECT_TRUE(first.signalSent) << first.output;
    EXPECT_EQ(first.exitCode, 0) << first.output;
    if (!first.signalSent || first.exitCode != 0) return "";
    const std::string save = ReadWholeFile(user.file("Tess.sav"));
    EXPECT_FALSE(save.empty()) << first.output;
    return save;
}

}  // namespace

// The game dies right after its save replaced the local file and before the cloud copy was
// made. The next start keeps that newest save (the cloud's copy is the older one) and brings
// the cloud up to it.
TEST(CloudSession, ADeathBetweenTheLocalSaveAndItsCloudCopyKeepsTheNewSaveAndUploadsIt) {
    TempDir user, store;
    const std::string older = StartTessAndTerminate(user, store.path());
    ASSERT_FALSE(older.empty());
    ASSERT_EQ(CloudCopy(store, "Tess.sav"), older);

    // The hero walks about, then saves and leaves; the game dies as it turns to the cloud copy.
    WriteWholeFile(store.file("faults.txt"), "die-before-upload Tess.sav\n");
    GameRun killed = RunGame(
        {"-no-initial-config", "-load-filename=Tess.sav"}, user.path(),
        Env(user, store.path(),
            std::string("seed 4\nwait 300\nkey left\nwait 200\nkey up\nwait 200\nkey right\nwait 200\nkey down\n") +
                "wait 200\n" + kLeaveGameScript));
    EXPECT_EQ(killed.exitCode, 128 + SIGKILL) << killed.output;
    const std::string newer = ReadWholeFile(user.file("Tess.sav"));
    ASSERT_NE(newer, older) << "the second run saved nothing new\n" << killed.output;
    ASSERT_EQ(CloudCopy(store, "Tess.sav"), older) << "the death came after the cloud copy";
    EXPECT_FALSE(FileExists(user.file("Tess.sav.tmp")));

    // A plain start and quit: the newest save stays, and the cloud gets it.
    std::remove(store.file("faults.txt").c_str());
    GameRun restart = RunGame({"-no-initial-config"}, user.path(), Env(user, store.path(), kQuitFromMenuScript));
    ASSERT_EQ(restart.exitCode, 0) << restart.output;
    EXPECT_EQ(ReadWholeFile(user.file("Tess.sav")), newer) << "rolled back to the cloud's older copy";
    EXPECT_EQ(CloudCopy(store, "Tess.sav"), newer) << restart.output;
}

// The user folder, with the cloud the store keeps inside it, copied whole to another place: the
// copy still knows which side of each file changed since the last copy, so a newer local save
// is never replaced by the cloud's older one, whatever the file times say.
TEST(CloudSession, AUserFolderCopiedElsewhereKeepsItsNewerSaveOverTheCloudsOlderOne) {
    TempDir user, moved;
    const std::string store = user.file("store");
    const std::string older = StartTessAndTerminate(user, store);
    ASSERT_FALSE(older.empty());

    // A newer save that never reached the cloud.
    WriteWholeFile(user.file("store/faults.txt"), "die-before-upload Tess.sav\n");
    GameRun killed = RunGame(
        {"-no-initial-config", "-load-filename=Tess.sav"}, user.path(),
        Env(user, store,
            std::string("seed 4\nwait 300\nkey left\nwait 200\nkey up\nwait 200\nkey right\nwait 200\n") +
                kLeaveGameScript));
    EXPECT_EQ(killed.exitCode, 128 + SIGKILL) << killed.output;
    const std::string newer = ReadWholeFile(user.file("Tess.sav"));
    ASSERT_NE(newer, older) << killed.output;
    std::remove(user.file("store/faults.txt").c_str());

    // The whole folder copied elsewhere; the local save's time then lies before the cloud copy's.
    const std::string copy = "cp -a '" + user.path() + "/.' '" + moved.path() + "/'";
    ASSERT_EQ(std::system(copy.c_str()), 0);
    std::string data;
    uint32_t crc = 0;
    ASSERT_TRUE(DecodeCloudFile(ReadWholeFile(moved.file("store/cloud/Tess.sav")), &data, &crc));
    ASSERT_EQ(data, older) << "the cloud holds the older save";
    utimbuf past{1000000000, 1000000000};
    ASSERT_EQ(utime(moved.file("Tess.sav").c_str(), &past), 0);
    utimbuf now{2000000000, 2000000000};
    ASSERT_EQ(utime(moved.file("store/cloud/Tess.sav").c_str(), &now), 0);

    GameRun restart =
        RunGame({"-no-initial-config"}, moved.path(), Env(moved, moved.file("store"), kQuitFromMenuScript));
    ASSERT_EQ(restart.exitCode, 0) << restart.output;
    EXPECT_EQ(ReadWholeFile(moved.file("Tess.sav")), newer) << "rolled back to the cloud's older copy";
    EXPECT_TRUE(DecodeCloudFile(ReadWholeFile(moved.file("store/cloud/Tess.sav")), &data, &crc));
    EXPECT_EQ(data, newer) << restart.output;
}

TEST(LauncherSession, ClicksFlipSettingsEnableAModAndStartTheGame) {
    TempDir user, store;
    WriteWholeFile(user.file("config.xml"), kWelcomeShown);
    ASSERT_TRUE(MakeFileWithParents(user.file("mods/local_one/mod/mod.xml"), ModXml("Local One")));
    // A workshop subscription, which the launcher's frames download and list after the local mod.
    const std::string zip = BuildStoredZip({{"mod/mod.xml", ModXml("Workshop One")}});
    ASSERT_TRUE(MakeFileWithParents(store.file("workshop/items/100001/meta.txt"),
                                    "title Workshop One\ndescription d\nauthor Ines\nupdated 1234\nbanned 0\n"));
    ASSERT_TRUE(MakeFileWithParents(store.file("workshop/items/100001/content"), zip));
    ASSERT_TRUE(MakeFileWithParents(store.file("workshop/items/100001/preview"), "p"));
    ASSERT_TRUE(MakeFileWithParents(store.file("workshop/subscribed.txt"), "100001\n"));
    // Full screen (205, 316), Mods (300, 444), both rows, Start on the mod screen; then quit from
    // the main menu. The title splash of a first start runs before the menu.
    const std::string script = std::string("wait 100\nclick 1 205 316\nwait 400\nclick 1 300 444\nwait 100\n") +
                               "click 1 100 110\nclick 1 100 174\nwait 100\nclick 1 600 560\nwait 5000\n" +
                               kQuitFromMenuScript;
    GameRun run = RunGame({}, user.path(), Env(user, store.path(), script));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::string config = ReadWholeFile(user.file("config.xml"));
    EXPECT_TRUE(Contains(config, "<setting name=\"useFullscreen\" value=\"1\"")) << config;
    EXPECT_TRUE(Contains(config, "<mod name=\"Local One\" />")) << config;
    EXPECT_TRUE(Contains(config, "<mod name=\"Workshop One\" />")) << config;
    EXPECT_EQ(ReadWholeFile(user.file("steam_workshop/subscribed/100001-1234.dat")), zip);
    EXPECT_FALSE(FileExists(user.file("cookie.txt")));

    // Quit (100, 444) ends the program in the launcher: of the start-up steps (printed with
    // -startuptime) the main menu's never comes.
    TempDir quitter;
    GameRun quit = RunGame({"-startuptime"}, quitter.path(), Env(quitter, store.path(), "wait 100\nclick 1 100 444\n"));
    EXPECT_EQ(quit.exitCode, 0) << quit.output;
    EXPECT_FALSE(FileExists(quitter.file("cookie.txt")));
    EXPECT_TRUE(Contains(quit.output, "[LogLoadProgress]")) << quit.output;
    EXPECT_FALSE(Contains(quit.output, "MainMenu")) << quit.output;

    // Without a script a headless first start goes on to the main menu by itself.
    TempDir plain;
    SignalledRun headless = RunGameAndSignal(
        {"-startuptime"}, plain.path(), {{"VAULTMERE_STORE_DIR", store.path()}},
        [](const std::string& output) { return Contains(output, "seconds to: turnpage"); }, SIGTERM);
    EXPECT_TRUE(headless.signalSent) << headless.output;
    EXPECT_EQ(headless.exitCode, 0) << headless.output;
    EXPECT_TRUE(Contains(headless.output, "seconds to: LaunchInitialConfig")) << headless.output;
}

TEST(PublisherSession, PublishesAZipWithAPreviewAndRefusesBadFiles) {
    TempDir user, store;
    ASSERT_TRUE(MakeFileWithParents(user.file("up/mod.zip"), BuildStoredZip({{"mod/mod.xml", ModXml("Gable End")}})));
    WriteWholeFile(user.file("up/plain.zip"), "not an archive");
    const std::string preview = std::string(VAULTMERE_GAME_ROOT) + "/ui/startup/picker_thumb0.png";
    // New (300, 560); yes on the scroll (200, 488); OK of the result (400, 398); then the list is
    // read again: the first row (100, 130) and its page (100, 560); Exit (700, 560).
    std::map<std::string, std::string> env =
        Env(user, store.path(),
            "wait 200\nclick 1 300 560\nwait 200\nclick 1 200 488\nwait 400\nclick 1 400 398\nwait 400\n"
            "click 1 100 130\nwait 100\nclick 1 100 560\nwait 100\nclick 1 700 560\n");
    env["VAULTMERE_OPEN_FILE_ANSWERS"] = user.file("up/mod.zip") + "\n" + preview;
    env["VAULTMERE_SHELL_RECORD"] = user.file("shell.txt");
    GameRun run = RunGame({"-no-initial-config", "-publisher"}, user.path(), env);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(Contains(run.output, "Your mod is published!")) << run.output;
    EXPECT_FALSE(Contains(ReadWholeFile(store.file("workshop/published.txt")), "\n\n"));
    const std::string published = ReadWholeFile(store.file("workshop/published.txt"));
    ASSERT_FALSE(published.empty()) << run.output;
    EXPECT_EQ(ReadWholeFile(user.file("shell.txt")),
              "https://community.vaultmere.invalid/sharedfiles/filedetails/?id=" + published);
    DIR* cloud = opendir(store.file("cloud").c_str());
    int cloudFiles = 0;
    while (cloud != nullptr && readdir(cloud) != nullptr) ++cloudFiles;
    if (cloud != nullptr) closedir(cloud);
    EXPECT_LE(cloudFiles, 2) << "only . and ..";
    EXPECT_FALSE(FileExists(user.file("cookie.txt")));

    // A file that is not an archive: the refusal (OK at (400, 398)) and nothing uploaded.
    TempDir second;
    env = Env(second, store.path(), "wait 200\nclick 1 300 560\nwait 200\nclick 1 400 398\nwait 200\nclick 1 700 560\n");
    env["VAULTMERE_OPEN_FILE_ANSWERS"] = user.file("up/plain.zip");
    const std::string before = ReadWholeFile(store.file("workshop/published.txt"));
    GameRun refused = RunGame({"-no-initial-config", "-publisher"}, second.path(), env);
    EXPECT_EQ(refused.exitCode, 0) << refused.output;
    EXPECT_EQ(ReadWholeFile(store.file("workshop/published.txt")), before);
}

TEST(PublisherSession, ClosingTheWindowWhileWaitingEndsInOrder) {
    TempDir user, store;
    ASSERT_TRUE(MakeFileWithParents(user.file("up/mod.zip"), BuildStoredZip({{"mod/mod.xml", ModXml("Slow One")}})));
    // The store never answers within the run.
    ASSERT_TRUE(MakeFileWithParents(store.file("faults.txt"), "delay 1000000\n"));
    std::map<std::string, std::string> env =
        Env(user, store.path(), "wait 200\nclick 1 300 560\nwait 200\nclick 1 200 488\nwait 300\nquit\n");
    env["VAULTMERE_OPEN_FILE_ANSWERS"] =
        user.file("up/mod.zip") + "\n" + std::string(VAULTMERE_GAME_ROOT) + "/ui/startup/picker_thumb0.png";
    GameRun run = RunGame({"-no-initial-config", "-publisher"}, user.path(), env, 60);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_FALSE(Contains(run.output, "Your mod is published!")) << run.output;
    EXPECT_FALSE(FileExists(user.file("cookie.txt")));
    // No answer arrived: the temporary files stay in the cloud.
    DIR* cloud = opendir(store.file("cloud").c_str());
    int cloudFiles = 0;
    while (cloud != nullptr && readdir(cloud) != nullptr) ++cloudFiles;
    if (cloud != nullptr) closedir(cloud);
    EXPECT_EQ(cloudFiles, 4) << ". and .. and the two temporary files";
}

TEST(LauncherSession, TheModScreenAndThePublisherAnswerEveryMouseButton) {
    // The mod screen: Mods (300, 444) by the left button, then the row of the one mod
    // (100, 110) and Start (600, 560) by other buttons. The right button turns the mod on and
    // the middle one starts the game with it; a turn of the wheel over the row is no click, so
    // a left Start after it starts the game without the mod.
    struct Case {
        const char* name;
        const char* clicks;
        bool modOn;
    };
    const Case cases[] = {
        {"right on the row, middle on Start", "click 3 100 110\nwait 100\nclick 2 600 560\n", true},
        {"left on the row, right on Start", "click 1 100 110\nwait 100\nclick 3 600 560\n", true},
        {"the wheel over the row, left on Start", "click 4 100 110\nwait 100\nclick 5 100 110\nwait 100\n"
                                                   "click 4 100 110\nwait 100\nclick 1 600 560\n", false},
    };
    for (const Case& c : cases) {
        TempDir user, store;
        WriteWholeFile(user.file("config.xml"), kWelcomeShown);
        ASSERT_TRUE(MakeFileWithParents(user.file("mods/local_one/mod/mod.xml"), ModXml("Local One")));
        GameRun run = RunGame({}, user.path(),
                              Env(user, store.path(),
                                  std::string("wait 100\nclick 1 300 444\nwait 200\n") + c.clicks + "wait 5000\n" +
                                      kQuitFromMenuScript),
                              60);
        EXPECT_EQ(run.exitCode, 0) << c.name << "\n" << run.output;
        EXPECT_EQ(Contains(ReadWholeFile(user.file("config.xml")), "Local One"), c.modOn) << c.name;
    }
    // Quit (150, 560) by the right button ends the program; the left clicks after it (the
    // mod's row, Start) find no mod screen left.
    TempDir user, store;
    WriteWholeFile(user.file("config.xml"), kWelcomeShown);
    ASSERT_TRUE(MakeFileWithParents(user.file("mods/local_one/mod/mod.xml"), ModXml("Local One")));
    GameRun launcher = RunGame({"-startuptime"}, user.path(),
                               Env(user, store.path(),
                                   std::string("wait 100\nclick 1 300 444\nwait 200\nclick 3 150 560\nwait 200\n") +
                                       "click 1 100 110\nwait 100\nclick 1 600 560\nwait 5000\n" + kQuitFromMenuScript),
                               60);
    EXPECT_EQ(launcher.exitCode, 0) << launcher.output;
    EXPECT_FALSE(Contains(ReadWholeFile(user.file("config.xml")), "Local One")) << "the mod screen was still open";
    // The right button's Quit ended the program in the launcher, before any main menu.
    EXPECT_TRUE(Contains(launcher.output, "[LogLoadProgress]")) << launcher.output;
    EXPECT_FALSE(Contains(launcher.output, "MainMenu")) << launcher.output;
    // The publisher: Exit (700, 560) by the middle button; the publication clicks after it
    // (New, the file answers, OK) find no publisher left.
    TempDir second;
    ASSERT_TRUE(MakeFileWithParents(second.file("up/mod.zip"), BuildStoredZip({{"mod/mod.xml", ModXml("Late One")}})));
    std::map<std::string, std::string> env =
        Env(second, store.path(),
            "wait 200\nclick 2 700 560\nwait 200\nclick 1 300 560\nwait 200\nclick 1 200 488\nwait 400\n"
            "click 1 400 398\nwait 400\nclick 1 700 560\n");
    env["VAULTMERE_OPEN_FILE_ANSWERS"] =
        second.file("up/mod.zip") + "\n" + std::string(VAULTMERE_GAME_ROOT) + "/ui/startup/picker_thumb0.png";
    GameRun publisher = RunGame({"-no-initial-config", "-publisher"}, second.path(), env, 60);
    EXPECT_EQ(publisher.exitCode, 0) << publisher.output;
    EXPECT_FALSE(Contains(publisher.output, "Your mod is published!")) << publisher.output;
}

namespace {

// A hero "Tess" made in the user folder with the cloud on (the store given) and left at once:
// her save, as the game wrote it.
std::string MakeTessAndLeave(const TempDir& user, const std::string& store) {
    WriteWholeFile(user.file("config.xml"), kWelcomeShown);
    GameRun made = RunGame({"-no-initial-config", "-player-random-build", "-player-name=Tess"}, user.path(),
                           Env(user, store, std::string("seed 5\n") + kLeaveGameScript));
    EXPECT_EQ(made.exitCode, 0) << made.output;
    return ReadWholeFile(user.file("Tess.sav"));
}

// The title menu's first moments, with Return for a notice the start-up may show, then Quit.
const std::string kDismissAndQuitScript = std::string("wait 200\nkey return\n") + kQuitFromMenuScript;

}  // namespace

TEST(CloudSession, ADamagedLocalSaveIsSetAsideAndNeverReplacesTheCloudsGoodCopy) {
    TempDir a, b, store;
    const std::string good = MakeTessAndLeave(a, store.path());
    ASSERT_GT(good.size(), 300000u);
    ASSERT_TRUE(CloudCopy(store, "Tess.sav") == good);

    // The local save is cut short: it no longer loads whole.
    const std::string damaged = good.substr(0, 300000);
    WriteWholeFile(a.file("Tess.sav"), damaged);
    GameRun restart = RunGame({"-no-initial-config"}, a.path(), Env(a, store.path(), kDismissAndQuitScript), 60);
    EXPECT_EQ(restart.exitCode, 0) << restart.output;
    EXPECT_TRUE(CloudCopy(store, "Tess.sav") == good) << "the damaged save went to the cloud\n" << restart.output;
    EXPECT_TRUE(ReadWholeFile(a.file("Tess.sav")) == good) << "the cloud's good copy is not back\n" << restart.output;
    EXPECT_TRUE(ReadWholeFile(a.file("Tess.sav.bad")) == damaged) << "the damaged save is not kept aside";
    EXPECT_TRUE(Contains(restart.output, "Tess.sav.bad")) << restart.output;

    // Another user folder on the same store gets the good save, and it loads there.
    WriteWholeFile(b.file("config.xml"), kWelcomeShown);
    GameRun other = RunGame({"-no-initial-config"}, b.path(), Env(b, store.path(), kQuitFromMenuScript), 60);
    EXPECT_EQ(other.exitCode, 0) << other.output;
    EXPECT_TRUE(ReadWholeFile(b.file("Tess.sav")) == good) << "the other folder did not get the good save";
    GameRun loaded = RunGame({"-no-initial-config", "-load-filename=Tess.sav"}, b.path(),
                             Env(b, store.path(), kLeaveGameScript), 60);
    EXPECT_EQ(loaded.exitCode, 0) << loaded.output;

    // A damaged save the cloud has no copy of is kept aside too, and never uploaded.
    TempDir c, lone;
    WriteWholeFile(c.file("config.xml"), kWelcomeShown);
    WriteWholeFile(c.file("Lone.sav"), damaged);
    GameRun seeding = RunGame({"-no-initial-config"}, c.path(), Env(c, lone.path(), kDismissAndQuitScript), 60);
    EXPECT_EQ(seeding.exitCode, 0) << seeding.output;
    EXPECT_TRUE(CloudCopy(lone, "Lone.sav") == "(none)") << "the damaged save went to the cloud\n" << seeding.output;
    EXPECT_TRUE(ReadWholeFile(c.file("Lone.sav.bad")) == damaged) << "the damaged save is not kept aside";
    EXPECT_FALSE(FileExists(c.file("Lone.sav")));
}

namespace {

// The names in a folder that start with `prefix`.
std::set<std::string> NamesStartingWith(const std::string& dir, const std::string& prefix) {
    std::set<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* entry = readdir(d)) {
            if (std::string(entry->d_name).rfind(prefix, 0) == 0) names.insert(entry->d_name);
        }
        closedir(d);
    }
    return names;
}

// The store's copy of a save replaced by one that was cut short: a well-formed cloud copy
// whose save no longer loads whole.
void PutCutCopyInStore(const TempDir& store, const std::string& name, const std::string& cut) {
    std::string cloud;
    ASSERT_TRUE(EncodeCloudFile(cut, &cloud));
    WriteWholeFile(store.file("cloud/" + name), cloud);
    ASSERT_TRUE(CloudCopy(store, name) == cut);
}

}  // namespace

TEST(CloudSession, ADamagedCloudSaveNeverReplacesAGoodLocalOneAndIsNeverPresentedAsASave) {
    TempDir a, b, c, store;
    const std::string good = MakeTessAndLeave(a, store.path());
    ASSERT_GT(good.size(), 300000u);
    const std::string damaged = good.substr(0, 300000);

    // A second folder takes the good save from the cloud.
    WriteWholeFile(b.file("config.xml"), kWelcomeShown);
    GameRun first = RunGame({"-no-initial-config"}, b.path(), Env(b, store.path(), kQuitFromMenuScript), 60);
    ASSERT_EQ(first.exitCode, 0) << first.output;
    ASSERT_TRUE(ReadWholeFile(b.file("Tess.sav")) == good) << first.output;

    // The cloud's copy is damaged afterwards and is newer than the good local save there.
    PutCutCopyInStore(store, "Tess.sav", damaged);
    struct utimbuf old = {1000000000, 1000000000};
    ASSERT_EQ(utime(b.file("Tess.sav").c_str(), &old), 0);
    GameRun restart = RunGame({"-no-initial-config"}, b.path(), Env(b, store.path(), kDismissAndQuitScript), 60);
    EXPECT_EQ(restart.exitCode, 0) << restart.output;
    EXPECT_TRUE(ReadWholeFile(b.file("Tess.sav")) == good) << "the damaged cloud copy replaced the good save\n"
                                                           << restart.output;
    EXPECT_TRUE(CloudCopy(store, "Tess.sav") == good) << "the good save did not go over the damaged copy\n"
                                                      << restart.output;
    EXPECT_FALSE(FileExists(b.file("Tess.sav.bad")));
    EXPECT_EQ(NamesStartingWith(b.path(), "Tess.sav"), std::set<std::string>{"Tess.sav"})
        << "a download was left in the user folder";

    // A folder with no copy of its own keeps the damaged download aside, says so, and has no
    // save of that name.
    PutCutCopyInStore(store, "Tess.sav", damaged);
    WriteWholeFile(c.file("config.xml"), kWelcomeShown);
    GameRun fresh = RunGame({"-no-initial-config"}, c.path(), Env(c, store.path(), kDismissAndQuitScript), 60);
    EXPECT_EQ(fresh.exitCode, 0) << fresh.output;
    EXPECT_FALSE(FileExists(c.file("Tess.sav"))) << "the damaged cloud copy is presented as a save\n" << fresh.output;
    EXPECT_TRUE(ReadWholeFile(c.file("Tess.sav.bad")) == damaged) << "the damaged download is not kept aside\n"
                                                                  << fresh.output;
    EXPECT_TRUE(Contains(fresh.output, "Tess.sav.bad")) << fresh.output;
}

// The cloud's damaged copy is still there at the next start: the folder keeps the one copy it
// set aside and gathers no more of the same.
TEST(CloudSession, ADamagedCloudSaveMetAgainIsKeptAsideOnce) {
    TempDir a, c, store;
    const std::string good = MakeTessAndLeave(a, store.path());
    ASSERT_GT(good.size(), 300000u);
    const std::string damaged = good.substr(0, 300000);
    PutCutCopyInStore(store, "Tess.sav", damaged);

    WriteWholeFile(c.file("config.xml"), kWelcomeShown);
    for (int start = 1; start <= 3; ++start) {
        GameRun run = RunGame({"-no-initial-config"}, c.path(), Env(c, store.path(), kDismissAndQuitScript), 60);
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_TRUE(Contains(run.output, "\"Tess.sav.bad\"")) << "start " << start << "\n" << run.output;
        // The player is told once (the notice's text goes to standard error with it); later
        // starts only log that the copy is still damaged.
        EXPECT_EQ(Contains(run.output, "cannot be loaded"), start == 1) << "start " << start << "\n" << run.output;
        EXPECT_EQ(NamesStartingWith(c.path(), "Tess.sav"), std::set<std::string>{"Tess.sav.bad"})
            << "start " << start << "\n" << run.output;
        EXPECT_TRUE(ReadWholeFile(c.file("Tess.sav.bad")) == damaged) << "start " << start;
    }
    EXPECT_TRUE(CloudCopy(store, "Tess.sav") == damaged) << "the cloud's copy was changed";
}

namespace {

// The file names the save index of a user folder lists (none when it has no index).
std::set<std::string> IndexedSaves(const std::string& dir) {
    std::set<std::string> names;
    std::vector<std::string> lines;
    const std::string text = ReadWholeFile(dir + "/loadsave.dat");
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        lines.push_back(text.substr(start, end - start));
    }
    // The count, then ten lines a record: the file name, two lines of text and seven skills.
    for (size_t i = 1; i < lines.size(); i += 10) names.insert(lines[i]);
    return names;
}

}  // namespace

// A damaged cloud save that a folder keeps aside leaves no trace on its load screen: the index
// lists no such save and no thumbnail of it is placed, at every start. The store keeps all it had.
TEST(CloudSession, ACloudSaveKeptAsideIsNeitherListedNorPictured) {
    TempDir a, c, store;
    const std::string good = MakeTessAndLeave(a, store.path());
    ASSERT_GT(good.size(), 300000u);
    ASSERT_EQ(IndexedSaves(a.path()), std::set<std::string>{"Tess.sav"});
    ASSERT_NE(CloudCopy(store, "bitmap_Tess.sav"), "(none)") << "the hero's save has no picture";
    const std::string damaged = good.substr(0, 300000);
    PutCutCopyInStore(store, "Tess.sav", damaged);
    const std::string cloudIndex = CloudCopy(store, "loadsave.dat");
    const std::string cloudPicture = CloudCopy(store, "bitmap_Tess.sav");

    WriteWholeFile(c.file("config.xml"), kWelcomeShown);
    for (int start = 1; start <= 2; ++start) {
        GameRun run = RunGame({"-no-initial-config"}, c.path(), Env(c, store.path(), kDismissAndQuitScript), 60);
        EXPECT_EQ(run.exitCode, 0) << run.output;
        ASSERT_TRUE(ReadWholeFile(c.file("Tess.sav.bad")) == damaged) << "start " << start << "\n" << run.output;
        EXPECT_EQ(IndexedSaves(c.path()).count("Tess.sav"), 0u) << "start " << start << ": the index lists a save "
                                                                << "that is not there\n" << run.output;
        EXPECT_FALSE(FileExists(c.file("bitmap_Tess.sav"))) << "start " << start << ": a picture of no save";
    }
    EXPECT_TRUE(CloudCopy(store, "Tess.sav") == damaged) << "the store's save was changed";
    EXPECT_TRUE(CloudCopy(store, "bitmap_Tess.sav") == cloudPicture) << "the store's picture was changed";
    EXPECT_EQ(CloudCopy(store, "loadsave.dat"), cloudIndex) << "the store's index was changed";
}

// Both copies damaged, the cloud's the newer: the folder's own is set aside like any damaged
// save (once, and the player told) and no longer listed; the store keeps its copy.
TEST(CloudSession, ADamagedLocalSaveUnderANewerDamagedCloudCopyIsSetAsideOnceAndUnlisted) {
    TempDir a, b, store;
    const std::string good = MakeTessAndLeave(a, store.path());
    ASSERT_GT(good.size(), 300000u);
    WriteWholeFile(b.file("config.xml"), kWelcomeShown);
    GameRun first = RunGame({"-no-initial-config"}, b.path(), Env(b, store.path(), kQuitFromMenuScript), 60);
    ASSERT_EQ(first.exitCode, 0) << first.output;
    ASSERT_TRUE(ReadWholeFile(b.file("Tess.sav")) == good) << first.output;

    const std::string localCut = good.substr(0, 250000);
    const std::string cloudCut = good.substr(0, 300000);
    WriteWholeFile(b.file("Tess.sav"), localCut);
    struct utimbuf old = {1000000000, 1000000000};
    ASSERT_EQ(utime(b.file("Tess.sav").c_str(), &old), 0);
    PutCutCopyInStore(store, "Tess.sav", cloudCut);

    std::set<std::string> keptAtFirst;
    for (int start = 1; start <= 2; ++start) {
        GameRun run = RunGame({"-no-initial-config"}, b.path(), Env(b, store.path(), kDismissAndQuitScript), 60);
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_FALSE(FileExists(b.file("Tess.sav"))) << "start " << start << ": the damaged save is still read\n"
                                                     << run.output;
        EXPECT_TRUE(ReadWholeFile(b.file("Tess.sav.bad")) == localCut) << "start " << start << "\n" << run.output;
        EXPECT_EQ(IndexedSaves(b.path()).count("Tess.sav"), 0u) << "start " << start << "\n" << run.output;
        const std::set<std::string> kept = NamesStartingWith(b.path(), "Tess.sav");
        if (start == 1) {
            EXPECT_TRUE(Contains(run.output, "\"Tess.sav.bad\"")) << "the player is not told\n" << run.output;
            keptAtFirst = kept;
        } else {
            EXPECT_EQ(kept, keptAtFirst) << "the damaged copies were kept again\n" << run.output;
            EXPECT_FALSE(Contains(run.output, "cannot be loaded")) << "the player is told again\n" << run.output;
        }
    }
    EXPECT_TRUE(CloudCopy(store, "Tess.sav") == cloudCut) << "the store's copy was changed";
}

// A thumbnail in the store that holds no picture: a folder's own picture goes over it, and a
// folder without one neither takes it for its picture nor tells the player of a saved game.
TEST(CloudSession, AThumbnailIsJudgedAsAPictureInBothDirections) {
    TempDir a, c, store;
    const std::string good = MakeTessAndLeave(a, store.path());
    ASSERT_FALSE(good.empty());
    const std::string picture = ReadWholeFile(a.file("bitmap_Tess.sav"));
    ASSERT_EQ(picture.substr(0, 2), "BM");
    const std::string junk = "neither a picture nor a saved game";
    PutCutCopyInStore(store, "bitmap_Tess.sav", junk);

    GameRun mine = RunGame({"-no-initial-config"}, a.path(), Env(a, store.path(), kDismissAndQuitScript), 60);
    EXPECT_EQ(mine.exitCode, 0) << mine.output;
    EXPECT_TRUE(ReadWholeFile(a.file("bitmap_Tess.sav")) == picture) << mine.output;
    EXPECT_TRUE(CloudCopy(store, "bitmap_Tess.sav") == picture) << "the folder's picture did not go up\n"
                                                               << mine.output;
    EXPECT_FALSE(Contains(mine.output, "saved game \"bitmap_Tess.sav\"")) << mine.output;

    PutCutCopyInStore(store, "bitmap_Tess.sav", junk);
    WriteWholeFile(c.file("config.xml"), kWelcomeShown);
    GameRun fresh = RunGame({"-no-initial-config"}, c.path(), Env(c, store.path(), kDismissAndQuitScript), 60);
    EXPECT_EQ(fresh.exitCode, 0) << fresh.output;
    EXPECT_TRUE(ReadWholeFile(c.file("Tess.sav")) == good) << fresh.output;
    EXPECT_EQ(IndexedSaves(c.path()), std::set<std::string>{"Tess.sav"}) << fresh.output;
    EXPECT_FALSE(FileExists(c.file("bitmap_Tess.sav")) && ReadWholeFile(c.file("bitmap_Tess.sav")) == junk)
        << "the junk was placed as the picture\n" << fresh.output;
    EXPECT_FALSE(Contains(fresh.output, "saved game \"bitmap_Tess.sav\"")) << "a picture called a saved game\n"
                                                                         << fresh.output;
}

// A hero "bitmap_Tess" made in another user folder while the cloud was off has a save under
// the very name the store keeps Tess's picture by. The picture never takes that save's place:
// neither when the store's picture is the newer, nor when it comes again after the save went up.
TEST(CloudSession, APictureNeverTakesThePlaceOfASaveOfTheSameName) {
    const struct {
        const char* name;
        bool saveNewer;
    } cases[] = {{"the store's picture is the newer", false}, {"the picture comes after the save went up", true}};
    for (const auto& c : cases) {
        TempDir a, b, store;
        ASSERT_FALSE(MakeTessAndLeave(a, store.path()).empty());
        const std::string picture = CloudCopy(store, "bitmap_Tess.sav");
        ASSERT_EQ(picture.substr(0, 2), "BM") << c.name;

        WriteWholeFile(b.file("config.xml"), "<config>\n<setting name=\"completedATutorial\" value=\"1\"/>\n"
                                             "<setting name=\"enableSteamCloud\" value=\"0\"/>\n</config>\n");
        GameRun offline = RunGame({"-no-initial-config", "-player-random-build", "-player-name=bitmap_Tess"},
                                  b.path(), Env(b, store.path(), std::string("seed 6\n") + kLeaveGameScript), 60);
        ASSERT_EQ(offline.exitCode, 0) << offline.output;
        const std::string save = ReadWholeFile(b.file("bitmap_Tess.sav"));
        ASSERT_EQ(save.substr(0, 4), "ZNCH") << c.name << "\n" << offline.output;
        struct utimbuf old = {1000000000, 1000000000};
        ASSERT_EQ(utime((c.saveNewer ? store.file("cloud/bitmap_Tess.sav") : b.file("bitmap_Tess.sav")).c_str(), &old),
                  0);

        WriteWholeFile(b.file("config.xml"), kWelcomeShown);
        for (int start = 1; start <= 2; ++start) {
            // Tess's folder saves her again: her picture goes to the store under that name.
            if (start == 2 && c.saveNewer) PutCutCopyInStore(store, "bitmap_Tess.sav", picture);
            GameRun run = RunGame({"-no-initial-config"}, b.path(), Env(b, store.path(), kDismissAndQuitScript), 60);
            EXPECT_EQ(run.exitCode, 0) << run.output;
            EXPECT_TRUE(ReadWholeFile(b.file("bitmap_Tess.sav")) == save)
                << c.name << ", start " << start << ": the save was replaced\n" << run.output;
            EXPECT_EQ(IndexedSaves(b.path()).count("bitmap_Tess.sav"), 1u) << c.name << ", start " << start;
        }
    }
}

// Something that is no file where the sync would download a save: the save still comes down,
// and the folder the player put there stays whole.
TEST(CloudSession, AFolderInTheDownloadsWayDoesNotKeepTheSaveFromComingDown) {
    TempDir a, c, store;
    const std::string good = MakeTessAndLeave(a, store.path());
    ASSERT_FALSE(good.empty());
    WriteWholeFile(c.file("config.xml"), kWelcomeShown);
    ASSERT_TRUE(MakeFileWithParents(c.file("Tess.sav.cloud/notes.txt"), "mine"));

    GameRun run = RunGame({"-no-initial-config"}, c.path(), Env(c, store.path(), kDismissAndQuitScript), 60);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(ReadWholeFile(c.file("Tess.sav")) == good) << "the save did not come down\n" << run.output;
    EXPECT_EQ(IndexedSaves(c.path()), std::set<std::string>{"Tess.sav"}) << run.output;
    std::set<std::string> folderKept;
    for (const std::string& name : NamesStartingWith(c.path(), "Tess.sav.")) {
        if (ReadWholeFile(c.file(name + "/notes.txt")) == "mine") folderKept.insert(name);
    }
    EXPECT_EQ(folderKept.size(), 1u) << "the player's folder was lost";
}

// A permadeath hero's saves are removed as the death is recorded, then the index is written
// again without them; a program killed in between leaves an index that lists a save no longer
// there, here and in the cloud. The next start lists it no more.
TEST(CloudSession, AnIndexRecordOfASaveRemovedInAKilledRunIsDroppedAtTheNextStart) {
    // With the cloud on and with it switched off: the load screen never offers a save that is gone.
    for (const bool cloudOn : {true, false}) {
        SCOPED_TRACE(cloudOn ? "cloud on" : "cloud off");
        TempDir a, store;
        const std::string good = MakeTessAndLeave(a, store.path());
        ASSERT_FALSE(good.empty());
        ASSERT_EQ(IndexedSaves(a.path()), std::set<std::string>{"Tess.sav"});
        for (const std::string name : {"Tess.sav", "bitmap_Tess.sav"}) {
            std::remove(a.file(name).c_str());
            std::remove(store.file("cloud/" + name).c_str());
        }
        if (!cloudOn) {
            WriteWholeFile(a.file("config.xml"), "<config>\n<setting name=\"completedATutorial\" value=\"1\"/>\n"
                                                 "<setting name=\"enableSteamCloud\" value=\"0\"/>\n</config>\n");
        }

        for (int start = 1; start <= 2; ++start) {
            GameRun run = RunGame({"-no-initial-config"}, a.path(), Env(a, store.path(), kDismissAndQuitScript), 60);
            EXPECT_EQ(run.exitCode, 0) << run.output;
            EXPECT_EQ(IndexedSaves(a.path()).count("Tess.sav"), 0u) << "start " << start << ": the index lists a save "
                                                                    << "that is not there\n" << run.output;
            EXPECT_FALSE(FileExists(a.file("Tess.sav"))) << "start " << start;
        }
    }
}
