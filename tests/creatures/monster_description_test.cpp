// The monster tooltip's text: the monster's own info text and the sentences about its state
// read as separate sentences, for every monster we ship and for info texts written either way.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>

#include "core/tweak.h"
#include "creatures/monster.h"
#include "creatures/monster_db.h"
#include "support/source_files.h"

namespace {

// A sentence's end directly followed by the next word, or two spaces in a row.
bool RunsTogether(const std::string& text, std::string* where) {
    static const std::regex joined("[.!?][A-Za-z]|  ");
    std::smatch match;
    if (!std::regex_search(text, match, joined)) return false;
    const size_t from = match.position(0) >= 12 ? match.position(0) - 12 : 0;
    *where = text.substr(from, 30);
    return true;
}

class MonsterDescriptionTest : public testing::Test {
protected:
    void SetUp() override {
        ClearMonsterDB();
        ClearTweakVals();
    }
    void TearDown() override {
        ClearMonsterDB();
        ClearTweakVals();
    }
    static std::string Describe(MonsterRecord* record, bool noticed) {
        std::unique_ptr<Monster> monster(new Monster(record));
        monster->health = 10;
        monster->noticed = noticed;
        return monster->GetDescription();
    }
};

TEST_F(MonsterDescriptionTest, EveryShippedMonsterTooltipSeparatesItsSentences) {
    const std::string xml = ReadSourceFile("data/game/monDB.xml");
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const bool read = monDBLoadFromText(xml.data(), xml.size(), "monDB.xml");
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    ASSERT_TRUE(read);
    ASSERT_GE(MonsterTable.size(), 60u);
    int32_t withInfo = 0;
    for (MonsterRecord* record : MonsterTable) {
        if (!record->infoText.empty()) ++withInfo;
        for (bool noticed : {false, true}) {
            const std::string text = Describe(record, noticed);
            std::string where;
            EXPECT_FALSE(RunsTogether(text, &where)) << record->name << ": \"" << where << "\"";
            // The info text comes first, whole, then the attitude.
            EXPECT_EQ(text.compare(0, record->infoText.size(), record->infoText), 0) << record->name;
        }
    }
    EXPECT_GE(withInfo, 60);
}

TEST_F(MonsterDescriptionTest, InfoTextsWithOrWithoutATrailingSpaceReadTheSame) {
    const std::string xml =
        "<monDB><monster name=\"Bare\"><info text=\"A pale diggle that coughs dust.\"/></monster>"
        "<monster name=\"Spaced\"><info text=\"A pale diggle that coughs dust. \"/></monster>"
        "<monster name=\"Silent\"/></monDB>";
    ASSERT_TRUE(monDBLoadFromText(xml.data(), xml.size(), "monDB.xml"));
    const std::string expected = "A pale diggle that coughs dust. This monster is trying to kill you! ";
    EXPECT_EQ(Describe(monDBFindByName("Bare"), true), expected);
    EXPECT_EQ(Describe(monDBFindByName("Spaced"), true), expected);
    // No info text: the attitude sentence starts the tooltip, with nothing before it.
    EXPECT_EQ(Describe(monDBFindByName("Silent"), false), "This monster has not noticed your presence. ");
}

}  // namespace
