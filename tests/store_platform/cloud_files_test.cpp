// Cloud copies of user files: the byte format, the round trips and the refusals.
#include "store_platform/cloud_files.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/random.h"
#include "shell/shell_services.h"
#include "store_platform/remote_storage.h"
#include "store_platform/store.h"
#include "support/memory_limit.h"
#include "support/platform_fixtures.h"
#include "support/run_game.h"

namespace {

// Fixture giving each test a fresh temporary user folder, with its shared_store subfolder as the
// store folder, and a restarted store with the cloud switch on. SetUp must set the switch before
// resetting the cloud-storage lookup, because the lookup reads the switch only once, at its first
// use.
class CloudFilesTest : public testing::Test {
protected:
    void SetUp() override {
        // Clears any store left by an earlier test, so SteamAPI_Init below starts from nothing.
        SteamAPI_ShutdownForTests();
        // Kept so TearDown can put the global switch back for whatever runs after this fixture.
        savedSwitch_ = enableSteamCloud;
        enableSteamCloud = 1;
        ASSERT_TRUE(SteamAPI_Init());
        // Drops the cached lookup so GetCloudStorage reads the switch as it now stands, on.
        ResetCloudStorageLookupForTests();
        storage_ = GetCloudStorage();
        ASSERT_NE(storage_, nullptr);
    }
    // Shuts down and resets the lookup before restoring the switch, so no cached storage outlives
    // the test.
    void TearDown() override {
        SteamAPI_ShutdownForTests();
        ResetCloudStorageLookupForTests();
        enableSteamCloud = savedSwitch_;
    }
    // Path of a file in the temporary user folder, for example Local("last.txt") gives the folder
    // path followed by "/last.txt".
    std::string Local(const std::string& name) const { return user_.path() + "/" + name; }
    // Reads a cloud file raw, header and all: GetFileSize sizes the buffer, and a size of 0 skips
    // the read and returns an empty string.
    std::string CloudBytes(const std::string& name) {
        const int32_t size = storage_->GetFileSize(name.c_str());
        std::string bytes(static_cast<size_t>(size), '\0');
        if (size > 0) {
            // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in
            // functions that return void.
            EXPECT_EQ(storage_->FileRead(name.c_str(), &bytes[0], size), size);
        }
        return bytes;
    }
    // Writes bytes straight into cloud storage without encoding, so tests can plant any header or
    // stream they like.
    void PutCloud(const std::string& name, const std::string& bytes) {
        ASSERT_TRUE(storage_->FileWrite(name.c_str(), bytes.data(), static_cast<int32_t>(bytes.size())));
    }

    // Declared before the two ScopedEnv members, because members are built in declaration order
    // and those two need user_.path().
    TempDir user_;
    ScopedEnv userEnv_{"VAULTMERE_USER_DIR", user_.path().c_str()};
    ScopedEnv storeEnv_{"VAULTMERE_STORE_DIR", (user_.path() + "/shared_store").c_str()};
    StoreRemoteStorage* storage_ = nullptr;
    // Value of enableSteamCloud before the test, restored by TearDown.
    int32_t savedSwitch_ = 1;
};

// Reads four bytes from `at` as a little-endian unsigned number; for example bytes 09 00 00 00
// give 9. Each byte goes through unsigned char first, so a byte of 0x80 or more is not
// sign-extended into the upper bits. The caller must make sure four bytes exist from `at` on.
uint32_t LE32(const std::string& s, size_t at) {
    return static_cast<uint32_t>(static_cast<unsigned char>(s[at])) |
           static_cast<uint32_t>(static_cast<unsigned char>(s[at + 1])) << 8 |
           static_cast<uint32_t>(static_cast<unsigned char>(s[at + 2])) << 16 |
           static_cast<uint32_t>(static_cast<unsigned char>(s[at + 3])) << 24;
}

}  // namespace

// The cloud layout: bytes 0 to 3 hold the CRC-32 of the original bytes, 4 to 7 their length, and a
// zlib stream starts at 8.
TEST_F(CloudFilesTest, UploadWritesCrcLengthAndAZlibStream) {
    // "123456789" is the CRC-32 check string.
    ASSERT_TRUE(MakeFileWithParents(Local("last.txt"), "123456789"));
    ASSERT_TRUE(UploadCloudFile(Local("last.txt").c_str(), "last.txt"));
    const std::string cloud = CloudBytes("last.txt");
    // Checked first so the reads of bytes 8 and 9 below stay inside the string.
    ASSERT_GE(cloud.size(), 10u);
    EXPECT_EQ(LE32(cloud, 0), 0xCBF43926u);
    EXPECT_EQ(LE32(cloud, 4), 9u);
    // A zlib header of a 32 KiB window at the fastest level, which keeps a save and quit of a
    // large game short.
    EXPECT_EQ(static_cast<unsigned char>(cloud[8]), 0x78);
    EXPECT_EQ(static_cast<unsigned char>(cloud[9]), 0x01);
    std::string back;
    uint32_t crc = 0;
    // Decoding also hands back the CRC stored in the header, which must be the check value again.
    ASSERT_TRUE(DecodeCloudFile(cloud, &back, &crc));
    EXPECT_EQ(back, "123456789");
    EXPECT_EQ(crc, 0xCBF43926u);
}

TEST_F(CloudFilesTest, AFileReadInPiecesMakesTheCloudCopyItsWholeBytesMake) {
    // A save is copied from its file piece by piece: the copy must be the very stream (CRC,
    // length and compression) that the whole bytes give at once, for sizes on both sides of a
    // piece.
    CSRand(5);
    // Sizes of 1 byte, of one below, at and one above 65536, and of several times that.
    for (const size_t size : {size_t{1}, size_t{65535}, size_t{65536}, size_t{65537}, size_t{300001}}) {
        std::string bytes(size, '\0');
        // Every seventh byte is random and the rest cycle through 'a' to 'e', so the bytes
        // compress only in part.
        for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i % 7 == 0 ? CRand() & 0xFF : 'a' + i % 5);
        const std::string name = "piece" + std::to_string(size) + ".sav";
        ASSERT_TRUE(MakeFileWithParents(Local(name), bytes));
        ASSERT_TRUE(UploadCloudFile(Local(name).c_str(), name.c_str())) << size;
        std::string whole;
        // The encoding of the whole bytes at once is the reference. EXPECT_TRUE on == keeps gtest
        // from printing strings of up to 300001 bytes on failure.
        ASSERT_TRUE(EncodeCloudFile(bytes, &whole));
        EXPECT_TRUE(CloudBytes(name) == whole) << size;
        CloudFileHash hash;
        // The length and CRC found by hashing the local file must match the header's first field.
        ASSERT_TRUE(HashLocalFile(Local(name), &hash));
        EXPECT_EQ(hash.length, size);
        EXPECT_EQ(hash.crc, LE32(whole, 0)) << size;
    }
}

TEST_F(CloudFilesTest, FilesOfEverySizeRoundTrip) {
    // Seeded so the random file is the same on every run.
    CSRand(77);
    std::string random;
    // 65536 bytes, each the low byte of one draw, which is close to incompressible.
    for (int i = 0; i < 65536; ++i) {
        const int draw = CRand();
        random += static_cast<char>(draw & 0xFF);
    }
    const std::vector<std::pair<std::string, std::string>> files = {
        {"empty.sav", ""}, {"one.sav", "x"}, {"random.sav", random}, {"hiscores.txt", "Dunmore 120\nKell 80\n"}};
    for (const auto& f : files) {
        ASSERT_TRUE(MakeFileWithParents(Local(f.first), f.second));
        ASSERT_TRUE(UploadCloudFile(Local(f.first).c_str(), f.first.c_str())) << f.first;
        // An empty file makes a cloud copy of zero bytes, with no header at all.
        if (f.second.empty()) {
            EXPECT_EQ(storage_->GetFileSize(f.first.c_str()), 0) << "an empty file stays empty";
        }
        ASSERT_TRUE(DownloadCloudFile(f.first.c_str(), Local("restored_" + f.first).c_str(), nullptr)) << f.first;
        EXPECT_EQ(ReadWholeFile(Local("restored_" + f.first)), f.second) << f.first;
    }
    // Uploading a local file that does not exist fails and leaves nothing in the cloud.
    EXPECT_FALSE(UploadCloudFile(Local("missing.sav").c_str(), "missing.sav"));
    EXPECT_FALSE(storage_->FileExists("missing.sav"));
}

// Each case changes one copy of a good encoding of the 19-byte "the quick brown fox".
TEST_F(CloudFilesTest, OnlyACompleteStreamOfTheStatedLengthIsRestored) {
    std::string good;
    ASSERT_TRUE(EncodeCloudFile("the quick brown fox", &good));
    std::string wrongCrc = good;
    // Changes only the stored CRC; the table expects this copy to restore, so the CRC field alone
    // does not block a restore of a valid stream.
    wrongCrc[0] = static_cast<char>(wrongCrc[0] ^ 0x5A);
    std::string longer = good;
    // The length fits in byte 4 alone, so the stated 19 becomes 20, and 18 below.
    longer[4] = static_cast<char>(longer[4] + 1);
    std::string shorter = good;
    shorter[4] = static_cast<char>(shorter[4] - 1);
    std::string broken = good;
    // Byte 12 lies inside the compressed data, past the 8-byte header and the 2-byte zlib header,
    // so flipping it breaks the stream.
    broken[12] = static_cast<char>(broken[12] ^ 0xFF);
    std::string huge = good;
    huge[7] = '\x7F';  // states ~2 GB: refused before anything is allocated
    struct Case {
        const char* name;
        std::string cloud;
        bool restored;
    } cases[] = {
        {"wrong CRC, valid stream", wrongCrc, true},
        {"1 byte", good.substr(0, 1), false},
        {"7 bytes", good.substr(0, 7), false},
        {"header only", good.substr(0, 8), false},
        {"cut stream", good.substr(0, good.size() - 3), false},
        {"broken stream", broken, false},
        {"length too large", longer, false},
        {"length too small", shorter, false},
        {"huge length", huge, false},
        {"plain text", "not a cloud file at all", false},
    };
    // Each round plants the cloud bytes and rewrites the local file. A refused restore must leave
    // "old local copy" in place, and no case.sav.tmp may be left either way.
    for (const Case& c : cases) {
        PutCloud("case.sav", c.cloud);
        ASSERT_TRUE(MakeFileWithParents(Local("case.sav"), "old local copy"));
        EXPECT_EQ(DownloadCloudFile("case.sav", Local("case.sav").c_str(), nullptr), c.restored) << c.name;
        EXPECT_EQ(ReadWholeFile(Local("case.sav")), c.restored ? "the quick brown fox" : "old local copy") << c.name;
        EXPECT_FALSE(FileExists(Local("case.sav.tmp"))) << c.name;
    }
    // A name never written to the cloud fails to restore and creates no local file.
    EXPECT_FALSE(DownloadCloudFile("never-written.sav", Local("x.sav").c_str(), nullptr));
    EXPECT_FALSE(FileExists(Local("x.sav")));
}

// Faults stay in force until replaced, so each step sets a fresh StoreFaults and clears it with an
// empty one afterwards.
TEST_F(CloudFilesTest, RefusedWritesShortReadsAndTheSwitchReportFailure) {
    ASSERT_TRUE(MakeFileWithParents(Local("hiscores.txt"), std::string(4000, 'h')));
    StoreFaults faults;
    faults.cloudRefuseWrite = true;
    SetStoreFaultsForTests(faults);
    EXPECT_FALSE(UploadCloudFile(Local("hiscores.txt").c_str(), "hiscores.txt"));
    faults = StoreFaults();
    // A quota of 10 bytes leaves room for little beyond the 8-byte header, so the upload fails and
    // writes no partial cloud file.
    faults.cloudQuota = 10;
    SetStoreFaultsForTests(faults);
    EXPECT_FALSE(UploadCloudFile(Local("hiscores.txt").c_str(), "hiscores.txt"));
    EXPECT_FALSE(storage_->FileExists("hiscores.txt"));
    SetStoreFaultsForTests(StoreFaults());
    // With the faults cleared the same upload succeeds, so the failures above came from the
    // faults.
    ASSERT_TRUE(UploadCloudFile(Local("hiscores.txt").c_str(), "hiscores.txt"));

    faults = StoreFaults();
    // A short read makes the restore fail without creating the local file.
    faults.shortRead = true;
    SetStoreFaultsForTests(faults);
    EXPECT_FALSE(DownloadCloudFile("hiscores.txt", Local("copy.txt").c_str(), nullptr));
    EXPECT_FALSE(FileExists(Local("copy.txt")));
    SetStoreFaultsForTests(StoreFaults());

    EXPECT_TRUE(DeleteCloudFile("hiscores.txt"));
    // The second delete fails because the first one removed the file.
    EXPECT_FALSE(DeleteCloudFile("hiscores.txt"));

    // The switch is read once, at the first use.
    ResetCloudStorageLookupForTests();
    // After the reset the lookup reads 0 and returns null. Turning the switch back on changes
    // nothing until the next reset, which TearDown performs, so the upload fails.
    enableSteamCloud = 0;
    EXPECT_EQ(GetCloudStorage(), nullptr);
    enableSteamCloud = 1;
    EXPECT_EQ(GetCloudStorage(), nullptr);
    EXPECT_FALSE(UploadCloudFile(Local("hiscores.txt").c_str(), "hiscores.txt"));
}

TEST_F(CloudFilesTest, CloudNamesAreStoredAsWrittenAndListedSorted) {
    // Names go in exactly as written, path-like ones included; six distinct names give six files.
    for (const char* name : {"zeta.sav", "../evil", "alpha.sav", ".hidden", "a/b", "100%"}) PutCloud(name, "x");
    ASSERT_EQ(storage_->GetFileCount(), 6);
    std::vector<std::string> listed;
    for (int32_t i = 0; i < 6; ++i) {
        int32_t size = -1;
        listed.push_back(storage_->GetFileNameAndSize(i, &size));
        EXPECT_EQ(size, 1);
    }
    // Sorted by byte value: '.' (0x2E) comes before '1' (0x31) and 'a', "../evil" precedes
    // ".hidden" because its second byte '.' is lower than 'h', and "a/b" precedes "alpha.sav"
    // because '/' (0x2F) is lower than 'l'.
    EXPECT_EQ(listed, (std::vector<std::string>{"../evil", ".hidden", "100%", "a/b", "alpha.sav", "zeta.sav"}));
    // An index past the end gives null, and a null size pointer is accepted there.
    EXPECT_EQ(storage_->GetFileNameAndSize(6, nullptr), nullptr);
    EXPECT_FALSE(storage_->FileWrite("", "x", 1));
    // Nothing escaped the cloud folder.
    EXPECT_FALSE(FileExists(user_.path() + "/shared_store/evil"));

    // IsSafeCloudName refuses "." and "..", any '/' or '\\', the empty name and a tab. A ".."
    // inside a longer name, as in "x..y" or "...sav", is accepted.
    struct Case {
        const char* name;
        bool safe;
    } cases[] = {{"game.sav", true},  {"bitmap_game.sav", true}, {"../evil", false}, {"..", false},
                 {"a/b", false},      {"a\\b", false},           {"", false},        {"tab\there", false},
                 {"x..y", true},      {"Wait....sav", true},     {"...sav", true},   {".", false}};
    for (const Case& c : cases) EXPECT_EQ(IsSafeCloudName(c.name), c.safe) << c.name;
    EXPECT_FALSE(IsSafeCloudName(nullptr));
}

TEST_F(CloudFilesTest, HostileHeadersAreRefusedBeforeAnythingIsAllocated) {
    if (!kMemoryLimitsWork) GTEST_SKIP() << "the sanitizer's shadow memory defeats the limit";
    // Twelve bytes: a header stating 256 MB and four bytes of a stream.
    std::string claim("\0\0\0\0\0\0\0\x10\x78\x01\x03\x00", 12);
    PutCloud("claim.sav", claim);
    ASSERT_TRUE(MakeFileWithParents(Local("claim.sav"), "the local save"));
    // The limit of 24 MiB is far below the 256 MB the header claims, so decoding and restoring
    // must both be refused before they allocate that length. The lambda reports success only if
    // both fail.
    EXPECT_TRUE(RunWithMemoryLimit(24u << 20, [&] {
        std::string data;
        const bool decoded = DecodeCloudFile(claim, &data, nullptr);
        const bool restored = DownloadCloudFile("claim.sav", Local("claim.sav").c_str(), nullptr);
        return !decoded && !restored;
    }));
    // The refused restore left the local save untouched.
    EXPECT_EQ(ReadWholeFile(Local("claim.sav")), "the local save");

    // CloudLengthPlausible weighs a stated length against the whole cloud size, header included.
    // For example a 12-byte file leaves 4 stream bytes, so 4128 is plausible and 4129 is not.
    struct Case {
        uint32_t length;
        uint64_t cloudSize;
        bool plausible;
    } cases[] = {
        {0, 20, false},                      // no header states an empty file
        {1, 9, true},                        // the smallest stream
        {4, 12, true},                       // 4 stream bytes hold at most 4128 bytes
        {4128, 12, true},
        {4129, 12, false},
        {256u << 20, 12, false},             // the twelve-byte claim
        {kMaxCloudFileLength, 8 + (1u << 20), true},
        {kMaxCloudFileLength + 1, 8 + (64u << 20), false},  // above the limit of one file
        {5, 8, false},                       // no stream at all
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CloudLengthPlausible(c.length, c.cloudSize), c.plausible) << c.length << " in " << c.cloudSize;
    }
}

// A 24 MiB file is uploaded and restored under a 12 MiB limit, so neither side can hold the file
// or its copy whole.
TEST_F(CloudFilesTest, UploadsAndRestoresStreamInPieces) {
    if (!kMemoryLimitsWork) GTEST_SKIP() << "the sanitizer's shadow memory defeats the limit";
    // 24 MB of a save-like mix: neither copy may be held whole.
    std::string big(24u << 20, '\0');
    CSRand(11);
    // Only every 64th byte is random and the rest stay zero, so the file compresses well but not
    // trivially.
    for (size_t i = 0; i < big.size(); i += 64) big[i] = static_cast<char>(CRand() & 0xFF);
    ASSERT_TRUE(MakeFileWithParents(Local("big.sav"), big));
    EXPECT_TRUE(RunWithMemoryLimit(12u << 20, [&] {
        return UploadCloudFile(Local("big.sav").c_str(), "big.sav") &&
               DownloadCloudFile("big.sav", Local("back.sav").c_str(), nullptr);
    }));
    // Compared with == under EXPECT_TRUE, so a failure does not print 24 MiB.
    EXPECT_TRUE(ReadWholeFile(Local("back.sav")) == big);
    // Files written by earlier versions, at level 9 in one piece, still restore.
    std::string old(8, '\0');
    const std::string text = "an older cloud copy, compressed at level nine";
    // compressBound gives the largest output compress2 can produce; compress2 then sets size to
    // the length it actually wrote.
    uLongf size = compressBound(text.size());
    std::string stream(size, '\0');
    ASSERT_EQ(compress2(reinterpret_cast<Bytef*>(&stream[0]), &size, reinterpret_cast<const Bytef*>(text.data()),
                        text.size(), 9),
              Z_OK);
    // The text is shorter than 256 bytes, so byte 4 alone holds its length. The CRC field stays
    // zero and the copy still restores, like the wrong-CRC case above.
    old[4] = static_cast<char>(text.size());
    // substr cuts off the unused tail of the bound-sized buffer.
    PutCloud("old.sav", old + stream.substr(0, size));
    ASSERT_TRUE(DownloadCloudFile("old.sav", Local("old.sav").c_str(), nullptr));
    EXPECT_EQ(ReadWholeFile(Local("old.sav")), text);
}

TEST_F(CloudFilesTest, EmptyAndOverlongCloudCopiesNeverReplaceALocalFile) {
    ASSERT_TRUE(MakeFileWithParents(Local("Morwen.sav"), "a save of 1.6 MB, in short"));
    // An empty cloud copy must not replace a local save that has bytes, and the refusal is
    // printed.
    PutCloud("Morwen.sav", "");
    testing::internal::CaptureStdout();
    EXPECT_FALSE(DownloadCloudFile("Morwen.sav", Local("Morwen.sav").c_str(), nullptr));
    std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(ReadWholeFile(Local("Morwen.sav")), "a save of 1.6 MB, in short");
    EXPECT_NE(printed.find("'Morwen.sav' is empty"), std::string::npos) << printed;
    // An empty local file, or none, takes the empty copy.
    ASSERT_TRUE(MakeFileWithParents(Local("empty.sav"), ""));
    // An empty local file, or a missing one, takes the empty copy.
    EXPECT_TRUE(DownloadCloudFile("Morwen.sav", Local("empty.sav").c_str(), nullptr));
    EXPECT_TRUE(DownloadCloudFile("Morwen.sav", Local("new.sav").c_str(), nullptr));
    EXPECT_EQ(ReadWholeFile(Local("new.sav")), "");

    // Longer than the size field: a sparse file of 2 GiB and a byte.
    const std::string huge = StoreRemoteStorage::CloudFolder() + "Huge.sav";
    FILE* f = fopen(huge.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    // Seeking to 2^31 and writing one byte gives a file of 2147483649 bytes, one more than the
    // largest int32_t, so GetFileSize reports -1.
    ASSERT_EQ(fseeko(f, static_cast<off_t>(1) << 31, SEEK_SET), 0);
    ASSERT_EQ(fputc('x', f), 'x');
    fclose(f);
    EXPECT_EQ(storage_->GetFileSize("Huge.sav"), -1);
    ASSERT_TRUE(MakeFileWithParents(Local("Huge.sav"), "kept"));
    testing::internal::CaptureStdout();
    // The oversized copy is refused with a message, the local file keeps "kept", and no .tmp file
    // is left.
    EXPECT_FALSE(DownloadCloudFile("Huge.sav", Local("Huge.sav").c_str(), nullptr));
    printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(ReadWholeFile(Local("Huge.sav")), "kept");
    EXPECT_NE(printed.find("'Huge.sav' is too large to restore"), std::string::npos) << printed;
    EXPECT_FALSE(FileExists(Local("Huge.sav.tmp")));
}

// A cloud copy made from the bytes as they are handed over, in pieces of any size, copied or
// taken over with their memory, is the copy an upload of the finished file makes: the same
// header, a stream that restores the same bytes, the same note in the record; a refused write
// leaves the cloud's copy as it was.
TEST_F(CloudFilesTest, ACopyMadeFromThePiecesWrittenIsTheCopyOfTheFile) {
    std::string big(300000, '\0');
    // A fixed formula fills the buffer with varied bytes, with no random generator to seed.
    for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>((i * 7919u) >> (i % 5));
    struct Case {
        const char* label;
        std::string bytes;
        size_t piece;
        bool takenOver;  // each piece handed over with its memory, not copied
    };
    const Case cases[] = {
        {"the check string whole", "123456789", 9, false},
        {"one byte at a time", "123456789", 1, false},
        {"pieces across the compression buffer", big, 65537, false},
        {"an empty file", "", 4, false},
        {"pieces taken over, across the compression buffer", big, 65537, true},
        {"pieces taken over one byte at a time", "123456789", 1, true},
    };
    // SCOPED_TRACE attaches the case label to every failure inside the loop.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The local file holds the same bytes, so its hash is the reference for the builder's
        // hash.
        ASSERT_TRUE(MakeFileWithParents(Local("hiscores.txt"), c.bytes));
        CloudCopyBuilder copy;
        ASSERT_TRUE(copy.Hashes());
        // The last piece is the remainder: 300000 bytes in pieces of 65537 give four full pieces
        // and a last one of 37852. For the empty case the loop never runs.
        for (size_t at = 0; at < c.bytes.size(); at += c.piece) {
            const size_t size = std::min(c.piece, c.bytes.size() - at);
            if (!c.takenOver) {
                copy.Add(c.bytes.data() + at, size);
                continue;
            }
            // The memory handed over is the piece's own: the worker reads it after Add returns.
            std::unique_ptr<uint8_t[]> piece(new uint8_t[size]);
            std::memcpy(piece.get(), c.bytes.data() + at, size);
            copy.Add(std::move(piece), size);
        }
        CloudFileHash made;
        ASSERT_TRUE(copy.Upload(Local("hiscores.txt").c_str(), "hiscores.txt", &made));
        // A second Upload of the same builder is expected to fail.
        EXPECT_FALSE(copy.Upload(Local("hiscores.txt").c_str(), "hiscores.txt"));
        CloudFileHash file;
        ASSERT_TRUE(HashLocalFile(Local("hiscores.txt"), &file));
        EXPECT_EQ(made, file);
        EXPECT_EQ(copy.Hash(), file);
        const std::string cloud = CloudBytes("hiscores.txt");
        std::string restored;
        uint32_t crc = 0;
        ASSERT_TRUE(DecodeCloudFile(cloud, &restored, &crc));
        EXPECT_TRUE(restored == c.bytes);
        // An empty file's cloud copy has no header, so reading the CRC and length fields would run
        // past the end.
        if (!c.bytes.empty()) {
            EXPECT_EQ(LE32(cloud, 0), file.crc);
            EXPECT_EQ(LE32(cloud, 4), file.length);
        }
        // The sync record saved by Upload must note the file's hash for both its local and cloud
        // sides.
        const CloudSyncRecord record = CloudSyncRecord::Load();
        const CloudSyncRecord::Entry* noted = record.Find("hiscores.txt");
        ASSERT_NE(noted, nullptr);
        EXPECT_EQ(noted->local, file);
        EXPECT_EQ(noted->cloud, file);
    }
    const std::string before = CloudBytes("hiscores.txt");
    StoreFaults faults;
    faults.cloudRefuseWrite = true;
    SetStoreFaultsForTests(faults);
    CloudCopyBuilder refused;
    refused.Add("refused", 7);
    EXPECT_FALSE(refused.Upload(Local("hiscores.txt").c_str(), "hiscores.txt"));
    SetStoreFaultsForTests(StoreFaults());
    // The refused write left the cloud copy exactly as the last case made it.
    EXPECT_EQ(CloudBytes("hiscores.txt"), before);
}
