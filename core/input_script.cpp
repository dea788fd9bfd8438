/*
 * Translates between input-script text and SDL events in both directions. ParseInputScript reads
 * the stream through ReadBoundedLine, which caps each line and the whole text, strips '#'
 * comments, and turns each command into queued events, waits or screenshots; seed and frames lines
 * fill the script's seed and frame-time list instead. ScriptLineFor, KeyToken, ModsToken and
 * FramesLine write lines in the same format, sharing the key-name table with ParseKey. One
 * unreadable line rejects the whole script, with a message naming the source and the line.
 */
#include "core/input_script.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace {

// Key names of the script format; keys without a name are written as their number.
struct NamedKey {
    const char* name;
    SDLKey key;
};

// Searched front to back by both ParseKey and KeyToken, so a key listed here is always written and
// read by its name.
const NamedKey kNamedKeys[] = {
    {"space", SDLK_SPACE}, {"backspace", SDLK_BACKSPACE}, {"tab", SDLK_TAB}, {"return", SDLK_RETURN},
    {"escape", SDLK_ESCAPE}, {"delete", SDLK_DELETE}, {"kp0", SDLK_KP0}, {"kp1", SDLK_KP1},
    {"kp2", SDLK_KP2}, {"kp3", SDLK_KP3}, {"kp4", SDLK_KP4}, {"kp5", SDLK_KP5}, {"kp6", SDLK_KP6},
    {"kp7", SDLK_KP7}, {"kp8", SDLK_KP8}, {"kp9", SDLK_KP9}, {"kp_period", SDLK_KP_PERIOD},
    {"kp_divide", SDLK_KP_DIVIDE}, {"kp_multiply", SDLK_KP_MULTIPLY}, {"kp_minus", SDLK_KP_MINUS},
    {"kp_plus", SDLK_KP_PLUS}, {"kp_enter", SDLK_KP_ENTER}, {"kp_equals", SDLK_KP_EQUALS},
    {"up", SDLK_UP}, {"down", SDLK_DOWN}, {"right", SDLK_RIGHT}, {"left", SDLK_LEFT},
    {"insert", SDLK_INSERT}, {"home", SDLK_HOME}, {"end", SDLK_END}, {"page_up", SDLK_PAGEUP},
    {"page_down", SDLK_PAGEDOWN}, {"f1", SDLK_F1}, {"f2", SDLK_F2}, {"f3", SDLK_F3}, {"f4", SDLK_F4},
    {"f5", SDLK_F5}, {"f6", SDLK_F6}, {"f7", SDLK_F7}, {"f8", SDLK_F8}, {"f9", SDLK_F9},
    {"f10", SDLK_F10}, {"f11", SDLK_F11}, {"f12", SDLK_F12}, {"f13", SDLK_F13}, {"f14", SDLK_F14},
    {"f15", SDLK_F15}, {"numlock", SDLK_NUMLOCK}, {"capslock", SDLK_CAPSLOCK},
    {"scrollock", SDLK_SCROLLOCK}, {"right_shift", SDLK_RSHIFT}, {"left_shift", SDLK_LSHIFT},
    {"right_ctrl", SDLK_RCTRL}, {"left_ctrl", SDLK_LCTRL}, {"right_alt", SDLK_RALT},
    {"left_alt", SDLK_LALT}, {"right_meta", SDLK_RMETA}, {"left_meta", SDLK_LMETA},
    {"left_super", SDLK_LSUPER}, {"right_super", SDLK_RSUPER},
};


// Tries a table name, then one printable character other than space (upper-case letters are
// lowered, so "Q" gives 'q'), then a decimal number strictly between SDLK_FIRST and SDLK_LAST.
// Because the single character is tried first, "7" is the 7 key while "77" is key number 77. On
// false, *key is left untouched.
bool ParseKey(const std::string& token, SDLKey* key) {
    for (const NamedKey& named : kNamedKeys) {
        if (token == named.name) {
            *key = named.key;
            return true;
        }
    }
    if (token.size() == 1 && token[0] > 32 && token[0] < 127) {
        char c = token[0];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        *key = static_cast<SDLKey>(c);
        return true;
    }
    if (!token.empty() && std::isdigit(static_cast<unsigned char>(token[0]))) {
        char* end = nullptr;
        long value = std::strtol(token.c_str(), &end, 10);
        // strtol must consume the whole token, so "12a" fails instead of reading 12.
        if (*end != '\0' || value <= SDLK_FIRST || value >= SDLK_LAST) return false;
        *key = static_cast<SDLKey>(value);
        return true;
    }
    return false;
}

// Splits on '+' and ORs the flags, choosing the left-hand modifiers, so "shift+ctrl" gives
// KMOD_LSHIFT|KMOD_LCTRL. Any unknown or empty part, as in "shift++ctrl", rejects the token and
// leaves *mods unchanged.
bool ParseMods(const std::string& token, SDLMod* mods) {
    int result = KMOD_NONE;
    std::stringstream parts(token);
    std::string part;
    while (std::getline(parts, part, '+')) {
        if (part == "shift") result |= KMOD_LSHIFT;
        else if (part == "ctrl") result |= KMOD_LCTRL;
        else if (part == "alt") result |= KMOD_LALT;
        else if (part == "meta") result |= KMOD_LMETA;
        else if (part == "caps") result |= KMOD_CAPS;
        else if (part == "num") result |= KMOD_NUM;
        else if (part == "none") continue;
        else return false;
    }
    *mods = static_cast<SDLMod>(result);
    return true;
}


// Only keys 32 to 126 carry a character, and shift raises only letters, so "a" with shift gives
// 'A' while "1" with shift stays '1'.
Uint16 UnicodeFor(SDLKey key, SDLMod mods) {
    if (key < 32 || key > 126) return 0;
    char c = static_cast<char>(key);
    if ((mods & KMOD_SHIFT) && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return static_cast<Uint16>(c);
}

SDL_Event KeyEvent(bool down, SDLKey key, SDLMod mods) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.type = e.type;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = key;
    e.key.keysym.mod = mods;
    e.key.keysym.unicode = down ? UnicodeFor(key, mods) : 0;
    return e;
}

SDL_Event ButtonEvent(bool down, int button, int x, int y) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.type = e.type;
    e.button.button = static_cast<Uint8>(button);
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    // The parser bounds coordinates to 0..65535, so these casts never truncate a script value.
    e.button.x = static_cast<Uint16>(x);
    e.button.y = static_cast<Uint16>(y);
    return e;
}

SDL_Event MotionEvent(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.type = e.type;
    e.motion.x = static_cast<Uint16>(x);
    e.motion.y = static_cast<Uint16>(y);
    return e;
}

// Reads one token of a "frames" line: MS, or MSxN for N frames of MS.
bool ParseFrameRun(const std::string& token, FrameRun* run) {
    char* end = nullptr;
    // A leading digit is required so that the signs and blanks strtoul would accept are refused.
    // "16x3" gives 16 ms for 3 frames and "16" gives one frame; "16x" and "x3" fail.
    if (token.empty() || !std::isdigit(static_cast<unsigned char>(token[0]))) return false;
    const unsigned long ms = std::strtoul(token.c_str(), &end, 10);
    unsigned long count = 1;
    if (*end == 'x') {
        const char* countText = end + 1;
        if (!std::isdigit(static_cast<unsigned char>(*countText))) return false;
        count = std::strtoul(countText, &end, 10);
    }
    // Any time the clock can hold: a recording on the real clock notes a frame as long as it
    // really lasted (a stopped process, a machine asleep).
    if (*end != '\0' || ms > 0xFFFFFFFFul || count < 1 || count > 100000000) return false;
    run->ms = static_cast<Uint32>(ms);
    run->count = static_cast<Uint32>(count);
    return true;
}

}  // namespace

// Uses the table name first, then the character itself for 33 to 126, then the decimal number. '#'
// takes the number form, 35, because the parser drops everything from '#' on.
std::string KeyToken(SDLKey key) {
    for (const NamedKey& named : kNamedKeys) {
        if (named.key == key) return named.name;
    }
    if (key > 32 && key < 127 && key != '#') return std::string(1, static_cast<char>(key));
    return std::to_string(static_cast<int>(key));
}

// Tests the two-sided masks, so a right-hand modifier is written as the plain word and reads back
// as the left-hand one. No modifiers give "", which ScriptLineFor leaves off the line.
std::string ModsToken(SDLMod mods) {
    std::string out;
    auto add = [&out](const char* name) {
        if (!out.empty()) out += '+';
        out += name;
    };
    if (mods & KMOD_SHIFT) add("shift");
    if (mods & KMOD_CTRL) add("ctrl");
    if (mods & KMOD_ALT) add("alt");
    if (mods & KMOD_META) add("meta");
    if (mods & KMOD_CAPS) add("caps");
    if (mods & KMOD_NUM) add("num");
    return out;
}

// Events other than keys, motion, buttons and quit give "", which RecordEvent skips.
std::string ScriptLineFor(const SDL_Event& e) {
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        std::string line = (e.type == SDL_KEYDOWN ? "keydown " : "keyup ") + KeyToken(e.key.keysym.sym);
        const std::string mods = ModsToken(e.key.keysym.mod);
        if (!mods.empty()) line += " " + mods;
        return line;
    }
    case SDL_MOUSEMOTION:
        return "move " + std::to_string(e.motion.x) + " " + std::to_string(e.motion.y);
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        return std::string(e.type == SDL_MOUSEBUTTONDOWN ? "buttondown " : "buttonup ") +
               std::to_string(e.button.button) + " " + std::to_string(e.button.x) + " " +
               std::to_string(e.button.y);
    case SDL_QUIT:
        return "quit";
    default:
        return "";
    }
}

// A run with a count of one is written bare, so {16,1},{33,4} gives "frames 16 33x4".
std::string FramesLine(const std::vector<FrameRun>& runs) {
    std::string line = "frames";
    for (const FrameRun& run : runs) {
        line += ' ' + std::to_string(run.ms);
        if (run.count > 1) line += 'x' + std::to_string(run.count);
    }
    return line;
}

namespace {

// After TooLong or TooMuch the partly read line must not be used.
enum class LineRead { Line, End, TooLong, TooMuch };

// One line without its end (LF or CRLF), as std::getline gives it, but never more than the
// limits.
LineRead ReadBoundedLine(std::istream& in, std::string& line, size_t& total) {
    line.clear();
    std::streambuf* buffer = in.rdbuf();
    if (buffer == nullptr || !in) return LineRead::End;
    for (;;) {
        // Reads the buffer byte by byte, so it can stop at a limit before an over-long line is
        // stored.
        const int c = buffer->sbumpc();
        if (c == std::char_traits<char>::eof()) {
            in.setstate(std::ios::eofbit);
            return line.empty() ? LineRead::End : LineRead::Line;
        }
        // `total` runs across calls and counts line ends too, so the whole-script cap also covers
        // blank and comment lines.
        if (++total > kMaxScriptBytes) return LineRead::TooMuch;
        if (c == '\n') return LineRead::Line;
        // The CR of a CRLF line end (or of a last line that has only a CR) is no part of the line.
        if (c == '\r') {
            const int next = buffer->sgetc();
            if (next == '\n' || next == std::char_traits<char>::eof()) continue;
        }
        // Checked before appending, so a line may hold exactly kMaxScriptLineBytes bytes, and one
        // more gives TooLong.
        if (line.size() >= kMaxScriptLineBytes) return LineRead::TooLong;
        line += static_cast<char>(c);
    }
}

}  // namespace

// Appends to `parsed` and may leave it partly filled on false; StartReplay uses it only after
// true.
bool ParseInputScript(std::istream& in, const std::string& source, ParsedScript& parsed) {
    std::deque<ScriptCommand>& out = parsed.commands;
    std::string line;
    int lineNo = 0;
    size_t total = 0;
    for (;;) {
        const LineRead read = ReadBoundedLine(in, line, total);
        if (read == LineRead::End) break;
        // Counted before the limit checks, so messages name the 1-based physical line, blank and
        // comment lines included.
        ++lineNo;
        if (read == LineRead::TooLong) {
            std::printf("Input script %s, line %i is longer than %zu bytes\n", source.c_str(), lineNo,
                        kMaxScriptLineBytes);
            return false;
        }
        if (read == LineRead::TooMuch) {
            std::printf("Input script %s is larger than %zu bytes\n", source.c_str(), kMaxScriptBytes);
            return false;
        }
        size_t hash = line.find('#');
        // A comment may follow a command on its line; a line left empty is skipped below.
        if (hash != std::string::npos) line.erase(hash);
        std::stringstream words(line);
        std::string cmd;
        if (!(words >> cmd)) continue;
        auto fail = [&]() {
            std::printf("Input script %s, line %i: cannot read \"%s\"\n", source.c_str(), lineNo, line.c_str());
            return false;
        };
        ScriptCommand command;
        if (cmd == "wait") {
            long long ms = -1;
            // Read as long long, so a negative or over-32-bit wait is refused instead of wrapping
            // into Uint32.
            if (!(words >> ms) || ms < 0 || ms > 0xFFFFFFFFll) return fail();
            command.kind = ScriptCommand::Wait;
            command.waitMs = static_cast<Uint32>(ms);
            out.push_back(command);
        } else if (cmd == "keydown" || cmd == "keyup" || cmd == "key") {
            std::string keyName, modName;
            SDLKey key;
            SDLMod mods = KMOD_NONE;
            if (!(words >> keyName) || !ParseKey(keyName, &key)) return fail();
            // The modifier word is optional, and any words after it are ignored.
            if ((words >> modName) && !ParseMods(modName, &mods)) return fail();
            // "key" queues a keydown and then a keyup with the same modifiers; only the down
            // carries a character.
            if (cmd != "keyup") {
                command.event = KeyEvent(true, key, mods);
                out.push_back(command);
            }
            if (cmd != "keydown") {
                command.event = KeyEvent(false, key, mods);
                out.push_back(command);
            }
        } else if (cmd == "move") {
            int x, y;
            if (!(words >> x >> y) || x < 0 || y < 0 || x > 65535 || y > 65535) return fail();
            command.event = MotionEvent(x, y);
            out.push_back(command);
        } else if (cmd == "buttondown" || cmd == "buttonup" || cmd == "click") {
            int button, x, y;
            if (!(words >> button >> x >> y) || button < 1 || button > 5 || x < 0 || y < 0 ||
                x > 65535 || y > 65535)
                return fail();
            if (cmd != "buttonup") {
                command.event = ButtonEvent(true, button, x, y);
                out.push_back(command);
            }
            if (cmd != "buttondown") {
                command.event = ButtonEvent(false, button, x, y);
                out.push_back(command);
            }
        } else if (cmd == "screenshot") {
            std::string extra;
            // Unlike the other commands, screenshot refuses any extra word.
            if (words >> extra) return fail();
            command.kind = ScriptCommand::Screenshot;
            out.push_back(command);
        } else if (cmd == "quit") {
            command.event.type = SDL_QUIT;
            command.event.quit.type = SDL_QUIT;
            out.push_back(command);
        } else if (cmd == "seed") {
            std::string value;
            if (!(words >> value) || value.empty() || !std::isdigit(static_cast<unsigned char>(value[0])))
                return fail();
            char* end = nullptr;
            const unsigned long long seed = std::strtoull(value.c_str(), &end, 10);
            if (*end != '\0' || seed > 0xFFFFFFFFull) return fail();
            // The seed is script-wide rather than a queued command, so its position does not
            // matter and a later seed line overrides an earlier one.
            parsed.hasSeed = true;
            parsed.seed = static_cast<Uint32>(seed);
        } else if (cmd == "frames") {
            std::string token;
            bool any = false;
            while (words >> token) {
                FrameRun run;
                if (!ParseFrameRun(token, &run)) return fail();
                // Several frames lines join into one list, in file order.
                parsed.frames.push_back(run);
                any = true;
            }
            if (!any) return fail();
        } else {
            return fail();
        }
    }
    return true;
}
