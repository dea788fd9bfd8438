#include "store_platform/crc32.h"

#include <zlib.h>

#include <algorithm>

#if defined(__x86_64__)
#include <immintrin.h>
#define VAULTMERE_FOLDED_CRC 1
#endif

namespace {

#ifdef VAULTMERE_FOLDED_CRC
// The 128 bits of `x` carried over the distance whose two constants are in `k` (low half times
// k's low, high half times k's high), added to the next 16 bytes.
__attribute__((target("pclmul,sse4.1"))) inline __m128i Fold(__m128i x, __m128i k, __m128i next) {
    const __m128i low = _mm_clmulepi64_si128(x, k, 0x00);
    const __m128i high = _mm_clmulepi64_si128(x, k, 0x11);
    return _mm_xor_si128(_mm_xor_si128(low, high), next);
}

// The CRC register (inverted CRC) after `length` more bytes, a multiple of 16 and at least 64:
// four lanes of 16 bytes each folded 64 bytes ahead, then into one lane, which is reduced to
// 64 and 32 bits and finally by Barrett's reduction. The constants are x to the powers that
// the distances need, modulo the bit-reflected polynomial 0x1DB710641, and the polynomial with
// its Barrett quotient.
__attribute__((target("pclmul,sse4.1"))) uint32_t FoldedRegister(uint32_t reg, const uint8_t* p, size_t length) {
    const __m128i by64 = _mm_set_epi64x(0x01c6e41596, 0x0154442bd4);
    const __m128i by16 = _mm_set_epi64x(0x00ccaa009e, 0x01751997d0);
    const __m128i to32 = _mm_set_epi64x(0, 0x0163cd6124);
    const __m128i barrett = _mm_set_epi64x(0x01f7011641, 0x01db710641);
    auto load = [](const uint8_t* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); };
    __m128i a = _mm_xor_si128(load(p), _mm_cvtsi32_si128(static_cast<int>(reg)));
    __m128i b = load(p + 16);
    __m128i c = load(p + 32);
    __m128i d = load(p + 48);
    p += 64;
    length -= 64;
    for (; length >= 64; p += 64, length -= 64) {
        a = Fold(a, by64, load(p));
        b = Fold(b, by64, load(p + 16));
        c = Fold(c, by64, load(p + 32));
        d = Fold(d, by64, load(p + 48));
    }
    a = Fold(a, by16, b);
    a = Fold(a, by16, c);
    a = Fold(a, by16, d);
    for (; length >= 16; p += 16, length -= 16) a = Fold(a, by16, load(p));
    const __m128i low32 = _mm_setr_epi32(-1, 0, -1, 0);
    a = _mm_xor_si128(_mm_srli_si128(a, 8), _mm_clmulepi64_si128(a, by16, 0x10));
    a = _mm_xor_si128(_mm_srli_si128(a, 4), _mm_clmulepi64_si128(_mm_and_si128(a, low32), to32, 0x00));
    __m128i t = _mm_clmulepi64_si128(_mm_and_si128(a, low32), barrett, 0x10);
    t = _mm_clmulepi64_si128(_mm_and_si128(t, low32), barrett, 0x00);
    return static_cast<uint32_t>(_mm_extract_epi32(_mm_xor_si128(a, t), 1));
}

bool CanFold() {
    static const bool can = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
    return can;
}
#endif

}  // namespace

uint32_t ExtendCrc32WithZlib(uint32_t crc, const void* data, size_t length) {
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    uLong sum = crc;
    while (length > 0) {
        const uInt piece = static_cast<uInt>(std::min<size_t>(length, 1u << 30));
        sum = crc32(sum, bytes, piece);
        bytes += piece;
        length -= piece;
    }
    return static_cast<uint32_t>(sum);
}

uint32_t ExtendCrc32(uint32_t crc, const void* data, size_t length) {
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
#ifdef VAULTMERE_FOLDED_CRC
    if (length >= 64 && CanFold()) {
        const size_t folded = length & ~size_t{15};
        crc = ~FoldedRegister(~crc, bytes, folded);
        bytes += folded;
        length -= folded;
    }
#endif
    return ExtendCrc32WithZlib(crc, bytes, length);
}
