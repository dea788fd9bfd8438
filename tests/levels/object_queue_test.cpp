// The queues of deferred deletions and moves, and what they tell the layers above them.
#include "levels/object_queue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "levels/game_obj.h"
#include "levels/level.h"
#include "shell/turn_engine.h"

namespace {

std::vector<std::string> Log;

// An object that notes its deletion.
class Noted : public GameObj {
public:
    explicit Noted(std::string label) : name(std::move(label)) {}
    ~Noted() override { Log.push_back(name + " deleted"); }
    std::string name;
};

std::string NameOf(GameObj* obj) { return static_cast<Noted*>(obj)->name; }

class ObjectQueueTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log.clear();
        level = new Level(0, 0);
        level->SetSize(10, 10);
        for (int y = 1; y < 9; ++y)
            for (int x = 1; x < 9; ++x) level->GetCell(x, y)->type = SquareType::Floor;
    }
    void TearDown() override {
        DeleteQueuedObjects();
        ClearQueuedMoves();
        InstallTurnEngineHooks();  // the game's own hooks again
        delete level;
        Log.clear();
    }
    Level* level = nullptr;
};

// Every queuing is told (the pointer lets go of the object then), and each deletion is told
// right before the object is deleted, once however often it was queued.
TEST_F(ObjectQueueTest, TheLayersAboveHearOfEveryQueuingAndOfEachDeletionBeforeIt) {
    ObjectQueueHooks hooks;
    hooks.deletionQueued = [](GameObj* obj) { Log.push_back("queued " + NameOf(obj)); };
    hooks.forgetReferences = [](GameObj* obj) { Log.push_back("forget " + NameOf(obj)); };
    SetObjectQueueHooks(hooks);
    Noted* a = new Noted("a");
    Noted* b = new Noted("b");
    a->PlaceOnLevel(2, 2, level, 0);
    QueueObjectDeletion(a);
    QueueObjectDeletion(b);
    QueueObjectDeletion(a);
    QueueObjectDeletion(nullptr);
    EXPECT_EQ(Log, (std::vector<std::string>{"queued a", "queued b", "queued a"}));
    EXPECT_EQ(QueuedDeletionCountForTests(), 2u);
    Log.clear();
    DeleteQueuedObjects();
    EXPECT_EQ(Log, (std::vector<std::string>{"forget a", "a deleted", "forget b", "b deleted"}));
    EXPECT_TRUE(level->GetCell(2, 2)->contents.empty());
    EXPECT_TRUE(level->objects.empty());
}

// With nothing above to tell, the queues still move and delete.
TEST_F(ObjectQueueTest, WithoutHooksTheQueuesStillMoveAndDelete) {
    SetObjectQueueHooks(ObjectQueueHooks{});
    Noted* mover = new Noted("mover");
    Noted* doomed = new Noted("doomed");
    mover->PlaceOnLevel(2, 2, level, 0);
    doomed->PlaceOnLevel(3, 3, level, 0);
    QueueObjectMove(mover, 4, 5, level);
    QueueObjectDeletion(doomed);
    EXPECT_TRUE(IsQueuedMoveTarget(level, 4, 5));
    ApplyDeferredObjectMoves();
    EXPECT_EQ(Log, (std::vector<std::string>{"doomed deleted"}));
    EXPECT_EQ(mover->cell, level->GetCell(4, 5));
    EXPECT_EQ(QueuedDeletionCountForTests(), 0u);
    EXPECT_EQ(QueuedMoveCount(), 0u);
}

// A level that goes (a side dimension left behind, the levels of an ended game) takes every
// move onto it out of the queue: nothing is placed on it afterwards. What was only on its way
// there goes with it; what stands elsewhere, or has another move pending, stays.
TEST_F(ObjectQueueTest, ALevelThatGoesTakesTheMovesOntoItWithIt) {
    struct Case {
        const char* name;
        bool standsOnKeptLevel;   // on the kept level before the moves, else on none
        bool alsoHeadedForKept;   // a second move brings it onto the kept level
        bool destroyed;           // gone with the level
        bool onKeptAfterwards;    // on the kept level once the remaining moves are carried out
    };
    const Case cases[] = {
        {"on its way there only", false, false, true, false},
        {"standing on another level", true, false, false, true},
        {"also headed for another level", false, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Log.clear();
        Level* going = new Level(0, 1);
        going->SetSize(10, 10);
        Noted* obj = new Noted(c.name);
        if (c.standsOnKeptLevel) obj->PlaceOnLevel(2, 2, level, 0);
        QueueObjectMove(obj, 4, 4, going);
        if (c.alsoHeadedForKept) QueueObjectMove(obj, 5, 5, level);
        delete going;
        EXPECT_EQ(QueuedMoveCount(), c.alsoHeadedForKept ? 1u : 0u);
        EXPECT_FALSE(IsQueuedMoveTarget(going, 4, 4));
        EXPECT_EQ(Log, c.destroyed ? std::vector<std::string>{std::string(c.name) + " deleted"}
                                   : std::vector<std::string>{});
        ApplyDeferredObjectMoves();
        if (!c.destroyed) {
            EXPECT_EQ(obj->level, c.onKeptAfterwards ? level : nullptr);
            delete obj;
        }
    }
}

// A level destroyed while the moves are being carried out (the hero's move onto a portal that
// leads back out of a side dimension) leaves the later moves of the batch nothing to reach.
TEST_F(ObjectQueueTest, ALevelThatGoesWhileTheMovesAreCarriedOutIsNotReachedAfterwards) {
    Level* going = new Level(0, 1);
    going->SetSize(10, 10);
    Noted* late = new Noted("late");
    // The first move of the batch destroys the level the second one heads for.
    class Destroyer : public GameObj {
    public:
        Level** doomed = nullptr;
        void PlaceOnLevel(int32_t x, int32_t y, Level* target, int32_t flag) override {
            GameObj::PlaceOnLevel(x, y, target, flag);
            delete *doomed;
            *doomed = nullptr;
        }
    };
    Destroyer* destroyer = new Destroyer();
    destroyer->doomed = &going;
    QueueObjectMove(destroyer, 3, 3, level);
    QueueObjectMove(late, 4, 4, going);
    ApplyQueuedMoves();
    EXPECT_EQ(going, nullptr);
    EXPECT_EQ(Log, (std::vector<std::string>{"late deleted"}));
    EXPECT_EQ(QueuedMoveCount(), 0u);
    EXPECT_EQ(destroyer->level, level);
    delete destroyer;
}

}  // namespace

namespace {

// Whether every object is listed exactly once on the level it stands on and on no other, and
// whether the level each object remembers holding it really does.
std::string ListingFaults(const std::vector<Level*>& levels, const std::vector<GameObj*>& objects) {
    std::string faults;
    for (GameObj* obj : objects) {
        const std::string name = NameOf(obj);
        for (Level* l : levels) {
            const long listed = std::count(l->objects.begin(), l->objects.end(), obj);
            const long wanted = obj->level == l ? 1 : 0;
            if (listed != wanted) faults += name + " listed " + std::to_string(listed) + " times; ";
            if (obj->listedOn == l && listed == 0) faults += name + " remembers a level that does not list it; ";
        }
    }
    return faults;
}

}  // namespace

// Objects moved every way the turn moves them: placed, moved on the same level, queued onto
// another level and off every level, taken off a level as a deletion pass does while another
// level is the current one, and left behind by a level that is destroyed. After each step
// every object is listed once on its own level and nowhere else.
TEST_F(ObjectQueueTest, EveryWayOfMovingKeepsEachObjectListedOnceOnItsOwnLevel) {
    SetObjectQueueHooks(ObjectQueueHooks{});
    Level* other = new Level(0, 1);
    other->SetSize(10, 10);
    std::vector<Level*> levels = {level, other};
    Noted* a = new Noted("a");
    Noted* b = new Noted("b");
    Noted* c = new Noted("c");
    const std::vector<GameObj*> all = {a, b, c};
    a->PlaceOnLevel(1, 1, level, 0);
    b->PlaceOnLevel(2, 1, level, 0);
    c->PlaceOnLevel(3, 1, other, 0);
    EXPECT_EQ(ListingFaults(levels, all), "");

    for (int32_t step = 0; step < 3; ++step) a->PlaceOnLevel(1 + step, 2, level, 0);
    EXPECT_EQ(ListingFaults(levels, all), "") << "moves on the same level";

    QueueObjectMove(a, 4, 4, other);
    QueueObjectMove(b, 5, 5, other);
    QueueObjectMove(c, 6, 6, level);
    ApplyQueuedMoves();
    EXPECT_EQ(ListingFaults(levels, all), "") << "queued moves between levels";

    // Off every level and back onto the one it left.
    QueueObjectMove(a, 0, 0, nullptr);
    ApplyQueuedMoves();
    EXPECT_EQ(a->level, nullptr);
    EXPECT_EQ(ListingFaults(levels, all), "") << "taken off every level";
    a->PlaceOnLevel(4, 4, other, 0);
    a->PlaceOnLevel(4, 5, other, 0);
    EXPECT_EQ(ListingFaults(levels, all), "") << "taken off and put back";

    // Back and forth in one batch, ending where it began.
    QueueObjectMove(b, 1, 1, level);
    QueueObjectMove(b, 2, 2, other);
    QueueObjectMove(b, 3, 3, level);
    QueueObjectMove(b, 5, 5, other);
    ApplyQueuedMoves();
    EXPECT_EQ(b->level, other);
    b->PlaceOnLevel(5, 6, other, 0);
    EXPECT_EQ(ListingFaults(levels, all), "") << "there and back in one batch";

    // A deletion pass while `level` is current takes `a` off `other`; `b` stays.
    CurrentLevel = level;
    QueueObjectDeletion(a);
    DeleteQueuedObjects();
    CurrentLevel = nullptr;
    const std::vector<GameObj*> left = {b, c};
    EXPECT_EQ(ListingFaults(levels, left), "") << "a deletion pass";
    b->PlaceOnLevel(6, 6, other, 0);
    EXPECT_EQ(ListingFaults(levels, left), "");

    // `other` goes with `b`; a new level may stand where it stood, and `c` moves onto it.
    delete other;
    Level* fresh = new Level(0, 1);
    fresh->SetSize(10, 10);
    levels = {level, fresh};
    const std::vector<GameObj*> last = {c};
    c->PlaceOnLevel(2, 2, fresh, 0);
    c->PlaceOnLevel(2, 3, fresh, 0);
    EXPECT_EQ(ListingFaults(levels, last), "") << "onto a level made after one was destroyed";
    c->PlaceOnLevel(1, 1, level, 0);
    delete fresh;
    EXPECT_EQ(ListingFaults({level}, last), "");
}
