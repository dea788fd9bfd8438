#include "media/alpha_blit.h"

#include <cstdint>
#include <cstring>
#include <initializer_list>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

// The probes' pictures and targets: a fixed xorshift sequence, the same on every machine.
class ProbeSequence {
public:
    explicit ProbeSequence(uint32_t seed) : seed_(seed) {}
    uint32_t operator()() {
        seed_ ^= seed_ << 13;
        seed_ ^= seed_ >> 17;
        seed_ ^= seed_ << 5;
        return seed_;
    }

private:
    uint32_t seed_;
};

#ifdef __SSE2__
// The low 32 bits of each lane's product, as unsigned 32-bit arithmetic gives them.
inline __m128i MulLow32(__m128i x, __m128i y) {
    const __m128i even = _mm_mul_epu32(x, y);
    const __m128i odd = _mm_mul_epu32(_mm_srli_epi64(x, 32), _mm_srli_epi64(y, 32));
    return _mm_unpacklo_epi32(_mm_shuffle_epi32(even, _MM_SHUFFLE(0, 0, 2, 0)),
                              _mm_shuffle_epi32(odd, _MM_SHUFFLE(0, 0, 2, 0)));
}

// Lanes of `yes` where the mask is set, else of `no`.
inline __m128i Select(__m128i mask, __m128i yes, __m128i no) {
    return _mm_or_si128(_mm_and_si128(mask, yes), _mm_andnot_si128(mask, no));
}
#endif

#if defined(__SSE2__) && defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define VAULTMERE_AVX2_ROWS 1
#include <immintrin.h>

// Processors with AVX2 take eight pixels at a time, by the same steps as the four-pixel rows
// below; what is left of a row goes on there.
bool HasAvx2() {
    static const bool avx2 = __builtin_cpu_supports("avx2") != 0;
    return avx2;
}

// BlendArgb on eight pixels at a time; answers how many pixels it did.
__attribute__((target("avx2"))) int BlendArgbRowAvx2(const Uint32* from, Uint32* to, int w) {
    const __m256i alphaMask = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    const __m256i zero = _mm256_setzero_si256();
    const __m256i rbMask = _mm256_set1_epi32(0xFF00FF);
    const __m256i gMask = _mm256_set1_epi32(0xFF00);
    int x = 0;
    for (; x + 8 <= w; x += 8) {
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + x));
        const __m256i alpha = _mm256_and_si256(s, alphaMask);
        const __m256i clear = _mm256_cmpeq_epi32(alpha, zero);
        if (_mm256_movemask_epi8(clear) == -1) continue;
        __m256i* at = reinterpret_cast<__m256i*>(to + x);
        const __m256i d = _mm256_loadu_si256(at);
        const __m256i opaqueLanes = _mm256_cmpeq_epi32(alpha, alphaMask);
        const __m256i opaque = _mm256_or_si256(_mm256_andnot_si256(alphaMask, s), _mm256_and_si256(d, alphaMask));
        if (_mm256_movemask_epi8(opaqueLanes) == -1) {
            _mm256_storeu_si256(at, opaque);
            continue;
        }
        const __m256i a = _mm256_srli_epi32(s, 24);
        const __m256i d1 = _mm256_and_si256(d, rbMask);
        const __m256i d2 = _mm256_and_si256(d, gMask);
        const __m256i t1 = _mm256_srli_epi32(_mm256_mullo_epi32(_mm256_sub_epi32(_mm256_and_si256(s, rbMask), d1), a), 8);
        const __m256i t2 = _mm256_srli_epi32(_mm256_mullo_epi32(_mm256_sub_epi32(_mm256_and_si256(s, gMask), d2), a), 8);
        const __m256i blended = _mm256_or_si256(_mm256_or_si256(_mm256_and_si256(_mm256_add_epi32(d1, t1), rbMask),
                                                                 _mm256_and_si256(_mm256_add_epi32(d2, t2), gMask)),
                                                _mm256_and_si256(d, alphaMask));
        _mm256_storeu_si256(at, _mm256_blendv_epi8(_mm256_blendv_epi8(blended, opaque, opaqueLanes), d, clear));
    }
    return x;
}

// BlendRow's steps (below) on eight pixels at a time; answers how many pixels it did.
__attribute__((target("avx2"))) int BlendRowAvx2(const Uint32* from, Uint32* to, int w) {
    const __m256i alphaMask = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    const __m256i low = _mm256_set1_epi32(0xFF);
    const __m256i green = _mm256_set1_epi32(0xFF00);
    const __m256i rgb = _mm256_set1_epi32(0x00FFFFFF);
    const __m256i ones = _mm256_set1_epi32(0x00010101);
    const __m256i zero = _mm256_setzero_si256();
    const __m256i round = _mm256_set1_epi32(255);
    int x = 0;
    for (; x + 8 <= w; x += 8) {
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + x));
        const __m256i alpha = _mm256_and_si256(s, alphaMask);
        __m256i* at = reinterpret_cast<__m256i*>(to + x);
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(alpha, alphaMask)) == -1) {
            const __m256i t = _mm256_or_si256(_mm256_or_si256(_mm256_slli_epi32(_mm256_and_si256(s, low), 16),
                                                              _mm256_and_si256(s, green)),
                                              _mm256_and_si256(_mm256_srli_epi32(s, 16), low));
            const __m256i d = _mm256_and_si256(_mm256_loadu_si256(at), rgb);
            const __m256i atLeast = _mm256_cmpeq_epi8(_mm256_max_epu8(t, d), t);
            __m256i out = _mm256_add_epi8(t, _mm256_andnot_si256(atLeast, ones));
            const __m256i stillBelow = _mm256_andnot_si256(_mm256_cmpeq_epi8(_mm256_max_epu8(out, d), out), ones);
            out = _mm256_or_si256(out, _mm256_slli_epi32(_mm256_and_si256(stillBelow, low), 24));
            _mm256_storeu_si256(at, out);
            continue;
        }
        const __m256i clear = _mm256_cmpeq_epi32(alpha, zero);
        if (_mm256_movemask_epi8(clear) == -1) continue;
        const __m256i d = _mm256_loadu_si256(at);
        const __m256i a = _mm256_srli_epi32(s, 24);
        const __m256i sR = _mm256_and_si256(s, low);
        const __m256i sG = _mm256_and_si256(_mm256_srli_epi32(s, 8), low);
        const __m256i sB = _mm256_and_si256(_mm256_srli_epi32(s, 16), low);
        const __m256i dR = _mm256_and_si256(_mm256_srli_epi32(d, 16), low);
        const __m256i dG = _mm256_and_si256(_mm256_srli_epi32(d, 8), low);
        const __m256i dB = _mm256_and_si256(d, low);
        const __m256i r = _mm256_add_epi32(
            _mm256_srli_epi32(_mm256_add_epi32(_mm256_mullo_epi32(_mm256_sub_epi32(sR, dR), a), round), 8), dR);
        const __m256i g = _mm256_add_epi32(
            _mm256_srli_epi32(_mm256_add_epi32(_mm256_mullo_epi32(_mm256_sub_epi32(sG, dG), a), round), 8), dG);
        const __m256i b = _mm256_add_epi32(
            _mm256_srli_epi32(_mm256_add_epi32(_mm256_mullo_epi32(_mm256_sub_epi32(sB, dB), a), round), 8), dB);
        const __m256i blended =
            _mm256_or_si256(_mm256_or_si256(_mm256_slli_epi32(r, 16), _mm256_slli_epi32(g, 8)), b);
        _mm256_storeu_si256(at, _mm256_blendv_epi8(blended, d, clear));
    }
    return x;
}

// BlendKeyedRow (below) on eight pixels at a time; answers how many pixels it did.
__attribute__((target("avx2"))) int BlendKeyedRowAvx2(const Uint32* from, Uint32* to, int w, Uint32 key,
                                                      Uint32 alpha) {
    const __m256i keyLanes = _mm256_set1_epi32(static_cast<int>(key));
    const __m256i a = _mm256_set1_epi32(static_cast<int>(alpha));
    const __m256i rbMask = _mm256_set1_epi32(0xFF00FF);
    const __m256i gMask = _mm256_set1_epi32(0xFF00);
    int x = 0;
    for (; x + 8 <= w; x += 8) {
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + x));
        const __m256i keyed = _mm256_cmpeq_epi32(s, keyLanes);
        if (_mm256_movemask_epi8(keyed) == -1) continue;
        __m256i* at = reinterpret_cast<__m256i*>(to + x);
        const __m256i d = _mm256_loadu_si256(at);
        const __m256i d1 = _mm256_and_si256(d, rbMask);
        const __m256i d2 = _mm256_and_si256(d, gMask);
        const __m256i t1 = _mm256_srli_epi32(_mm256_mullo_epi32(_mm256_sub_epi32(_mm256_and_si256(s, rbMask), d1), a), 8);
        const __m256i t2 = _mm256_srli_epi32(_mm256_mullo_epi32(_mm256_sub_epi32(_mm256_and_si256(s, gMask), d2), a), 8);
        const __m256i blended = _mm256_or_si256(_mm256_and_si256(_mm256_add_epi32(d1, t1), rbMask),
                                                _mm256_and_si256(_mm256_add_epi32(d2, t2), gMask));
        _mm256_storeu_si256(at, _mm256_blendv_epi8(blended, d, keyed));
    }
    return x;
}
#endif

bool IsDecodedRgba(const SDL_Surface* s) {
    const SDL_PixelFormat* f = s->format;
    return f->BytesPerPixel == 4 && f->palette == nullptr && f->Rmask == 0x000000FFu && f->Gmask == 0x0000FF00u &&
           f->Bmask == 0x00FF0000u && f->Amask == 0xFF000000u && f->alpha == SDL_ALPHA_OPAQUE &&
           (s->flags & SDL_SRCALPHA) != 0 && (s->flags & (SDL_SRCCOLORKEY | SDL_RLEACCEL | SDL_HWSURFACE)) == 0;
}

// Pictures made from text (and other surfaces kept in SDL's own 32-bit order): A R G B.
bool IsArgb(const SDL_Surface* s) {
    const SDL_PixelFormat* f = s->format;
    return f->BytesPerPixel == 4 && f->palette == nullptr && f->Rmask == 0x00FF0000u && f->Gmask == 0x0000FF00u &&
           f->Bmask == 0x000000FFu && f->Amask == 0xFF000000u && f->alpha == SDL_ALPHA_OPAQUE &&
           (s->flags & SDL_SRCALPHA) != 0 && (s->flags & (SDL_SRCCOLORKEY | SDL_RLEACCEL | SDL_HWSURFACE)) == 0;
}

bool IsScreen0rgb(const SDL_Surface* s) {
    const SDL_PixelFormat* f = s->format;
    return f->BytesPerPixel == 4 && f->palette == nullptr && f->Rmask == 0x00FF0000u && f->Gmask == 0x0000FF00u &&
           f->Bmask == 0x000000FFu && f->Amask == 0 && (s->flags & SDL_HWSURFACE) == 0;
}

// One pixel as SDL's general per-pixel blend leaves it: each channel d + ((s - d) * a + 255)
// >> 8 in unsigned 32-bit arithmetic, put back with the target's shifts (so a channel that
// went down may leave a bit in the unused byte, as SDL's does). Alpha 0 leaves the pixel.
inline Uint32 Blend(Uint32 s, Uint32 d) {
    const Uint32 a = s >> 24;
    if (a == 0) return d;
    const Uint32 sR = s & 0xFF, sG = (s >> 8) & 0xFF, sB = (s >> 16) & 0xFF;
    Uint32 dR = (d >> 16) & 0xFF, dG = (d >> 8) & 0xFF, dB = d & 0xFF;
    dR = (((sR - dR) * a + 255) >> 8) + dR;
    dG = (((sG - dG) * a + 255) >> 8) + dG;
    dB = (((sB - dB) * a + 255) >> 8) + dB;
    return (dR << 16) | (dG << 8) | dB;
}

// One pixel as SDL's blend of two surfaces of the same channel order leaves it: alpha 255
// copies the colour and keeps the target's top byte; otherwise red and blue are blended in
// one word and green in another, d + ((s - d) * a >> 8), each masked back to its lanes.
inline Uint32 BlendArgb(Uint32 s, Uint32 d) {
    const Uint32 a = s >> 24;
    if (a == 0) return d;
    if (a == 255) return (s & 0x00FFFFFFu) | (d & 0xFF000000u);
    const Uint32 top = d & 0xFF000000u;
    const Uint32 s1 = s & 0xFF00FFu;
    Uint32 d1 = d & 0xFF00FFu;
    d1 = (d1 + ((s1 - d1) * a >> 8)) & 0xFF00FFu;
    const Uint32 s2 = s & 0xFF00u;
    Uint32 d2 = d & 0xFF00u;
    d2 = (d2 + ((s2 - d2) * a >> 8)) & 0xFF00u;
    return d1 | d2 | top;
}

void BlendArgbRow(const Uint32* from, Uint32* to, int w) {
#ifdef VAULTMERE_AVX2_ROWS
    if (HasAvx2()) {
        const int done = BlendArgbRowAvx2(from, to, w);
        from += done;
        to += done;
        w -= done;
    }
#endif
    int x = 0;
#ifdef __SSE2__
    const __m128i alphaMask = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    const __m128i zero = _mm_setzero_si128();
    for (; x + 4 <= w; x += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + x));
        const __m128i alpha = _mm_and_si128(s, alphaMask);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, zero)) == 0xFFFF) continue;
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, alphaMask)) == 0xFFFF) {
            __m128i* at = reinterpret_cast<__m128i*>(to + x);
            const __m128i d = _mm_loadu_si128(at);
            _mm_storeu_si128(at, _mm_or_si128(_mm_andnot_si128(alphaMask, s), _mm_and_si128(d, alphaMask)));
            continue;
        }
        // BlendArgb on four pixels: the blend of every lane, then the clear and the opaque
        // lanes put back as they come out.
        __m128i* at = reinterpret_cast<__m128i*>(to + x);
        const __m128i d = _mm_loadu_si128(at);
        const __m128i a = _mm_srli_epi32(s, 24);
        const __m128i rbMask = _mm_set1_epi32(0xFF00FF);
        const __m128i gMask = _mm_set1_epi32(0xFF00);
        const __m128i d1 = _mm_and_si128(d, rbMask);
        const __m128i d2 = _mm_and_si128(d, gMask);
        const __m128i t1 = _mm_srli_epi32(MulLow32(_mm_sub_epi32(_mm_and_si128(s, rbMask), d1), a), 8);
        const __m128i t2 = _mm_srli_epi32(MulLow32(_mm_sub_epi32(_mm_and_si128(s, gMask), d2), a), 8);
        const __m128i blended = _mm_or_si128(
            _mm_or_si128(_mm_and_si128(_mm_add_epi32(d1, t1), rbMask), _mm_and_si128(_mm_add_epi32(d2, t2), gMask)),
            _mm_and_si128(d, alphaMask));
        const __m128i opaque = _mm_or_si128(_mm_andnot_si128(alphaMask, s), _mm_and_si128(d, alphaMask));
        const __m128i out = Select(_mm_cmpeq_epi32(alpha, zero), d,
                                   Select(_mm_cmpeq_epi32(alpha, alphaMask), opaque, blended));
        _mm_storeu_si128(at, out);
    }
#endif
    for (; x < w; ++x) to[x] = BlendArgb(from[x], to[x]);
}

#ifdef __SSE2__
// Four pixels at once: at alpha 255 the blend above is not a plain copy: a channel below the
// target's comes out one higher (and for blue two or more below, bit 24 is set too), so the
// opaque case computes exactly that; clear pixels are left; the rest are blended per channel.
void BlendRow(const Uint32* from, Uint32* to, int w) {
#ifdef VAULTMERE_AVX2_ROWS
    if (HasAvx2()) {
        const int done = BlendRowAvx2(from, to, w);
        from += done;
        to += done;
        w -= done;
    }
#endif
    const __m128i alphaMask = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    const __m128i low = _mm_set1_epi32(0xFF);
    const __m128i green = _mm_set1_epi32(0xFF00);
    const __m128i rgb = _mm_set1_epi32(0x00FFFFFF);
    const __m128i ones = _mm_set1_epi32(0x00010101);
    const __m128i zero = _mm_setzero_si128();
    int x = 0;
    for (; x + 4 <= w; x += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + x));
        const __m128i alpha = _mm_and_si128(s, alphaMask);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, alphaMask)) == 0xFFFF) {
            // R G B A in memory to 0RGB.
            const __m128i t = _mm_or_si128(_mm_or_si128(_mm_slli_epi32(_mm_and_si128(s, low), 16),
                                                        _mm_and_si128(s, green)),
                                           _mm_and_si128(_mm_srli_epi32(s, 16), low));
            __m128i* at = reinterpret_cast<__m128i*>(to + x);
            const __m128i d = _mm_and_si128(_mm_loadu_si128(at), rgb);
            const __m128i atLeast = _mm_cmpeq_epi8(_mm_max_epu8(t, d), t);
            const __m128i below = _mm_andnot_si128(atLeast, ones);
            __m128i out = _mm_add_epi8(t, below);
            // Blue two or more below the target's also carries into bit 24.
            const __m128i stillBelow = _mm_andnot_si128(_mm_cmpeq_epi8(_mm_max_epu8(out, d), out), ones);
            out = _mm_or_si128(out, _mm_slli_epi32(_mm_and_si128(stillBelow, low), 24));
            _mm_storeu_si128(at, out);
        } else if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, zero)) != 0xFFFF) {
            // Blend on four pixels, channel by channel in 32-bit lanes; clear lanes kept.
            __m128i* at = reinterpret_cast<__m128i*>(to + x);
            const __m128i d = _mm_loadu_si128(at);
            const __m128i a = _mm_srli_epi32(s, 24);
            const __m128i round = _mm_set1_epi32(255);
            const __m128i sR = _mm_and_si128(s, low);
            const __m128i sG = _mm_and_si128(_mm_srli_epi32(s, 8), low);
            const __m128i sB = _mm_and_si128(_mm_srli_epi32(s, 16), low);
            const __m128i dR = _mm_and_si128(_mm_srli_epi32(d, 16), low);
            const __m128i dG = _mm_and_si128(_mm_srli_epi32(d, 8), low);
            const __m128i dB = _mm_and_si128(d, low);
            const __m128i r = _mm_add_epi32(
                _mm_srli_epi32(_mm_add_epi32(MulLow32(_mm_sub_epi32(sR, dR), a), round), 8), dR);
            const __m128i g = _mm_add_epi32(
                _mm_srli_epi32(_mm_add_epi32(MulLow32(_mm_sub_epi32(sG, dG), a), round), 8), dG);
            const __m128i b = _mm_add_epi32(
                _mm_srli_epi32(_mm_add_epi32(MulLow32(_mm_sub_epi32(sB, dB), a), round), 8), dB);
            const __m128i blended = _mm_or_si128(_mm_or_si128(_mm_slli_epi32(r, 16), _mm_slli_epi32(g, 8)), b);
            _mm_storeu_si128(at, Select(_mm_cmpeq_epi32(alpha, zero), d, blended));
        }
    }
    for (; x < w; ++x) to[x] = Blend(from[x], to[x]);
}
#else
void BlendRow(const Uint32* from, Uint32* to, int w) {
    for (int x = 0; x < w; ++x) to[x] = Blend(from[x], to[x]);
}
#endif

void BlendRows(const SDL_Surface* src, int sx, int sy, SDL_Surface* dst, int dx, int dy, int w, int h) {
    const bool argb = IsArgb(src);
    for (int y = 0; y < h; ++y) {
        const Uint32* from = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(src->pixels) +
                                                             (sy + y) * src->pitch) + sx;
        Uint32* to = reinterpret_cast<Uint32*>(static_cast<Uint8*>(dst->pixels) + (dy + y) * dst->pitch) + dx;
        if (argb) {
            BlendArgbRow(from, to, w);
        } else {
            BlendRow(from, to, w);
        }
    }
}

// The probe: every alpha (a row each) against a spread of source and target values in all three
// channels, blitted by SDL and by Blend. Any difference, in any bit, turns the quick path off.
// It runs on the way to the first screen, so it stays small: rows of 71 pixels, which every step
// of a row meets: eight at a time (64), then four, then one by one (3). Past the first sixteen
// columns, two pixels in each eight are opaque and clear, so groups mixing them with the row's
// alpha are compared too.
// Random targets carry bits in their unused byte, as a screen pixel may after an earlier blend.
// `argb`: the probe of pictures in A R G B order (else R G B A).
bool ProbeAgrees(bool argb) {
    constexpr int kAlphas = 256;
    constexpr int kColumns = 71;
    SDL_Surface* src = argb ? SDL_CreateRGBSurface(SDL_SWSURFACE | SDL_SRCALPHA, kColumns, kAlphas, 32, 0x00FF0000u,
                                                   0x0000FF00u, 0x000000FFu, 0xFF000000u)
                            : SDL_CreateRGBSurface(SDL_SWSURFACE | SDL_SRCALPHA, kColumns, kAlphas, 32, 0x000000FFu,
                                                   0x0000FF00u, 0x00FF0000u, 0xFF000000u);
    SDL_Surface* sdl = SDL_CreateRGBSurface(SDL_SWSURFACE, kColumns, kAlphas, 32, 0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0);
    bool agrees = src != nullptr && sdl != nullptr && (argb ? IsArgb(src) : IsDecodedRgba(src)) && IsScreen0rgb(sdl);
    if (agrees) {
        ProbeSequence next(0x2545F491u);
        for (int y = 0; y < kAlphas; ++y) {
            Uint32* s = reinterpret_cast<Uint32*>(static_cast<Uint8*>(src->pixels) + y * src->pitch);
            Uint32* d = reinterpret_cast<Uint32*>(static_cast<Uint8*>(sdl->pixels) + y * sdl->pitch);
            for (int x = 0; x < kColumns; ++x) {
                // Row y is alpha y; the first columns pair extremes, the rest are random.
                const Uint32 r = next();
                Uint32 sv = x < 4 ? (x & 1 ? 0xFFFFFFu : 0u) : (r & 0xFFFFFFu);
                Uint32 dv = x < 4 ? (x & 2 ? 0xFFFFFFu : 0u) : next();
                if (x >= 4 && x < 12) {
                    // Targets one, two or three above the source in every channel, and below.
                    const Uint32 step = 0x010101u * static_cast<Uint32>(1 + (x - 4) % 3);
                    sv &= 0x7F7F7Fu;
                    sv += 0x040404u;
                    dv = x < 8 ? sv + step : sv - step;
                }
                Uint32 alpha = static_cast<Uint32>(y);
                if (x >= 16 && x % 8 == 1) alpha = 255;
                if (x >= 16 && x % 8 == 2) alpha = 0;
                s[x] = sv | (alpha << 24);
                d[x] = dv;
            }
        }
        SDL_Surface* ours = SDL_ConvertSurface(sdl, sdl->format, SDL_SWSURFACE);
        agrees = ours != nullptr && SDL_BlitSurface(src, nullptr, sdl, nullptr) == 0;
        if (agrees) {
            BlendRows(src, 0, 0, ours, 0, 0, kColumns, kAlphas);
            for (int y = 0; agrees && y < kAlphas; ++y) {
                const Uint32* a = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(sdl->pixels) + y * sdl->pitch);
                const Uint32* b = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(ours->pixels) + y * ours->pitch);
                for (int x = 0; agrees && x < kColumns; ++x) agrees = a[x] == b[x];
            }
        }
        if (ours != nullptr) SDL_FreeSurface(ours);
    }
    if (src != nullptr) SDL_FreeSurface(src);
    if (sdl != nullptr) SDL_FreeSurface(sdl);
    return agrees;
}

}  // namespace

bool QuickAlphaBlitUsable(const SDL_Surface* src, const SDL_Surface* dst) {
    if (src == nullptr || dst == nullptr || src->locked != 0 || dst->locked != 0) return false;
    if (SDL_MUSTLOCK(src) || SDL_MUSTLOCK(dst)) return false;
    if (!IsScreen0rgb(dst)) return false;
    if (IsDecodedRgba(src)) {
        static const bool agrees = ProbeAgrees(false);
        return agrees;
    }
    if (IsArgb(src)) {
        static const bool agrees = ProbeAgrees(true);
        return agrees;
    }
    return false;
}

namespace {

// ---- 8-bit pictures with a colour key -------------------------------------------------------
// SDL copies each pixel that is not the key as its palette colour mapped to the target's format
// (a 256-entry table per pair) and leaves the key's pixels. Here the table is kept per palette,
// checked against the palette's colours on every blit, and runs of sixteen key pixels are
// skipped at once.

bool IsKeyed8(const SDL_Surface* s) {
    const SDL_PixelFormat* f = s->format;
    return f->BytesPerPixel == 1 && f->palette != nullptr && f->palette->ncolors == 256 &&
           f->palette->colors != nullptr && f->colorkey < 256 && (s->flags & SDL_SRCCOLORKEY) != 0 &&
           (s->flags & (SDL_SRCALPHA | SDL_RLEACCEL | SDL_HWSURFACE)) == 0;
}

// A palette's colours mapped to the 0RGB screen format, and the colours they were made from.
struct PaletteTable {
    const SDL_Palette* palette = nullptr;
    SDL_Color colours[256];
    Uint32 pixel[256];
};
constexpr int kPaletteTables = 16;
PaletteTable paletteTables[kPaletteTables];
int nextPaletteTable = 0;

const Uint32* PaletteTableFor(const SDL_Palette* palette) {
    const size_t bytes = sizeof(SDL_Color) * 256;
    for (PaletteTable& table : paletteTables) {
        if (table.palette == palette && std::memcmp(table.colours, palette->colors, bytes) == 0) return table.pixel;
    }
    PaletteTable& table = paletteTables[nextPaletteTable];
    nextPaletteTable = (nextPaletteTable + 1) % kPaletteTables;
    table.palette = palette;
    std::memcpy(table.colours, palette->colors, bytes);
    for (int i = 0; i < 256; ++i) {
        const SDL_Color& c = palette->colors[i];
        table.pixel[i] = (static_cast<Uint32>(c.r) << 16) | (static_cast<Uint32>(c.g) << 8) | c.b;
    }
    return table.pixel;
}

void CopyKeyedRows(const SDL_Surface* src, int sx, int sy, SDL_Surface* dst, int dx, int dy, int w, int h) {
    const Uint32* table = PaletteTableFor(src->format->palette);
    const Uint8 key = static_cast<Uint8>(src->format->colorkey);
    for (int y = 0; y < h; ++y) {
        const Uint8* from = static_cast<const Uint8*>(src->pixels) + (sy + y) * src->pitch + sx;
        Uint32* to = reinterpret_cast<Uint32*>(static_cast<Uint8*>(dst->pixels) + (dy + y) * dst->pitch) + dx;
        int x = 0;
#ifdef __SSE2__
        const __m128i keys = _mm_set1_epi8(static_cast<char>(key));
        for (; x + 16 <= w; x += 16) {
            const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + x));
            const int isKey = _mm_movemask_epi8(_mm_cmpeq_epi8(p, keys));
            if (isKey == 0xFFFF) continue;
            for (int i = 0; i < 16; ++i) {
                if ((isKey & (1 << i)) == 0) to[x + i] = table[from[x + i]];
            }
        }
#endif
        for (; x < w; ++x) {
            if (from[x] != key) to[x] = table[from[x]];
        }
    }
}

// The probe of the keyed kind: every index under a palette of random colours, the key among
// them, copied by SDL and here onto a target of random pixels.
bool KeyedProbeAgrees() {
    constexpr int kSide = 64;
    SDL_Surface* src = SDL_CreateRGBSurface(SDL_SWSURFACE, kSide, kSide, 8, 0, 0, 0, 0);
    SDL_Surface* sdl = SDL_CreateRGBSurface(SDL_SWSURFACE, kSide, kSide, 32, 0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0);
    bool agrees = src != nullptr && sdl != nullptr;
    if (agrees) {
        ProbeSequence next(0x9E3779B9u);
        SDL_Color colours[256];
        for (SDL_Color& c : colours) {
            const Uint32 r = next();
            c = {static_cast<Uint8>(r), static_cast<Uint8>(r >> 8), static_cast<Uint8>(r >> 16), 0};
        }
        SDL_SetColors(src, colours, 0, 256);
        SDL_SetColorKey(src, SDL_SRCCOLORKEY, 37);
        for (int y = 0; y < kSide; ++y) {
            Uint8* s = static_cast<Uint8*>(src->pixels) + y * src->pitch;
            Uint32* d = reinterpret_cast<Uint32*>(static_cast<Uint8*>(sdl->pixels) + y * sdl->pitch);
            for (int x = 0; x < kSide; ++x) {
                // Every index once in the first rows, then runs of the key among random ones.
                s[x] = y < 4 ? static_cast<Uint8>(y * kSide + x) : ((next() % 3 == 0) ? 37 : static_cast<Uint8>(next()));
                d[x] = next();
            }
        }
        agrees = IsKeyed8(src);
        SDL_Surface* ours = SDL_ConvertSurface(sdl, sdl->format, SDL_SWSURFACE);
        agrees = agrees && ours != nullptr && SDL_BlitSurface(src, nullptr, sdl, nullptr) == 0;
        if (agrees) {
            CopyKeyedRows(src, 0, 0, ours, 0, 0, kSide, kSide);
            for (int y = 0; agrees && y < kSide; ++y) {
                agrees = std::memcmp(static_cast<const Uint8*>(sdl->pixels) + y * sdl->pitch,
                                     static_cast<const Uint8*>(ours->pixels) + y * ours->pitch, kSide * 4) == 0;
            }
        }
        if (ours != nullptr) SDL_FreeSurface(ours);
    }
    if (src != nullptr) SDL_FreeSurface(src);
    if (sdl != nullptr) SDL_FreeSurface(sdl);
    // The probe's palette is gone with its surface: its table must not be found again.
    for (PaletteTable& table : paletteTables) table.palette = nullptr;
    return agrees;
}

bool QuickKeyedBlitUsable(const SDL_Surface* src, const SDL_Surface* dst) {
    if (src == nullptr || dst == nullptr || src->locked != 0 || dst->locked != 0) return false;
    if (SDL_MUSTLOCK(src) || SDL_MUSTLOCK(dst) || !IsScreen0rgb(dst) || !IsKeyed8(src)) return false;
    static const bool agrees = KeyedProbeAgrees();
    return agrees;
}

}  // namespace

namespace {

// One axis of SDL_UpperBlit's clipping: the source span (from, length) is cut to the picture
// (0, size), moving the target position `at` with its start...
void ClipToPicture(int size, Sint16* at, int* from, int* length) {
    if (*from < 0) {
        *length += *from;
        *at = static_cast<Sint16>(*at - *from);
        *from = 0;
    }
    if (size - *from < *length) *length = size - *from;
}

// ...and then to the target's clip span (clipStart, clipLength).
void ClipToTarget(int clipStart, int clipLength, Sint16* at, int* from, int* length) {
    int over = clipStart - *at;
    if (over > 0) {
        *length -= over;
        *at = static_cast<Sint16>(*at + over);
        *from += over;
    }
    over = *at + *length - clipStart - clipLength;
    if (over > 0) *length -= over;
}

}  // namespace

int BlitPicture(SDL_Surface* src, SDL_Rect* srcRect, SDL_Surface* dst, SDL_Rect* dstRect) {
    const bool keyed = !QuickAlphaBlitUsable(src, dst);
    if (keyed && !QuickKeyedBlitUsable(src, dst)) return SDL_BlitSurface(src, srcRect, dst, dstRect);
    // The clipping of SDL_UpperBlit, step for step.
    SDL_Rect whole = {0, 0, 0, 0};
    if (dstRect == nullptr) dstRect = &whole;
    int srcX = 0, srcY = 0, w = src->w, h = src->h;
    if (srcRect != nullptr) {
        srcX = srcRect->x;
        w = srcRect->w;
        ClipToPicture(src->w, &dstRect->x, &srcX, &w);
        srcY = srcRect->y;
        h = srcRect->h;
        ClipToPicture(src->h, &dstRect->y, &srcY, &h);
    }
    ClipToTarget(dst->clip_rect.x, dst->clip_rect.w, &dstRect->x, &srcX, &w);
    ClipToTarget(dst->clip_rect.y, dst->clip_rect.h, &dstRect->y, &srcY, &h);
    if (w <= 0 || h <= 0) {
        dstRect->w = dstRect->h = 0;
        return 0;
    }
    dstRect->w = static_cast<Uint16>(w);
    dstRect->h = static_cast<Uint16>(h);
    if (keyed) {
        CopyKeyedRows(src, srcX, srcY, dst, dstRect->x, dstRect->y, w, h);
    } else {
        BlendRows(src, srcX, srcY, dst, dstRect->x, dstRect->y, w, h);
    }
    return 0;
}

bool BlendPictureSpans(const SDL_Surface* src, SDL_Surface* dst, int x, int y, const PictureSpan* spans,
                       size_t count) {
    if (!QuickAlphaBlitUsable(src, dst)) return false;
    const SDL_Rect& clip = dst->clip_rect;
    if (x < clip.x || y < clip.y || x + src->w > clip.x + clip.w || y + src->h > clip.y + clip.h) return false;
    const bool argb = IsArgb(src);
    for (size_t i = 0; i < count; ++i) {
        const PictureSpan& span = spans[i];
        const int x0 = span.x0 < 0 ? 0 : span.x0;
        const int x1 = span.x1 > src->w ? src->w : span.x1;
        if (span.y < 0 || span.y >= src->h || x0 >= x1) continue;
        const Uint32* from =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(src->pixels) + span.y * src->pitch) + x0;
        Uint32* to = reinterpret_cast<Uint32*>(static_cast<Uint8*>(dst->pixels) + (y + span.y) * dst->pitch) + x + x0;
        if (argb) {
            BlendArgbRow(from, to, x1 - x0);
        } else {
            BlendRow(from, to, x1 - x0);
        }
    }
    return true;
}

namespace {

// ---- 0RGB pictures with a colour key and a surface-wide alpha ---------------------------------
// SDL codes such a picture in runs on its first blit and then blends every pixel of its opaque
// runs by 0x00FF00FF and 0x0000FF00 halves, each d + ((s - d) * alpha >> 8) in unsigned 32-bit
// arithmetic, masked back; the unused byte comes out clear.

inline Uint32 BlendKeyedPixel(Uint32 s, Uint32 d, Uint32 alpha) {
    const Uint32 s1 = s & 0xFF00FFu;
    const Uint32 d1 = d & 0xFF00FFu;
    const Uint32 rb = (d1 + ((s1 - d1) * alpha >> 8)) & 0xFF00FFu;
    const Uint32 s2 = s & 0xFF00u;
    const Uint32 d2 = d & 0xFF00u;
    const Uint32 g = (d2 + ((s2 - d2) * alpha >> 8)) & 0xFF00u;
    return rb | g;
}

void BlendKeyedRow(const Uint32* from, Uint32* to, int w, Uint32 key, Uint32 alpha) {
    int x = 0;
#ifdef VAULTMERE_AVX2_ROWS
    if (HasAvx2()) x = BlendKeyedRowAvx2(from, to, w, key, alpha);
#endif
    for (; x < w; ++x) {
        if (from[x] != key) to[x] = BlendKeyedPixel(from[x], to[x], alpha);
    }
}

void BlendKeyedRows(const SDL_Surface* src, int srcX, int srcY, SDL_Surface* dst, int x, int y, int w, int h,
                    Uint32 key, Uint32 alpha) {
    for (int row = 0; row < h; ++row) {
        const Uint32* from =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(src->pixels) + (srcY + row) * src->pitch) + srcX;
        Uint32* to = reinterpret_cast<Uint32*>(static_cast<Uint8*>(dst->pixels) + (y + row) * dst->pitch) + x;
        BlendKeyedRow(from, to, w, key, alpha);
    }
}

// Whether SDL's run-length coded blit of a keyed picture of this alpha leaves what
// BlendKeyedRows does: random pictures with runs of the key, over random targets with bits in
// their unused byte.
bool KeyedAlphaProbeAgrees(Uint8 alpha) {
    constexpr int kW = 67;
    constexpr int kH = 24;
    auto make = [] { return SDL_CreateRGBSurface(SDL_SWSURFACE, kW, kH, 32, 0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0); };
    SDL_Surface* coded = make();
    SDL_Surface* plain = make();
    SDL_Surface* bySdl = make();
    SDL_Surface* byUs = make();
    bool agrees = coded != nullptr && plain != nullptr && bySdl != nullptr && byUs != nullptr && IsScreen0rgb(bySdl) &&
                  !SDL_MUSTLOCK(coded) && !SDL_MUSTLOCK(bySdl);
    const Uint32 key = 0x00102030u;
    if (agrees) {
        ProbeSequence next(0x9E3779B9u ^ alpha);
        for (int y = 0; y < kH; ++y) {
            Uint32* s = reinterpret_cast<Uint32*>(static_cast<Uint8*>(coded->pixels) + y * coded->pitch);
            Uint32* d = reinterpret_cast<Uint32*>(static_cast<Uint8*>(bySdl->pixels) + y * bySdl->pitch);
            for (int x = 0; x < kW; ++x) {
                const Uint32 r = next();
                // Runs of the key of several lengths, extremes, and random colours.
                const bool keyed = ((x + y) % 11) < (y % 4) || (x % 17) == 3;
                s[x] = keyed ? key : (x < 4 ? (x & 1 ? 0xFFFFFFu : 0u) : (r & 0xFFFFFFu));
                d[x] = x < 4 ? (x & 2 ? 0xFFFFFFu : 0u) | (next() & 0xFF000000u) : next();
            }
        }
        for (int y = 0; y < kH; ++y) {
            std::memcpy(static_cast<Uint8*>(plain->pixels) + y * plain->pitch,
                        static_cast<Uint8*>(coded->pixels) + y * coded->pitch, kW * 4);
            std::memcpy(static_cast<Uint8*>(byUs->pixels) + y * byUs->pitch,
                        static_cast<Uint8*>(bySdl->pixels) + y * bySdl->pitch, kW * 4);
        }
        SDL_SetColorKey(coded, SDL_SRCCOLORKEY | SDL_RLEACCEL, key);
        SDL_SetAlpha(coded, SDL_SRCALPHA | SDL_RLEACCEL, alpha);
        SDL_Rect at = {0, 0, 0, 0};
        agrees = SDL_BlitSurface(coded, nullptr, bySdl, &at) == 0 && (coded->flags & SDL_RLEACCEL) != 0;
        if (agrees) {
            BlendKeyedRows(plain, 0, 0, byUs, 0, 0, kW, kH, key, alpha);
            for (int y = 0; y < kH && agrees; ++y) {
                agrees = std::memcmp(static_cast<Uint8*>(bySdl->pixels) + y * bySdl->pitch,
                                     static_cast<Uint8*>(byUs->pixels) + y * byUs->pitch, kW * 4) == 0;
            }
        }
    }
    for (SDL_Surface* s : {coded, plain, bySdl, byUs}) {
        if (s != nullptr) SDL_FreeSurface(s);
    }
    return agrees;
}

}  // namespace

bool BlendKeyedPicture(const SDL_Surface* src, Uint32 key, Uint8 alpha, SDL_Surface* dst, int x, int y) {
    if (src == nullptr || dst == nullptr || src->locked != 0 || dst->locked != 0) return false;
    if (SDL_MUSTLOCK(src) || SDL_MUSTLOCK(dst) || src->pixels == nullptr || dst->pixels == nullptr) return false;
    if (!IsScreen0rgb(dst) || !IsScreen0rgb(src)) return false;
    // 0: not probed yet; 1: agrees; 2: differs.
    static uint8_t probed[256] = {};
    if (probed[alpha] == 0) probed[alpha] = KeyedAlphaProbeAgrees(alpha) ? 1 : 2;
    if (probed[alpha] != 1) return false;
    // The clipping of SDL_UpperBlit, step for step.
    Sint16 atX = static_cast<Sint16>(x);
    Sint16 atY = static_cast<Sint16>(y);
    if (atX != x || atY != y) return false;
    int srcX = 0, srcY = 0, w = src->w, h = src->h;
    ClipToTarget(dst->clip_rect.x, dst->clip_rect.w, &atX, &srcX, &w);
    ClipToTarget(dst->clip_rect.y, dst->clip_rect.h, &atY, &srcY, &h);
    if (w > 0 && h > 0) BlendKeyedRows(src, srcX, srcY, dst, atX, atY, w, h, key, alpha);
    return true;
}
