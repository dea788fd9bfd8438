// The article before a word in the item descriptions we ship: "an" before a vowel sound ("an
// iron blade"), "a" before a consonant sound ("a bronze blade", "a use").
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "items_fixtures/item.h"
#include "items_fixtures/item_db.h"

namespace {

std::string Lower(std::string word) {
    for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return word;
}

bool StartsWith(const std::string& word, const char* start) { return word.rfind(start, 0) == 0; }

// Whether the word is spoken with a vowel first: the vowel letters, but for the words that
// start on a "y" or "w" sound, and the words whose "h" is silent.
bool StartsWithVowelSound(const std::string& word) {
    const std::string w = Lower(word);
    if (w.empty()) return false;
    // "un" as the "not" of "unidentified" or "unimportant" is spoken as written.
    for (const char* notPrefix : {"unid", "unim", "unin"}) {
        if (StartsWith(w, notPrefix)) return true;
    }
    for (const char* consonantSound : {"uni", "use", "usu", "uti", "ure", "eu", "ewe", "one", "once"}) {
        if (StartsWith(w, consonantSound)) return false;
    }
    for (const char* silentH : {"hour", "honest", "honor", "honour", "heir"}) {
        if (StartsWith(w, silentH)) return true;
    }
    return std::strchr("aeiou", w[0]) != nullptr;
}

// Each "a"/"an" in the text whose article does not match the next word's sound, with that word.
std::vector<std::string> WrongArticles(const std::string& text) {
    std::vector<std::string> wrong;
    static const std::regex pair("\\b([Aa]n?) ([A-Za-z]+)");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), pair); it != std::sregex_iterator(); ++it) {
        const bool an = (*it)[1].length() == 2;
        if (an != StartsWithVowelSound((*it)[2].str())) wrong.push_back((*it)[0].str());
    }
    return wrong;
}

TEST(ItemArticles, TheSoundOfTheNextWordPicksAOrAn) {
    struct Case {
        const char* text;
        std::vector<std::string> wrong;
    };
    const Case cases[] = {
        {"A iron blade, balanced for the hand.", {"A iron"}},
        {"An iron blade. A bronze blade. An emberforged hatchet.", {}},
        {"A crafter may still find a use for it, an hour or a unicorn later.", {}},
        // "un" followed by a stressed syllable is a vowel sound, "uni" as in "unicorn" is not.
        {"An unidentified ring, an unimportant trinket and a uniform.", {}},
        {"A unidentified ring.", {"A unidentified"}},
        {"An steel cap and a apple.", {"An steel", "a apple"}},
        // "a" inside a word is no article.
        {"Banana data, a gem.", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(WrongArticles(c.text), c.wrong) << c.text;
}

TEST(ItemArticles, EveryShippedItemDescriptionUsesTheRightArticle) {
    std::ifstream in(VAULTMERE_SOURCE_DIR "/data/game/itemDB.xml", std::ios::binary);
    std::stringstream xml;
    xml << in.rdbuf();
    ClearItemDB();
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const bool read = itemDBLoadText(xml.str(), "itemDB.xml");
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    ASSERT_TRUE(read);
    ASSERT_GE(ItemDefLists.all.size(), 200u);
    int32_t described = 0;
    for (ItemDef* def : ItemDefLists.all) {
        Item item(def);
        const std::string text = item.GetDescription();
        if (!text.empty()) ++described;
        EXPECT_TRUE(WrongArticles(text).empty()) << def->name << ": " << text;
    }
    for (ItemPowerRecord* power : ItemDefLists.powers) {
        EXPECT_TRUE(WrongArticles(power->description).empty()) << power->name << ": " << power->description;
    }
    EXPECT_GE(described, 200);
    ClearItemDB();
}

}  // namespace
