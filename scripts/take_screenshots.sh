#!/usr/bin/env bash
# Takes pictures of the game's screens with the real executable under a virtual X display,
# each session driven by an input script on the fixed clock.
#
#   scripts/take_screenshots.sh [BUILD_DIR] [OUT_DIR] [GALLERY_SEED]
#
# BUILD_DIR defaults to ./build (its game folder is used), OUT_DIR to BUILD_DIR/screenshots;
# GALLERY_SEED seeds the monster session (default 3).
# Needs Xvfb (scripts/with_xvfb.sh gives each session a display of its own). Pictures are kept
# as BMP files and written as PNG files too: by the command named in BMP2PNG (called as:
# $BMP2PNG in.bmp out.png) when it is set, else by the build's contactsheet tool (one picture
# at full width, captioned). Pictures:
#   launcher                                  the start-up configuration screen
#   mods_empty                                its mod screen with no mods installed
#   death, high_scores                        the epitaph of a hero killed in the "Monster
#                                             Gallery", then the high-score table with its run
#   hud, inventory, character, map            the play screen with its HUD, then with the
#                                             inventory window (i), the character panel (c,
#                                             the equipment) and the minimap of a revealed
#                                             level (the debug keys Shift-L), enlarged with
#                                             its "+" button; map_largest at the largest
#                                             size, see-through over the play field
#   newgame_difficulty, newgame_skills, newgame_hero
#                                             the three creation screens of "New game"
#   monsters                                  the "Monster Gallery" room: monsters with their
#                                             status overlays (some asleep, depending on the seed)
#   main_menu, load_empty, high_scores_empty, credits, tutorials
#                                             the main menu and the screens it opens, with no
#                                             saves and no scores yet
#   skills, quests, game_menu, level_up
#                                             the play screen's other windows and the level-up
#                                             notice (the debug key "l" raises a level)
#   shop, vending, vending_tooltip            the inventory on a shop floor (selling) and a
#                                             vending machine, with a tooltip of its goods
#   crafting, crafting_tooltip, crafting_filters
#                                             the crafting panel opened with a toolkit picked up
#                                             in the "Tinker's Workshop" room (Alt-1), then with
#                                             the pointer on a tool tab, then with the Skill
#                                             filter on and the pointer on Ingredients
#   fountain, fountain_after, quest_offer, krong, lutefisk_god
#                                             the question of a fountain and what drinking
#                                             gave, the offer of a quest shrine, the anvil of
#                                             Krong and the lutefisk statue, each clicked in a
#                                             test room
#   load_saves                                the load screen once a game has been saved, its
#                                             row chosen (the save's preview beside the list)
#   tutorial_complete                         the question at the end of the first tutorial,
#                                             played through from the tutorial list
#   steal, zoo_cleared                        the notices of a theft from a vending machine
#                                             (a Burglary hero of the last build, raised with
#                                             the debug key l) and of a cleared monster zoo
#                                             (the "Zoo Test Pen" room)
#   keys, autopickup                          the key-binding and auto-pickup windows, opened
#                                             from the settings window of the play screen
#   mods                                      the launcher's mod screen listing an installed mod
#   quest_complete                            the reward notice of a quest done ("Quest Test
#                                             Chapel": the prayer accepted, the artifact found)
#   krong_verdict                             Krong's verdict on the hero's weapon, taken from
#                                             the character panel and laid on the anvil of
#                                             "Odd Furnishings"
#   zoo_banner                                the banner that announces a monster zoo
#   victory, victory_page1..4, victory_scores the victory picture once Lord Zarnoch falls (a
#                                             test mod's throne room), its four pages and the
#                                             high-score table
#   game_over                                 the play screen of a hero killed by Lord Zarnoch,
#                                             before a key or button is released
#   quest_log_active, quest_log_done          the quest log with a quest under way (the pointer
#                                             on its abandon flag), then with the Done tab chosen
#   gold_tooltip                              the tooltip of the gold count
#   level_up_title_N                          the level-up notice with each of the longest
#                                             titles (levels 1, 3, 6, 7, 8, 13, 17 and 21) and
#                                             at level 22, past the title table (the debug key
#                                             l, one level a press with VAULTMERE_LEVEL_KEY_STEP)
#   intro_1, intro_2, intro_skipped           the story pictures after the creation screens,
#                                             the first answered with Return, the second
#                                             skipped with Escape, and the game it lands in
#   game_over_taunt                           Game Over as Lord Zarnoch's taunt still shows
# Last, every picture is laid on one contact sheet, OUT_DIR/contact_sheet.png, by the
# contactsheet tool of the build (four pictures a row, each captioned with its name).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$here/build}" && pwd)"
out="${2:-$build/screenshots}"
gallerySeed="${3:-3}"
game="$build/game"
mkdir -p "$out"
[ -x "$game/vaultmere" ] || { echo "no game at $game/vaultmere" >&2; exit 1; }

# Runs one session: name, script text, then the game's arguments. The screenshots of the
# session land as bitmap_N.bmp in its user folder: a fresh one, or REUSE_USER when that is set
# (its earlier screenshots are removed first); LAST_BUILD, when set, becomes the folder's
# last.txt (the build -player-last-build gives the hero: skill codes, one a line). Every script
# ends the program itself ($bye from the main menu, $leave from a game); the 90 s timeout only
# guards against a script gone astray.
session() {
    local name="$1" script="$2"
    shift 2
    local user
    if [ -n "${REUSE_USER:-}" ]; then
        user="$REUSE_USER"
        rm -f "$user"/bitmap_*.bmp
    else
        user="$(mktemp -d)"
        printf '<config>\n<setting name="completedATutorial" value="1"/>\n</config>\n' > "$user/config.xml"
    fi
    if [ -n "${LAST_BUILD:-}" ]; then printf '%s' "$LAST_BUILD" > "$user/last.txt"; fi
    printf '%s' "$script" > "$user/script.txt"
    (cd "$game" && VAULTMERE_USER_DIR="$user" VAULTMERE_INPUT_SCRIPT="$user/script.txt" \
        SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null \
        "$here/scripts/with_xvfb.sh" env SDL_VIDEODRIVER=x11 timeout 90 ./vaultmere "$@" \
        > "$out/$name.log" 2>&1) || echo "session $name ended with code $?" >&2
    SESSION_USER="$user"
}

# Keeps the session's Nth screenshot (from 0) as OUT_DIR/NAME.bmp and NAME.png; the BMP is
# kept in any case for the contact sheet.
sheet_tool="$build/contactsheet"
kept=()
keep() {
    local n="$1" name="$2"
    if [ -f "$SESSION_USER/bitmap_$n.bmp" ]; then
        cp "$SESSION_USER/bitmap_$n.bmp" "$out/$name.bmp"
        kept+=("$out/$name.bmp=$name")
        if [ -n "${BMP2PNG:-}" ]; then
            $BMP2PNG "$SESSION_USER/bitmap_$n.bmp" "$out/$name.png" || echo "no PNG for $name" >&2
        elif [ -x "$sheet_tool" ]; then
            "$sheet_tool" "$out/$name.png" 1 1280 "$out/$name.bmp=$name" || echo "no PNG for $name" >&2
        fi
    else
        echo "no screenshot $n for $name" >&2
    fi
}

# Keeps, as NAME, the first screenshot that session SESSION saved after the first line of its
# log that the awk condition COND holds for (for a picture of the moment something happened,
# when the script cannot know how many steps it takes); with LATER, the one LATER pictures
# after that.
keep_after() {
    local session="$1" cond="$2" name="$3" later="${4:-0}" n
    n="$(awk -v later="$later" "($cond) { seen = 1 } seen && /screenshot saved to/ && later-- == 0 { sub(/.*bitmap_/, \"\"); sub(/[.]bmp.*/, \"\"); print; exit }" \
        "$out/$session.log")"
    if [ -n "$n" ]; then keep "$n" "$name"; else echo "no screenshot after the event for $name" >&2; fi
}

# Runs a session in a test room: name, room, hero square x and y, script text; the hero is
# seeded with seed 1 and a random build, or the build of LAST_BUILD when that is set.
room_session() {
    local name="$1" room="$2" x="$3" y="$4" script="$5"
    local build=-player-random-build
    [ -n "${LAST_BUILD:-}" ] && build=-player-last-build
    session "$name" "seed 1
$script" -no-initial-config "$build" -debug-flag -testroom "$room" -x "$x" -y "$y"
}

# Ends the program from the main menu: Escape opens the quit confirmation (the title picture
# with a 420 x 260 box centred on the screen), whose Quit button is centred on (535, 458). A
# second round ends it when the first Escape only closed a screen over the main menu (the
# click then fell beside the menu's buttons, where it does nothing).
bye='wait 500
key escape
wait 500
click 1 535 458
wait 500
key escape
wait 500
click 1 535 458
wait 300
'
# Clicks the fixture on the square above the hero (drawn at (704, 340)) and photographs what
# it opens.
use_above='move 704 340
wait 100
click 1 704 340
wait 800
screenshot
'
# Moves the pointer to the screen's left edge, below the ticker's strip, clear of a notice's
# text, before a picture of the notice.
pointer_aside='move 4 120
wait 300
'
# Leaves a game through the game menu (Escape; its "Save and quit" at (585, 426)), then ends
# the program from the main menu.
leave="wait 300
key escape
wait 300
click 1 585 426
wait 500
$bye"
# The same from a game whose hero was made on the creation screens without permadeath: there
# "Save and quit" is the settings window's first exit button (the window centred at (325, 260),
# the button 140 x 40 at (38, 146) in it) and the second one saves and goes on playing.
leave_saving="wait 300
key escape
wait 300
click 1 433 426
wait 500
$bye"

# The play screen: the HUD, then the inventory window, then the character panel; last the
# minimap of the revealed level, enlarged twice with its "+" button. The button stands left of
# the map under the level label and moves left as the map grows (MinimapEnlargeButtonRect,
# interface/minimap.cpp): on the 1280-wide screen its middle is at (1146, 28) at the smallest
# size and at (1046, 28) at the next (tests/shell/play_input_test.cpp checks these clicks); a
# third click, at (947, 28), brings the largest, see-through map (map_largest).
session play "seed 2
wait 600
screenshot
wait 100
key i
wait 300
screenshot
wait 100
key i
wait 100
key c
wait 300
screenshot
wait 100
key c
wait 100
key l shift
wait 300
move 1146 28
click 1 1146 28
wait 200
move 1046 28
click 1 1046 28
wait 300
screenshot
move 947 28
click 1 947 28
wait 300
screenshot
$leave" -no-initial-config -player-random-build -debug-flag
keep 0 hud
keep 1 inventory
keep 2 character
keep 3 map
keep 4 map_largest
# The game was saved on leaving: the load screen lists it.
played_user="$SESSION_USER"
REUSE_USER="$played_user" session load_saves "wait 800
move 960 310
wait 100
click 1 960 310
wait 600
move 440 212
wait 100
click 1 440 212
wait 300
move 980 330
wait 100
screenshot
key escape
wait 500
click 1 640 360
wait 500
$bye" -no-initial-config
keep 0 load_saves
rm -rf "$SESSION_USER"
rm -rf "$played_user"

# The creation screens: difficulty ("hard"), skills ("Random Skills"), hero ("Testa",
# female portrait); then into the game (its intro picture answered with a click) and out again
# (this hero's game menu has "Save and quit" on the left, at (439, 432)).
session newgame "wait 500
click 1 960 264
wait 300
move 640 300
wait 100
click 1 500 310
wait 300
screenshot
click 1 1230 30
wait 300
click 1 978 490
wait 300
move 700 200
wait 200
screenshot
click 1 1230 30
wait 300
key t shift
key e
key s
key t
key a
wait 100
click 1 723 519
wait 300
screenshot
click 1 1230 30
wait 300
keydown return
wait 100
keyup return
wait 300
click 1 640 360
wait 600
key escape
wait 300
click 1 439 432
wait 500
$bye" -no-initial-config -debug-flag
keep 0 newgame_difficulty
keep 1 newgame_skills
keep 2 newgame_hero
rm -rf "$SESSION_USER"

# Monsters in view, with their overlays.
session monsters "seed $gallerySeed
wait 600
screenshot
$leave" -no-initial-config -player-random-build -debug-flag -testroom "Monster Gallery" -x 8 -y 4
keep 0 monsters
rm -rf "$SESSION_USER"

# The main menu and the screens it opens, before any game was saved or any score recorded.
# Buttons of the 1280 x 720 menu: rows 44 pixels apart from y 244 (New Game) at x 960.
session menus "wait 800
screenshot
move 960 310
wait 100
click 1 960 310
wait 500
screenshot
click 1 60 30
wait 500
move 960 354
wait 100
click 1 960 354
wait 500
screenshot
click 1 640 360
wait 500
move 960 398
wait 100
click 1 960 398
wait 800
screenshot
key escape
wait 500
click 1 640 360
wait 500
$bye" -no-initial-config
keep 0 main_menu
keep 1 load_empty
keep 2 high_scores_empty
keep 3 credits
rm -rf "$SESSION_USER"

# The tutorial list, opened from a fresh main menu.
session tutorials "wait 800
move 960 442
wait 200
click 1 960 442
wait 1500
screenshot
key escape
wait 500
click 1 640 360
wait 500
$bye" -no-initial-config
keep 0 tutorials
rm -rf "$SESSION_USER"

# The tutorial-complete question: the first tutorial (its row at (398, 137), 520 x 80, in the
# list's 780 x 600 panel) is started and played through: the notice on tutorials and the three
# lessons are dismissed with Return, the pack opened with i as the second asks; then the question
# shows (its 480 x 420 picture centred: "back to the menu" at (417, 510), 160 x 32).
session tutorial_complete "wait 800
move 960 442
wait 200
click 1 960 442
wait 1500
move 650 177
wait 100
click 1 650 177
wait 1500
key return
wait 500
key return
wait 500
key return
wait 500
key i
wait 500
key return
wait 1000
move 1000 420
wait 100
screenshot
move 497 526
wait 100
click 1 497 526
wait 1000
key escape
wait 500
$bye" -no-initial-config
keep 0 tutorial_complete
rm -rf "$SESSION_USER"

# The play screen's other windows: the skill tome (k), the quest log (q), the game menu (m) and
# the level-up notice (the debug key l).
session windows "seed 2
wait 600
key k
wait 300
screenshot
key k
wait 200
key q
wait 300
screenshot
key q
wait 200
key m
wait 300
screenshot
key escape
wait 300
key l
wait 600
screenshot
key return
wait 300
key escape
wait 300
$leave" -no-initial-config -player-random-build -debug-flag
keep 0 skills
keep 1 quests
keep 2 game_menu
keep 3 level_up
rm -rf "$SESSION_USER"

# The shop: on the shop floor the inventory window offers to sell.
session shop "seed 1
wait 800
key i
wait 600
screenshot
key i
wait 200
$leave" -no-initial-config -player-random-build -debug-flag -testroom "Shop Test Counter" -x 6 -y 2
keep 0 shop
rm -rf "$SESSION_USER"

# A vending machine: the hero stands under the food machine (4, 1), drawn at (704, 340), and
# clicks it; then the pointer rests on the first of its goods (the 320 x 320 window is centred:
# its first slot at (500, 288)).
session vending "seed 1
wait 800
${use_above}move 530 320
wait 800
screenshot
key escape
wait 300
$leave" -no-initial-config -player-random-build -debug-flag -testroom "Vending Arcade" -x 4 -y 2
keep 0 vending
keep 1 vending_tooltip
rm -rf "$SESSION_USER"

# The steal notice: the hero's build (last.txt) holds Burglary, in the sixth skill slot (the
# hero's slots follow the skill list's order). Raised fifteen levels (the debug key l; the
# level-up notice leads into the skill tome, whose first row stands at the top of the screen),
# the hero scrolls the tome down twice (Burglary's row is then the fourth, its abilities from
# y 352) and learns the next two Burglary abilities there (level 1 at x 440, level 2 at x 520);
# "Light Fingers" then lifts an item from the food machine as it is clicked.
LAST_BUILD='6
7
8
9
10
11
12
' room_session steal "Vending Arcade" 4 2 "wait 800
key l
wait 600
key return
wait 600
key down
wait 200
key down
wait 300
move 472 384
wait 100
click 1 472 384
wait 300
move 552 384
wait 100
click 1 552 384
wait 300
key escape
wait 300
${use_above}key return
wait 500
key escape
wait 300
$leave"
keep 0 steal
rm -rf "$SESSION_USER"

# The crafting panel: the hero stands at (6, 4) of the workshop, picks up the alchemy kit at
# (5, 3), drawn at (640, 352), with Shift and a click (straight into the pack) and takes it out
# (Alt-1); then the pointer rests on the second tool tab (the panel's corner at (100, 100)); last
# the Skill filter (from (319, 131), 70 x 20) is switched on and the pointer rests on the
# Ingredients filter (from (211, 131), 106 x 20).
room_session crafting "Tinker's Workshop" 6 4 "wait 800
keydown left_shift
wait 100
click 1 640 352
wait 300
keyup left_shift
wait 300
key 1 alt
wait 500
screenshot
move 170 250
wait 600
screenshot
move 354 141
wait 100
click 1 354 141
wait 200
move 240 141
wait 600
screenshot
key escape
wait 300
$leave"
keep 0 crafting
keep 1 crafting_tooltip
keep 2 crafting_filters
rm -rf "$SESSION_USER"

# Notices of fixtures, each clicked from the square below it (drawn at (704, 340)): the
# "Odd Furnishings" room has the anvil of Krong at (7, 1) and the lutefisk statue at (5, 1).
room_session fountain "Fixture Gallery" 2 3 "wait 800
${use_above}move 752 532
wait 100
click 1 752 532
wait 800
screenshot
key return
wait 300
$leave"
keep 0 fountain
keep 1 fountain_after
rm -rf "$SESSION_USER"

room_session quest_offer "Quest Test Chapel" 4 2 "wait 800
${use_above}move 745 458
wait 100
click 1 745 458
wait 300
$leave"
keep 0 quest_offer
rm -rf "$SESSION_USER"

room_session krong "Odd Furnishings" 7 2 "wait 800
${use_above}key return
wait 300
key return
wait 300
$leave"
keep 0 krong
rm -rf "$SESSION_USER"

room_session lutefisk_god "7x7 Lutefisk Vault" 3 3 "wait 800
${use_above}key return
wait 300
key return
wait 300
$leave"
keep 0 lutefisk_god
rm -rf "$SESSION_USER"

# The zoo-cleared notice: in "Zoo Test Pen" the zoo is one creature on the square right of the
# hero (drawn at (768, 404)); the hero, raised fifteen levels (l, then Return and Escape for the
# notice and the skill tome), strikes it with a click at a time, a screenshot after each. The
# notice comes up with the blow that kills it (the log's "; HP" line falls to 0 or below); the
# next click would answer it, so the picture kept is the first one after that blow.
strikes=""
for _ in $(seq 1 12); do strikes="${strikes}move 768 404
wait 100
click 1 768 404
wait 400
screenshot
"; done
room_session zoo_cleared "Zoo Test Pen" 1 1 "wait 800
key l
wait 600
key return
wait 600
key escape
wait 300
${strikes}key return
wait 300
$leave"
keep_after zoo_cleared '/^; HP / && $3 + 0 <= 0' zoo_cleared
rm -rf "$SESSION_USER"

# The end of a run: a hero of the random build rests in the "Monster Gallery" (seed 3) until the
# monsters about it have killed it; the next key release brings the epitaph on the grave
# (ended by a click), then the high-score table with this run on it (another click), and the
# main menu.
rests=""
for _ in $(seq 1 300); do rests="${rests}key space
wait 30
"; done
session death "seed 3
wait 600
${rests}wait 500
screenshot
click 1 640 360
wait 500
screenshot
click 1 640 360
wait 500
$bye" -no-initial-config -player-random-build -debug-flag -testroom "Monster Gallery" -x 9 -y 6
keep 0 death
keep 1 high_scores
rm -rf "$SESSION_USER"

# The start-up configuration screen (the launcher), shown when -no-initial-config is not given.
session launcher "wait 1000
screenshot
quit
"
keep 0 launcher
rm -rf "$SESSION_USER"

# Its mod screen, reached with the Mods button, in a user folder without mods; Escape goes back.
session mods_empty "wait 1000
click 1 300 444
wait 800
screenshot
key escape
wait 500
quit
"
keep 0 mods_empty
rm -rf "$SESSION_USER"

# The settings window's key-binding and auto-pickup windows: Escape opens the settings window
# (630 x 200, centred: its corner at (325, 260)); its "Keys" button spans (743..919, 278..302)
# and its "Auto-pickup" button (743..919, 308..332). Escape closes each window again.
session keys "seed 2
wait 600
key escape
wait 300
move 830 290
wait 100
click 1 830 290
wait 500
screenshot
key escape
wait 300
move 830 320
wait 100
click 1 830 320
wait 500
screenshot
key escape
wait 300
key escape
wait 300
$leave" -no-initial-config -player-random-build -debug-flag
keep 0 keys
keep 1 autopickup
rm -rf "$SESSION_USER"

# A user folder holding the "Throne Test" mod, enabled: a hall with the hero's start at (9, 6),
# Lord Zarnoch on the square west of it and a lever east of it whose pull casts the room's
# own judgement on him. Move keys work what stands in the way.
throne_user() {
    local user
    user="$(mktemp -d)"
    mkdir -p "$user/mods/throne/mod"
    printf '%s' '<zarnochmod><name text="Throne Test"/><author text="Ines"/><description text="A room for tests"/></zarnochmod>' \
        > "$user/mods/throne/mod/mod.xml"
    cat > "$user/mods/throne/mod/rooms.xml" <<'ROOMS'
<roomdb>
  <room name="Throne Test" width="17" height="9">
    <flags byname="1" quest="1" minLevel="99" maxLevel="99"/>
    <row text="#################"/>
    <row text="#...............#"/>
    <row text="#...............#"/>
    <row text="#...............#"/>
    <row text="#...............#"/>
    <row text="#...............#"/>
    <row text="#.......1.2.....#"/>
    <row text="#...............#"/>
    <row text="#################"/>
    <monster at="1" name="Lord Zarnoch"/>
    <lever at="2" id="judgement"/>
    <script repeat="-1"><condition condition_type="activated_changed" id="judgement"/><action on="success" action_type="spell" casts="Throne Judgement" targetat="1"/></script>
  </room>
</roomdb>
ROOMS
    cat > "$user/mods/throne/mod/spellDB.xml" <<'SPELLS'
<spellDB>
  <spell name="Throne Judgement" type="target">
    <description text="The throne room's own judgement."/>
    <effect conflagratory="5000"/>
  </spell>
</spellDB>
SPELLS
    printf '<config>\n<setting name="completedATutorial" value="1"/>\n<setting name="WASDActive" value="1"/>\n<mod name="Throne Test"/>\n</config>\n' \
        > "$user/config.xml"
    echo "$user"
}

# The launcher's mod screen (its Mods button at (300, 444)) with the throne mod installed.
mods_user="$(throne_user)"
REUSE_USER="$mods_user" session mods "wait 1000
click 1 300 444
wait 800
screenshot
key escape
wait 500
quit
"
keep 0 mods
rm -rf "$mods_user"

# Victory: the hero pulls the lever (right) and Lord Zarnoch falls; the level the kill brings
# is announced (Return) and the skill tome closed (Escape); a click ends the boss's fall. Then
# the victory picture, its four pages and the high-score table, each photographed and ended by
# a click; last Quit on the title menu.
victory_user="$(throne_user)"
pages=""
for _ in $(seq 1 6); do pages="${pages}wait 800
screenshot
click 1 640 360
wait 300
"; done
REUSE_USER="$victory_user" session victory "seed 5
wait 300
keydown right
wait 300
key return
wait 300
key escape
wait 300
click 1 640 360
${pages}wait 300
key escape
wait 300
click 1 535 458
wait 300
" -no-initial-config -player-random-build -player-name=Tess -testroom "Throne Test" -x 9 -y 6
keep 0 victory
keep 1 victory_page1
keep 2 victory_page2
keep 3 victory_page3
keep 4 victory_page4
keep 5 victory_scores
rm -rf "$victory_user"

# Game Over: the hero strikes Lord Zarnoch with the left arrow, never released (the release of
# a key or button by a dead hero opens the death screen), until it has been killed, a picture
# after each blow; the first picture after the killing blow (the log's "Remaining HP: 0" or
# below) is the one kept. The program is then ended with the window's close.
gameover_user="$(throne_user)"
blows=""
for _ in $(seq 1 30); do blows="${blows}keydown left
wait 700
screenshot
"; done
REUSE_USER="$gameover_user" session game_over "seed 5
wait 300
${blows}quit
" -no-initial-config -player-random-build -testroom "Throne Test" -x 9 -y 6
keep_after game_over '/Remaining HP: (0|-)/' game_over
rm -rf "$gameover_user"

# The zoo banner: "Zoo Test Pen" is a zoo, discovered as the hero arrives in it; its banner
# shows for two seconds.
room_session zoo_banner "Zoo Test Pen" 1 1 "wait 700
screenshot
wait 1500
$leave"
keep 0 zoo_banner
rm -rf "$SESSION_USER"

# A quest done, then Krong's verdict on its reward. In "Quest Test Chapel" (seed 3) the hero
# clicks the statue above, prays (Yes at (540, 458)) and accepts the offer (at (573, 528)),
# steps left and picks up the artifact that appeared down and left of it: the reward notice.
quest_user="$(mktemp -d)"
printf '<config>\n<setting name="completedATutorial" value="1"/>\n</config>\n' > "$quest_user/config.xml"
REUSE_USER="$quest_user" session quest_complete "seed 3
wait 400
move 704 352
wait 100
click 1 704 352
wait 300
click 1 540 458
wait 300
click 1 573 528
wait 300
keydown left
wait 60
keyup left
wait 600
move 640 480
wait 100
click 1 640 480
wait 300
${pointer_aside}screenshot
key return
wait 300
$leave" -no-initial-config -player-random-build -debug-flag -testroom "Quest Test Chapel" -x 4 -y 2
keep 0 quest_complete
rm -rf "$quest_user"

# Krong's verdict: in "Odd Furnishings" the hero (below the anvil at (7, 1)) opens the
# character panel (its corner at (100, 100)), takes the weapon of the hand square at (243, 90)
# onto the pointer, closes the panel and lays the weapon on the anvil with a click.
room_session krong_verdict "Odd Furnishings" 7 2 "wait 800
key c
wait 300
move 359 206
wait 100
click 1 359 206
wait 300
key c
wait 300
move 704 340
wait 100
click 1 704 340
wait 300
${pointer_aside}screenshot
key return
wait 300
$leave"
keep 0 krong_verdict
rm -rf "$SESSION_USER"

# The quest log with a quest under way and with its Done tab chosen: in "Quest Test Chapel"
# (seed 3) the hero prays at the statue and accepts its quest (as for quest_complete), opens the
# log (q; the 502 x 480 panel's corner at (389, 112)), rests the pointer on the entry's abandon
# flag, then clicks the Done tab.
session quest_log "seed 3
wait 400
move 704 352
wait 100
click 1 704 352
wait 300
click 1 540 458
wait 300
click 1 573 528
wait 300
key q
wait 300
move 494 244
wait 300
screenshot
move 820 151
wait 100
click 1 820 151
wait 300
screenshot
key escape
wait 300
$leave" -no-initial-config -player-random-build -debug-flag -testroom "Quest Test Chapel" -x 4 -y 2
keep 0 quest_log_active
keep 1 quest_log_done
rm -rf "$SESSION_USER"

# The gold count's tooltip: the pointer on the number at the bottom bar's left.
session gold_tooltip "seed 2
wait 600
move 215 657
wait 800
screenshot
$leave" -no-initial-config -player-random-build -debug-flag
keep 0 gold_tooltip
rm -rf "$SESSION_USER"

# --- Notices and story pictures read at a glance ------------------------------------------
# The level-up notice with each of the longest titles (the notice answered with Return, the
# skill tome closed with Escape): the debug key l raises the hero one level a press here
# (VAULTMERE_LEVEL_KEY_STEP=1), from level 0 to 22, and the notices of the levels whose titles
# are the longest are photographed, and level 22's, past the title table ("The Balls Are Inert").
photographed=" 1 3 6 7 8 13 17 21 22 "
levelups=""
for level in $(seq 1 22); do
    shot="" pause=400
    case "$photographed" in *" $level "*) shot="screenshot
" pause=600;; esac
    levelups="${levelups}key l
wait $pause
${shot}key return
wait 250
key escape
wait 250
"
done
VAULTMERE_LEVEL_KEY_STEP=1 session titles "seed 2
wait 600
${levelups}$leave" -no-initial-config -player-random-build -debug-flag
n=0
for level in $photographed; do
    keep "$n" "level_up_title_$level"
    n=$((n + 1))
done
rm -rf "$SESSION_USER"

# The two story pictures after the creation screens (a male hero, "Tom"): the first is answered
# with Return, the second skipped with Escape, which lands in the game at once.
session intro "wait 500
click 1 960 264
wait 300
click 1 500 310
wait 300
click 1 1230 30
wait 300
click 1 978 490
wait 300
click 1 1230 30
wait 300
key t shift
key o
key m
wait 100
click 1 1230 30
wait 600
screenshot
keydown return
wait 100
keyup return
wait 600
screenshot
key escape
wait 800
screenshot
$leave_saving" -no-initial-config -debug-flag
keep 0 intro_1
keep 1 intro_2
keep 2 intro_skipped
rm -rf "$SESSION_USER"

# Game Over over a taunt: as for game_over, the hero strikes Lord Zarnoch until killed; with
# this seed the lord has just said a line ("Nice hat. ...") as the hero falls (TAUNT_SEED tries
# another). The first picture after the killing blow still shows the falling hero; the second
# one, kept, shows the Game Over banner with the lord's line below it.
taunt_user="$(throne_user)"
REUSE_USER="$taunt_user" session game_over_taunt "seed ${TAUNT_SEED:-1}
wait 300
${blows}quit
" -no-initial-config -player-random-build -testroom "Throne Test" -x 9 -y 6
keep_after game_over_taunt '/Remaining HP: (0|-)/' game_over_taunt 1
rm -rf "$taunt_user"

# Every picture of this run on one sheet.
if [ -x "$sheet_tool" ] && [ "${#kept[@]}" -gt 0 ]; then
    "$sheet_tool" "$out/contact_sheet.png" 4 400 "${kept[@]}" || echo "the contact sheet has gaps" >&2
else
    echo "no contact sheet: $sheet_tool is not built or no picture was taken" >&2
fi
echo "pictures in $out"
