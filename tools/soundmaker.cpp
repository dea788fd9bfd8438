// Placeholder sound maker: reads a sound manifest (data/sound_manifest.txt, format described at
// its top) and writes every WAV file it lists under the game folder. Every sound is
// synthesised from the manifest's recipe: oscillators, noise, pitch glides and envelopes. The
// output depends only on the manifest, so every build makes the same bytes; a file whose bytes
// would not change is left alone. A "family" line gives a monster family its three cries
// (attack, hit, death) from a handful of traits of its voice; see FamilySounds.
//   soundmaker <manifest> <output folder>
#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kPeak = 0.7;           // every sound is scaled to this peak
// EnvelopeAt multiplies the level by toEnd / 0.003 in a voice's last 3 ms, so at 22050 Hz about 66
// frames ramp down to zero, whatever the envelope shape.
constexpr double kReleaseSeconds = 0.003;  // short fade at a voice's end (no click)

enum class Wave { kSine, kSquare, kSaw, kTriangle, kNoise };
enum class Envelope { kExp, kLinear, kFlat, kBell };

// One oscillator or noise source placed in time within a sound. Each field is set by one
// ApplyVoiceToken key (f, t, a, at, d, atk, k, vib, vd, lp, pan, duty, trem), which checks its
// range; fields whose key is not given keep these defaults.
struct Voice {
    Wave wave = Wave::kSine;
    double f0 = 440.0;       // start pitch, Hz
    double f1 = -1.0;        // end pitch, Hz (-1: same as f0)
    double amp = 0.5;
    double start = 0.0;      // seconds into the sound
    double dur = -1.0;       // seconds (-1: to the end)
    double attack = 0.002;   // seconds
    Envelope env = Envelope::kExp;
    double decay = 6.0;      // per second, for the exponential decay
    double vibRate = 0.0;    // Hz
    double vibDepth = 0.0;   // fraction of the pitch
    // Render applies filtered += lowPass * (raw - filtered) per sample: 1 passes the raw wave
    // unchanged, 0.1 moves a tenth of the way toward each new sample, which dulls the sound.
    double lowPass = 1.0;    // one-pole filter coefficient, 1 = open
    double pan = 0.0;        // -1 left .. 1 right (stereo files)
    double duty = 0.5;       // square wave duty cycle
    double tremolo = 0.0;    // Hz
};

// One WAV file to write: its path relative to the output folder, its format, its length and the
// voices mixed into it. ParseLine fills it from a "wav" line; FamilySounds fills it directly.
struct SoundSpec {
    std::string file;
    int rate = 22050;
    int bits = 16;
    int channels = 1;
    double seconds = 0.1;
    std::vector<Voice> voices;
};

// Small deterministic noise source (xorshift32).
struct Noise {
    uint32_t state;
    // An xorshift state of 0 stays 0 forever, so a zero seed is replaced by a fixed non-zero one.
    explicit Noise(uint32_t seed) : state(seed ? seed : 0x9E3779B9u) {}
    double Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // The state is never 0, so state / (2^32 - 1) lies in (0, 1] and the result in (-1, 1].
        return (state / 4294967295.0) * 2.0 - 1.0;
    }
};

// Render seeds each voice's noise from this hash of the file name, so a given file gets the same
// noise on every run and different files get different noise.
uint32_t HashName(const std::string& text) {
    uint32_t h = 2166136261u;  // FNV-1a
    for (unsigned char c : text) {
        h ^= c;
        h *= 16777619u;
    }
    return h;
}

// Accepts only text that strtod consumes whole: empty text, trailing characters such as "3ms", a
// range error reported through errno, and inf or nan are all rejected, leaving *out untouched.
bool ParseNumber(const std::string& text, double* out) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    const double v = strtod(text.c_str(), &end);
    if (errno != 0 || end == nullptr || *end != '\0' || !std::isfinite(v)) return false;
    *out = v;
    return true;
}

// Goes through ParseNumber, so "16.0" and "1e3" are accepted as 16 and 1000 while "16.5" is
// rejected; the ±1e9 bound keeps the cast to int in range.
bool ParseInt(const std::string& text, int* out) {
    double v = 0;
    if (!ParseNumber(text, &v) || v != std::floor(v) || v < -1e9 || v > 1e9) return false;
    *out = static_cast<int>(v);
    return true;
}

// One "key=value" token of a voice; false with a message in `error` when it is not valid.
bool ApplyVoiceToken(const std::string& token, Voice* voice, std::string* error) {
    const size_t eq = token.find('=');
    if (eq == std::string::npos) {
        *error = "expected key=value, got \"" + token + "\"";
        return false;
    }
    const std::string key = token.substr(0, eq);
    const std::string value = token.substr(eq + 1);
    // Wave and envelope take names rather than numbers, so they are matched before the numeric
    // parse; "w=saw" never reaches ParseNumber.
    if (key == "w") {
        if (value == "sine") voice->wave = Wave::kSine;
        else if (value == "square") voice->wave = Wave::kSquare;
        else if (value == "saw") voice->wave = Wave::kSaw;
        else if (value == "tri") voice->wave = Wave::kTriangle;
        else if (value == "noise") voice->wave = Wave::kNoise;
        else {
            *error = "unknown wave \"" + value + "\"";
            return false;
        }
        return true;
    }
    if (key == "env") {
        if (value == "exp") voice->env = Envelope::kExp;
        else if (value == "lin") voice->env = Envelope::kLinear;
        else if (value == "flat") voice->env = Envelope::kFlat;
        else if (value == "bell") voice->env = Envelope::kBell;
        else {
            *error = "unknown envelope \"" + value + "\"";
            return false;
        }
        return true;
    }
    double v = 0;
    if (!ParseNumber(value, &v)) {
        *error = "bad number in \"" + token + "\"";
        return false;
    }
    // Each numeric key's value is multiplied by its scale before the range check, so the
    // millisecond keys at, d and atk are stored in seconds: "d=250" becomes 0.25, and d's range
    // 0.001..5 means 1..5000 ms.
    struct Field {
        const char* key;
        double* target;
        double scale;
        double low;
        double high;
    };
    // t is bounded like f, so the -1 "same as f0" default can only remain by leaving t out.
    const Field fields[] = {
        {"f", &voice->f0, 1.0, 1.0, 20000.0},
        {"t", &voice->f1, 1.0, 1.0, 20000.0},
        {"a", &voice->amp, 1.0, 0.0, 1.0},
        {"at", &voice->start, 0.001, 0.0, 5.0},
        {"d", &voice->dur, 0.001, 0.001, 5.0},
        {"atk", &voice->attack, 0.001, 0.0, 5.0},
        {"k", &voice->decay, 1.0, 0.0, 1000.0},
        {"vib", &voice->vibRate, 1.0, 0.0, 200.0},
        {"vd", &voice->vibDepth, 1.0, 0.0, 0.9},
        {"lp", &voice->lowPass, 1.0, 0.001, 1.0},
        {"pan", &voice->pan, 1.0, -1.0, 1.0},
        {"duty", &voice->duty, 1.0, 0.01, 0.99},
        {"trem", &voice->tremolo, 1.0, 0.0, 200.0},
    };
    // The first matching entry wins; a key repeated within one voice simply overwrites its earlier
    // value.
    for (const Field& field : fields) {
        if (key == field.key) {
            const double scaled = v * field.scale;
            if (scaled < field.low || scaled > field.high) {
                *error = "value out of range in \"" + token + "\"";
                return false;
            }
            *field.target = scaled;
            return true;
        }
    }
    *error = "unknown key \"" + key + "\"";
    return false;
}

// "wav <file> <rate> <bits> <channels> <ms> <voice> [| <voice> ...]"
bool ParseLine(const std::string& line, SoundSpec* sound, std::string* error) {
    std::istringstream in(line);
    std::vector<std::string> tokens;
    // Tokens are split on whitespace, so spacing does not matter and a "|" separator must stand as
    // its own token.
    for (std::string token; in >> token;) tokens.push_back(token);
    if (tokens.size() < 7 || tokens[0] != "wav") {
        *error = "expected: wav <file> <rate> <bits> <channels> <ms> <voice> [| <voice> ...]";
        return false;
    }
    sound->file = tokens[1];
    // Rejects absolute paths and any "..", and requires at least one character before ".wav", so
    // every file lands inside the output folder.
    if (sound->file.empty() || sound->file[0] == '/' || sound->file.find("..") != std::string::npos ||
        sound->file.size() < 5 || sound->file.compare(sound->file.size() - 4, 4, ".wav") != 0) {
        *error = "file must be a relative \".wav\" path without \"..\"";
        return false;
    }
    int ms = 0;
    if (!ParseInt(tokens[2], &sound->rate) || sound->rate < 4000 || sound->rate > 96000 ||
        !ParseInt(tokens[3], &sound->bits) || (sound->bits != 8 && sound->bits != 16) ||
        !ParseInt(tokens[4], &sound->channels) || (sound->channels != 1 && sound->channels != 2) ||
        !ParseInt(tokens[5], &ms) || ms < 10 || ms > 5000) {
        *error = "rate 4000..96000, bits 8 or 16, channels 1 or 2, length 10..5000 ms";
        return false;
    }
    sound->seconds = ms / 1000.0;
    Voice voice;
    bool pending = false;
    // Voice tokens start at index 6. Each "|" closes the current voice and starts a fresh default
    // one, so "w=saw f=100 | w=noise a=0.2" gives two voices. A leading, doubled or trailing "|"
    // is reported as an empty voice.
    for (size_t i = 6; i < tokens.size(); ++i) {
        if (tokens[i] == "|") {
            if (!pending) {
                *error = "empty voice";
                return false;
            }
            sound->voices.push_back(voice);
            voice = Voice();
            pending = false;
            continue;
        }
        if (!ApplyVoiceToken(tokens[i], &voice, error)) return false;
        pending = true;
    }
    if (!pending) {
        *error = "empty voice";
        return false;
    }
    sound->voices.push_back(voice);
    return true;
}

// The traits of a monster family's voice ("family <stem> key=value ..."); every family's
// three cries are made from them by one recipe, so a new family needs one line.
struct FamilyVoice {
    std::string stem;
    Wave wave = Wave::kSaw;  // w: the throat's timbre
    double pitch = 200.0;    // f: Hz
    double growl = 0.0;      // growl: vibrato rate in Hz (0: a steady voice)
    double grit = 0.3;       // grit: share of breath noise, 0..1
    double breath = 0.3;     // lp: colour of that noise (small: a dull rumble)
    double size = 1.0;       // size: stretches every cry, 0.5..2
    int syllables = 1;       // syl: separate bursts in the attack cry, 1..4
    bool rising = false;     // bend=up: the attack cry rises instead of falling
};

// A token without "=" gets the whole token as key and an empty value, which then fails the lookup
// or the number parse below.
bool ApplyFamilyToken(const std::string& token, FamilyVoice* family, std::string* error) {
    const size_t eq = token.find('=');
    const std::string key = eq == std::string::npos ? token : token.substr(0, eq);
    const std::string value = eq == std::string::npos ? "" : token.substr(eq + 1);
    // The wave name is checked by ApplyVoiceToken on a throwaway voice. "w=noise" skips this
    // branch, matches no field below and is reported as an unknown trait.
    if (key == "w" && value != "noise") {
        Voice probe;
        if (!ApplyVoiceToken(token, &probe, error)) return false;
        family->wave = probe.wave;
        return true;
    }
    if (key == "bend") {
        if (value != "up" && value != "down") {
            *error = "bend must be up or down";
            return false;
        }
        family->rising = value == "up";
        return true;
    }
    if (key == "syl") {
        int count = 0;
        if (!ParseInt(value, &count) || count < 1 || count > 4) {
            *error = "syl must be 1..4 in \"" + token + "\"";
            return false;
        }
        family->syllables = count;
        return true;
    }
    struct Field {
        const char* key;
        double* target;
        double low;
        double high;
    };
    // Unlike voice fields, these values are stored unscaled; growl is in Hz and lp stays within
    // 0.01..1.
    const Field fields[] = {
        {"f", &family->pitch, 30.0, 2000.0}, {"growl", &family->growl, 0.0, 60.0},
        {"grit", &family->grit, 0.0, 1.0},   {"lp", &family->breath, 0.01, 1.0},
        {"size", &family->size, 0.5, 2.0},
    };
    for (const Field& field : fields) {
        if (key != field.key) continue;
        double v = 0;
        if (!ParseNumber(value, &v) || v < field.low || v > field.high) {
            *error = "bad or out-of-range value in \"" + token + "\"";
            return false;
        }
        *field.target = v;
        return true;
    }
    *error = "unknown family trait \"" + token + "\"";
    return false;
}

// Both ends are capped at the same 20000 Hz ceiling that ApplyVoiceToken enforces for f and t.
// Vibrato is switched on only for a growling family, at 7% of the pitch.
Voice Throat(const FamilyVoice& family, double from, double to) {
    Voice v;
    v.wave = family.wave;
    v.f0 = std::fmin(from, 20000.0);
    v.f1 = std::fmin(to, 20000.0);
    v.amp = 0.6;
    if (family.growl > 0) {
        v.vibRate = family.growl;
        v.vibDepth = 0.07;
    }
    return v;
}

Voice Breath(double amp, double lowPass) {
    Voice v;
    v.wave = Wave::kNoise;
    v.amp = amp;
    // Callers scale the family's breath by 1.5 or 0.6, so the clamp keeps the filter coefficient
    // valid: breath 0.8 for the thump gives 1.2, which becomes 1 (fully open).
    v.lowPass = std::fmin(1.0, std::fmax(0.001, lowPass));
    return v;
}

// The three cries of a family, each its own WAV under sfx/monsters/:
//   <stem>_attack  one to four bursts of the voice gliding down (or up), with breath;
//   <stem>_hit     a short yelp above the voice's pitch over a thump of noise;
//   <stem>_die     a long fall to well below the pitch, a sub-octave under it, fading out.
std::vector<SoundSpec> FamilySounds(const FamilyVoice& family) {
    // Every cry is mono, 16-bit and 11025 Hz, with its length rounded to whole milliseconds and
    // capped at 1400 ms.
    auto cry = [&family](const char* what, double ms) {
        SoundSpec s;
        s.file = "sfx/monsters/" + family.stem + "_" + what + ".wav";
        s.rate = 11025;
        s.bits = 16;
        s.channels = 1;
        s.seconds = std::round(std::fmin(ms, 1400.0)) / 1000.0;
        return s;
    };
    const double f = family.pitch;
    // For example, syllables 2 and size 1 give (160 + 140) ms = 0.3 s; each burst slot is then
    // 0.15 s and each burst lasts 0.138 s, leaving a 12 ms gap between bursts.
    SoundSpec attack = cry("attack", (160.0 + 70.0 * family.syllables) * family.size);
    const double burst = attack.seconds / family.syllables;
    for (int i = 0; i < family.syllables; ++i) {
        // Lift alternates 1.0, 1.12, 1.0, 1.12, so every second burst sits 12% higher. For f = 200
        // falling, the first burst glides 220 to 140 Hz and the second 246.4 to 156.8 Hz.
        const double lift = 1.0 + 0.12 * (i % 2);
        Voice v = family.rising ? Throat(family, f * 0.8 * lift, f * 1.3 * lift)
                                : Throat(family, f * 1.1 * lift, f * 0.7 * lift);
        v.start = i * burst;
        v.dur = burst * 0.92;
        v.env = Envelope::kBell;
        attack.voices.push_back(v);
    }
    // The breath voice has no start or duration set, so it spans the whole cry under a bell
    // envelope; at grit 0 it is left out.
    if (family.grit > 0) {
        Voice b = Breath(0.7 * family.grit, family.breath);
        b.env = Envelope::kBell;
        attack.voices.push_back(b);
    }

    SoundSpec hit = cry("hit", 150.0 * family.size);
    Voice yelp = Throat(family, f * 1.7, f * 1.15);
    // With the default exponential envelope, a larger family's yelp decays more slowly: size 2
    // gives 5 per second, size 0.5 gives 20. The thump is only the first 40 ms, decaying fast.
    yelp.decay = 10.0 / family.size;
    hit.voices.push_back(yelp);
    Voice thump = Breath(0.25 + 0.5 * family.grit, family.breath * 1.5);
    thump.dur = 0.04;
    thump.decay = 40.0;
    hit.voices.push_back(thump);

    SoundSpec die = cry("die", 560.0 * family.size);
    Voice fall = Throat(family, f * 1.2, f * 0.4);
    fall.env = Envelope::kLinear;
    // A steady voice still wavers as it dies, at 6 Hz; a growling one wavers at half its growl
    // rate.
    fall.vibRate = family.growl > 0 ? family.growl * 0.5 : 6.0;
    fall.vibDepth = 0.09;
    die.voices.push_back(fall);
    // Starts an octave under the pitch and falls to two octaves under, as a quiet sine.
    Voice under = Throat(family, f * 0.5, f * 0.25);
    under.wave = Wave::kSine;
    under.env = Envelope::kLinear;
    under.amp = 0.3;
    die.voices.push_back(under);
    if (family.grit > 0) {
        Voice b = Breath(0.5 * family.grit, family.breath * 0.6);
        b.env = Envelope::kLinear;
        die.voices.push_back(b);
    }
    return {attack, hit, die};
}

// "family <stem> <trait> ..." -> the family's three sounds.
bool ParseFamilyLine(const std::string& line, std::vector<SoundSpec>* sounds, std::string* error) {
    std::istringstream in(line);
    std::vector<std::string> tokens;
    for (std::string token; in >> token;) tokens.push_back(token);
    if (tokens.size() < 2 || tokens[0] != "family") {
        *error = "expected: family <stem> [trait=value ...]";
        return false;
    }
    FamilyVoice family;
    family.stem = tokens[1];
    // The stem becomes part of the file name built in FamilySounds, so it is limited to these
    // characters; it is never empty, since tokens read with >> are never empty.
    for (char c : family.stem) {
        if (!(std::islower(static_cast<unsigned char>(c)) || std::isdigit(static_cast<unsigned char>(c)) || c == '_')) {
            *error = "a family stem is lower-case letters, digits and \"_\"";
            return false;
        }
    }
    // Traits apply left to right; a trait given twice keeps its last value.
    for (size_t i = 2; i < tokens.size(); ++i) {
        if (!ApplyFamilyToken(tokens[i], &family, error)) return false;
    }
    *sounds = FamilySounds(family);
    return true;
}

double Oscillator(Wave wave, double phase, double duty) {
    // Phase is counted in cycles and grows without bound in Render, so only its fractional part is
    // used. Noise returns 0 here because Render draws noise samples itself.
    const double p = phase - std::floor(phase);
    switch (wave) {
        case Wave::kSine: return std::sin(2.0 * kPi * p);
        case Wave::kSquare: return p < duty ? 1.0 : -1.0;
        case Wave::kSaw: return 2.0 * p - 1.0;
        case Wave::kTriangle: return p < 0.5 ? 4.0 * p - 1.0 : 3.0 - 4.0 * p;
        case Wave::kNoise: return 0.0;
    }
    return 0.0;
}

double EnvelopeAt(const Voice& voice, double t, double dur) {
    double level = 1.0;
    // The bell is a half sine over the voice's whole duration: 0 at both ends, 1 in the middle. It
    // ignores attack and decay.
    if (voice.env == Envelope::kBell) {
        level = std::sin(kPi * t / dur);
    } else if (t < voice.attack) {
        level = t / voice.attack;
    } else {
        const double after = t - voice.attack;
        const double rest = dur - voice.attack;
        switch (voice.env) {
            case Envelope::kExp: level = std::exp(-voice.decay * after); break;
            // When the attack covers the whole voice, rest is not positive and the level drops to
            // 0 instead of dividing by zero.
            case Envelope::kLinear: level = rest > 0 ? 1.0 - after / rest : 0.0; break;
            default: break;
        }
    }
    const double toEnd = dur - t;
    if (toEnd < kReleaseSeconds) level *= toEnd / kReleaseSeconds;
    // Tremolo swings the level between 0.2 and 1.0 of its value.
    if (voice.tremolo > 0) level *= 0.6 + 0.4 * std::sin(2.0 * kPi * voice.tremolo * t);
    return level < 0 ? 0 : level;
}

// Renders every voice into interleaved frames (floats, -1..1 after scaling).
std::vector<double> Render(const SoundSpec& sound) {
    // For example, 0.3 s at 11025 Hz is 3307.5 frames, which lround rounds to 3308.
    const size_t frames = static_cast<size_t>(std::lround(sound.seconds * sound.rate));
    std::vector<double> mix(frames * sound.channels, 0.0);
    for (size_t v = 0; v < sound.voices.size(); ++v) {
        const Voice& voice = sound.voices[v];
        // Adding 7919 times the voice index gives two noise voices in one sound different
        // sequences.
        Noise noise(HashName(sound.file) + static_cast<uint32_t>(v) * 7919u);
        // A voice with dur -1 runs from its start to the sound's end; a voice starting at or after
        // the end is skipped.
        const double dur = voice.dur > 0 ? voice.dur : sound.seconds - voice.start;
        if (dur <= 0) continue;
        const double f1 = voice.f1 > 0 ? voice.f1 : voice.f0;
        const size_t first = static_cast<size_t>(std::lround(voice.start * sound.rate));
        const size_t count = static_cast<size_t>(std::lround(dur * sound.rate));
        double phase = 0.0;
        double filtered = 0.0;
        // Panning only attenuates one side: pan 0 keeps both gains at 1, while pan 0.5 gives left
        // 0.5 and right 1. In mono files only the left gain is used, and it is 1.
        const double left = sound.channels == 2 ? std::fmin(1.0, 1.0 - voice.pan) : 1.0;
        const double right = std::fmin(1.0, 1.0 + voice.pan);
        // The loop stops at the last frame, so a voice running past the sound's end is cut off.
        for (size_t i = 0; i < count && first + i < frames; ++i) {
            const double t = static_cast<double>(i) / sound.rate;
            const double u = t / dur;
            // The glide is exponential in pitch: from 220 to 140 Hz, the halfway point is 220 *
            // sqrt(140/220) ≈ 175.5 Hz.
            double freq = voice.f0 * std::pow(f1 / voice.f0, u);
            if (voice.vibRate > 0) freq *= 1.0 + voice.vibDepth * std::sin(2.0 * kPi * voice.vibRate * t);
            // Phase accumulates sample by sample, so pitch changes from the glide or vibrato never
            // make the wave jump.
            phase += freq / sound.rate;
            const double raw = voice.wave == Wave::kNoise ? noise.Next() : Oscillator(voice.wave, phase, voice.duty);
            filtered += voice.lowPass * (raw - filtered);
            const double sample = filtered * voice.amp * EnvelopeAt(voice, t, dur);
            if (sound.channels == 2) {
                mix[(first + i) * 2] += sample * left;
                mix[(first + i) * 2 + 1] += sample * right;
            } else {
                mix[first + i] += sample;
            }
        }
    }
    // Normalising to the loudest absolute sample makes every file peak at kPeak however many
    // voices overlap: a mix peaking at 1.4 is scaled by 0.5. An all-silent mix is left as zeros.
    double peak = 0.0;
    for (double s : mix) peak = std::fmax(peak, std::fabs(s));
    if (peak > 0) {
        for (double& s : mix) s *= kPeak / peak;
    }
    return mix;
}

void PutU32(std::string& out, uint32_t v) {
    // Both helpers write little-endian, as RIFF requires.
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

void PutU16(std::string& out, uint16_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}

// A RIFF "WAVE" file: a 16-byte PCM fmt chunk, then the data chunk (with the pad byte an
// odd-sized chunk needs).
std::string EncodeWav(const SoundSpec& sound, const std::vector<double>& samples) {
    std::string data;
    for (double s : samples) {
        if (sound.bits == 16) {
            // 16-bit samples are signed. 8-bit samples are unsigned around 128: s = 0.7 gives 128
            // + lround(88.9) = 217.
            long v = std::lround(s * 32767.0);
            if (v > 32767) v = 32767;
            if (v < -32768) v = -32768;
            PutU16(data, static_cast<uint16_t>(static_cast<int16_t>(v)));
        } else {
            long v = 128 + std::lround(s * 127.0);
            if (v > 255) v = 255;
            if (v < 0) v = 0;
            data.push_back(static_cast<char>(v));
        }
    }
    const uint32_t dataSize = static_cast<uint32_t>(data.size());
    // The RIFF size counts the pad byte, but the data chunk's own size does not. The 4 + 8 + 16 +
    // 8 covers "WAVE", the fmt chunk header, its 16-byte body and the data chunk header.
    const uint32_t padded = dataSize + (dataSize & 1u);
    // Bytes per frame: 4 for 16-bit stereo. The byte rate written below is the rate times this
    // value.
    const uint16_t blockAlign = static_cast<uint16_t>(sound.channels * sound.bits / 8);
    std::string out = "RIFF";
    PutU32(out, 4 + 8 + 16 + 8 + padded);
    out += "WAVEfmt ";
    PutU32(out, 16);
    PutU16(out, 1);
    PutU16(out, static_cast<uint16_t>(sound.channels));
    PutU32(out, static_cast<uint32_t>(sound.rate));
    PutU32(out, static_cast<uint32_t>(sound.rate) * blockAlign);
    PutU16(out, blockAlign);
    PutU16(out, static_cast<uint16_t>(sound.bits));
    out += "data";
    PutU32(out, dataSize);
    out += data;
    if (dataSize & 1u) out.push_back('\0');
    return out;
}

bool MakeParents(const std::string& path) {
    // Creates each prefix ending before a '/', starting the search at index 1 so a leading '/' is
    // not treated as a folder. The last component is the file itself and is not created. For
    // "out/sfx/monsters/rat_hit.wav" it creates out, out/sfx and out/sfx/monsters; folders that
    // already exist are accepted.
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        const std::string folder = path.substr(0, slash);
        if (mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
    return true;
}

bool WriteIfChanged(const std::string& path, const std::string& bytes) {
    {
        std::ifstream in(path, std::ios::binary);
        if (in) {
            std::ostringstream old;
            old << in.rdbuf();
            if (old.str() == bytes) return true;
        }
    }
    if (!MakeParents(path)) return false;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::printf("usage: %s <manifest> <output folder>\n", argc > 0 ? argv[0] : "soundmaker");
        return 2;
    }
    std::ifstream manifest(argv[1]);
    if (!manifest) {
        std::printf("soundmaker: cannot open %s\n", argv[1]);
        return 1;
    }
    const std::string root = argv[2];
    std::vector<std::string> written;
    int lineNumber = 0;
    int failures = 0;
    for (std::string line; std::getline(manifest, line);) {
        ++lineNumber;
        // Strips the carriage return that CRLF manifests leave on each line.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const size_t first = line.find_first_not_of(" \t");
        // Blank and "#" lines are skipped but still counted, so error messages point at the right
        // manifest line.
        if (first == std::string::npos || line[first] == '#') continue;
        // Starts with one element so ParseLine can fill sounds[0].
        std::vector<SoundSpec> sounds(1);
        std::string error;
        // Only "family" followed by a space selects a family line; anything else, including
        // "family" followed by a tab, goes to ParseLine and fails on its "wav" check.
        const bool family = line.compare(first, 7, "family ") == 0;
        // A bad line is reported and counted, and reading goes on, so one run lists every error in
        // the manifest.
        if (family ? !ParseFamilyLine(line, &sounds, &error) : !ParseLine(line, &sounds[0], &error)) {
            std::printf("%s:%d: %s\n", argv[1], lineNumber, error.c_str());
            ++failures;
            continue;
        }
        for (const SoundSpec& sound : sounds) {
            bool duplicate = false;
            // Names are checked across the whole manifest, including the three generated by each
            // family line; the first listing is written and later ones are only reported.
            for (const std::string& done : written) duplicate = duplicate || done == sound.file;
            if (duplicate) {
                std::printf("%s:%d: %s is listed twice\n", argv[1], lineNumber, sound.file.c_str());
                ++failures;
                continue;
            }
            written.push_back(sound.file);
            // Every sound is rendered even when its file is up to date; WriteIfChanged does the
            // comparison.
            const std::string bytes = EncodeWav(sound, Render(sound));
            if (!WriteIfChanged(root + "/" + sound.file, bytes)) {
                std::printf("soundmaker: cannot write %s/%s\n", root.c_str(), sound.file.c_str());
                ++failures;
            }
        }
    }
    // Returns 1 if any line or write failed, even though every other file was still written.
    return failures == 0 ? 0 : 1;
}
