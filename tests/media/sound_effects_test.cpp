// Sound effects through OpenAL (the null driver): the effect table, the eight-source round
// robin, the effect volume and what happens with files that cannot be played.
#include <AL/al.h>
#include <gtest/gtest.h>

#include <string>

#include "media/audio_device.h"
#include "media/music.h"
#include "media/sound.h"
#include "media/wav_builder.h"
#include "support/platform_fixtures.h"
#include "support/run_game.h"

namespace {

using namespace wavtest;

// Each test runs with sound on, volume 100, an empty effect table, an open device and the working
// directory set to a fresh temporary folder.
class SoundEffectsTest : public ::testing::Test {
protected:
    void SetUp() override {
        SoundEnabled = 1;
        SetSFXVolume(100);
        // The table is emptied before the device is opened, so nothing from an earlier test stays
        // in it.
        ShutdownSFX();
        ASSERT_TRUE(InitAudioDevice()) << "the null OpenAL driver should open";
        // Relative wave names given to LoadSoundEffect resolve inside dir_ from here on.
        cwd_.reset(new ScopedWorkingDir(dir_.path()));
        ASSERT_TRUE(cwd_->ok());
    }
    void TearDown() override {
        ShutdownSFX();
        // The previous working directory comes back before dir_ is destroyed; members are
        // destroyed in reverse order anyway, so cwd_ always goes first.
        cwd_.reset();
        SoundEnabled = 1;
        SetSFXVolume(100);
    }

    // Writes a WAV file (relative to the working directory, which is the temp folder).
    void WriteFile(const std::string& name, const std::string& bytes) {
        ASSERT_TRUE(MakeFileWithParents(dir_.file(name), bytes)) << name;
    }

    static ALint BufferSize(ALuint buffer) {
        // Starts at -1 so a query that sets nothing shows up in the result. SimpleWav(n) gives a
        // buffer of 2n bytes (100 gives 200 below).
        ALint size = -1;
        alGetBufferi(buffer, AL_SIZE, &size);
        return size;
    }
    static ALint SourceBuffer(int index) {
        ALint buffer = -1;
        // Before the first play the source names are 0, so the query goes to no source.
        alGetSourcei(SoundSourceNameForTests(index), AL_BUFFER, &buffer);
        return buffer;
    }
    static ALint SourceState(int index) {
        ALint state = 0;
        alGetSourcei(SoundSourceNameForTests(index), AL_SOURCE_STATE, &state);
        return state;
    }

    TempDir dir_;
    std::unique_ptr<ScopedWorkingDir> cwd_;
};

TEST_F(SoundEffectsTest, NinthEffectTakesTheFirstSourceAgain) {
    // At one second the first sound is still playing when the round robin comes back to its
    // source.
    WriteFile("sfx/long.wav", SimpleWav(22050));   // one second: still playing when reused
    WriteFile("sfx/other.wav", SimpleWav(11025));
    LoadSoundEffect("long", "sfx/long.wav");
    LoadSoundEffect("other", "sfx/other.wav");
    ASSERT_EQ(SoundEffectCountForTests(), 2u);
    const ALuint longBuffer = SoundEffectBufferForTests("long");
    const ALuint otherBuffer = SoundEffectBufferForTests("other");

    EXPECT_EQ(SoundSourceNameForTests(0), 0u) << "sources are made on the first effect";
    // Each play takes the next source in order: 0, 1, ... up to kSoundSourceCount - 1, then back
    // to 0.
    for (int i = 0; i < kSoundSourceCount; ++i) {
        EXPECT_EQ(NextSoundSourceIndexForTests(), i);
        PlaySFX("long");
    }
    EXPECT_EQ(NextSoundSourceIndexForTests(), 0);
    for (int i = 0; i < kSoundSourceCount; ++i) {
        ASSERT_NE(SoundSourceNameForTests(i), 0u);
        // Every source is a separate OpenAL name.
        for (int j = 0; j < i; ++j) EXPECT_NE(SoundSourceNameForTests(i), SoundSourceNameForTests(j));
        EXPECT_EQ(SourceBuffer(i), static_cast<ALint>(longBuffer)) << i;
        EXPECT_EQ(SourceState(i), AL_PLAYING) << i;
    }

    PlaySFX("other");  // the ninth: cuts the first source off and plays there
    EXPECT_EQ(NextSoundSourceIndexForTests(), 1);
    EXPECT_EQ(SourceBuffer(0), static_cast<ALint>(otherBuffer));
    EXPECT_EQ(SourceState(0), AL_PLAYING);
    // Only source 0 was taken over; the other sources still hold the long sound.
    for (int i = 1; i < kSoundSourceCount; ++i) EXPECT_EQ(SourceBuffer(i), static_cast<ALint>(longBuffer)) << i;
}

// Unknown, empty, null and wrongly cased names play nothing and take no source, whether or not
// sources exist yet.
TEST_F(SoundEffectsTest, UnknownNamesPlayNothing) {
    WriteFile("a.wav", SimpleWav(100));
    LoadSoundEffect("known", "a.wav");
    PlaySFX("unknown");
    PlaySFX("");
    PlaySFX(nullptr);
    PlaySFX("KNOWN");  // names are compared byte for byte
    EXPECT_EQ(SoundSourceNameForTests(0), 0u) << "no source was needed";
    EXPECT_EQ(NextSoundSourceIndexForTests(), 0);
    PlaySFX("known");
    EXPECT_EQ(NextSoundSourceIndexForTests(), 1);
    // With sources already made, an unknown name still leaves the round robin where it was.
    PlaySFX("unknown");
    EXPECT_EQ(NextSoundSourceIndexForTests(), 1);
}

// The first sound element for a name defines it; extra attributes are ignored, and elements that
// are not sound define nothing.
TEST_F(SoundEffectsTest, FirstDefinitionOfANameWins) {
    WriteFile("sfx/first.wav", SimpleWav(100));
    WriteFile("sfx/second.wav", SimpleWav(300));
    const std::string xml =
        "<soundfx>\n"
        "  <sound name=\"thud\" wave=\"sfx/first.wav\"/>\n"
        "  <sound name=\"thud\" wave=\"sfx/second.wav\"/>\n"
        "  <sound name=\"later\" wave=\"sfx/second.wav\" extra=\"ignored\"/>\n"
        "  <other name=\"notasound\" wave=\"sfx/first.wav\"/>\n"
        "</soundfx>\n";
    EXPECT_TRUE(LoadSFXFromText(xml.data(), xml.size()));
    EXPECT_EQ(SoundEffectCountForTests(), 2u);
    // 200 bytes is first.wav (100 frames), not second.wav's 600.
    EXPECT_EQ(BufferSize(SoundEffectBufferForTests("thud")), 200);
    EXPECT_EQ(BufferSize(SoundEffectBufferForTests("later")), 600);
    EXPECT_EQ(SoundEffectBufferForTests("notasound"), 0u);

    // Loading the same list again changes nothing.
    const ALuint thud = SoundEffectBufferForTests("thud");
    EXPECT_TRUE(LoadSFXFromText(xml.data(), xml.size()));
    EXPECT_EQ(SoundEffectCountForTests(), 2u);
    // The same buffer name shows that the second load neither replaced nor reloaded the entry.
    EXPECT_EQ(SoundEffectBufferForTests("thud"), thud);
}

// A missing file, a 24-bit format, a file cut inside its data, an empty file, text and a path with
// no file behind it: each load fails and defines nothing.
TEST_F(SoundEffectsTest, MissingOrUnplayableFilesLeaveTheNameUndefined) {
    WriteFile("good.wav", SimpleWav(50));
    // The last argument of FmtBody is 24 bits per sample, a depth the loader refuses.
    WriteFile("deep.wav", Riff(Chunk("fmt ", FmtBody(1, 1, 22050, 24)) + Chunk("data", std::string(9, 's'))));
    WriteFile("cut.wav", SimpleWav(50).substr(0, 60));
    WriteFile("empty.wav", "");
    WriteFile("text.wav", "this is not a sound");
    LoadSoundEffect("missing", "no/such/file.wav");
    LoadSoundEffect("deep", "deep.wav");
    LoadSoundEffect("cut", "cut.wav");
    LoadSoundEffect("empty", "empty.wav");
    LoadSoundEffect("text", "text.wav");
    LoadSoundEffect("folder", "sfx");
    EXPECT_EQ(SoundEffectCountForTests(), 0u);
    for (const char* name : {"missing", "deep", "cut", "empty", "text", "folder"}) {
        EXPECT_EQ(SoundEffectBufferForTests(name), 0u) << name;
        PlaySFX(name);
    }
    // No undefined name took a source.
    EXPECT_EQ(NextSoundSourceIndexForTests(), 0);

    // A name that failed once can still be defined by a later entry with a good file.
    LoadSoundEffect("missing", "good.wav");
    const ALuint buffer = SoundEffectBufferForTests("missing");
    ASSERT_NE(buffer, 0u);
    EXPECT_TRUE(alIsBuffer(buffer));
    EXPECT_EQ(BufferSize(buffer), 100);
}

// onplay="1" defers reading the file to the effect's first play: start-up reads none of
// them, the first play loads and plays it, and a file that cannot be played then leaves the
// name undefined and plays nothing, as at start-up.
TEST_F(SoundEffectsTest, EffectsMarkedOnPlayLoadWhenTheyFirstPlay) {
    WriteFile("sfx/roar.wav", SimpleWav(300));
    WriteFile("sfx/text.wav", "this is not a sound");
    const std::string xml =
        "<soundfx>\n"
        "  <sound name=\"roar\" wave=\"sfx/roar.wav\" onplay=\"1\"/>\n"
        "  <sound name=\"broken\" wave=\"sfx/text.wav\" onplay=\"1\"/>\n"
        "  <sound name=\"gone\" wave=\"sfx/missing.wav\" onplay=\"1\"/>\n"
        "  <sound name=\"roar\" wave=\"sfx/text.wav\"/>\n"
        "  <sound name=\"now\" wave=\"sfx/roar.wav\" onplay=\"0\"/>\n"
        "</soundfx>\n";
    EXPECT_TRUE(LoadSFXFromText(xml.data(), xml.size()));
    // roar, broken, gone and now are counted; the second roar entry is ignored, and deferred
    // entries count before anything is read.
    EXPECT_EQ(SoundEffectCountForTests(), 4u) << "the first definition of roar wins";
    EXPECT_EQ(SoundEffectBufferForTests("roar"), 0u) << "not read yet";
    EXPECT_EQ(BufferSize(SoundEffectBufferForTests("now")), 600) << "onplay other than 1 loads at once";

    PlaySFX("roar");
    // The first play of a deferred effect loads it and plays it at once, on source 0.
    EXPECT_EQ(NextSoundSourceIndexForTests(), 1);
    const ALuint roar = SoundEffectBufferForTests("roar");
    EXPECT_EQ(BufferSize(roar), 600);
    EXPECT_EQ(SourceBuffer(0), static_cast<ALint>(roar));
    EXPECT_EQ(SourceState(0), AL_PLAYING);
    PlaySFX("roar");
    EXPECT_EQ(SoundEffectBufferForTests("roar"), roar) << "loaded once";

    for (const char* name : {"broken", "gone"}) {
        PlaySFX(name);
        // The round robin stays at 2, where the two roar plays left it.
        EXPECT_EQ(NextSoundSourceIndexForTests(), 2) << name << " plays nothing";
        EXPECT_EQ(SoundEffectBufferForTests(name), 0u) << name;
    }
    // An entry whose deferred load fails is removed, so the count falls from 4 to 2.
    EXPECT_EQ(SoundEffectCountForTests(), 2u) << "the unplayable names are undefined";
    ShutdownSFX();
    EXPECT_EQ(SoundEffectCountForTests(), 0u);
    // Shutdown deletes buffers loaded on play as well as those loaded at start-up.
    EXPECT_FALSE(alIsBuffer(roar));
}

// The file exists only as Sfx/Chime.WAV; the load finds it although the name asked for differs in
// case.
TEST_F(SoundEffectsTest, WaveNamesMissingOnCaseAreFoundIgnoringCase) {
    WriteFile("Sfx/Chime.WAV", SimpleWav(40));
    LoadSoundEffect("chime", "sfx/chime.wav");
    EXPECT_NE(SoundEffectBufferForTests("chime"), 0u);
}

// The mismatched </oops> stops Expat with an error; entries started before it (a, the one with no
// name, x) stay loaded, and b after it is never seen.
TEST_F(SoundEffectsTest, BrokenListKeepsWhatCameBeforeTheError) {
    WriteFile("a.wav", SimpleWav(10));
    WriteFile("b.wav", SimpleWav(20));
    const std::string xml =
        "<soundfx><sound name=\"a\" wave=\"a.wav\"/><sound wave=\"b.wav\"/><sound name=\"x\" "
        "wave=\"b.wav\"></oops><sound name=\"b\" wave=\"b.wav\"/></soundfx>";
    // The call returns false for the parse error even though some effects were loaded.
    EXPECT_FALSE(LoadSFXFromText(xml.data(), xml.size()));
    EXPECT_NE(SoundEffectBufferForTests("a"), 0u);
    EXPECT_NE(SoundEffectBufferForTests(""), 0u) << "a sound without a name is defined under the empty name";
    EXPECT_NE(SoundEffectBufferForTests("x"), 0u);
    EXPECT_EQ(SoundEffectBufferForTests("b"), 0u);
}

// A source takes the volume in force when the sound starts: volume / 100, limited to 0..1, so 150
// gives 1.0 and -5 gives 0.0.
TEST_F(SoundEffectsTest, EffectsStartAtTheVolumeSetBeforehand) {
    WriteFile("a.wav", SimpleWav(22050));
    LoadSoundEffect("a", "a.wav");
    SetSFXVolume(50);
    PlaySFX("a");
    SetSFXVolume(150);
    PlaySFX("a");
    SetSFXVolume(-5);
    PlaySFX("a");
    const float expected[] = {0.5f, 1.0f, 0.0f};
    for (int i = 0; i < 3; ++i) {
        ALfloat gain = -1;
        alGetSourcef(SoundSourceNameForTests(i), AL_GAIN, &gain);
        EXPECT_FLOAT_EQ(gain, expected[i]) << i;
    }
}

// With sound off, neither LoadSoundEffect nor a list load adds an entry, and playing an effect
// that was loaded earlier makes no source.
TEST_F(SoundEffectsTest, SoundOffLoadsAndPlaysNothing) {
    WriteFile("a.wav", SimpleWav(10));
    const std::string xml = "<soundfx><sound name=\"a\" wave=\"a.wav\"/></soundfx>";
    SoundEnabled = 0;
    LoadSoundEffect("a", "a.wav");
    LoadSFXFromText(xml.data(), xml.size());
    EXPECT_EQ(SoundEffectCountForTests(), 0u);
    SoundEnabled = 1;
    LoadSoundEffect("a", "a.wav");
    SoundEnabled = 0;
    PlaySFX("a");
    EXPECT_EQ(SoundSourceNameForTests(0), 0u);
    // With sound off the reported effect volume is 0.
    EXPECT_EQ(GetSFXVolume(), 0);
}

// Two plays use sources 0 and 1; shutdown deletes them and the buffer, and resets the names and
// the round robin.
TEST_F(SoundEffectsTest, ShutdownReleasesSourcesAndBuffers) {
    WriteFile("a.wav", SimpleWav(10));
    LoadSoundEffect("a", "a.wav");
    const ALuint buffer = SoundEffectBufferForTests("a");
    PlaySFX("a");
    PlaySFX("a");
    const ALuint source = SoundSourceNameForTests(0);
    ASSERT_TRUE(alIsSource(source));
    ShutdownSFX();
    EXPECT_FALSE(alIsSource(source));
    EXPECT_FALSE(alIsBuffer(buffer));
    EXPECT_EQ(SoundEffectCountForTests(), 0u);
    EXPECT_EQ(SoundSourceNameForTests(0), 0u);
    EXPECT_EQ(NextSoundSourceIndexForTests(), 0);
    PlaySFX("a");  // gone: nothing plays, nothing breaks
    EXPECT_EQ(SoundSourceNameForTests(0), 0u);

    // Loaded again, the sources are made anew and the round robin starts at 0.
    LoadSoundEffect("a", "a.wav");
    PlaySFX("a");
    EXPECT_NE(SoundSourceNameForTests(0), 0u);
    EXPECT_EQ(NextSoundSourceIndexForTests(), 1);
}

// Without an OpenAL device every effect call is a no-op and the failure is told once.
TEST(SoundWithoutDevice, EveryCallIsANoOp) {
    TempDir dir;
    ScopedWorkingDir cwd(dir.path());
    ASSERT_TRUE(MakeFileWithParents(dir.file("a.wav"), SimpleWav(100)));
    SoundEnabled = 1;
    // Closes the device the other tests opened, so the failed open below starts from no device.
    ShutdownAudio();  // music, effects and the device

    testing::internal::CaptureStdout();
    // The failure message is printed at this first failed open; the calls after it print nothing
    // more.
    EXPECT_FALSE(InitAudioDeviceNamed("no such OpenAL device"));
    EXPECT_FALSE(AudioDeviceAvailable());
    EXPECT_FALSE(InitAudioDevice()) << "a failed set-up is not tried again";
    const std::string xml = "<soundfx><sound name=\"a\" wave=\"a.wav\"/></soundfx>";
    LoadSFXFromText(xml.data(), xml.size());
    LoadSoundEffect("b", "a.wav");
    PlaySFX("a");
    SetSFXVolume(30);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(printed, "Failed to initialize OpenAL!\n");
    EXPECT_EQ(SoundEffectCountForTests(), 0u);
    EXPECT_EQ(SoundSourceNameForTests(0), 0u);
    // The volume is stored even with no device, so it applies once one opens.
    EXPECT_EQ(GetSFXVolume(), 30);
    ShutdownSFX();

    // After a shutdown the set-up may be tried again.
    ShutdownAudioDevice();
    testing::internal::CaptureStdout();
    EXPECT_TRUE(InitAudioDevice());
    // A successful open prints the renderer details.
    EXPECT_NE(testing::internal::GetCapturedStdout().find("AL_RENDERER: "), std::string::npos);
    LoadSoundEffect("b", "a.wav");
    EXPECT_NE(SoundEffectBufferForTests("b"), 0u);
    ShutdownSFX();
    SetSFXVolume(100);
}

// Without an OpenAL device the game says so once and runs on in silence.
TEST(SoundWithoutDevice, GameRunsSilentlyWhenOpenALCannotStart) {
    TempDir user;
    WriteWholeFile(user.file("quit.txt"), kQuitFromMenuScript);
    // ALSOFT_DRIVERS tells OpenAL Soft which drivers to try; a driver name that does not exist
    // keeps the game from opening any device.
    GameRun run = RunGame({"-no-initial-config"}, user.path(),
                          {{"ALSOFT_DRIVERS", "no-such-driver"}, {"VAULTMERE_INPUT_SCRIPT", user.file("quit.txt")}});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    size_t count = 0;
    // Counts every occurrence of the message in the game's output; it must appear exactly once.
    for (size_t at = run.output.find("Failed to initialize OpenAL!"); at != std::string::npos;
         at = run.output.find("Failed to initialize OpenAL!", at + 1)) {
        ++count;
    }
    EXPECT_EQ(count, 1u) << run.output;
    // No vendor line shows that the device details were never printed.
    EXPECT_EQ(run.output.find("AL_VENDOR"), std::string::npos) << run.output;
}

TEST(SoundWithoutDevice, GameWithDeviceLoadsEveryEffectQuietly) {
    TempDir user;
    WriteWholeFile(user.file("quit.txt"), kQuitFromMenuScript);
    // Without the driver override, the game opens a device and prints its details without printing
    // the failure message.
    GameRun run = RunGame({"-no-initial-config"}, user.path(), {{"VAULTMERE_INPUT_SCRIPT", user.file("quit.txt")}});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("AL_VENDOR: "), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("Failed to initialize OpenAL!"), std::string::npos) << run.output;
}

}  // namespace
