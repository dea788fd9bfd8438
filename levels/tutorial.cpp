/*
 * Reads tutorials from XML into the global Tutorials list and plays the current one step by step.
 * The reading runs through expat callbacks: each tutorial element builds a Tutorial, which its end
 * tag appends, and the elements inside it fill in its skills, kit, room and script steps. Play
 * state lives in globals. RunTutorialStep shows step texts and removes blockers until it reaches a
 * step with a trigger, then waits. NotifyTutorial, called with a game event's code, moves past the
 * waited step when the code matches. When the index reaches the end, completion runs once and the
 * game is asked to leave.
 */
#include "levels/tutorial.h"

#include <cstdio>
#include <strings.h>

#include <expat.h>

#include "core/xml_util.h"
#include "interface/ui_services.h"
#include "levels/game_obj.h"
#include "levels/level.h"
#include "levels/object_queue.h"
#include "levels/play_flags.h"
#include "media/music.h"
#include "platform/vfs.h"

// Owned pointers in document order, appended across loads; ClearTutorials deletes them.
std::vector<Tutorial*> Tutorials;
bool TutorialsLoaded = false;
Tutorial* CurrentTutorial = nullptr;
// Set to 1 when the completion dialog answered non-zero, else 0.
int32_t TutorialContinueFlag = 0;
// Index of the next step to run or to wait on; equal to the step count once every step is done.
int32_t TutorialStepIndex = 0;
// True while the step at the index shows its text and waits for its trigger code.
bool TutorialWaiting = false;
bool TutorialFinished = false;
int32_t TutorialCompletionChoice = 0;
// Capped at kMaxTutorialNotices; the oldest notice is dropped to make room.
std::vector<TutorialNotice> PendingTutorialNotices;

namespace {

// The list lives for the whole run and is freed at exit.
struct TutorialListRelease {
    ~TutorialListRelease() { ClearTutorials(); }
} ReleaseAtExit;

// Defaults that TutorialActions is initialised with.
void ShowTextDefault(const char* text) { ShowDialog(text, "ui/dialog_but_ok", nullptr); }
void PlayTuneDefault(const char* file) { PlayMusicOnce(file); }
int32_t CompleteDialogDefault() { return ShowTutorialCompleteDialog(); }

struct TriggerWord {
    const char* word;
    int32_t code;
};

// Matched case-sensitively, unlike element names. "opencharactersheet" and "openequip" share code
// 12. An unknown or missing word gives 0, a step that waits for nothing.
const TriggerWord kTriggerWords[] = {
    {"killmonster", 1},         {"fliplever", 2},   {"eatfood", 3},      {"equipability", 4},
    {"useability", 5},          {"openinventory", 6}, {"putitemininventory", 7}, {"pickupitem", 8},
    {"equipitem", 9},           {"deequipitem", 10}, {"stackitem", 11},   {"opencharactersheet", 12},
    {"openequip", 12},          {"drinkpotion", 13}, {"opencrafting", 14}, {"makecraft", 15},
    {"getrecipe", 16},          {"setactiverecipe", 17},
};

// ---- reading ---------------------------------------------------------------------------------

struct TutorialReadState {
    Tutorial* reading = nullptr;  // owned until its end tag hands it to the list
};

// Element names match in any letter case.
bool NameIs(const XML_Char* name, const char* wanted) { return strcasecmp(name, wanted) == 0; }

// A missing attribute reads as an empty string, never null.
std::string Attr(const XML_Char** attributes, const char* name) {
    const char* value = FindXmlAttributeNoCase(attributes, name);
    return value != nullptr ? value : "";
}

void XMLCALL TutorialStartElement(void* userData, const XML_Char* el, const XML_Char** attributes) {
    TutorialReadState& st = *static_cast<TutorialReadState*>(userData);
    if (NameIs(el, "tutorial")) {
        delete st.reading;  // a tutorial opened inside another replaces it
        st.reading = new Tutorial();
        return;
    }
    Tutorial* t = st.reading;
    // Elements outside an open tutorial are ignored.
    if (t == nullptr) return;
    if (NameIs(el, "skill")) {
        t->skills.push_back(ParseDecimalInt32(Attr(attributes, "id").c_str()));
    } else if (NameIs(el, "equip")) {
        t->equipment.push_back(Attr(attributes, "name"));
    } else if (NameIs(el, "item")) {
        t->items.push_back(Attr(attributes, "name"));
    } else if (NameIs(el, "ability")) {
        t->abilities.push_back(Attr(attributes, "name"));
    } else if (NameIs(el, "info")) {
        t->name = Attr(attributes, "name");
        t->description = Attr(attributes, "description");
        t->icon = Attr(attributes, "icon");
        t->infoFlag = 0;
    } else if (NameIs(el, "script")) {
        // Steps keep document order; only "removeblocker" gives action 1, and any other word gives
        // 0.
        TutorialStep step;
        step.text = Attr(attributes, "text");
        step.trigger = TutorialTriggerCode(Attr(attributes, "trigger"));
        step.action = TutorialActionCode(Attr(attributes, "action"));
        step.value = Attr(attributes, "value");
        t->steps.push_back(step);
    } else if (NameIs(el, "room")) {
        t->room = Attr(attributes, "name");
        t->playerStartX = ParseDecimalInt32(Attr(attributes, "playerStartX").c_str());
        t->playerStartY = ParseDecimalInt32(Attr(attributes, "playerStartY").c_str());
    }
}

// Only the closing of a tutorial hands it over; other end tags change nothing.
void XMLCALL TutorialEndElement(void* userData, const XML_Char* el) {
    TutorialReadState& st = *static_cast<TutorialReadState*>(userData);
    if (NameIs(el, "tutorial") && st.reading != nullptr) {
        Tutorials.push_back(st.reading);
        st.reading = nullptr;
    }
}

}  // namespace

TutorialCalls TutorialActions = {ShowTextDefault, PlayTuneDefault, CompleteDialogDefault};

int32_t TutorialTriggerCode(const std::string& word) {
    for (const TriggerWord& entry : kTriggerWords) {
        if (word == entry.word) return entry.code;
    }
    return 0;
}

int32_t TutorialActionCode(const std::string& word) { return word == "removeblocker" ? 1 : 0; }

// For these codes the next steps run as soon as the trigger arrives. For any other code the index
// advances but nothing runs until the next RunTutorialStep call.
bool TutorialCodeRunsAtOnce(int32_t code) {
    switch (code) {
        case 4: case 6: case 7: case 9: case 10: case 12: case 14: case 15: case 17: return true;
        default: return false;
    }
}

// Parsed in one call as the final chunk. Tutorials whose end tag came before an error stay in the
// list. False also when no parser can be made.
bool LoadTutorialsFromText(const char* data, size_t length, const char* label) {
    TutorialReadState st;
    XML_Parser parser = XML_ParserCreate(nullptr);
    if (parser == nullptr) return false;
    XML_SetUserData(parser, &st);
    XML_SetElementHandler(parser, TutorialStartElement, TutorialEndElement);
    const bool ok = XML_Parse(parser, data != nullptr ? data : "", static_cast<int>(length), 1) != XML_STATUS_ERROR;
    if (!ok) {
        std::printf("tutorial: %s, line %d, column %d: %s; the rest of the file is not read\n", label,
                    static_cast<int>(XML_GetCurrentLineNumber(parser)),
                    static_cast<int>(XML_GetCurrentColumnNumber(parser)),
                    XML_ErrorString(XML_GetErrorCode(parser)));
    }
    // A tutorial left open by a broken document never reaches the list.
    delete st.reading;
    XML_ParserFree(parser);
    return ok;
}

// Appends to whatever the list already holds, and marks tutorials loaded even when the file is
// missing or broken.
void LoadTutorial() {
    std::vector<char> data;
    // A missing file leaves the list empty.
    if (VfsReadFile("game//tutorial.xml", data)) {
        LoadTutorialsFromText(data.data(), data.size(), "game//tutorial.xml");
    }
    TutorialsLoaded = true;
}

void ClearTutorials() {
    for (Tutorial* tutorial : Tutorials) {
        // Clears the current tutorial if it is one of those freed, so it is not left dangling.
        if (tutorial == CurrentTutorial) {
            CurrentTutorial = nullptr;
        }
        delete tutorial;
    }
    Tutorials.clear();
    TutorialsLoaded = false;
}

namespace {

// The tutorial the waiting and finished flags belong to: a tutorial made current by any other
// way than BeginTutorial starts with clear flags too.
Tutorial* FlagsOwner = nullptr;

// Clears waiting and finished when the current tutorial changed by other means; the step index is
// kept.
void SyncPlayState() {
    if (CurrentTutorial == FlagsOwner) return;
    FlagsOwner = CurrentTutorial;
    TutorialWaiting = false;
    TutorialFinished = false;
}

}  // namespace

// Setting FlagsOwner first keeps the next SyncPlayState from clearing anything.
void BeginTutorial(Tutorial* tutorial) {
    FlagsOwner = tutorial;
    CurrentTutorial = tutorial;
    TutorialStepIndex = 0;
    TutorialWaiting = false;
    TutorialFinished = false;
    TutorialCompletionChoice = 0;
}

// ---- play --------------------------------------------------------------------------------------

void (*TutorialReportObserver)(int32_t code) = nullptr;

void NotifyTutorial(int32_t code, int32_t) {
    // The observer sees every code, even with no tutorial running or the flag off.
    if (TutorialReportObserver != nullptr) TutorialReportObserver(code);
    SyncPlayState();
    Tutorial* t = CurrentTutorial;
    if (!TutorialFlag || t == nullptr || TutorialStepIndex < 0 ||
        static_cast<size_t>(TutorialStepIndex) >= t->steps.size()) {
        return;
    }
    // Only the trigger of the step at the index counts. For example, with steps [show "Pick up" on
    // trigger 8, show "Done"], Notify(8) moves the index to 1. Since 8 does not run at once,
    // "Done" shows on the next RunTutorialStep.
    if (code != t->steps[static_cast<size_t>(TutorialStepIndex)].trigger) return;
    ++TutorialStepIndex;
    TutorialWaiting = false;
    if (TutorialCodeRunsAtOnce(code)) RunTutorialStep();
}

void NotifyTutorial(int32_t code, const std::string& name) {
    if (CurrentTutorial != nullptr) {
        // Notices are kept whenever a tutorial is current, even while TutorialFlag is off.
        if (PendingTutorialNotices.size() >= kMaxTutorialNotices) {
            PendingTutorialNotices.erase(PendingTutorialNotices.begin());
        }
        TutorialNotice notice;
        notice.code = code;
        notice.name = name;
        PendingTutorialNotices.push_back(notice);
    }
    NotifyTutorial(code, 0);
}

void RunTutorialStep() {
    SyncPlayState();
    Tutorial* t = CurrentTutorial;
    // With no tutorial, a finished one or a negative index, nothing happens.
    if (t == nullptr || TutorialFinished || TutorialStepIndex < 0) return;
    const int32_t count = static_cast<int32_t>(t->steps.size());
    bool removed = false;
    // While waiting, no step runs, but the completion check below still applies.
    if (!TutorialWaiting) {
        while (TutorialStepIndex < count) {
            const TutorialStep& step = t->steps[static_cast<size_t>(TutorialStepIndex)];
            if (!step.text.empty()) TutorialActions.showText(step.text.c_str());
            // Only the first live blocker whose name equals the step's value is queued for each
            // step.
            if (step.action == 1 && CurrentLevel != nullptr) {
                // The list holds only live blockers: a deleted one leaves it.
                for (GameObj* blocker : CurrentLevel->customBlockers) {
                    if (blocker != nullptr && blocker->GetName() == step.value) {
                        QueueObjectDeletion(blocker);
                        removed = true;
                        break;
                    }
                }
            }
            // A step with a trigger shows its text, then stops the loop without advancing. Its
            // trigger later moves past it, and its text is not shown again.
            if (step.trigger != 0) {
                TutorialWaiting = true;
                break;
            }
            ++TutorialStepIndex;
        }
    }
    // Queued deletions run once, after the loop, so none happens while customBlockers is being
    // walked.
    if (removed) DeleteQueuedObjects();
    // True at once for a tutorial with no steps. For example, steps ["Hi"], ["Take it", trigger
    // 8], ["Done"]: the first call shows "Hi" and "Take it" and waits at index 1. After Notify(8),
    // the next call shows "Done", reaches 3 and completes.
    if (TutorialStepIndex == count) {
        // Completion happens once, however many turns pass before the play loop ends.
        TutorialFinished = true;
        t->completed = 1;
        TutorialActions.playTune("tunes/orb-unlooped.ogg");
        TutorialCompletionChoice = TutorialActions.completeDialog();
        // 1 when the dialog answered anything but 0.
        TutorialContinueFlag = TutorialCompletionChoice != 0 ? 1 : 0;
        LeaveGameFlag = true;
    }
}
