// The music: every tune the tune maker scores lasts 8 to 16 bars and has a section that is not
// its first one played again, and the committed Ogg file of each is the whole scored length.
#include <dirent.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_game.h"

namespace {

// One lettered part of a tune's form. Its bars count once for each time its letter appears in the
// form, and its notes stay as raw text that the tests only compare as whole strings.
struct Section {
    int bars = 0;
    int root = 0;
    std::string notes;  // MIDI:START:LENGTH,...
};

// The form is a string of section letters played in order, and each letter must have an entry in
// sections. Letters may repeat, so a form AABA with 4-bar sections adds up to 16 bars.
struct Tune {
    int bpm = 0;
    int bars = 0;
    std::string form;
    std::map<char, Section> sections;
};

// Keeps everything up to and including the executable's last slash and appends the tool name. With
// no slash at all, rfind gives npos, npos + 1 wraps to 0, and the tool name is used alone.
std::string ToolPath(const char* tool) {
    const std::string exe = VAULTMERE_EXE;
    return exe.substr(0, exe.rfind('/') + 1) + tool;
}

// "tunemaker --score", read into tunes by name.
std::map<std::string, Tune> Scores() {
    TempDir dir;
    // Both paths are wrapped in single quotes so that spaces survive the shell.
    const std::string cmd = "'" + ToolPath("tunemaker") + "' --score > '" + dir.file("score.txt") + "'";
    // This is an EXPECT, not an ASSERT, so the parse still runs on whatever was written. An empty
    // result is then caught by the first test's ASSERT_FALSE.
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    std::map<std::string, Tune> tunes;
    std::istringstream in(ReadWholeFile(dir.file("score.txt")));
    Tune* current = nullptr;
    // Each line is a kind, a name, then words of the form key=value. A word without '=' is stored
    // with an empty value, and a missing field reaches atoi as an empty string, which gives 0.
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string kind, name;
        words >> kind >> name;
        std::map<std::string, std::string> fields;
        for (std::string word; words >> word;) {
            const size_t eq = word.find('=');
            fields[word.substr(0, eq)] = eq == std::string::npos ? "" : word.substr(eq + 1);
        }
        if (kind == "tune") {
            // operator[] creates the tune or reuses it. A repeated tune name overwrites its fields
            // but keeps the sections it already had.
            current = &tunes[name];
            current->bpm = std::atoi(fields["bpm"].c_str());
            current->bars = std::atoi(fields["bars"].c_str());
            current->form = fields["form"];
        } else if (kind == "section" && current != nullptr && name.size() == 1) {
            Section& section = current->sections[name[0]];
            section.bars = std::atoi(fields["bars"].c_str());
            section.root = std::atoi(fields["root"].c_str());
            section.notes = fields["notes"];
        } else {
            ADD_FAILURE() << "unexpected score line: " << line;
        }
    }
    return tunes;
}

// Samples per channel of an Ogg Vorbis file: the granule position of its last page.
int64_t OggSamples(const std::string& bytes) {
    const size_t last = bytes.rfind("OggS");
    // Needs 14 bytes from the capture pattern, because the 64-bit granule position sits at offsets
    // 6 to 13 of the page header.
    if (last == std::string::npos || last + 14 > bytes.size()) return -1;
    uint64_t granule = 0;
    // Reads little-endian, starting from the most significant byte at offset 13. For example,
    // bytes 10 27 followed by six zeros give 0x2710, which is 10000.
    for (int i = 7; i >= 0; --i) granule = granule << 8 | static_cast<uint8_t>(bytes[last + 6 + i]);
    return static_cast<int64_t>(granule);
}

std::set<std::string> CommittedTunes() {
    std::set<std::string> names;
    const std::string folder = std::string(VAULTMERE_SOURCE_DIR) + "/data/tunes";
    DIR* dir = opendir(folder.c_str());
    // A missing folder gives an empty set, and that fails the later equality check whenever any
    // tune was scored.
    if (dir == nullptr) return names;
    while (dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        // Only names longer than the extension itself are kept, and they are stored without ".ogg"
        // so they can be compared with the scored names.
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".ogg") == 0) names.insert(name.substr(0, name.size() - 4));
    }
    closedir(dir);
    return names;
}

TEST(TuneScore, EveryTuneLastsEightToSixteenBarsWithASectionUnlikeItsFirst) {
    const std::map<std::string, Tune> tunes = Scores();
    ASSERT_FALSE(tunes.empty());
    for (const auto& [name, tune] : tunes) {
        EXPECT_GE(tune.bars, 8) << name;
        EXPECT_LE(tune.bars, 16) << name;
        ASSERT_FALSE(tune.form.empty()) << name;
        int bars = 0;
        for (char letter : tune.form) {
            ASSERT_EQ(tune.sections.count(letter), 1u) << name << ": section " << letter << " has no score";
            bars += tune.sections.at(letter).bars;
        }
        EXPECT_EQ(bars, tune.bars) << name << ": the form plays the whole length";
        const Section& first = tune.sections.at(tune.form[0]);
        // Set once any section in the form has non-empty notes that differ from those of the first
        // section played.
        bool contrast = false;
        for (char letter : tune.form) {
            const Section& other = tune.sections.at(letter);
            contrast = contrast || (other.notes != first.notes && !other.notes.empty());
        }
        EXPECT_TRUE(contrast) << name << ": every section plays the first one's notes";
        EXPECT_FALSE(first.notes.empty()) << name;
    }
}

TEST(TuneScore, TheCommittedFilesAreTheScoredTunesAtTheirWholeLength) {
    const std::map<std::string, Tune> tunes = Scores();
    std::set<std::string> scored;
    for (const auto& entry : tunes) scored.insert(entry.first);
    // Equality of the two sets fails both on an unscored .ogg file and on a scored tune that has
    // no file.
    EXPECT_EQ(CommittedTunes(), scored);
    for (const auto& [name, tune] : tunes) {
        const std::string bytes = ReadWholeFile(std::string(VAULTMERE_SOURCE_DIR) + "/data/tunes/" + name + ".ogg");
        // A file with no page header gives -1, which fails the lower bound below.
        const int64_t samples = OggSamples(bytes);
        // The tune maker writes 22050 samples a second; a beat is a whole number of samples.
        const int64_t scored_samples = static_cast<int64_t>(tune.bars) * 4 * (60 * 22050 / tune.bpm);
        EXPECT_GE(samples, scored_samples) << name << " is shorter than its " << tune.bars << " bars";
        EXPECT_LE(samples, scored_samples + 22050 + 2048) << name << ": at most a second of ringing out";
    }
}

}  // namespace
