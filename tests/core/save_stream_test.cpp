/*
 * Checks the little-endian save format by writing values with SaveWriter and comparing raw bytes,
 * then reading them back with SaveReader. Writers go either to a growable memory buffer or to a
 * FILE*. Readers take a byte vector or a FILE*. Writes report failure by returning false, and once
 * a writer fails it stays failed. Readers return zero or empty values after a fault and stay
 * failed, so later fields are never read from a broken stream. The last test checks the version
 * gate that compares major, then minor, then patch.
 */
#include "core/save_stream.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Takes ints so literals such as 0xFE need no cast; each value keeps only its low 8 bits.
std::vector<uint8_t> Bytes(std::initializer_list<int> values) {
    std::vector<uint8_t> out;
    for (int v : values) out.push_back(static_cast<uint8_t>(v));
    return out;
}

// One write to run on a fresh memory writer: the call returns the writer's success flag, and
// expected is the whole buffer afterwards.
struct WriteCase {
    const char* label;
    std::function<bool(SaveWriter&)> write;
    std::vector<uint8_t> expected;
};

TEST(SaveStreamWrite, PrimitivesAreByteExactLittleEndian) {
    int32_t damage[kDamageArrayLength];
    // Multiplying by 0x01010101 copies i into all four bytes, e.g. i = 3 gives 0x03030303, so the
    // expected bytes are simply four copies of i whatever the byte order.
    for (int i = 0; i < kDamageArrayLength; ++i) damage[i] = i * 0x01010101;
    std::vector<uint8_t> damageBytes;
    for (int i = 0; i < kDamageArrayLength; ++i) {
        for (int b = 0; b < 4; ++b) damageBytes.push_back(static_cast<uint8_t>(i));
    }
    // Floats follow the IEEE 754 single layout: 1.0f is 0x3F800000 and -2.5f is 0xC0200000, stored
    // lowest byte first. A bool is a whole 4-byte word holding 0 or 1, so 7 is stored as 1. A
    // string is a 4-byte length followed by its bytes with no terminator, and it is cut at its
    // first NUL.
    const std::vector<WriteCase> cases = {
        {"int32 order", [](SaveWriter& w) { return w.WriteInt32(0x01020304); }, Bytes({4, 3, 2, 1})},
        {"negative int32", [](SaveWriter& w) { return w.WriteInt32(-2); }, Bytes({0xFE, 0xFF, 0xFF, 0xFF})},
        {"float 1.0", [](SaveWriter& w) { return w.WriteFloat(1.0f); }, Bytes({0, 0, 0x80, 0x3F})},
        {"float -2.5", [](SaveWriter& w) { return w.WriteFloat(-2.5f); }, Bytes({0, 0, 0x20, 0xC0})},
        {"bool word from 7", [](SaveWriter& w) { return w.WriteBool(7); }, Bytes({1, 0, 0, 0})},
        {"bool word from 0", [](SaveWriter& w) { return w.WriteBool(0); }, Bytes({0, 0, 0, 0})},
        {"marker byte", [](SaveWriter& w) { return w.WriteByte(1); }, Bytes({1})},
        {"string abc", [](SaveWriter& w) { return w.WriteString("abc"); },
         Bytes({3, 0, 0, 0, 0x61, 0x62, 0x63})},
        {"empty string", [](SaveWriter& w) { return w.WriteString(""); }, Bytes({0, 0, 0, 0})},
        {"string cut at NUL", [](SaveWriter& w) { return w.WriteString(std::string("ab\0cd", 5)); },
         Bytes({2, 0, 0, 0, 0x61, 0x62})},
        {"damage array", [&](SaveWriter& w) { return w.WriteDamageArray(damage); }, damageBytes},
    };
    // Each case gets its own writer, so each buffer holds that case's bytes and nothing else.
    for (const WriteCase& c : cases) {
        SaveWriter out;
        EXPECT_TRUE(c.write(out)) << c.label;
        EXPECT_EQ(out.Buffer(), c.expected) << c.label;
    }
    // Sixteen entries of four bytes each, which pins kDamageArrayLength to 16.
    EXPECT_EQ(damageBytes.size(), 64u);
}

TEST(SaveStreamWrite, FileAndMemoryWritersProduceTheSameBytes) {
    auto writeAll = [](SaveWriter& w) {
        // The write comes before && ok, so every later write still runs after an earlier one fails
        // instead of being short-circuited.
        bool ok = w.WriteInt32(-123456);
        ok = w.WriteFloat(3.25f) && ok;
        ok = w.WriteString("Vaultmere") && ok;
        ok = w.WriteBool(1) && ok;
        ok = w.WriteByte(0) && ok;
        return ok;
    };
    SaveWriter memory;
    ASSERT_TRUE(writeAll(memory));

    FILE* file = tmpfile();
    ASSERT_NE(file, nullptr);
    SaveWriter toFile(file);
    ASSERT_TRUE(writeAll(toFile));
    EXPECT_EQ(toFile.BytesWritten(), memory.Buffer().size());
    rewind(file);
    // Eight spare bytes let fread pick up anything the file writer wrote beyond the memory
    // writer's bytes; the resize keeps only what was really read.
    std::vector<uint8_t> fromFile(memory.Buffer().size() + 8);
    size_t got = fread(fromFile.data(), 1, fromFile.size(), file);
    fromFile.resize(got);
    EXPECT_EQ(fromFile, memory.Buffer());

    rewind(file);
    SaveReader in(file);
    // A reader on a seekable file knows how many bytes remain before it reads any of them.
    EXPECT_EQ(in.Remaining(), memory.Buffer().size());
    EXPECT_EQ(in.ReadInt32(), -123456);
    EXPECT_EQ(in.ReadFloat(), 3.25f);
    EXPECT_EQ(in.ReadString(), "Vaultmere");
    EXPECT_TRUE(in.ReadBool());
    EXPECT_EQ(in.ReadByte(), 0);
    EXPECT_FALSE(in.Failed());
    EXPECT_EQ(in.Remaining(), 0u);
    fclose(file);
}

// The memory writer's buffer runs ahead of what is written and grows as it fills: whatever room
// it was given first, the bytes shown at any point are exactly those written, and writing goes on
// after they are looked at.
TEST(SaveStreamWrite, AMemoryWriterShowsExactlyWhatWasWrittenAsItGrows) {
    // A room of 0 or 3 bytes forces many grows, 4097 forces a few, and 100000 is more than the
    // 29730 bytes written, so that writer never grows.
    for (const size_t reserve : {size_t{0}, size_t{3}, size_t{4097}, size_t{100000}}) {
        SaveWriter out(reserve);
        std::vector<uint8_t> expected;
        bool ok = true;
        for (uint32_t i = 0; i < 5000; ++i) {
            // Multiplying by a large odd constant gives words that differ in every byte, so a
            // wrong byte order or a lost byte shows up in the comparison.
            const uint32_t word = i * 2654435761u;
            ok = out.WriteUInt32(word) && ok;
            for (int b = 0; b < 4; ++b) expected.push_back(static_cast<uint8_t>(word >> (8 * b)));
            // The odd single bytes make later words start at offsets that are not multiples of
            // four.
            if (i % 7 == 0) {
                ok = out.WriteByte(static_cast<uint8_t>(i)) && ok;
                expected.push_back(static_cast<uint8_t>(i));
            }
            if (i % 1000 == 999) {
                // The lengths are 999, 1999, 2999, 999 and 1999 for i = 999 to 4999, all far
                // larger than the smallest rooms.
                const std::string text(i % 3000, 'x');
                ok = out.WriteString(text) && ok;
                for (int b = 0; b < 4; ++b) expected.push_back(static_cast<uint8_t>(text.size() >> (8 * b)));
                expected.insert(expected.end(), text.begin(), text.end());
                // Looking at the buffer mid-way must not disturb later writes, which the final
                // comparison below confirms.
                EXPECT_EQ(out.Buffer(), expected) << "reserve " << reserve << ", after word " << i;
            }
        }
        EXPECT_TRUE(ok);
        // The total is 20000 word bytes, plus 715 single bytes (i = 0, 7, …, 4998), plus five
        // strings of 4 + length bytes (9015).
        EXPECT_EQ(out.BytesWritten(), expected.size());
        EXPECT_EQ(out.Buffer(), expected) << "reserve " << reserve;
    }
}

// A memory writer hands the bytes it wrote over with their memory: exactly those bytes, whatever
// room it had and however often it grew, and it goes on empty, the next bytes written the only
// ones it shows and hands over next. A stream writer has nothing to hand over.
TEST(SaveStreamWrite, AMemoryWriterHandsOverWhatItWroteAndGoesOnEmpty) {
    struct Case {
        const char* label;
        size_t reserve;  // the first room
        size_t next;     // the room after each hand-over
        uint32_t words;  // per piece
    };
    // Pieces of 12, 4000, 2000 and 0 bytes: against rooms of 0, 16/8 and 65536, they cover growing
    // from nothing, outgrowing each room, and fitting.
    const Case cases[] = {
        {"no room at all", 0, 0, 3},
        {"pieces larger than each room", 16, 8, 1000},
        {"pieces within the room", 1u << 16, 1u << 16, 500},
        {"an empty piece", 64, 64, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        SaveWriter out(c.reserve);
        for (uint32_t piece = 0; piece < 3; ++piece) {
            std::vector<uint8_t> expected;
            for (uint32_t i = 0; i < c.words; ++i) {
                // Folding the piece number into the word keeps the three pieces' bytes different,
                // so leftover bytes from an earlier piece would fail the comparison.
                const uint32_t word = (piece * 100003u + i) * 2654435761u;
                ASSERT_TRUE(out.WriteUInt32(word));
                for (int b = 0; b < 4; ++b) expected.push_back(static_cast<uint8_t>(word >> (8 * b)));
            }
            ASSERT_EQ(out.Buffer(), expected) << "piece " << piece;
            const size_t size = out.BytesWritten();
            ASSERT_EQ(size, expected.size());
            // The bytes are owned by the returned array. The writer starts again with the given
            // room and an empty buffer.
            const std::unique_ptr<uint8_t[]> taken = out.TakeBytes(c.next);
            // Only the size read before the hand-over is used to compare. For an empty piece the
            // pointer is not checked, because nothing says an empty hand-over must allocate.
            if (size > 0) {
                ASSERT_NE(taken, nullptr);
                EXPECT_EQ(std::vector<uint8_t>(taken.get(), taken.get() + size), expected) << "piece " << piece;
            }
            EXPECT_EQ(out.BytesWritten(), 0u);
            EXPECT_TRUE(out.Buffer().empty());
        }
        EXPECT_FALSE(out.Failed());
    }
    FILE* file = tmpfile();
    ASSERT_NE(file, nullptr);
    SaveWriter toFile(file);
    ASSERT_TRUE(toFile.WriteInt32(7));
    // A stream writer holds no bytes, so it hands over a null pointer and keeps writing to its
    // file.
    EXPECT_EQ(toFile.TakeBytes(64), nullptr);
    EXPECT_TRUE(toFile.WriteInt32(8));
    // Both words count, so TakeBytes on a stream writer does not reset the byte count.
    EXPECT_EQ(toFile.BytesWritten(), 8u);
    fclose(file);
}

TEST(SaveStreamWrite, FailedFileWriteIsReportedAndSticky) {
    // Every write to /dev/full fails with no space left, which gives a real failing stream.
    FILE* file = fopen("/dev/full", "wb");
    if (file == nullptr) GTEST_SKIP() << "/dev/full is not available";
    // With buffering off, fwrite fails at once instead of at a later flush, so the very first
    // write sees the fault.
    setvbuf(file, nullptr, _IONBF, 0);
    SaveWriter out(file);
    EXPECT_FALSE(out.WriteString("abc"));
    EXPECT_TRUE(out.Failed());
    // Four bytes that could be written are still refused, because the writer stays failed.
    EXPECT_FALSE(out.WriteInt32(1));
    fclose(file);
}

TEST(SaveStreamRead, ReadsBackWhatWasWritten) {
    SaveWriter out;
    int32_t damage[kDamageArrayLength];
    for (int i = 0; i < kDamageArrayLength; ++i) damage[i] = -i * 1000;
    out.WriteInt32(INT32_MIN);
    out.WriteUInt32(0xDEADBEEFu);
    out.WriteFloat(-0.125f);
    // Any non-zero value reads back as true; the write results are not checked here because the
    // reader's Failed covers the round trip.
    out.WriteBool(42);
    out.WriteString("a longer text with spaces");
    out.WriteString("");
    out.WriteDamageArray(damage);

    // The reader takes its bytes from the writer's buffer.
    SaveReader in(out.Buffer());
    EXPECT_EQ(in.ReadInt32(), INT32_MIN);
    EXPECT_EQ(in.ReadUInt32(), 0xDEADBEEFu);
    EXPECT_EQ(in.ReadFloat(), -0.125f);
    EXPECT_TRUE(in.ReadBool());
    EXPECT_EQ(in.ReadString(), "a longer text with spaces");
    EXPECT_EQ(in.ReadString(), "");
    int32_t back[kDamageArrayLength];
    in.ReadDamageArray(back);
    for (int i = 0; i < kDamageArrayLength; ++i) EXPECT_EQ(back[i], damage[i]);
    EXPECT_FALSE(in.Failed());
    EXPECT_EQ(in.Remaining(), 0u);
}

TEST(SaveStreamRead, StoredStringIsCutAtItsFirstNul) {
    // The count is 5 and covers 'a', 'b', NUL, 'c', 'd'; the following 9 checks that the reader
    // skipped all of them.
    SaveReader in(Bytes({5, 0, 0, 0, 'a', 'b', 0, 'c', 'd', 9, 0, 0, 0}));
    EXPECT_EQ(in.ReadString(), "ab");
    EXPECT_EQ(in.ReadInt32(), 9);  // all five bytes were consumed
    EXPECT_FALSE(in.Failed());
}

struct HostileCase {
    const char* label;
    std::vector<uint8_t> bytes;
};

// Each input is a string that cannot be read; the bytes after it (an int32 of 7) must
// not be read either once the reader has failed.
TEST(SaveStreamRead, HostileStringsFailCleanlyAndStickily) {
    // The first case claims 0x7FFFFFFF bytes where one remains, the second claims 9 where 6
    // remain, and the third has only half of its length word.
    const std::vector<HostileCase> cases = {
        {"huge length", Bytes({0xFF, 0xFF, 0xFF, 0x7F, 'x', 7, 0, 0, 0})},
        {"length past the end", Bytes({9, 0, 0, 0, 'a', 'b', 7, 0, 0, 0})},
        {"truncated length word", Bytes({3, 0})},
    };
    for (const HostileCase& c : cases) {
        SaveReader in(c.bytes);
        EXPECT_EQ(in.ReadString(), "") << c.label;
        EXPECT_TRUE(in.Failed()) << c.label;
        EXPECT_FALSE(in.Error().empty()) << c.label;
        // The bytes 7,0,0,0 after the string are readable, but a failed reader returns 0 instead.
        EXPECT_EQ(in.ReadInt32(), 0) << c.label;
        EXPECT_EQ(in.ReadString(), "") << c.label;
    }
}

// A count of 0 or less is the empty string: only the count word is consumed and the
// reader goes on with the next field.
TEST(SaveStreamRead, NonPositiveStringCountsReadAsEmpty) {
    // 0xFFFFFFFF is -1 and 0x80000000 is INT32_MIN as signed little-endian words; unlike
    // ReadCount, these do not mark the reader as failed.
    const std::vector<HostileCase> cases = {
        {"minus one", Bytes({0xFF, 0xFF, 0xFF, 0xFF, 7, 0, 0, 0})},
        {"most negative", Bytes({0, 0, 0, 0x80, 7, 0, 0, 0})},
        {"zero", Bytes({0, 0, 0, 0, 7, 0, 0, 0})},
    };
    for (const HostileCase& c : cases) {
        SaveReader in(c.bytes);
        EXPECT_EQ(in.ReadString(), "") << c.label;
        EXPECT_FALSE(in.Failed()) << c.label;
        EXPECT_EQ(in.ReadInt32(), 7) << c.label;
    }
}

TEST(SaveStreamRead, MissingWordsReadAsZeroAndFail) {
    // Six bytes: one whole word, then two bytes left over.
    SaveReader in(Bytes({1, 0, 0, 0, 2, 0}));
    EXPECT_EQ(in.ReadInt32(), 1);
    EXPECT_FALSE(in.Failed());
    EXPECT_EQ(in.ReadInt32(), 0);  // a half word is not a word
    EXPECT_TRUE(in.Failed());

    SaveReader shortArray(Bytes({5, 0, 0, 0, 6, 0, 0, 0}));
    int32_t damage[kDamageArrayLength];
    // Filling with -1 first shows that the entries past the data are written as zero, not left as
    // they were.
    for (int32_t& d : damage) d = -1;
    shortArray.ReadDamageArray(damage);
    EXPECT_EQ(damage[0], 5);
    EXPECT_EQ(damage[1], 6);
    for (int i = 2; i < kDamageArrayLength; ++i) EXPECT_EQ(damage[i], 0) << i;
    EXPECT_TRUE(shortArray.Failed());
}

TEST(SaveStreamRead, CountsAreCheckedAgainstTheRestOfTheStream) {
    struct CountCase {
        const char* label;
        std::vector<uint8_t> bytes;
        size_t elementSize;
        int32_t maxCount;
        int32_t expected;
        bool fails;
    };
    // The count is checked against the bytes left after its own word. In "fits exactly", 2 × 4 = 8
    // bytes follow, so it passes, while 3 × 4 = 12 fails. "above the limit" fails on maxCount 2
    // even though its 3 bytes are present, and a negative count fails here, unlike a string
    // length.
    const std::vector<CountCase> cases = {
        {"fits exactly", Bytes({2, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8}), 4, INT32_MAX, 2, false},
        {"zero", Bytes({0, 0, 0, 0}), 4, INT32_MAX, 0, false},
        {"one element too many", Bytes({3, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8}), 4, INT32_MAX, 0, true},
        {"negative", Bytes({0xFE, 0xFF, 0xFF, 0xFF}), 1, INT32_MAX, 0, true},
        {"huge", Bytes({0xFF, 0xFF, 0xFF, 0x7F, 0}), 1, INT32_MAX, 0, true},
        {"above the limit", Bytes({3, 0, 0, 0, 1, 2, 3}), 1, 2, 0, true},
        {"missing", Bytes({1}), 1, INT32_MAX, 0, true},
    };
    for (const CountCase& c : cases) {
        SaveReader in(c.bytes);
        // A failed count reads as 0, so callers looping over it do no iterations.
        EXPECT_EQ(in.ReadCount(c.elementSize, c.maxCount), c.expected) << c.label;
        EXPECT_EQ(in.Failed(), c.fails) << c.label;
    }
}

// The file holds 7 bytes, so the claimed length is refused against the known remaining size before
// any string bytes are consumed.
TEST(SaveStreamRead, HugeLengthInAFileIsRefusedBeforeReading) {
    FILE* file = tmpfile();
    ASSERT_NE(file, nullptr);
    const uint8_t bytes[] = {0x00, 0x00, 0x00, 0x40, 'a', 'b', 'c'};  // 1 GiB claimed
    fwrite(bytes, 1, sizeof(bytes), file);
    rewind(file);
    SaveReader in(file);
    EXPECT_EQ(in.ReadString(), "");
    EXPECT_TRUE(in.Failed());
    EXPECT_EQ(in.Position(), 4u);  // only the length word was consumed
    fclose(file);
}

// A pipe cannot be measured, so the reader cannot refuse the length in advance; it must fail when
// the three real bytes run out.
TEST(SaveStreamRead, UnmeasurableStreamRunsOutOfDataNotMemory) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const uint8_t bytes[] = {0x00, 0x00, 0x00, 0x40, 'a', 'b', 'c'};  // 1 GiB claimed
    ASSERT_EQ(write(fds[1], bytes, sizeof(bytes)), static_cast<ssize_t>(sizeof(bytes)));
    close(fds[1]);
    FILE* file = fdopen(fds[0], "rb");
    ASSERT_NE(file, nullptr);
    SaveReader in(file);
    // UINT64_MAX marks a stream whose size is unknown.
    EXPECT_EQ(in.Remaining(), UINT64_MAX);
    EXPECT_EQ(in.ReadString(), "");
    EXPECT_TRUE(in.Failed());
    fclose(file);
}

TEST(SaveVersionGate, ComparesMajorThenMinorThenPatch) {
    struct GateCase {
        SaveVersion version;
        int32_t M, m, p;
        bool present;
    };
    // Later parts decide only on a tie, compared as numbers: 1.0.10 passes 1.0.8 though "10" sorts
    // before "8" as text, and 1.1.0 passes 1.0.8 though 0 < 8.
    const std::vector<GateCase> cases = {
        {{1, 0, 7}, 1, 0, 7, true},
        {{1, 0, 7}, 1, 0, 8, false},
        {{1, 0, 8}, 1, 0, 8, true},
        {{1, 0, 10}, 1, 0, 8, true},
        {{1, 0, 6}, 1, 0, 7, false},
        {{1, 0, 1}, 1, 0, 2, false},
        {{1, 1, 0}, 1, 0, 8, true},
        {{2, 0, 0}, 1, 0, 10, true},
        {{2, 0, 0}, 1, 5, 0, true},
        {{1, 0, 8}, 1, 1, 0, false},
        {{0, 9, 9}, 1, 0, 8, false},   // an older major never passes a newer gate
        {{0, 1, 20}, 1, 0, 8, false},
        {{1, 2, 0}, 2, 0, 0, false},
        {{1, 0, 10}, 1, 0, 10, true},
    };
    for (const GateCase& c : cases) {
        EXPECT_EQ(c.version.AtLeast(c.M, c.m, c.p), c.present)
            << c.version.major << "." << c.version.minor << "." << c.version.patch << " vs " << c.M
            << "." << c.m << "." << c.p;
    }
    // The extra parentheses keep the commas inside the braces from splitting the macro arguments.
    EXPECT_TRUE((kCurrentSaveVersion == SaveVersion{1, 0, 10}));
}

}  // namespace
