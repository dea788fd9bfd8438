// The CRC-32 of cloud copies and save sums: the folded path gives zlib's value for every length,
// start and split, so sums written by earlier builds still match.
#include "store_platform/crc32.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

TEST(Crc32, KnownValuesOfShortAndLongInputs) {
    const std::string digits = "123456789";
    EXPECT_EQ(ExtendCrc32(0, digits.data(), digits.size()), 0xCBF43926u);
    EXPECT_EQ(ExtendCrc32(0, nullptr, 0), 0u);
    EXPECT_EQ(ExtendCrc32(0x12345678u, nullptr, 0), 0x12345678u);
    // 64 and more bytes take the folded path where the processor has it.
    const std::vector<uint8_t> zeros(4096, 0);
    EXPECT_EQ(ExtendCrc32(0, zeros.data(), 64), 0x758D6336u);
    EXPECT_EQ(ExtendCrc32(0, zeros.data(), 4096), 0xC71C0011u);
    std::string text;
    for (int i = 0; i < 100; ++i) text += "The quick brown fox jumps over the lazy dog. ";
    EXPECT_EQ(ExtendCrc32(0, text.data(), 43), 0x414FA339u);
    EXPECT_EQ(ExtendCrc32(0, text.data(), text.size()), ExtendCrc32WithZlib(0, text.data(), text.size()));
}

TEST(Crc32, EveryLengthStartAndSplitGivesZlibsValue) {
    std::mt19937 random(20261215);
    std::vector<uint8_t> bytes(300000);
    for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
    // Every length up to 300 from every start within 16 bytes of an alignment.
    for (size_t start = 0; start < 17; ++start) {
        for (size_t length = 0; length <= 300; ++length) {
            ASSERT_EQ(ExtendCrc32(0, bytes.data() + start, length), ExtendCrc32WithZlib(0, bytes.data() + start, length))
                << "start " << start << " length " << length;
        }
    }
    // Long runs carried on from any CRC, in one piece and split anywhere.
    for (int round = 0; round < 200; ++round) {
        const size_t start = random() % 64;
        const size_t length = random() % (bytes.size() - 64);
        const uint32_t from = round % 3 == 0 ? 0u : static_cast<uint32_t>(random());
        const uint32_t whole = ExtendCrc32WithZlib(from, bytes.data() + start, length);
        ASSERT_EQ(ExtendCrc32(from, bytes.data() + start, length), whole) << "round " << round;
        const size_t split = length == 0 ? 0 : random() % length;
        const uint32_t first = ExtendCrc32(from, bytes.data() + start, split);
        ASSERT_EQ(ExtendCrc32(first, bytes.data() + start + split, length - split), whole) << "round " << round;
    }
}

}  // namespace
