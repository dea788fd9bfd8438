// The two final bosses we ship: the extended game's Lord Zarnoch (its last level is deeper and
// its hero stronger) outclasses the regular one in every statistic his points and buffs give
// him, whatever the two records are tuned to.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/tweak.h"
#include "creatures/damage_type.h"
#include "creatures/monster.h"
#include "creatures/monster_db.h"
#include "support/source_files.h"

namespace {

class FinalBossDataTest : public testing::Test {
protected:
    void SetUp() override {
        ClearMonsterDB();
        ClearTweakVals();
    }
    void TearDown() override {
        ClearMonsterDB();
        ClearTweakVals();
    }
};

TEST_F(FinalBossDataTest, TheExtendedGamesBossOutclassesTheRegularOneInLifeAndEveryBlow) {
    const std::string xml = ReadSourceFile("data/game/monDB.xml");
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const bool read = monDBLoadFromText(xml.data(), xml.size(), "monDB.xml");
    const std::string said = testing::internal::GetCapturedStderr();
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(read) << said;
    MonsterRecord* regularRecord = monDBFindByName("Lord Zarnoch");
    MonsterRecord* tougherRecord = monDBFindByName("Tougher Lord Zarnoch");
    ASSERT_NE(regularRecord, nullptr);
    ASSERT_NE(tougherRecord, nullptr);
    EXPECT_EQ(tougherRecord->displayName, regularRecord->displayName);

    // No level is current and no tuning is read: the statistics as the records give them,
    // before the difficulty's and the depth's scaling, which treat both alike.
    const std::unique_ptr<Monster> regular(new Monster(regularRecord));
    const std::unique_ptr<Monster> tougher(new Monster(tougherRecord));
    EXPECT_GT(tougher->stat[kStatLife], regular->stat[kStatLife]);
    EXPECT_GT(tougher->stat[kStatMeleePower], regular->stat[kStatMeleePower]);
    EXPECT_GT(tougher->stat[kStatMagicPower], regular->stat[kStatMagicPower]);
    for (int32_t i = 0; i < kSecondaryStatCount; ++i) {
        EXPECT_GE(tougher->stat[i], regular->stat[i]) << "statistic " << i;
    }
}

}  // namespace
