// Tune maker: writes the game's placeholder music as WAV files, each piece made from its own
// key, scale, tempo, instrument and pattern, so that different tunes sound different. A piece
// is a score of sections: a loop runs A A B A, an intro A B, where B answers A in another key
// (a fourth up), another octave, its own chord progression, a slower rhythm and a busier drum
// part (an intro's B is the run up into the loop). Loops last 8, 12 or 16 bars by their
// tempo, intros 8. The output is the same on every run.
//
//   tunemaker OUTDIR           writes OUTDIR/NAME.wav for every tune
//   tunemaker --score          prints every tune's score: a "tune NAME bpm=N bars=N form=F"
//                              line, then per section "section L bars=N root=MIDI notes=..."
//                              with each lead note as MIDI:START:LENGTH in eighths
//   tunemaker --ogg OUTDIR     the same, then encodes each with oggenc into OUTDIR/NAME.ogg
//                              and removes the WAV (how data/tunes/*.ogg were made)
//   tunemaker --tone FILE RATE CHANNELS MS HZ
//                              one plain tone, every channel a little higher than the last
//                              (MS 0 writes a file with no audio at all)
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

enum class Wave { kSine, kTriangle, kSoftSquare, kPluck, kOrgan };

struct TuneSpec {
    const char* name;
    uint32_t seed;
    int root;          // MIDI note of the key
    int scale;         // index into kScales
    int bpm;
    int bars;          // of four beats, the whole piece
    Wave lead;
    Wave bass;
    int drums;         // 0 none, 1 hats, 2 hats and kick, 3 toms
    bool opening;      // an intro: a rising run into the theme, ends on the root
    bool fadeEnd;      // a piece played once: its last note rings out
};

const int kScales[][7] = {
    {0, 2, 4, 5, 7, 9, 11},   // major
    {0, 2, 3, 5, 7, 8, 10},   // natural minor
    {0, 2, 3, 5, 7, 9, 10},   // dorian
    {0, 1, 3, 5, 7, 8, 10},   // phrygian
    {0, 2, 4, 6, 7, 9, 11},   // lydian
    {0, 1, 4, 5, 7, 8, 10},   // phrygian dominant
    {0, 2, 3, 5, 7, 8, 11},   // harmonic minor
};

// clang-format off
const TuneSpec kTunes[] = {
    {"finaltitle",        11, 50, 2,  84, 12, Wave::kOrgan,      Wave::kSine,       0, false, false},
    {"tutorial-repeat",   12, 60, 0, 100, 12, Wave::kTriangle,   Wave::kSine,       1, false, false},
    {"chilled-repeat",    13, 57, 2,  76,  8, Wave::kSine,       Wave::kTriangle,   1, false, false},
    {"dervish-open",      14, 52, 5, 132,  8, Wave::kSoftSquare, Wave::kTriangle,   3, true,  false},
    {"dervish-repeat",    14, 52, 5, 132, 16, Wave::kSoftSquare, Wave::kTriangle,   3, false, false},
    {"elegy-repeat",      15, 53, 1,  60,  8, Wave::kOrgan,      Wave::kSine,       0, false, false},
    {"ghosts-open",       16, 61, 6,  70,  8, Wave::kSine,       Wave::kSine,       0, true,  false},
    {"ghosts-repeat",     16, 61, 6,  70,  8, Wave::kSine,       Wave::kSine,       1, false, false},
    {"heck-repeat",       17, 45, 3, 150, 16, Wave::kSoftSquare, Wave::kSoftSquare, 2, false, false},
    {"house-open",        18, 55, 0, 112,  8, Wave::kPluck,      Wave::kTriangle,   2, true,  false},
    {"house-repeat",      18, 55, 0, 112, 12, Wave::kPluck,      Wave::kTriangle,   2, false, false},
    {"icebattle-repeat",  19, 64, 1, 140, 16, Wave::kTriangle,   Wave::kSoftSquare, 2, false, false},
    {"icecave-repeat",    20, 69, 4,  66,  8, Wave::kSine,       Wave::kSine,       0, false, false},
    {"mining-open",       21, 48, 2,  96,  8, Wave::kPluck,      Wave::kSine,       3, true,  false},
    {"mining-repeat",     21, 48, 2,  96, 12, Wave::kPluck,      Wave::kSine,       3, false, false},
    {"pits-open",         22, 46, 6,  88,  8, Wave::kOrgan,      Wave::kSoftSquare, 3, true,  false},
    {"pits-repeat",       22, 46, 6,  88, 12, Wave::kOrgan,      Wave::kSoftSquare, 3, false, false},
    {"spelunk-repeat",    23, 58, 2, 120, 16, Wave::kPluck,      Wave::kTriangle,   1, false, false},
    {"subter-open",       24, 49, 1,  80,  8, Wave::kTriangle,   Wave::kSine,       0, true,  false},
    {"subter-repeat",     24, 49, 1,  80, 12, Wave::kTriangle,   Wave::kSine,       1, false, false},
    {"stygian-open",      25, 44, 3,  64,  8, Wave::kOrgan,      Wave::kSine,       0, true,  false},
    {"stygian-repeat",    25, 44, 3,  64,  8, Wave::kOrgan,      Wave::kSine,       3, false, false},
    {"swamp-repeat",      26, 51, 2,  72,  8, Wave::kSoftSquare, Wave::kSine,       3, false, false},
    {"temple-repeat",     27, 62, 5,  90, 12, Wave::kPluck,      Wave::kSine,       3, false, false},
    {"veil-repeat",       28, 66, 4,  58,  8, Wave::kSine,       Wave::kTriangle,   0, false, false},
    {"shop-open",         29, 65, 0, 126,  8, Wave::kPluck,      Wave::kTriangle,   1, true,  false},
    {"shop-repeat",       29, 65, 0, 126, 16, Wave::kPluck,      Wave::kTriangle,   1, false, false},
    {"thief-open",        30, 56, 6, 160,  8, Wave::kSoftSquare, Wave::kSoftSquare, 2, true,  false},
    {"thief-repeat",      30, 56, 6, 160, 16, Wave::kSoftSquare, Wave::kSoftSquare, 2, false, false},
    {"brawl-open",        31, 47, 1, 150,  8, Wave::kSoftSquare, Wave::kTriangle,   2, true,  false},
    {"brawl-repeat",      31, 47, 1, 150, 16, Wave::kSoftSquare, Wave::kTriangle,   2, false, false},
    {"death-open",        32, 50, 1,  54,  8, Wave::kOrgan,      Wave::kSine,       0, true,  true},
    {"death-repeat",      32, 50, 1,  54,  8, Wave::kOrgan,      Wave::kSine,       0, false, false},
    {"victory-intro",     33, 60, 0, 120,  8, Wave::kSoftSquare, Wave::kTriangle,   2, true,  false},
    {"victory-repeat",    33, 60, 0, 120, 16, Wave::kTriangle,   Wave::kTriangle,   1, false, false},
    {"orb-unlooped",      34, 67, 4, 108,  8, Wave::kPluck,      Wave::kSine,       0, true,  true},
};
// clang-format on

// A small generator of our own, so the pieces do not depend on any library's sequence.
struct Lcg {
    uint32_t state;
    explicit Lcg(uint32_t seed) : state(seed * 2654435761u + 12345u) {}
    uint32_t Next() {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    }
    int Below(int n) { return static_cast<int>(Next() % static_cast<uint32_t>(n)); }
    double Unit() { return (Next() & 0xFFFF) / 65536.0; }
};

double NoteHz(int midi) {
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

int ScaleNote(const TuneSpec& t, int degree) {
    int octave = degree >= 0 ? degree / 7 : -((-degree + 6) / 7);
    int index = degree - octave * 7;
    return t.root + octave * 12 + kScales[t.scale][index];
}

// Adds one note into the mix.
void AddNote(std::vector<float>& mix, Wave wave, double hz, size_t start, size_t length,
             double level, Lcg& rng) {
    if (start >= mix.size()) return;
    const size_t release = kRate / 40;
    const size_t total = length + release;
    std::vector<float> pluck;
    size_t pluckPos = 0;
    if (wave == Wave::kPluck) {
        size_t period = static_cast<size_t>(kRate / hz);
        if (period < 2) period = 2;
        pluck.resize(period);
        for (float& v : pluck) v = static_cast<float>(rng.Unit() * 2.0 - 1.0);
    }
    for (size_t i = 0; i < total && start + i < mix.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double phase = std::fmod(hz * t, 1.0);
        double v = 0.0;
        switch (wave) {
            case Wave::kSine: v = std::sin(2 * kPi * phase); break;
            case Wave::kTriangle: v = 4.0 * std::fabs(phase - 0.5) - 1.0; break;
            case Wave::kSoftSquare:
                v = std::sin(2 * kPi * phase) + std::sin(6 * kPi * phase) / 3 +
                    std::sin(10 * kPi * phase) / 5;
                v *= 0.8;
                break;
            case Wave::kOrgan:
                v = 0.6 * std::sin(2 * kPi * phase) + 0.3 * std::sin(4 * kPi * phase) +
                    0.15 * std::sin(8 * kPi * phase);
                break;
            case Wave::kPluck: {
                const size_t next = (pluckPos + 1) % pluck.size();
                v = pluck[pluckPos];
                pluck[pluckPos] = static_cast<float>(0.497 * (pluck[pluckPos] + pluck[next]));
                pluckPos = next;
                break;
            }
        }
        double envelope = 1.0;
        const size_t attack = kRate / 200;
        if (i < attack) envelope = static_cast<double>(i) / attack;
        if (wave != Wave::kPluck) envelope *= 1.0 - 0.35 * std::min(1.0, t * 2.0);
        if (i >= length) envelope *= 1.0 - static_cast<double>(i - length) / release;
        mix[start + i] += static_cast<float>(v * envelope * level);
    }
}

void AddDrum(std::vector<float>& mix, int kind, size_t start, Lcg& rng) {
    const size_t length = kind == 0 ? kRate / 30 : kRate / 8;
    double phase = 0.0;
    for (size_t i = 0; i < length && start + i < mix.size(); ++i) {
        const double t = static_cast<double>(i) / length;
        double v;
        if (kind == 0) {  // hat: bright noise
            v = (rng.Unit() * 2.0 - 1.0) * 0.12 * (1.0 - t);
        } else {  // kick (1) or tom (2): a falling sine
            const double hz = kind == 1 ? 120.0 - 70.0 * t : 220.0 - 90.0 * t;
            phase += hz / kRate;
            v = std::sin(2 * kPi * phase) * 0.45 * (1.0 - t) * (1.0 - t);
        }
        mix[start + i] += static_cast<float>(v);
    }
}

// Chord roots by bar, as scale degrees.
const int kProgressions[][4] = {{0, 5, 3, 4}, {0, 3, 4, 0}, {0, 6, 5, 4},
                                {0, 2, 3, 1}, {0, 4, 5, 3}, {0, 1, 0, 6}};

// One lead note of a section: when it starts and how long it lasts, in eighths from the
// section's start, and its pitch.
struct LeadNote {
    int start;
    int length;
    int midi;
};

// A section of a piece: its key, chord progression, drum part and lead line. The same letter
// in a form plays the same section again.
struct Section {
    char letter;
    int bars;
    TuneSpec key;           // the tune with the section's root
    const int* progression;
    bool busyDrums;         // B: the drums move twice as much
    std::vector<LeadNote> lead;
};

struct Score {
    std::string form;
    std::vector<Section> sections;  // one per letter, in order of first use

    const Section& Get(char letter) const {
        for (const Section& section : sections) {
            if (section.letter == letter) return section;
        }
        return sections.front();
    }
};

// The theme: a walk over the scale in eighths with rests, on the strong beats a chord tone.
std::vector<LeadNote> ThemeLine(const TuneSpec& key, const int* progression, int bars, Lcg& rng) {
    std::vector<LeadNote> lead;
    int degree = rng.Below(5);
    for (int i = 0; i < bars * 8; ++i) {
        if (rng.Below(5) == 0) continue;  // a rest
        const int chord = progression[(i / 8) % 4];
        degree += rng.Below(5) - 2;
        if (i % 4 == 0) degree = chord + 2 * rng.Below(3);
        degree = std::max(-2, std::min(9, degree));
        const int length = rng.Below(3) == 0 ? 2 : 1;
        lead.push_back({i, length, ScaleNote(key, degree)});
    }
    return lead;
}

// The answer: chord tones in quarters and halves, an octave away from the theme.
std::vector<LeadNote> AnswerLine(const TuneSpec& key, const int* progression, int bars, int octave,
                                 Lcg& rng) {
    std::vector<LeadNote> lead;
    for (int i = 0; i < bars * 8;) {
        const int chord = progression[(i / 8) % 4];
        const int length = (i % 8 == 0 && rng.Below(3) == 0) ? 4 : 2;
        lead.push_back({i, length, ScaleNote(key, chord + 2 * rng.Below(3) + 7 * octave)});
        i += length;
    }
    return lead;
}

// An intro's close: a climb in broken thirds up the scale into the root an octave above,
// held at the end.
std::vector<LeadNote> RunLine(const TuneSpec& key, int bars) {
    std::vector<LeadNote> lead;
    const int steps = bars * 8 - 2;
    for (int i = 0; i < steps; ++i) lead.push_back({i, 1, ScaleNote(key, i * 7 / steps + (i % 2) * 2)});
    lead.push_back({steps, 2, ScaleNote(key, 7)});
    return lead;
}

Score MakeScore(const TuneSpec& t) {
    // An intro shares its loop's seed (key, chords) but not its theme, so the two open apart.
    Lcg rng(t.opening ? t.seed * 31u + 7u : t.seed);
    Score score;
    score.form = t.opening ? "AB" : "AABA";
    const int sectionBars = t.bars / (t.opening ? 2 : 4);
    Section a{'A', sectionBars, t, kProgressions[t.seed % 6], false, {}};
    a.lead = ThemeLine(a.key, a.progression, sectionBars, rng);
    Section b{'B', sectionBars, t, kProgressions[(t.seed + 3) % 6], true, {}};
    if (t.opening) {
        b.lead = RunLine(b.key, sectionBars);
    } else {
        b.key.root = t.root + 5;
        b.lead = AnswerLine(b.key, b.progression, sectionBars, t.root < 58 ? 1 : -1, rng);
    }
    score.sections = {a, b};
    return score;
}

// Renders one section at `offset` (samples) into the mix.
void RenderSection(std::vector<float>& mix, const TuneSpec& t, const Section& section, size_t offset,
                   bool last, Lcg& rng) {
    const size_t beat = static_cast<size_t>(60.0 * kRate / t.bpm);
    const size_t eighth = beat / 2;
    const int beats = section.bars * 4;
    const size_t tail = last && t.fadeEnd ? kRate : 0;

    // Bass: the chord root on every beat (every other beat in slow pieces).
    const int bassStep = t.bpm < 80 ? 2 : 1;
    for (int b = 0; b < beats; b += bassStep) {
        const int degree = section.progression[(b / 4) % 4] - 7;
        AddNote(mix, t.bass, NoteHz(ScaleNote(section.key, degree)), offset + b * beat,
                beat * bassStep * 9 / 10, 0.30, rng);
    }
    for (size_t n = 0; n < section.lead.size(); ++n) {
        const LeadNote& note = section.lead[n];
        const bool final = last && n + 1 == section.lead.size();
        AddNote(mix, t.lead, NoteHz(note.midi), offset + note.start * eighth,
                note.length * eighth + (final ? tail : 0), 0.27, rng);
    }
    for (int b = 0; b < beats && t.drums > 0; ++b) {
        const size_t at = offset + b * beat;
        if (t.drums == 1 || t.drums == 2) {
            AddDrum(mix, 0, at + eighth, rng);
            if (section.busyDrums) AddDrum(mix, 0, at, rng);
        }
        if (t.drums == 2 && (b % 2 == 0 || section.busyDrums)) AddDrum(mix, 1, at, rng);
        if (t.drums == 3 && (b % 4 == 0 || b % 4 == 3 || (section.busyDrums && b % 4 == 2))) {
            AddDrum(mix, 2, at, rng);
        }
    }
}

std::vector<float> MakeTune(const TuneSpec& t) {
    const Score score = MakeScore(t);
    Lcg rng(t.seed ^ 0x5A5A5A5Au);
    const size_t beat = static_cast<size_t>(60.0 * kRate / t.bpm);
    const size_t tail = t.fadeEnd ? kRate : 0;
    std::vector<float> mix(beat * t.bars * 4 + tail, 0.0f);
    size_t offset = 0;
    for (size_t i = 0; i < score.form.size(); ++i) {
        const Section& section = score.Get(score.form[i]);
        RenderSection(mix, t, section, offset, i + 1 == score.form.size(), rng);
        offset += beat * section.bars * 4;
    }

    // Normalise to a safe level.
    float peak = 0.0f;
    for (float v : mix) peak = std::max(peak, std::fabs(v));
    const float scale = peak > 0.0f ? 0.7f / peak : 1.0f;
    for (float& v : mix) v *= scale;
    return mix;
}

void PrintScore(const TuneSpec& t) {
    const Score score = MakeScore(t);
    std::printf("tune %s bpm=%d bars=%d form=%s\n", t.name, t.bpm, t.bars, score.form.c_str());
    for (const Section& section : score.sections) {
        std::printf("section %c bars=%d root=%d notes=", section.letter, section.bars, section.key.root);
        for (size_t n = 0; n < section.lead.size(); ++n) {
            const LeadNote& note = section.lead[n];
            std::printf("%s%d:%d:%d", n == 0 ? "" : ",", note.midi, note.start, note.length);
        }
        std::printf("\n");
    }
}

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void PutU16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

// Interleaved float samples into a 16-bit PCM WAV file.
bool WriteWav(const std::string& path, const std::vector<float>& samples, int rate, int channels) {
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::vector<uint8_t> out;
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    PutU32(out, 36 + dataBytes);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    PutU32(out, 16);
    PutU16(out, 1);
    PutU16(out, static_cast<uint16_t>(channels));
    PutU32(out, static_cast<uint32_t>(rate));
    PutU32(out, static_cast<uint32_t>(rate * channels * 2));
    PutU16(out, static_cast<uint16_t>(channels * 2));
    PutU16(out, 16);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    PutU32(out, dataBytes);
    for (float v : samples) {
        const float c = v > 1.0f ? 1.0f : (v < -1.0f ? -1.0f : v);
        PutU16(out, static_cast<uint16_t>(static_cast<int16_t>(c * 32767.0f)));
    }
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    const bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    return std::fclose(f) == 0 && ok;
}

int MakeTone(int argc, char** argv) {
    if (argc != 7) {
        std::fprintf(stderr, "usage: tunemaker --tone FILE RATE CHANNELS MS HZ\n");
        return 2;
    }
    const int rate = std::atoi(argv[3]);
    const int channels = std::atoi(argv[4]);
    const int ms = std::atoi(argv[5]);
    const double hz = std::atof(argv[6]);
    if (rate <= 0 || channels <= 0 || channels > 8 || ms < 0) {
        std::fprintf(stderr, "tunemaker: bad tone parameters\n");
        return 2;
    }
    const size_t frames = static_cast<size_t>(static_cast<int64_t>(rate) * ms / 1000);
    std::vector<float> samples(frames * channels);
    for (size_t i = 0; i < frames; ++i) {
        for (int c = 0; c < channels; ++c) {
            samples[i * channels + c] =
                static_cast<float>(0.5 * std::sin(2 * kPi * hz * (1.0 + 0.25 * c) * i / rate));
        }
    }
    if (!WriteWav(argv[2], samples, rate, channels)) {
        std::fprintf(stderr, "tunemaker: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "--tone") == 0) return MakeTone(argc, argv);
    if (argc == 2 && std::strcmp(argv[1], "--score") == 0) {
        for (const TuneSpec& t : kTunes) PrintScore(t);
        return 0;
    }
    const bool encode = argc == 3 && std::strcmp(argv[1], "--ogg") == 0;
    if (argc != 2 && !encode) {
        std::fprintf(stderr, "usage: tunemaker [--ogg] OUTDIR | --score | --tone FILE RATE CHANNELS MS HZ\n");
        return 2;
    }
    const std::string dir = argv[argc - 1];
    for (const TuneSpec& t : kTunes) {
        const std::string wav = dir + "/" + t.name + ".wav";
        if (!WriteWav(wav, MakeTune(t), kRate, 1)) {
            std::fprintf(stderr, "tunemaker: cannot write %s\n", wav.c_str());
            return 1;
        }
        if (encode) {
            const std::string ogg = dir + "/" + t.name + ".ogg";
            const std::string command =
                "oggenc -Q -q -1 -s " + std::to_string(t.seed) + " -o '" + ogg + "' '" + wav + "'";
            if (std::system(command.c_str()) != 0) {
                std::fprintf(stderr, "tunemaker: oggenc failed on %s\n", wav.c_str());
                return 1;
            }
            std::remove(wav.c_str());
        }
    }
    return 0;
}
