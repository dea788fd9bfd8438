#include "support/game_state_reset.h"

#include <gtest/gtest.h>

#include "core/high_scores.h"
#include "core/input_log.h"
#include "core/presentation_random.h"
#include "core/random.h"
#include "shell/config.h"
#include "shell/game_lifecycle.h"
#include "shell/level_change.h"
#include "shell/play_input.h"
#include "shell/play_loop.h"
#include "shell/saved_games.h"
#include "core/text_db.h"
#include "core/tweak.h"
#include "creatures/experience.h"
#include "creatures/maneuver.h"
#include "creatures/monster_db.h"
#include "creatures/player.h"
#include "creatures/skill_db.h"
#include "creatures/speech_db.h"
#include "creatures/spell.h"
#include "interface/autopickup_window.h"
#include "interface/dialogs.h"
#include "interface/hud.h"
#include "interface/play_screen.h"
#include "items_fixtures/crafting.h"
#include "items_fixtures/fixture.h"
#include "items_fixtures/inventory.h"
#include "items_fixtures/item_db.h"
#include "items_fixtures/quest.h"
#include "interface/toolkit_window_view.h"
#include "levels/branch_db.h"
#include "levelgen/monster_spawning.h"
#include "levelgen/level_layout.h"
#include "levelgen/monster_tables.h"
#include "levels/level.h"
#include "levels/level_draw.h"
#include "levels/object_queue.h"
#include "levels/room_templates.h"
#include "levels/tutorial.h"
#include "media/effect_animation.h"
#include "media/eye_candy.h"
#include "media/music.h"
#include "media/screen_events.h"
#include "media/sprite.h"
#include "media/ticker.h"
#include "media/tooltip.h"
#include "platform/platform.h"
#include "store_platform/store.h"

void ResetTestGameState() {
    // The hero and the levels: whoever made them has cleaned up or they are gone already.
    CurrentPlayer = nullptr;
    CurrentLevel = nullptr;
    LevelBeingLoaded = nullptr;
    GameLevels.clear();
    CurrentTutorial = nullptr;
    TutorialFlag = false;
    // The per-game state a new game clears, then the queues.
    ResetGameState();
    // What is only seen or heard draws from its own generator, back at its first state.
    PresentationSeed(1);
    ClearQueuedAnimations();
    ClearScreenEvents();
    ClearEyeCandy();
    ClearTickerLogForTests();
    // The data tables.
    ClearSpellTable();
    ClearMonsterDB();
    for (auto& table : MonsterTables) table.clear();
    ClearManeuverTemplates();
    ExperienceTable.clear();
    ResetSkillDB();
    ClearSpeechDB();
    ClearItemDB();
    ClearRecipesForTests();
    // The toolkit windows follow the item database's layouts; a save's hero record holds one
    // entry per window, so a window left over shifts every load after it.
    ToolkitWindows.clear();
    ToolkitWindowDragging = false;
    CraftPanel = CraftPanelState();
    ClearQuestDBForTests();
    ChooseQuestTemplateForTests(-1);  // the statues' offers drawn again
    HoldWanderingMonstersForTests(false);
    ChooseShopGoodsForTests({});      // the shops' goods drawn again
    SetLuckyFixturesForTests(false);  // the fridges and chests of evil roll again
    ClearBranches();
    ClearRoomTemplates();
    ClearTutorials();
    ClearTweakVals();
    ClearTextDB();
    ClearHighScores();
    SaveSlots.clear();
    // Pictures the windows read once and keep: read while no data was mounted they stay
    // empty, and every later dialog would lose its background and its click zones.
    FreeDialogPictures();  // the notice pictures as well
    FreeAutoPickupArtForTests();
    FreeStatIcons();
    FreeLevelDrawArt();  // the liquids tileset and the shading of unexplored squares
    FreeSaveThumbnail();
    FreeCharPanelArt();
    // The sprite table last: what the tables above kept of it goes first.
    SpriteMgr_FreeAll();
    SteamAPI_ShutdownForTests();
    // The music thread, the sound effects and the audio device: a test that opened the device
    // and left it open decided whether the next one could open a device of another name.
    ShutdownAudio();
    SetStoreFaultsForTests(StoreFaults());
    ResetInputLogForTests();
    // An answer set for the file chooser would answer the next test's question too.
    ResetOpenFileAnswersForTests();
    ResetConfigToDefaultsForTests();
}

namespace {

class ResetBeforeEveryTest : public testing::EmptyTestEventListener {
public:
    void OnTestStart(const testing::TestInfo&) override { ResetTestGameState(); }
};

struct InstallReset {
    InstallReset() { testing::UnitTest::GetInstance()->listeners().Append(new ResetBeforeEveryTest()); }
};

const InstallReset kInstallReset;

}  // namespace
