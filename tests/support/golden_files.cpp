/*
 * Compares what tests produce with files recorded under the source tree. Setting
 * VAULTMERE_REGENERATE_GOLDEN switches every check to rewriting the file instead.
 * MatchesGoldenFile compares a whole text and reports the first line that differs. GoldenValues
 * loads a file of "key value" lines once, checks one key per call, and rewrites the whole file
 * when a value is regenerated, keeping comment lines and line order.
 */
#include "support/golden_files.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

// This hint is added to every mismatch and missing-file failure.
const char* const kRegenerateHint = "; if the change is meant, record it with scripts/regenerate_goldens.sh";

// A path under the source tree; an absolute one (a test's own file) as it is.
std::string SourcePath(const std::string& relative) {
    // For example, "tests/x.txt" becomes VAULTMERE_SOURCE_DIR followed by "/tests/x.txt", while
    // "/tmp/a" is used as it is.
    return !relative.empty() && relative[0] == '/' ? relative : std::string(VAULTMERE_SOURCE_DIR) + "/" + relative;
}

// The file is read in binary, so line ends are compared byte for byte. A missing file returns
// false.
bool ReadText(const std::string& path, std::string* text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream whole;
    whole << in.rdbuf();
    *text = whole.str();
    return true;
}

bool WriteText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    // Checking good() after close also catches a write that failed while it was being flushed.
    return out.good();
}

}  // namespace

bool RegeneratingGoldens() {
    const char* value = std::getenv("VAULTMERE_REGENERATE_GOLDEN");
    // Unset, empty and "0" leave regeneration off; any other value, such as "1", turns it on.
    return value != nullptr && value[0] != '\0' && std::string(value) != "0";
}

std::string GoldenHex(uint64_t value) {
    char text[24];
    // The value is padded to 16 hex digits, so 255 becomes "0x00000000000000ff". That is 18
    // characters, which fits the buffer with its terminator.
    std::snprintf(text, sizeof text, "0x%016llx", static_cast<unsigned long long>(value));
    return text;
}

::testing::AssertionResult MatchesGoldenFile(const std::string& relative, const std::string& actual) {
    const std::string path = SourcePath(relative);
    std::string recorded;
    const bool readable = ReadText(path, &recorded);
    if (RegeneratingGoldens()) {
        // An unchanged file is not rewritten, so regeneration touches only files that really
        // differ.
        if (readable && recorded == actual) return ::testing::AssertionSuccess();
        if (!WriteText(path, actual)) return ::testing::AssertionFailure() << "cannot write " << path;
        std::printf("[golden] wrote %s\n", relative.c_str());
        return ::testing::AssertionSuccess();
    }
    if (!readable) return ::testing::AssertionFailure() << "missing " << path << kRegenerateHint;
    if (recorded == actual) return ::testing::AssertionSuccess();
    // Point at the first line that differs rather than printing two whole texts.
    std::istringstream a(recorded);
    std::istringstream b(actual);
    std::string la;
    std::string lb;
    // Both texts are walked line by line, and a text that ends first is shown as "<end>".
    for (int32_t line = 1;; ++line) {
        const bool ha = static_cast<bool>(std::getline(a, la));
        const bool hb = static_cast<bool>(std::getline(b, lb));
        if (!ha && !hb) break;
        if (!ha || !hb || la != lb) {
            return ::testing::AssertionFailure() << relative << " differs at line " << line
                                                 << "\nrecorded: " << (ha ? la : "<end>")
                                                 << "\nnow:      " << (hb ? lb : "<end>") << "\n"
                                                 << kRegenerateHint;
        }
    }
    // This is reached when every line matches but the texts differ. For example, "a\n" and "a"
    // split into the same lines.
    return ::testing::AssertionFailure() << relative << " differs in its line ends" << kRegenerateHint;
}

GoldenValues::GoldenValues(std::string relative) : relative_(std::move(relative)) {
    std::string text;
    readable_ = ReadText(SourcePath(relative_), &text);
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        const size_t space = line.find(' ');
        // Blank lines, "#" lines and lines without a space are kept with an empty key, so that
        // Write puts them back unchanged.
        if (line.empty() || line[0] == '#' || space == std::string::npos) {
            lines_.emplace_back(std::string(), line);
        } else {
            // The key is the text before the first space, and the value is everything after it,
            // spaces included.
            lines_.emplace_back(line.substr(0, space), line.substr(space + 1));
        }
    }
}

::testing::AssertionResult GoldenValues::Matches(const std::string& key, const std::string& value) {
    auto found = lines_.end();
    for (auto it = lines_.begin(); it != lines_.end(); ++it) {
        // The loop does not stop at the first match, so if a key repeats, the last line with it is
        // the one used.
        if (!it->first.empty() && it->first == key) found = it;
    }
    if (found != lines_.end() && found->second == value) return ::testing::AssertionSuccess();
    if (RegeneratingGoldens()) {
        if (found != lines_.end()) {
            // An existing key is updated where it stands, and a new key is added at the end.
            found->second = value;
        } else {
            lines_.emplace_back(key, value);
        }
        // The whole file is rewritten for each regenerated key.
        Write();
        std::printf("[golden] %s: %s %s\n", relative_.c_str(), key.c_str(), value.c_str());
        return ::testing::AssertionSuccess();
    }
    // A missing file is reported ahead of a missing key, since every key would be missing.
    if (!readable_) return ::testing::AssertionFailure() << "missing " << SourcePath(relative_) << kRegenerateHint;
    if (found == lines_.end()) {
        return ::testing::AssertionFailure() << relative_ << " has no line for " << key << " (now " << value << ")"
                                             << kRegenerateHint;
    }
    return ::testing::AssertionFailure() << relative_ << ", " << key << ": recorded " << found->second << ", now "
                                         << value << kRegenerateHint;
}

void GoldenValues::Write() const {
    std::string text;
    // Lines with an empty key are written back as their whole text.
    for (const auto& line : lines_) text += line.first.empty() ? line.second + "\n" : line.first + " " + line.second + "\n";
    if (!WriteText(SourcePath(relative_), text)) ADD_FAILURE() << "cannot write " << SourcePath(relative_);
}
