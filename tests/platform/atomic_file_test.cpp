// Whole-file replacement: a failure at any step, or a kill in the middle, leaves the old file
// as it was; a temporary file left behind is replaced by the next write.
#include "platform/atomic_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "platform/platform.h"
#include "support/platform_fixtures.h"
#include "support/run_game.h"

namespace {

// The hooks are plain functions, so the step each one acts at lives in these globals; each loop
// sets one before installing its hook.
AtomicWriteStep FailingStep = AtomicWriteStep::Open;
AtomicWriteStep KillingStep = AtomicWriteStep::Open;

// Returning false at FailingStep is what the tests expect to make WriteFileAtomically fail at that
// step. Every other step goes ahead.
bool FailAtStep(AtomicWriteStep step, const std::string&) {
    return step != FailingStep;
}

// SIGKILL cannot be caught, so the process ends at once without destructors or cleanup, as an
// outside kill would. It is only used inside the EXPECT_EXIT child.
bool KillAtStep(AtomicWriteStep step, const std::string&) {
    if (step == KillingStep) raise(SIGKILL);
    return true;
}

// Removes the hook however the test ends.
struct HookGuard {
    // The destructor also runs when an ASSERT returns early, so a later test never sees a stale
    // hook.
    explicit HookGuard(AtomicWriteHook hook) { SetAtomicWriteHookForTests(hook); }
    ~HookGuard() { SetAtomicWriteHookForTests(nullptr); }
};

mode_t ModeOf(const std::string& path) {
    struct stat st;
    // Masking with 07777 keeps the permission and setuid/setgid/sticky bits and drops the
    // file-type bits: a 0640 regular file gives 0640, not 0100640. A failed stat gives 0.
    return stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

struct StepCase {
    const char* label;
    AtomicWriteStep step;
};

// The steps are listed in the order the writer takes them, and each label names the step in
// SCOPED_TRACE output.
const StepCase kSteps[] = {
    {"create", AtomicWriteStep::Open}, {"write", AtomicWriteStep::Write},
    {"flush", AtomicWriteStep::Flush}, {"sync", AtomicWriteStep::Sync},
    {"close", AtomicWriteStep::Close}, {"rename", AtomicWriteStep::Rename},
};

}  // namespace

TEST(AtomicFile, ReplacesTheWholeFileAndKeepsItsPermissions) {
    TempDir tmp;
    const std::string path = tmp.file("hiscores.txt");
    ASSERT_TRUE(WriteFileAtomically(path, std::string("first\n")));
    EXPECT_EQ(ReadWholeFile(path), "first\n");
    // The mode is changed only after the first write, so the second write must carry 0640 over to
    // the file that replaces it.
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    std::string error;
    ASSERT_TRUE(WriteFileAtomically(path, std::string("second, longer\n"), &error)) << error;
    EXPECT_EQ(ReadWholeFile(path), "second, longer\n");
    EXPECT_EQ(ModeOf(path), 0640u);
    // The temporary file is the target path with ".tmp" appended, which every test here relies on.
    EXPECT_FALSE(FileExists(path + ".tmp"));
    // An empty content is a valid (empty) file.
    ASSERT_TRUE(WriteFileAtomically(path, std::string()));
    EXPECT_TRUE(FileExists(path));
    EXPECT_EQ(ReadWholeFile(path), "");
}

TEST(AtomicFile, AFailureAtAnyStepLeavesTheOldFileAndNoTemporaryFile) {
    TempDir tmp;
    const std::string path = tmp.file("loadsave.dat");
    const std::string fresh = tmp.file("fresh.dat");
    for (const StepCase& c : kSteps) {
        SCOPED_TRACE(c.label);
        // The old content is restored on each pass, so every step starts from the same file. The
        // guard below is removed at the end of the pass.
        WriteWholeFile(path, "1\nold.sav\n");
        FailingStep = c.step;
        HookGuard hook(FailAtStep);
        std::string error;
        EXPECT_FALSE(WriteFileAtomically(path, std::string("0\n"), &error));
        // The error text must name the target path.
        EXPECT_NE(error.find(path), std::string::npos) << error;
        EXPECT_EQ(ReadWholeFile(path), "1\nold.sav\n");
        EXPECT_FALSE(FileExists(path + ".tmp"));
        // Where there was no file, none appears.
        EXPECT_FALSE(WriteFileAtomically(fresh, std::string("0\n")));
        EXPECT_FALSE(FileExists(fresh));
        EXPECT_FALSE(FileExists(fresh + ".tmp"));
    }
}

TEST(AtomicFile, StreamWritesThatFailOrAreNotCommittedChangeNothing) {
    TempDir tmp;
    const std::string path = tmp.file("autosave.sav");
    WriteWholeFile(path, "the previous game");
    {
        AtomicFileWriter writer(path);
        ASSERT_TRUE(writer.Open());
        fputs("half a game", writer.file());
        // Goes out of scope without Commit (an early return of the caller).
    }
    EXPECT_EQ(ReadWholeFile(path), "the previous game");
    EXPECT_FALSE(FileExists(path + ".tmp"));

    AtomicFileWriter writer(path);
    ASSERT_TRUE(writer.Open());
    fputs("a new game", writer.file());
    ASSERT_TRUE(writer.Commit()) << writer.error();
    EXPECT_EQ(ReadWholeFile(path), "a new game");
    // A second Commit must fail and leave the committed content alone.
    EXPECT_FALSE(writer.Commit());  // only once
    EXPECT_EQ(ReadWholeFile(path), "a new game");
}

TEST(AtomicFile, BadTargetsAreRefused) {
    TempDir tmp;
    // Making a directory named config.xml puts a folder where the target file would go.
    ASSERT_TRUE(MakeDirectoryTree(tmp.file("config.xml")));
    struct Case {
        const char* label;
        std::string path;
    };
    const Case cases[] = {
        {"no name", ""},
        {"missing folder", tmp.file("gone/last.txt")},
        {"a folder in the way", tmp.file("config.xml")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::string error;
        EXPECT_FALSE(WriteFileAtomically(c.path, std::string("x"), &error));
        EXPECT_FALSE(error.empty());
        // An empty path would make the temporary name a bare ".tmp" in the working directory,
        // which is checked once after the loop.
        if (!c.path.empty()) {
            EXPECT_FALSE(FileExists(c.path + ".tmp"));
        }
    }
    EXPECT_FALSE(FileExists(".tmp"));
}

TEST(AtomicFileDeathTest, AKillDuringTheWriteLeavesTheOldFileAndTheNextWriteRecovers) {
    TempDir tmp;
    const std::string path = tmp.file("last.txt");
    for (const StepCase& c : kSteps) {
        SCOPED_TRACE(c.label);
        WriteWholeFile(path, "0\n1\n2\n3\n4\n5\n6\n");
        KillingStep = c.step;
        // The block runs in a child process, so the hook is set there only and needs no guard.
        // Reaching std::exit(0) means the step was never hit, and the expectation then fails.
        EXPECT_EXIT(
            {
                SetAtomicWriteHookForTests(KillAtStep);
                WriteFileAtomically(path, std::string("9\n8\n7\n6\n5\n4\n3\n"));
                std::exit(0);
            },
            ::testing::KilledBySignal(SIGKILL), "");
        EXPECT_EQ(ReadWholeFile(path), "0\n1\n2\n3\n4\n5\n6\n");
        // The killed run may have left its temporary file; the next write replaces it.
        ASSERT_TRUE(WriteFileAtomically(path, std::string("10\n11\n12\n13\n14\n15\n16\n")));
        EXPECT_EQ(ReadWholeFile(path), "10\n11\n12\n13\n14\n15\n16\n");
        EXPECT_FALSE(FileExists(path + ".tmp"));
    }
}

TEST(AtomicFile, AStaleTemporaryFileOfAnyKindIsReplaced) {
    TempDir tmp;
    const std::string path = tmp.file("config.xml");
    WriteWholeFile(path, "<config/>\n");
    // Left by a killed run: cut off, and even read-only.
    WriteWholeFile(path + ".tmp", "<config><setting na");
    // A read-only leftover cannot be opened for writing as it stands, yet the write must still
    // succeed and remove it.
    ASSERT_EQ(chmod((path + ".tmp").c_str(), 0400), 0);
    ASSERT_TRUE(WriteFileAtomically(path, std::string("<config></config>\n")));
    EXPECT_EQ(ReadWholeFile(path), "<config></config>\n");
    EXPECT_FALSE(FileExists(path + ".tmp"));
}
