// CompactList: one pointer in its owner, std::vector's meaning for the operations it has,
// move-only elements, and a block kept across erasures but freed by clear().
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "core/compact_list.h"

namespace {

TEST(CompactListTest, TakesOnePointerAndNoBlockUntilItHoldsSomething) {
    EXPECT_EQ(sizeof(CompactList<int*>), sizeof(void*));
    CompactList<int*> list;
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(list.begin(), list.end());
    EXPECT_EQ(list.capacity(), 0u);
    EXPECT_EQ(list.data(), nullptr);
}

// The same edits on a CompactList and a std::vector leave both with the same elements.
TEST(CompactListTest, EditsMatchThoseOfAVector) {
    struct Step {
        const char* what;
        int at;
        int value;
    };
    // Trace: after the pushes and the first insert the list holds 9,1,2,3. Inserting at 4 (the
    // size) appends 8, and inserting at 2 gives 9,1,7,2,3,8. Erasing at 0 and at 4 leaves 1,7,2,3,
    // and the rest ends at 1,6,2,3,3,5.
    const Step steps[] = {{"push", 0, 1},   {"push", 0, 2},   {"push", 0, 3},   {"insert", 0, 9},
                          {"insert", 4, 8}, {"insert", 2, 7}, {"erase", 0, 0},  {"erase", 4, 0},
                          {"push", 0, 3},   {"erase", 1, 0},  {"insert", 1, 6}, {"push", 0, 5}};
    CompactList<std::string> list;
    std::vector<std::string> expected;
    for (const Step& step : steps) {
        const std::string value = std::to_string(step.value);
        if (std::string(step.what) == "push") {
            list.push_back(value);
            expected.push_back(value);
        } else if (std::string(step.what) == "insert") {
            EXPECT_EQ(*list.insert(list.begin() + step.at, value), value);
            expected.insert(expected.begin() + step.at, value);
        } else {
            const auto next = list.erase(list.begin() + step.at);
            expected.erase(expected.begin() + step.at);
            // Like vector's, erase must return an iterator to the element that moved into the
            // erased place, or end() when the last element went.
            EXPECT_EQ(next, list.begin() + step.at);
        }
        // ASSERT stops at the first divergence, and the message names the step, so later steps do
        // not pile up failures.
        ASSERT_EQ(list.ToVector(), expected) << step.what << " " << step.at;
        // Compared directly against the vector, without building one from the list.
        EXPECT_TRUE(list == expected);
    }
    EXPECT_EQ(list.front(), expected.front());
    EXPECT_EQ(list.back(), expected.back());
    // Range erase drops indexes 1 and 2 (6 and 2), leaving 1,3,3,5.
    list.erase(list.begin() + 1, list.begin() + 3);
    expected.erase(expected.begin() + 1, expected.begin() + 3);
    EXPECT_TRUE(list == expected);
    EXPECT_FALSE(list != expected);
}

// A list is copied into a vector only where the code says so: no assignment, initialisation or
// argument turns one into a vector (and a heap copy) unseen.
static_assert(!std::is_convertible<const CompactList<int*>&, std::vector<int*>>::value,
              "a compact list converts to a vector unseen");
// Together with the check above, this keeps any vector copy explicit through ToVector().
static_assert(!std::is_constructible<std::vector<int*>, const CompactList<int*>&>::value,
              "a vector is made from a compact list without ToVector()");

// ToVector copies the elements, so the snapshot keeps a and b after the list drops a and gains c.
TEST(CompactListTest, ToVectorIsASnapshotThatLaterEditsLeaveAlone) {
    int a = 0, b = 0, c = 0;
    CompactList<int*> list;
    EXPECT_TRUE(list.ToVector().empty());
    list.push_back(&a);
    list.push_back(&b);
    const std::vector<int*> snapshot = list.ToVector();
    list.erase(list.begin());
    list.push_back(&c);
    EXPECT_EQ(snapshot, (std::vector<int*>{&a, &b}));
    EXPECT_EQ(list.ToVector(), (std::vector<int*>{&b, &c}));
}

// Each push passes a reference to an element inside the list's own block. When a push has to grow
// the block, the value must still read "first" after the old block is given up. Seven pushes make
// the block grow at least once.
TEST(CompactListTest, AnElementOfTheListCanBeAppendedToItWhileItGrows) {
    CompactList<std::string> list;
    list.push_back("first");
    for (int i = 0; i < 6; ++i) list.push_back(list[0]);
    EXPECT_EQ(list.size(), 7u);
    for (const std::string& s : list) EXPECT_EQ(s, "first");
}

// Each Counted raises the shared count on construction and lowers it on destruction. Erasing one
// drops it from 5 to 4. Swap and move hand the elements over without destroying any. Leaving the
// scope destroys the last four exactly once, bringing the count to 0.
TEST(CompactListTest, HoldsMoveOnlyElementsAndDestroysEachOnce) {
    auto alive = std::make_shared<int>(0);
    struct Counted {
        explicit Counted(std::shared_ptr<int> count) : count_(std::move(count)) { ++*count_; }
        ~Counted() { --*count_; }
        std::shared_ptr<int> count_;
    };
    {
        CompactList<std::unique_ptr<Counted>> list;
        for (int i = 0; i < 5; ++i) list.push_back(std::make_unique<Counted>(alive));
        EXPECT_EQ(*alive, 5);
        list.erase(list.begin() + 1);
        EXPECT_EQ(*alive, 4);
        CompactList<std::unique_ptr<Counted>> other;
        other.swap(list);
        EXPECT_TRUE(list.empty());
        EXPECT_EQ(other.size(), 4u);
        CompactList<std::unique_ptr<Counted>> moved(std::move(other));
        EXPECT_TRUE(other.empty());
        EXPECT_EQ(*alive, 4);
    }
    EXPECT_EQ(*alive, 0);
}

// Erasing the only element leaves capacity above zero, so a later push reuses the block. clear()
// returns the list to the no-block state.
TEST(CompactListTest, ErasingToEmptyKeepsTheBlockAndClearFreesIt) {
    CompactList<int*> list;
    int a = 0;
    list.push_back(&a);
    list.erase(list.begin());
    EXPECT_TRUE(list.empty());
    EXPECT_GT(list.capacity(), 0u);
    list.push_back(&a);
    list.clear();
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(list.capacity(), 0u);
    EXPECT_EQ(list.data(), nullptr);
}

}  // namespace
