#pragma once
// The quest log: a modal panel over the live play screen listing the active quests in two
// tabs (in progress, completed), four to a page, each with a checkbox and an abandon button.
// ShowQuestLog (interface/dialogs.h) runs it; QuestUIArtLoad (interface/hud.h) reads its art,
// which ShowQuestLog does as the log opens, and lets go of as it closes. A picture that could
// not be read is not tried again: the log opens without it, and a damaged one is reported once.
#include <cstdint>
#include <vector>

class QuestRecord;

constexpr int32_t kQuestsPerPage = 4;
constexpr int32_t kQuestListLeft = 88;
constexpr int32_t kQuestListTop = 88;
constexpr int32_t kQuestListSize = 360;

// The panel's top-left corner for a background picture of this size: centred on the screen,
// raised where it would run onto the bottom bar (WindowTopAboveBottomBar). Every control is
// placed from this corner.
struct QuestLogCorner {
    int32_t left = 0;
    int32_t top = 0;
};
QuestLogCorner QuestLogPlace(int32_t width, int32_t height);

// The active quests of a tab in ActiveQuests order: tab 0 stages below 2, tab 1 stage 2.
std::vector<QuestRecord*> QuestLogEntries(int32_t tab);
// Whether the page can move down: page * 4 + 4 below the number of entries.
bool QuestLogCanPageDown(int32_t page, int32_t count);

// The entry of the page whose abandon button holds the point relative to the panel, given the
// heights of the page's entries in order (each its description's, or its checkbox and button
// column's when taller); -1 for none. Only the part of a button inside
// the list's 360-pixel clip answers.
// The state a tab (0 Active, 1 Done) is drawn in: 2 when it is the chosen one, else 1 with
// the pointer on it and 0 at rest; and the picture of a tab in a state ("" for others).
int32_t QuestLogTabState(int32_t tab, int32_t chosen, bool pointerOver);
const char* QuestLogTabPictureForTests(int32_t tab, int32_t state);
int32_t QuestAbandonButtonAt(int32_t rx, int32_t ry, const std::vector<int32_t>& heights);

// The abandon buttons call AbandonQuest (items_fixtures/quest.h).

// Frees the quest log's art and forgets which pictures could not be read: QuestUIArtLoad then
// reads every one again (from a data tree mounted anew, say).
void FreeQuestUIArtForTests();
