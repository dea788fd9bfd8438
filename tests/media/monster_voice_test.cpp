// Every monster family cries with a voice of its own: the shipped monster records name an
// attack, a hit and a death sound, the effect list gives each a WAV the sound maker built, and
// no two families (art stems) share a cry, nor does one family use one cry twice.
#include <expat.h>
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "creatures/monster_db.h"
#include "media/wav.h"
#include "support/run_game.h"

namespace {

std::map<std::string, std::string> EffectFiles() {
    std::map<std::string, std::string> files;
    const std::string text = ReadWholeFile(std::string(VAULTMERE_SOURCE_DIR) + "/data/game/soundfx.xml");
    XML_Parser parser = XML_ParserCreate(nullptr);
    XML_SetUserData(parser, &files);
    XML_SetStartElementHandler(parser, [](void* user, const XML_Char* element, const XML_Char** attributes) {
        if (strcmp(element, "sound") != 0) return;
        std::string name, wave;
        for (int i = 0; attributes[i] != nullptr; i += 2) {
            if (strcmp(attributes[i], "name") == 0) name = attributes[i + 1];
            if (strcmp(attributes[i], "wave") == 0) wave = attributes[i + 1];
        }
        static_cast<std::map<std::string, std::string>*>(user)->emplace(name, wave);
    });
    EXPECT_NE(XML_Parse(parser, text.data(), static_cast<int>(text.size()), 1), XML_STATUS_ERROR);
    XML_ParserFree(parser);
    return files;
}

// The art stem of a record: the folder of its idle picture ("sprites/monsters/<stem>/...").
std::string ArtStem(const MonsterRecord& record) {
    const std::string& sprite = record.idleSprite[0];
    const size_t end = sprite.rfind('/');
    const size_t begin = sprite.rfind('/', end - 1);
    return end == std::string::npos || begin == std::string::npos ? sprite : sprite.substr(begin + 1, end - begin - 1);
}

class MonsterVoiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ClearMonsterDB();
        const std::string text = ReadWholeFile(std::string(VAULTMERE_SOURCE_DIR) + "/data/game/monDB.xml");
        ASSERT_TRUE(monDBLoadFromText(text.data(), text.size(), "monDB.xml"));
        ASSERT_FALSE(MonsterTable.empty());
    }
    void TearDown() override { ClearMonsterDB(); }

    // The samples of the named effect as built into the game folder ("" with a failure when
    // the name is not listed or its file does not play).
    std::string Samples(const std::string& name) {
        const auto found = files_.find(name);
        if (found == files_.end()) {
            ADD_FAILURE() << name << " is not in soundfx.xml";
            return "";
        }
        const std::string bytes = ReadWholeFile(std::string(VAULTMERE_GAME_ROOT) + "/" + found->second);
        WavSamples wav;
        if (!ParseWav(bytes.data(), static_cast<uint32_t>(bytes.size()), &wav)) {
            ADD_FAILURE() << found->second << " is not a playable WAV";
            return "";
        }
        return std::string(reinterpret_cast<const char*>(wav.samples), wav.size);
    }

    std::map<std::string, std::string> files_ = EffectFiles();
};

TEST_F(MonsterVoiceTest, EveryMonsterNamesThreeCriesThatPlay) {
    for (const MonsterRecord* record : MonsterTable) {
        for (const std::string* cry : {&record->attackSound, &record->hitSound, &record->dieSound}) {
            ASSERT_FALSE(cry->empty()) << record->name;
            EXPECT_FALSE(Samples(*cry).empty()) << record->name << ": " << *cry;
        }
    }
}

TEST_F(MonsterVoiceTest, NoTwoFamiliesShareACryAndNoFamilyRepeatsOne) {
    struct Voice {
        std::string family;
        std::string monster;
        std::string cries[3];  // attack, hit, death
    };
    std::vector<Voice> voices;
    for (const MonsterRecord* record : MonsterTable) {
        if (record->parentName != record->name) continue;  // a family member inherits the cries
        Voice voice{ArtStem(*record), record->name, {Samples(record->attackSound), Samples(record->hitSound),
                                                     Samples(record->dieSound)}};
        EXPECT_NE(voice.cries[0], voice.cries[1]) << record->name << ": attack and hit sound alike";
        EXPECT_NE(voice.cries[0], voice.cries[2]) << record->name << ": attack and death sound alike";
        EXPECT_NE(voice.cries[1], voice.cries[2]) << record->name << ": hit and death sound alike";
        voices.push_back(voice);
    }
    std::map<std::string, int> families;
    for (const Voice& voice : voices) ++families[voice.family];
    EXPECT_GE(families.size(), 30u) << "the shipped families";
    for (size_t i = 0; i < voices.size(); ++i) {
        for (size_t j = i + 1; j < voices.size(); ++j) {
            if (voices[i].family == voices[j].family) continue;
            for (const std::string& a : voices[i].cries) {
                for (const std::string& b : voices[j].cries) {
                    EXPECT_NE(a, b) << voices[i].monster << " and " << voices[j].monster << " share a cry";
                }
            }
        }
    }
}

}  // namespace
