// User folder, file mapping, deletion, resource-name lookup and the desktop stand-ins.
#include "platform/platform.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "support/platform_fixtures.h"
#include "support/run_game.h"

namespace {

// Reports false for any path that stat cannot reach; stat follows symbolic links, so a link to a
// folder also counts as a folder.
bool IsFolder(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Gives an empty string when getcwd fails, for instance on a path longer than the 4096-byte
// buffer; the dialog test below only compares two calls of it.
std::string CurrentDir() {
    char buf[4096];
    return getcwd(buf, sizeof(buf)) ? buf : "";
}

}  // namespace

TEST(UserDataPath, ChosenFromEnvironmentEndsInSlashAndIsCreatedWithParents) {
    TempDir tmp;
    struct Case {
        const char* label;
        const char* overrideDir;  // VAULTMERE_USER_DIR, relative to tmp (null: unset)
        const char* xdg;          // XDG_DATA_HOME, relative to tmp unless it starts with '!' (null: unset)
        const char* expected;     // relative to tmp
    };
    // The override wins even when XDG_DATA_HOME is also set, and it is kept as given with a slash
    // added only if missing; a relative XDG_DATA_HOME is passed over, so that case falls back to
    // the folder under HOME.
    const Case cases[] = {
        {"override without slash", "deep/er/user", "xdg", "deep/er/user/"},
        {"override with slash", "given/", nullptr, "given/"},
        {"xdg data home", nullptr, "xdg/share", "xdg/share/Tinwhistle Games/Vaultmere/"},
        {"relative xdg ignored", nullptr, "!relative/share", "home/.local/share/Tinwhistle Games/Vaultmere/"},
        {"home default", nullptr, nullptr, "home/.local/share/Tinwhistle Games/Vaultmere/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::string overrideDir = c.overrideDir ? tmp.path() + "/" + c.overrideDir : "";
        std::string xdg;
        // A leading '!' marks a value passed without the tmp prefix, so "!relative/share" becomes
        // the relative path "relative/share" and must be ignored.
        if (c.xdg) xdg = c.xdg[0] == '!' ? std::string(c.xdg + 1) : tmp.path() + "/" + c.xdg;
        std::string home = tmp.path() + "/home";
        // Each ScopedEnv sets its variable or, given null, unsets it; HOME always points into tmp,
        // so the default folder is made there and not in the real home.
        ScopedEnv envOverride("VAULTMERE_USER_DIR", c.overrideDir ? overrideDir.c_str() : nullptr);
        ScopedEnv envXdg("XDG_DATA_HOME", c.xdg ? xdg.c_str() : nullptr);
        ScopedEnv envHome("HOME", home.c_str());

        std::string path = GetUserDataPath();
        // For "override without slash" this is tmp/deep/er/user/, two of whose parents did not
        // exist, so the IsFolder check below also proves the parents were created.
        EXPECT_EQ(path, tmp.path() + "/" + c.expected);
        ASSERT_FALSE(path.empty());
        EXPECT_EQ(path.back(), '/');
        EXPECT_TRUE(IsFolder(path));
        // A second call finds the folder in place and answers the same.
        EXPECT_EQ(GetUserDataPath(), path);
    }
}

TEST(UserDataPath, UnusableFolderGivesNoPathNoUserFileAndSaysWhy) {
    TempDir tmp;
    ASSERT_TRUE(MakeFileWithParents(tmp.file("plainfile"), "x"));
    struct Case {
        const char* label;
        std::string folder;
        const char* problem;  // part of the explanation
    };
    // One path cannot be created because a regular file stands among its parents; the other is the
    // regular file itself, where a folder is expected.
    const Case cases[] = {
        {"below a regular file", tmp.file("plainfile/user"), "cannot be created"},
        {"a regular file itself", tmp.file("plainfile"), "is not a folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ScopedEnv env("VAULTMERE_USER_DIR", c.folder.c_str());
        // An empty path is the only failure signal, so every caller has to test for it before
        // building names.
        EXPECT_EQ(GetUserDataPath(), "");
        // Never the bare name, which would land in the working directory.
        EXPECT_EQ(UserFilePath("config.xml"), "");
        // The explanation must carry both the kind of problem and the folder's own path.
        const std::string problem = UserDataPathProblem();
        EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
        EXPECT_NE(problem.find(c.folder), std::string::npos) << problem;
    }
    // Once a usable folder is set, the problem text is empty again, so it follows the current
    // environment rather than keeping an earlier failure.
    ScopedEnv usable("VAULTMERE_USER_DIR", tmp.file("fine").c_str());
    EXPECT_EQ(UserDataPathProblem(), "");
    EXPECT_EQ(UserFilePath("config.xml"), tmp.file("fine/config.xml"));
}

TEST(FileOps, OnlyRegularFilesAreOpenedForReadingAndNothingBlocks) {
    TempDir tmp;
    ASSERT_TRUE(MakeFileWithParents(tmp.file("plain.sav"), "ZNCH"));
    // The pipe gets no writer, so opening it for reading in the usual way would wait for ever.
    ASSERT_EQ(mkfifo(tmp.file("pipe.sav").c_str(), 0600), 0);
    ASSERT_TRUE(MakeDirectoryTree(tmp.file("folder.sav")));
    FILE* plain = OpenRegularFile(tmp.file("plain.sav"));
    ASSERT_NE(plain, nullptr);
    char magic[4] = {};
    EXPECT_EQ(fread(magic, 1, 4, plain), 4u);
    EXPECT_EQ(std::string(magic, 4), "ZNCH");
    fclose(plain);
    // A named pipe without a writer would block a plain fopen for ever.
    EXPECT_EQ(OpenRegularFile(tmp.file("pipe.sav")), nullptr);
    EXPECT_EQ(OpenRegularFile(tmp.file("folder.sav")), nullptr);
    EXPECT_EQ(OpenRegularFile(tmp.file("absent.sav")), nullptr);
    // A character device such as /dev/zero is no regular file and is refused like the pipe and the
    // folder.
    EXPECT_EQ(OpenRegularFile("/dev/zero"), nullptr);
    EXPECT_EQ(OpenRegularFile(""), nullptr);
}

// What is not a regular file of a bounded length is never opened: it is skipped with one line
// that names it and says why; a missing file is skipped without a word.
TEST(FileOps, FilesThatAreNotRegularOrTooLongAreSkippedWithTheirReason) {
    TempDir tmp;
    ASSERT_TRUE(MakeFileWithParents(tmp.file("four.txt"), "abcd"));
    ASSERT_EQ(mkfifo(tmp.file("pipe.txt").c_str(), 0600), 0);
    // The link itself is no pipe, so expecting "is not a regular file" for it shows the type is
    // judged after the link is followed.
    ASSERT_EQ(symlink(tmp.file("pipe.txt").c_str(), tmp.file("to_pipe.txt").c_str()), 0);
    ASSERT_TRUE(MakeDirectoryTree(tmp.file("folder.txt")));
    struct Case {
        std::string path;
        uint64_t maxBytes;
        bool opens;
        std::string problem;  // also the line's middle; "" for no line
    };
    // The bound is inclusive: the 4-byte file opens with a bound of 4 and is refused with 3. The
    // absent file prints no line, yet FileReadProblem still names it "is missing".
    const std::vector<Case> cases = {
        {tmp.file("four.txt"), 4, true, ""},
        {tmp.file("four.txt"), 3, false, "is larger than 3 bytes"},
        {tmp.file("pipe.txt"), kMaxReadFileBytes, false, "is not a regular file"},
        {tmp.file("to_pipe.txt"), kMaxReadFileBytes, false, "is not a regular file"},
        {tmp.file("folder.txt"), kMaxReadFileBytes, false, "is not a regular file"},
        {"/dev/zero", kMaxReadFileBytes, false, "is not a regular file"},
        {tmp.file("absent.txt"), kMaxReadFileBytes, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path + " at most " + std::to_string(c.maxBytes));
        const std::string problem = FileReadProblem(c.path, c.maxBytes);
        // A file that opens has no problem; one refused has its case's text, or "is missing" when
        // the case leaves the text empty.
        EXPECT_EQ(problem, c.opens ? "" : c.problem.empty() ? "is missing" : c.problem);
        testing::internal::CaptureStdout();
        FILE* file = OpenRegularFile(c.path, c.maxBytes);
        const std::string said = testing::internal::GetCapturedStdout();
        EXPECT_EQ(file != nullptr, c.opens);
        if (file != nullptr) fclose(file);
        // The printed form is the path, a space, the problem and "; it is skipped", e.g.
        // "<tmp>/four.txt is larger than 3 bytes; it is skipped".
        EXPECT_EQ(said, c.problem.empty() ? "" : c.path + " " + c.problem + "; it is skipped\n");
        // Reading the start of it opens it the same way: the first bytes asked for, or nothing.
        for (size_t bytes : {size_t{0}, size_t{3}, size_t{4}, size_t{4096}}) {
            // The text starts non-empty, so a refused read must leave it empty and a good one must
            // replace it rather than append to it.
            std::string text = "left over";
            testing::internal::CaptureStdout();
            EXPECT_EQ(ReadRegularFileStart(c.path, bytes, &text, c.maxBytes), c.opens);
            testing::internal::GetCapturedStdout();
            // substr clamps to the file: asking 4096 bytes of "abcd" gives all four, asking 0
            // gives "".
            EXPECT_EQ(text, c.opens ? std::string("abcd").substr(0, bytes) : "") << bytes << " bytes";
        }
    }
}

TEST(FileOps, MakeDirectoryTreeAndRemoveFileReportTheirResult) {
    TempDir tmp;
    std::string dir = tmp.file("made");
    EXPECT_TRUE(MakeDirectoryTree(dir));
    EXPECT_TRUE(IsFolder(dir));
    // A folder that is already there counts as success.
    EXPECT_TRUE(MakeDirectoryTree(dir));  // exists already
    EXPECT_TRUE(MakeDirectoryTree(tmp.file("new/parent/child")));
    EXPECT_TRUE(IsFolder(tmp.file("new/parent")));

    std::string file = tmp.file("doomed.txt");
    ASSERT_TRUE(MakeFileWithParents(file, "bye"));
    // Creation fails when a part of the path is a regular file.
    EXPECT_FALSE(MakeDirectoryTree(file + "/below"));  // a file stands in the way
    EXPECT_TRUE(RemoveFile(file.c_str()));
    EXPECT_FALSE(FileExists(file));
    // A second removal of the same name reports false, as nothing is left to remove.
    EXPECT_FALSE(RemoveFile(file.c_str()));
    // RemoveFile refuses folders and leaves them in place, as the IsFolder check below confirms.
    EXPECT_FALSE(RemoveFile(dir.c_str()));  // folders are not files
    EXPECT_TRUE(IsFolder(dir));
}

TEST(MapFile, WholeFileWithLengthEmptyIsAnEmptyViewAndMissingGivesNull) {
    TempDir tmp;
    // The length is passed explicitly so the bytes after the embedded NUL are kept; 18 also takes
    // in the literal's closing NUL, so the mapped length must match all 18 bytes.
    const std::string content("RIFF\0\x01\x02\xFFwave data", 18);
    ASSERT_TRUE(MakeFileWithParents(tmp.file("sound.wav"), content));
    ASSERT_TRUE(MakeFileWithParents(tmp.file("empty.wav"), ""));

    // The size is preset to 777 before each call, so each call must write it, 0 included on
    // failure.
    uint32_t size = 777;
    const void* view = MapFileToMemory(tmp.file("sound.wav").c_str(), &size);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(size, content.size());
    EXPECT_EQ(0, memcmp(view, content.data(), content.size()));
    UnmapFile(view);

    size = 777;
    const void* empty = MapFileToMemory(tmp.file("empty.wav").c_str(), &size);
    // An empty file still yields a view, so a caller tells "empty" from "missing" by the pointer
    // and not by the size.
    EXPECT_NE(empty, nullptr);  // read, unlike a missing file
    EXPECT_EQ(size, 0u);
    UnmapFile(empty);
    size = 777;
    EXPECT_EQ(MapFileToMemory(tmp.file("missing.wav").c_str(), &size), nullptr);
    EXPECT_EQ(size, 0u);
    size = 777;
    EXPECT_EQ(MapFileToMemory(tmp.path().c_str(), &size), nullptr);  // a folder
    EXPECT_EQ(size, 0u);

    // Null and foreign pointers are ignored.
    UnmapFile(nullptr);
    // The string's own buffer never came from MapFileToMemory, so UnmapFile must leave it
    // untouched.
    UnmapFile(content.data());
}

TEST(MapFile, MappingFromSeveralThreadsKeepsEveryLength) {
    TempDir tmp;
    std::vector<std::string> files;
    for (int i = 0; i < 4; ++i) {
        files.push_back(tmp.file("f" + std::to_string(i)));
        ASSERT_TRUE(MakeFileWithParents(files.back(), std::string(1000 * (i + 1), static_cast<char>('a' + i))));
    }
    // Each thread writes only its own counter, so the counts need no locking and are read only
    // after every join.
    std::vector<int> failures(files.size(), 0);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < files.size(); ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < 200; ++round) {
                uint32_t size = 0;
                const void* view = MapFileToMemory(files[t].c_str(), &size);
                // File t holds 1000 * (t + 1) copies of 'a' + t: thread 2 expects 3000 bytes
                // ending in 'c', so a length or view taken from another thread's call shows up
                // here.
                if (!view || size != 1000 * (t + 1) ||
                    static_cast<const char*>(view)[size - 1] != static_cast<char>('a' + t))
                    ++failures[t];
                // Called even when the view is null, which UnmapFile ignores.
                UnmapFile(view);
            }
        });
    }
    for (auto& th : threads) th.join();
    for (size_t t = 0; t < files.size(); ++t) EXPECT_EQ(failures[t], 0) << "thread " << t;
}

TEST(ResourceFilename, FindsNamesIgnoringCaseAndSeparators) {
    TempDir tmp;
    ASSERT_TRUE(MakeFileWithParents(tmp.file("ui/dialog_but_yea.png"), "png"));
    ASSERT_TRUE(MakeFileWithParents(tmp.file("Game/Data.XML"), "<x/>"));
    ASSERT_TRUE(MakeFileWithParents(tmp.file("fonts/Austin.ttf"), "ttf"));
    // Relative names below are looked up from tmp, so the working directory has to be tmp for the
    // whole test.
    ScopedWorkingDir cwd(tmp.path());
    ASSERT_TRUE(cwd.ok());

    // Case and separators are matched loosely, with backslashes and doubled separators treated as
    // one '/', and the answer is the spelling on disk; a name with no match comes back exactly as
    // asked, backslashes included.
    const struct {
        const char* asked;
        const char* expected;
    } cases[] = {
        {"ui/dialog_but_yea.png", "ui/dialog_but_yea.png"},
        {"ui/dialog_but_Yea.png", "ui/dialog_but_yea.png"},
        {"UI\\DIALOG_BUT_YEA.PNG", "ui/dialog_but_yea.png"},
        {"game//data.xml", "Game/Data.XML"},
        {"game\\\\DATA.xml", "Game/Data.XML"},
        {"Fonts/austin.TTF", "fonts/Austin.ttf"},
        {"game/", "Game/"},
        {"ui/missing.png", "ui/missing.png"},
        {"nowhere\\Thing.png", "nowhere\\Thing.png"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GetResourceFilename(c.asked), c.expected) << "asked for " << c.asked;
    }
    // Absolute paths are walked the same way.
    EXPECT_EQ(GetResourceFilename(tmp.path() + "/UI/Dialog_But_Yea.png"), tmp.path() + "/ui/dialog_but_yea.png");
}

TEST(DesktopStandIns, MessagesGoToStandardErrorAndDialogsAnswerWithoutBlocking) {
    testing::internal::CaptureStderr();
    ShowErrorBox("Couldn't find trap spell Fizzle");
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("An error!"), std::string::npos);
    EXPECT_NE(err.find("Couldn't find trap spell Fizzle"), std::string::npos);

    // Taken first so the check at the end shows that asking for a file name leaves the working
    // directory alone.
    std::string before = CurrentDir();
    EXPECT_EQ(AskOpenFileName("Pick a mod"), "");
    SetAskOpenFileNameAnswerForTests("/tmp/chosen/mod.xml");
    EXPECT_EQ(AskOpenFileName("Pick a mod"), "/tmp/chosen/mod.xml");
    SetAskOpenFileNameAnswerForTests("");
    EXPECT_EQ(AskOpenFileName("Pick a mod"), "");
    EXPECT_EQ(CurrentDir(), before);

    std::vector<std::string> opened;
    // Opens are recorded instead of carried out: the target with spaces and shell characters must
    // arrive as one unchanged entry, and an empty target is refused without being recorded.
    RecordShellOpensForTests(&opened);
    EXPECT_TRUE(OpenWithShell("https://example.invalid/a b;$(touch x)"));
    EXPECT_FALSE(OpenWithShell(""));
    RecordShellOpensForTests(nullptr);
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.invalid/a b;$(touch x)"});
    // Only has to return; it is called here with no effect to check.
    OpenDebugConsole();
}

TEST(DesktopStandIns, OpenFileAnswersComeFromTheEnvironmentInOrder) {
    // Reset first so the answers are read afresh from the variable set just below.
    ResetOpenFileAnswersForTests();
    {
        // The answers are split into lines, "\r\n" counting as one line ending; the empty middle
        // line answers as a cancel, and once the list runs out every further answer is empty.
        ScopedEnv answers("VAULTMERE_OPEN_FILE_ANSWERS", "/tmp/mod.zip\r\n\n/tmp/preview.png");
        EXPECT_EQ(AskOpenFileName("content"), "/tmp/mod.zip");
        EXPECT_EQ(AskOpenFileName("preview"), "");  // an empty line is a cancel
        EXPECT_EQ(AskOpenFileName("preview"), "/tmp/preview.png");
        EXPECT_EQ(AskOpenFileName("more"), "");
        EXPECT_EQ(AskOpenFileName("more"), "");
    }
    ResetOpenFileAnswersForTests();
    // With the list reset and no variable set, the answer given by the test is what comes back.
    SetAskOpenFileNameAnswerForTests("/set/by/test");
    EXPECT_EQ(AskOpenFileName("no variable"), "/set/by/test");
    SetAskOpenFileNameAnswerForTests("");
}

TEST(DesktopStandIns, ShellOpensAreRecordedInTheNamedFile) {
    TempDir tmp;
    // The variable names a file to which every opened target is appended as one line, in call
    // order.
    ScopedEnv record("VAULTMERE_SHELL_RECORD", tmp.file("shell.txt").c_str());
    EXPECT_TRUE(OpenWithShell("https://one.invalid/?id=1"));
    EXPECT_TRUE(OpenWithShell("two words"));
    EXPECT_EQ(ReadWholeFile(tmp.file("shell.txt")), "https://one.invalid/?id=1\ntwo words\n");
}

// The broken-art report names the kind of file that failed and what stands in for it.
TEST(DesktopStandIns, BrokenArtReportsNameTheKindOfFile) {
    // Each report starts with the same heading line; only the palette's second sentence differs,
    // since the sprite keeps its own colours instead of showing a placeholder.
    const struct {
        const char* file;
        BrokenArtKind kind;
        const char* text;
    } cases[] = {
        {"ui/broken.png", BrokenArtKind::Png, "Couldn't load PNG file ui/broken.png. A placeholder is shown in its place.\n"},
        {"ui/cursor.spr", BrokenArtKind::SpriteFile,
         "Couldn't load sprite file ui/cursor.spr. A placeholder is shown in its place.\n"},
        {"fx/boom.xml", BrokenArtKind::FrameList,
         "Couldn't load frame list fx/boom.xml. A placeholder is shown in its place.\n"},
        {"sprites/sfx/glintA/glintA", BrokenArtKind::PngSeries,
         "Couldn't load picture series sprites/sfx/glintA/glintA. A placeholder is shown in its place.\n"},
        {"monsters/ice.pal", BrokenArtKind::Palette,
         "Couldn't load palette file monsters/ice.pal. The sprite keeps its own colours.\n"},
    };
    for (const auto& c : cases) {
        testing::internal::CaptureStderr();
        ShowBrokenArtBox(c.file, c.kind);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), std::string("Some Art is Horribly Broken\n") + c.text);
    }
}
