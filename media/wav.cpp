/*
 * Reads a RIFF WAVE image held in memory without copying it. ParseWav walks the chunks from byte
 * 12, keeps the first fmt chunk's tag, channel count, rate and bit depth through the little-endian
 * readers, and stops at the first data chunk found after it. There it checks the format and fills
 * WavSamples with a pointer into the caller's bytes, so those bytes must outlive the result.
 */
#include "media/wav.h"

#include <cstring>

namespace {

uint32_t ReadU32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

uint16_t ReadU16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

bool IdIs(const uint8_t* p, const char* id) {
    return memcmp(p, id, 4) == 0;
}

constexpr uint64_t kRiffHeaderSize = 12;
constexpr uint64_t kChunkHeaderSize = 8;
constexpr uint32_t kMinFmtSize = 16;

struct Fmt {
    uint16_t tag = 0;
    uint16_t channels = 0;
    uint32_t rate = 0;
    uint16_t bits = 0;
};

}  // namespace

bool ParseWav(const void* bytes, uint64_t length, WavSamples* out) {
    if (bytes == nullptr || out == nullptr || length < kRiffHeaderSize) {
        return false;
    }
    const uint8_t* data = static_cast<const uint8_t*>(bytes);
    if (!IdIs(data, "RIFF") || !IdIs(data + 8, "WAVE")) {
        return false;
    }

    bool haveFmt = false;
    Fmt fmt;
    uint64_t offset = kRiffHeaderSize;
    // Skipping a large chunk can move offset past length; the first test stops the loop before
    // `length - offset` would wrap. For example, with length 40 and a chunk of size 100 at offset
    // 12, offset becomes 120 and the parse returns false.
    while (offset <= length && length - offset >= kChunkHeaderSize) {
        const uint8_t* chunk = data + offset;
        const uint64_t size = ReadU32(chunk + 4);
        const uint64_t body = offset + kChunkHeaderSize;
        // The loop condition ensures at least the 8 header bytes are present, so this cannot go
        // below zero.
        const uint64_t available = length - body;

        // Only the first fmt chunk is read; any later one is skipped by its size like an unknown
        // chunk.
        if (IdIs(chunk, "fmt ") && !haveFmt) {
            if (size < kMinFmtSize || size > available) {
                return false;
            }
            fmt.tag = ReadU16(data + body);
            fmt.channels = ReadU16(data + body + 2);
            fmt.rate = ReadU32(data + body + 4);
            // Bytes 8 to 13 of the fmt body (byte rate and block align) are not used; the frame
            // size is derived from channels and bits instead.
            fmt.bits = ReadU16(data + body + 14);
            haveFmt = true;
        } else if (IdIs(chunk, "data") && haveFmt) {
            if (size > available) {
                return false;
            }
            if (fmt.tag != 1 || (fmt.channels != 1 && fmt.channels != 2) ||
                (fmt.bits != 8 && fmt.bits != 16) || fmt.rate == 0 || fmt.rate > 0x7FFFFFFFu) {
                return false;
            }
            const uint32_t frameSize = fmt.channels * (fmt.bits / 8u);
            // The format checks above ensure frameSize is 1, 2 or 4, never 0. For stereo 16-bit,
            // frameSize is 4, so a size of 10 gives 8 usable bytes.
            const uint32_t usable = static_cast<uint32_t>(size) - static_cast<uint32_t>(size) % frameSize;
            if (usable == 0) {
                return false;
            }
            if (fmt.bits == 8) {
                out->format = fmt.channels == 1 ? kWavFormatMono8 : kWavFormatStereo8;
            } else {
                out->format = fmt.channels == 1 ? kWavFormatMono16 : kWavFormatStereo16;
            }
            out->samples = data + body;
            out->size = usable;
            out->rate = static_cast<int32_t>(fmt.rate);
            return true;
        }
        // Skip the chunk and the pad byte that keeps chunks on even offsets.
        offset = body + size + (size & 1u);
    }
    return false;
}

