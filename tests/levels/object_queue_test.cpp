// The queues of deferred deletions and moves, and what they tell the layers above them.
#include "levels/object_queue.h"

#include <gtest/gtest.h>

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
    EXPECT_EQ(QueuedDeletionCount(), 2u);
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
    EXPECT_EQ(QueuedDeletionCount(), 0u);
    EXPECT_EQ(QueuedMoveCount(), 0u);
}

}  // namespace
