// Measuring and drawing text, with a cache of rendered text.
#include "media/text.h"
#include "media/text_picture.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <list>
#include <unordered_map>

#include "media/alpha_blit.h"
#include "media/screen.h"
#include "media/font.h"
#include "media/text_wrap.h"

const SDL_Color kTextBlack = {0, 0, 0, 0};
const SDL_Color kTextWhite = {255, 255, 255, 0};
const SDL_Color kTextGold = {247, 218, 118, 0};
const SDL_Color kTextGoldAlt = {248, 218, 118, 0};

namespace {

// Widest text surface rendered in one piece. Wider text can never be seen whole on any
// screen, and a 32-bit surface much wider than this has a row pitch the 16-bit pitch of
// SDL 1.2 surfaces cannot hold.
constexpr int kMaxRenderWidth = 8192;

bool IsGameFont(TTF_Font* font) {
    return font != nullptr && (font == LargeFont || font == MediumFont || font == AltMediumFont ||
                               font == TickerFont || font == SmallFont);
}

// Length of the well-formed UTF-8 sequence at s[i] (1 to 4), or 0 when it is malformed.
size_t Utf8SequenceLength(const std::string& s, size_t i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    size_t len;
    unsigned cp;
    if (c < 0x80) return 1;
    if (c >= 0xC2 && c <= 0xDF) {
        len = 2;
        cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        len = 3;
        cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        len = 4;
        cp = c & 0x07;
    } else {
        return 0;
    }
    if (i + len > s.size()) return 0;
    for (size_t k = 1; k < len; ++k) {
        const unsigned char cc = static_cast<unsigned char>(s[i + k]);
        if ((cc & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (cc & 0x3F);
    }
    if (len == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) return 0;
    if (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) return 0;
    return len;
}

const char kReplacement[] = "\xEF\xBF\xBD";

bool NeedsSanitizing(const char* text) {
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p)
        if (*p >= 0x80) return true;
    return false;
}

// Runs fn with a C string the font engine can take safely.
template <typename Fn>
auto WithSafeText(const char* text, Fn fn) {
    if (!NeedsSanitizing(text)) return fn(text);
    const std::string safe = SanitizeUtf8(text);
    return fn(safe.c_str());
}

bool SizeText(const char* text, TTF_Font* font, int* w, int* h) {
    *w = 0;
    *h = 0;
    if (text == nullptr || font == nullptr) return false;
    if (*text == '\0') {
        *h = TTF_FontHeight(font);
        return true;
    }
    return WithSafeText(text, [&](const char* safe) { return TTF_SizeUTF8(font, safe, w, h) == 0; });
}

// The longest prefix of the text, cut at a character boundary, no wider than the limit.
std::string PrefixWithin(const std::string& text, TTF_Font* font, int limit) {
    std::vector<size_t> cuts;  // every character boundary after the first character
    for (size_t i = 1; i <= text.size(); ++i)
        if (i == text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) cuts.push_back(i);
    size_t lo = 0, hi = cuts.size();  // the first lo cuts fit; cuts from hi on do not
    while (lo < hi) {
        const size_t mid = (lo + hi) / 2;
        if (TextWidth(text.substr(0, cuts[mid]), font) <= limit)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo == 0 ? std::string() : text.substr(0, cuts[lo - 1]);
}

// A freshly rendered surface (the caller frees it), or null.
SDL_Surface* RenderFresh(const char* text, TTF_Font* font, SDL_Color colour) {
    std::string safe = NeedsSanitizing(text) ? SanitizeUtf8(text) : std::string(text);
    int w = 0, h = 0;
    if (TTF_SizeUTF8(font, safe.c_str(), &w, &h) != 0 || w <= 0) return nullptr;
    if (w > kMaxRenderWidth) {
        safe = PrefixWithin(safe, font, kMaxRenderWidth);
        if (safe.empty()) return nullptr;
    }
    return TTF_RenderUTF8_Blended(font, safe.c_str(), colour);
}

// Rendered text of the game's font handles, most recently used first.
class RenderCache {
public:
    ~RenderCache() { Clear(); }

    SDL_Surface* Find(const std::string& key) {
        auto it = index_.find(key);
        if (it == index_.end()) return nullptr;
        order_.splice(order_.begin(), order_, it->second);
        return it->second->surface;
    }
    // Takes the surface over.
    void Store(const std::string& key, SDL_Surface* surface) {
        const size_t bytes = static_cast<size_t>(surface->pitch) * surface->h;
        order_.push_front(Entry{key, surface, bytes});
        index_[key] = order_.begin();
        bytes_ += bytes;
        Trim(kMaxEntries, kMaxBytes);
    }
    // Frees the least recently used texts until at most `entries` of at most `bytes` are left.
    void Trim(size_t entries, size_t bytes) {
        while (!order_.empty() && (order_.size() > entries || bytes_ > bytes)) {
            Entry& last = order_.back();
            bytes_ -= last.bytes;
            SDL_FreeSurface(last.surface);
            index_.erase(last.key);
            order_.pop_back();
        }
    }
    void Clear() {
        for (Entry& e : order_) SDL_FreeSurface(e.surface);
        order_.clear();
        index_.clear();
        bytes_ = 0;
    }
    size_t SizeForTests() const { return order_.size(); }

    static constexpr size_t kMaxEntries = 512;
    static constexpr size_t kMaxBytes = 16u << 20;

private:
    struct Entry {
        std::string key;
        SDL_Surface* surface;
        size_t bytes;
    };
    std::list<Entry> order_;
    std::unordered_map<std::string, std::list<Entry>::iterator> index_;
    size_t bytes_ = 0;
};

RenderCache& Cache() {
    static RenderCache cache;
    return cache;
}

// Appends the value as `digits` lower-case hexadecimal digits, most significant first.
void AppendHex(std::string* key, uint64_t value, int digits) {
    static const char kDigits[] = "0123456789abcdef";
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) key->push_back(kDigits[(value >> shift) & 0xF]);
}

void AppendColour(std::string* key, SDL_Color colour) {
    AppendHex(key, (static_cast<uint32_t>(colour.r) << 16) | (static_cast<uint32_t>(colour.g) << 8) | colour.b, 6);
}

// Writes the cache key of a text into `key`, whose storage is kept from call to call, so
// that looking a text up allocates nothing once the key has grown to its longest. The head
// has a fixed length (the kind of picture, the font, its generation and the colours), so no
// text can make one key look like another.
void RenderKey(const char* text, TTF_Font* font, SDL_Color colour, std::string* key) {
    key->assign(1, 't');
    AppendHex(key, reinterpret_cast<uintptr_t>(font), 16);
    AppendHex(key, FontGeneration(), 8);
    AppendColour(key, colour);
    key->append(text);
}

// The key of an outlined text: its own kind, and the edge colour and width as well.
void OutlinedKey(const char* text, TTF_Font* font, SDL_Color colour, SDL_Color edge, int width,
                 std::string* key) {
    key->assign(1, 'o');
    AppendHex(key, reinterpret_cast<uintptr_t>(font), 16);
    AppendHex(key, FontGeneration(), 8);
    AppendColour(key, colour);
    AppendColour(key, edge);
    AppendHex(key, static_cast<uint32_t>(width), 2);
    key->append(text);
}

// Blits rendered text with its top-left corner at (left, y).
void BlitRendered(SDL_Surface* rendered, long left, long y, SDL_Surface* surface) {
    // Rectangle coordinates are 16-bit: a position outside that range lies off every screen
    // and must not wrap round onto it.
    if (left < SHRT_MIN || left > SHRT_MAX || y < SHRT_MIN || y > SHRT_MAX) return;
    SDL_Rect dst;
    dst.x = static_cast<Sint16>(left);
    dst.y = static_cast<Sint16>(y);
    dst.w = static_cast<Uint16>(rendered->w);
    dst.h = static_cast<Uint16>(rendered->h);
    // A kept surface keeps the blit mapping of its last destination; force a fresh one,
    // since a new destination may sit at a freed one's address with another format.
    SDL_SetAlpha(rendered, 0, 0);
    SDL_SetAlpha(rendered, SDL_SRCALPHA, SDL_ALPHA_OPAQUE);
    BlitPicture(rendered, nullptr, surface, &dst);
}

// The picture under the key from the cache, or else a fresh one from render(), kept in the
// cache when the key is not empty and the picture is not too big. *owned tells whether the
// caller must free the picture. Null when there is nothing to draw.
template <typename Render>
SDL_Surface* CachedPicture(const std::string& key, Render render, bool* owned) {
    *owned = true;
    if (!key.empty()) {
        if (SDL_Surface* kept = Cache().Find(key)) {
            *owned = false;
            return kept;
        }
    }
    SDL_Surface* rendered = render();
    if (rendered == nullptr) return nullptr;
    if (!key.empty() && static_cast<size_t>(rendered->pitch) * rendered->h <= RenderCache::kMaxBytes / 8) {
        Cache().Store(key, rendered);
        *owned = false;
    }
    return rendered;
}

// Blits the text with its top-left corner at (x, y), or, with align 1, its right edge at x,
// or, with align 2, its centre at x.
void DrawAligned(int x, int y, const char* text, SDL_Color colour, SDL_Surface* surface,
                 TTF_Font* font, int align) {
    if (text == nullptr || *text == '\0' || font == nullptr) return;
    if (surface == nullptr) surface = ScreenSurface;
    if (surface == nullptr) return;

    static std::string key;
    key.clear();
    if (IsGameFont(font)) RenderKey(text, font, colour, &key);
    bool owned = true;
    SDL_Surface* rendered = CachedPicture(key, [&] { return RenderFresh(text, font, colour); }, &owned);
    if (rendered == nullptr) return;

    long left = x;
    if (align == 1) left = static_cast<long>(x) - rendered->w;
    if (align == 2) left = static_cast<long>(x) - rendered->w / 2;
    BlitRendered(rendered, left, y, surface);
    if (owned) SDL_FreeSurface(rendered);
}

// Outlines wider than this are drawn copy by copy: composing them would cost as much.
constexpr int kMaxComposedOutline = 16;

// One pixel of a text picture.
struct TextPixel {
    int rgb[3];
    int alpha;
};

TextPixel PixelAt(const SDL_Surface* picture, int x, int y) {
    const SDL_PixelFormat* f = picture->format;
    const Uint32 p = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(picture->pixels) +
                                                     static_cast<size_t>(y) * picture->pitch)[x];
    return {{static_cast<int>((p & f->Rmask) >> f->Rshift), static_cast<int>((p & f->Gmask) >> f->Gshift),
             static_cast<int>((p & f->Bmask) >> f->Bshift)},
            static_cast<int>((p & f->Amask) >> f->Ashift)};
}

// The one pixel whose blit leaves, over a target of any level in each channel, as nearly as
// can be what the blits of the layers one after another leave (the channels come out
// equally, each rounding down as it goes): the coverage and the colour of the layers
// composited "over" one another give a first guess, and the alpha and the channel values
// around it that stray least over all 256 target levels are taken.
// A blit of a text pixel of value v and alpha a moves a target channel t a rounded-down share
// a / 256 of the way to v (floor((v - t) * a / 256): an arithmetic shift), to v itself at
// alpha 255. The blends of all 256 target levels are worked out side by side, without
// branches, so that the compiler runs them in vector registers.
TextPixel FitLayers(const std::vector<TextPixel>& layers) {
    // Only the last layer that covers whole and what follows it count.
    size_t first = 0;
    for (size_t i = 0; i < layers.size(); ++i)
        if (layers[i].alpha == 255) first = i;
    if (first + 1 == layers.size()) return layers[first];
    double cover = 0.0, premultiplied[3] = {0.0, 0.0, 0.0};
    for (size_t i = first; i < layers.size(); ++i) {
        const double c = layers[i].alpha == 255 ? 1.0 : layers[i].alpha / 256.0;
        for (int ch = 0; ch < 3; ++ch) premultiplied[ch] = layers[i].rgb[ch] * c + premultiplied[ch] * (1.0 - c);
        cover = c + cover * (1.0 - c);
    }
    const long guess = std::lround(cover * 256.0);
    if (guess <= 0) return {{0, 0, 0}, 0};

    // A channel whose layers hold the same levels as an earlier one's (grey text) is fitted
    // alike.
    int sameAs[3] = {0, 1, 2};
    for (int ch = 1; ch < 3; ++ch)
        for (int earlier = 0; earlier < ch && sameAs[ch] == ch; ++earlier) {
            bool same = true;
            for (size_t i = first; i < layers.size() && same; ++i) same = layers[i].rgb[ch] == layers[i].rgb[earlier];
            if (same) sameAs[ch] = earlier;
        }

    // The levels the blits one by one leave, per channel and target level.
    alignas(64) static thread_local int32_t wanted[3][256];
    alignas(64) static thread_local int32_t levels[256];
    for (int level = 0; level < 256; ++level) levels[level] = level;
    for (int ch = 0; ch < 3; ++ch) {
        if (sameAs[ch] != ch) continue;
        int32_t* v = wanted[ch];
        for (int level = 0; level < 256; ++level) v[level] = level;
        for (size_t i = first; i < layers.size(); ++i) {
            const int32_t value = layers[i].rgb[ch];
            const int32_t alpha = layers[i].alpha;
            if (alpha == 255) {
                for (int level = 0; level < 256; ++level) v[level] = value;
            } else {
                for (int level = 0; level < 256; ++level) v[level] += ((value - v[level]) * alpha) >> 8;
            }
        }
    }
    // How far one blit strays from the levels wanted: the worst level first, then the sum
    // over all levels, so that of equally bad candidates the one straying least often wins.
    auto stray = [](const int32_t* want, int32_t value, int32_t alpha, long limit) {
        int32_t worst = 0, sum = 0;
        for (int from = 0; from < 256; from += 32) {  // a run of levels at a time, then a look
            if (alpha == 255) {
                for (int level = from; level < from + 32; ++level) {
                    const int32_t d = std::abs(value - want[level]);
                    worst = std::max(worst, d);
                    sum += d;
                }
            } else {
                for (int level = from; level < from + 32; ++level) {
                    const int32_t d = std::abs(levels[level] + (((value - levels[level]) * alpha) >> 8) - want[level]);
                    worst = std::max(worst, d);
                    sum += d;
                }
            }
            if (static_cast<long>(worst) * 65536 > limit) return limit;  // already worse
        }
        const long score = static_cast<long>(worst) * 65536 + sum;
        return score < limit ? score : limit;
    };
    TextPixel best = {{0, 0, 0}, 0};
    long bestStray = LONG_MAX;
    const int around = static_cast<int>(std::min<long>(guess, 255));
    for (int alpha = around - 2; alpha <= around + 2; ++alpha) {
        if (alpha < 1 || alpha > 255) continue;
        const double share = alpha == 255 ? 1.0 : alpha / 256.0;
        TextPixel pixel = {{0, 0, 0}, alpha};
        long pixelStray = 0;
        long channelStray[3] = {0, 0, 0};
        for (int ch = 0; ch < 3; ++ch) {
            if (sameAs[ch] != ch) {
                pixel.rgb[ch] = pixel.rgb[sameAs[ch]];
                channelStray[ch] = channelStray[sameAs[ch]];
            } else {
                // A small alpha may put the first guess past the ends of the range: the
                // candidates then hold at least the end nearest to it.
                const long centre = std::clamp(std::lround(premultiplied[ch] / share), -3L, 258L);
                long chosenStray = LONG_MAX;
                for (long value = centre - 3; value <= centre + 3; ++value) {
                    if (value < 0 || value > 255) continue;
                    const long s = stray(wanted[ch], static_cast<int32_t>(value), alpha, chosenStray);
                    if (s < chosenStray) {
                        chosenStray = s;
                        pixel.rgb[ch] = static_cast<int>(value);
                    }
                }
                channelStray[ch] = chosenStray;
            }
            // The worst channel counts, then the sum over the channels.
            pixelStray = std::max(pixelStray / 65536, channelStray[ch] / 65536) * 65536 + pixelStray % 65536 +
                         channelStray[ch] % 65536;
        }
        if (pixelStray < bestStray) {
            bestStray = pixelStray;
            best = pixel;
        }
    }
    return best;
}

// The piles of layers already fitted and their pixels, kept until the texts are let go (the
// pixels round the strokes of one letter repeat from text to text). An open-addressed table
// over one buffer of the piles' layers, four bytes each: once its buffers have grown, fitting
// allocates nothing.
class FittedPiles {
public:
    // The pixel fitted to the pile, or null.
    const TextPixel* Find(const std::vector<uint32_t>& pile) {
        if (slots_.empty()) return nullptr;
        const uint64_t hash = Hash(pile);
        for (size_t at = hash & (slots_.size() - 1);; at = (at + 1) & (slots_.size() - 1)) {
            const Slot& slot = slots_[at];
            if (slot.length == 0) return nullptr;
            if (slot.hash == hash && slot.length == pile.size() &&
                std::equal(pile.begin(), pile.end(), layers_.begin() + slot.offset))
                return &slot.pixel;
        }
    }

    void Add(const std::vector<uint32_t>& pile, const TextPixel& pixel) {
        if (pile.empty()) return;
        // A bound on the memory held (under 2 MB; a first frame of a game fits some 1600 piles).
        if (count_ == kMostPiles || layers_.size() + pile.size() > kMostLayers) Clear();
        if ((count_ + 1) * 2 > slots_.size()) Grow();
        const uint64_t hash = Hash(pile);
        size_t at = hash & (slots_.size() - 1);
        while (slots_[at].length != 0) at = (at + 1) & (slots_.size() - 1);
        slots_[at] = {hash, static_cast<uint32_t>(layers_.size()), static_cast<uint32_t>(pile.size()), pixel};
        layers_.insert(layers_.end(), pile.begin(), pile.end());
        ++count_;
    }

    // Lets every pile go; the buffers stay for the next texts.
    void Clear() {
        std::fill(slots_.begin(), slots_.end(), Slot{});
        layers_.clear();
        count_ = 0;
    }

private:
    static constexpr size_t kMostPiles = size_t{1} << 14;
    static constexpr size_t kMostLayers = size_t{1} << 18;
    struct Slot {
        uint64_t hash = 0;
        uint32_t offset = 0;
        uint32_t length = 0;  // 0: empty
        TextPixel pixel = {{0, 0, 0}, 0};
    };

    static uint64_t Hash(const std::vector<uint32_t>& pile) {
        uint64_t h = 1469598103934665603ull;
        for (uint32_t layer : pile) h = (h ^ layer) * 1099511628211ull;
        return h ^ (h >> 29);
    }

    void Grow() {
        std::vector<Slot> old = std::move(slots_);
        slots_.assign(old.empty() ? 4096 : old.size() * 2, Slot{});
        for (const Slot& slot : old) {
            if (slot.length == 0) continue;
            size_t at = slot.hash & (slots_.size() - 1);
            while (slots_[at].length != 0) at = (at + 1) & (slots_.size() - 1);
            slots_[at] = slot;
        }
    }

    std::vector<Slot> slots_;
    std::vector<uint32_t> layers_;
    size_t count_ = 0;
};

FittedPiles& Fitted() {
    static FittedPiles piles;
    return piles;
}

// One picture (the caller frees it) whose single blit leaves what blitting the edge picture at
// every offset up to `width` in each direction, row by row, and then the fill picture on top
// leaves, up to rounding (FitLayers). Its top-left corner belongs `width` pixels up and left of
// the text's. Null unless both are 32-bit pictures of one size and format.
SDL_Surface* ComposeOutlined(SDL_Surface* fill, SDL_Surface* edge, int width) {
    const SDL_PixelFormat* f = fill->format;
    if (f->BytesPerPixel != 4 || edge->format->BytesPerPixel != 4 || f->Amask == 0 || edge->w != fill->w ||
        edge->h != fill->h || edge->format->Rmask != f->Rmask || edge->format->Gmask != f->Gmask ||
        edge->format->Bmask != f->Bmask || edge->format->Amask != f->Amask)
        return nullptr;
    const int w = fill->w + 2 * width, h = fill->h + 2 * width;
    SDL_Surface* out = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 32, f->Rmask, f->Gmask, f->Bmask, f->Amask);
    if (out == nullptr) return nullptr;

    std::vector<TextPixel> layers;
    static std::vector<uint32_t> pile;
    auto fit = [&]() -> TextPixel {
        size_t first = 0;  // the last layer that covers whole: those before it are hidden
        for (size_t i = 0; i < layers.size(); ++i)
            if (layers[i].alpha == 255) first = i;
        if (first + 1 == layers.size()) return layers[first];
        pile.clear();
        for (size_t i = first; i < layers.size(); ++i) {
            const TextPixel& l = layers[i];
            pile.push_back(static_cast<uint32_t>(l.rgb[0]) | static_cast<uint32_t>(l.rgb[1]) << 8 |
                           static_cast<uint32_t>(l.rgb[2]) << 16 | static_cast<uint32_t>(l.alpha) << 24);
        }
        if (const TextPixel* known = Fitted().Find(pile)) return *known;
        const TextPixel p = FitLayers(layers);
        Fitted().Add(pile, p);
        return p;
    };
    auto add = [&](const SDL_Surface* picture, int px, int py) {
        if (px < 0 || py < 0 || px >= picture->w || py >= picture->h) return;
        const TextPixel p = PixelAt(picture, px, py);
        if (p.alpha != 0) layers.push_back(p);
    };
    for (int y = 0; y < h; ++y) {
        Uint32* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(out->pixels) + static_cast<size_t>(y) * out->pitch);
        for (int x = 0; x < w; ++x) {
            layers.clear();
            for (int dy = -width; dy <= width; ++dy)
                for (int dx = -width; dx <= width; ++dx)
                    if (dx != 0 || dy != 0) add(edge, x - width - dx, y - width - dy);
            add(fill, x - width, y - width);
            const TextPixel p = layers.empty() ? TextPixel{{0, 0, 0}, 0} : fit();
            row[x] = (static_cast<Uint32>(p.rgb[0]) << f->Rshift) | (static_cast<Uint32>(p.rgb[1]) << f->Gshift) |
                     (static_cast<Uint32>(p.rgb[2]) << f->Bshift) | (static_cast<Uint32>(p.alpha) << f->Ashift);
        }
    }
    return out;
}

// The outlined text as ComposeOutlined makes it (the caller frees it), or null.
SDL_Surface* RenderOutlinedFresh(const char* text, TTF_Font* font, SDL_Color colour, SDL_Color edge, int width) {
    SDL_Surface* fill = RenderFresh(text, font, colour);
    SDL_Surface* rim = fill != nullptr ? RenderFresh(text, font, edge) : nullptr;
    SDL_Surface* out = rim != nullptr ? ComposeOutlined(fill, rim, width) : nullptr;
    if (rim != nullptr) SDL_FreeSurface(rim);
    if (fill != nullptr) SDL_FreeSurface(fill);
    return out;
}

int DrawWrappedLines(const char* text, int left, int top, int right, TTF_Font* font,
                     SDL_Color colour, SDL_Surface* surface, bool centred, bool draw) {
    if (text == nullptr || *text == '\0' || font == nullptr) return 0;
    int y = top;
    for (const WrappedLine& line : WrapTextLines(text, font, right - left)) {
        if (draw) {
            if (centred)
                DrawAligned((left + right) / 2 - line.width / 2, y, line.text.c_str(), colour, surface, font, 0);
            else
                DrawAligned(left, y, line.text.c_str(), colour, surface, font, 0);
        }
        y += line.height;
    }
    return y - top;
}

}  // namespace

std::string SanitizeUtf8(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const size_t len = Utf8SequenceLength(text, i);
        if (len == 0) {
            out += kReplacement;
            ++i;
        } else if (len == 4) {  // beyond the 16-bit characters the font engine holds
            out += kReplacement;
            i += 4;
        } else {
            out.append(text, i, len);
            i += len;
        }
    }
    return out;
}

int TextWidth(const char* text, TTF_Font* font) {
    int w, h;
    SizeText(text, font, &w, &h);
    return w;
}

int TextHeight(const char* text, TTF_Font* font) {
    int w, h;
    SizeText(text, font, &w, &h);
    return h;
}

int TextWidth(const std::string& text, TTF_Font* font) {
    return TextWidth(text.c_str(), font);
}

int TextHeight(const std::string& text, TTF_Font* font) {
    return TextHeight(text.c_str(), font);
}

SDL_Surface* RenderTextPicture(const char* text, SDL_Color colour, TTF_Font* font) {
    if (text == nullptr || *text == '\0' || font == nullptr) return nullptr;
    return RenderFresh(text, font, colour);
}

void DrawTextPicture(int x, int y, SDL_Surface* picture, SDL_Surface* surface) {
    if (picture == nullptr) return;
    if (surface == nullptr) surface = ScreenSurface;
    if (surface == nullptr) return;
    BlitRendered(picture, x, y, surface);
}

void DrawText(int x, int y, const char* text, SDL_Color colour, SDL_Surface* surface, TTF_Font* font) {
    DrawAligned(x, y, text, colour, surface, font, 0);
}

void DrawText(int x, int y, const std::string& text, SDL_Color colour, SDL_Surface* surface,
              TTF_Font* font) {
    DrawAligned(x, y, text.c_str(), colour, surface, font, 0);
}

void DrawTextRightAligned(int x, int y, const char* text, SDL_Color colour, SDL_Surface* surface,
                          TTF_Font* font) {
    DrawAligned(x, y, text, colour, surface, font, 1);
}

void DrawTextCentered(int x, int y, const char* text, TTF_Font* font, SDL_Color colour,
                      SDL_Surface* surface) {
    DrawAligned(x, y, text, colour, surface, font, 2);
}

void DrawTextOutlined(int x, int y, const char* text, SDL_Color colour, SDL_Color edge, int width,
                      SDL_Surface* surface, TTF_Font* font) {
    auto copyByCopy = [&] {
        for (int dy = -width; dy <= width; ++dy)
            for (int dx = -width; dx <= width; ++dx)
                if (dx != 0 || dy != 0) DrawAligned(x + dx, y + dy, text, edge, surface, font, 0);
        DrawAligned(x, y, text, colour, surface, font, 0);
    };
    if (width <= 0 || width > kMaxComposedOutline) {
        copyByCopy();
        return;
    }
    if (text == nullptr || *text == '\0' || font == nullptr) return;
    if (surface == nullptr) surface = ScreenSurface;
    if (surface == nullptr) return;

    static std::string key;
    key.clear();
    if (IsGameFont(font)) OutlinedKey(text, font, colour, edge, width, &key);
    bool owned = true;
    SDL_Surface* picture =
        CachedPicture(key, [&] { return RenderOutlinedFresh(text, font, colour, edge, width); }, &owned);
    if (picture == nullptr) {
        copyByCopy();  // a picture the composing cannot take: drawn as it comes
        return;
    }
    BlitRendered(picture, static_cast<long>(x) - width, static_cast<long>(y) - width, surface);
    if (owned) SDL_FreeSurface(picture);
}

void DrawLargeText(int x, int y, const char* text, SDL_Surface* surface) {
    DrawAligned(x, y, text, kTextBlack, surface, LargeFont, 0);
}

void DrawLargeTextCentered(int x, int y, const char* text, SDL_Surface* surface) {
    DrawAligned(x, y, text, kTextBlack, surface, LargeFont, 2);
}

void DrawLargeTextCenteredGold(int x, int y, const char* text, SDL_Surface* surface) {
    DrawAligned(x, y, text, kTextGold, surface, LargeFont, 2);
}

void DrawMediumText(int x, int y, const char* text, SDL_Surface* surface) {
    DrawAligned(x, y, text, kTextBlack, surface, MediumFont, 0);
}

void DrawMediumTextRightAligned(int x, int y, const char* text, SDL_Surface* surface) {
    DrawAligned(x, y, text, kTextBlack, surface, MediumFont, 1);
}

void DrawMediumTextCentered(int x, int y, const char* text, SDL_Surface* surface) {
    DrawAligned(x, y, text, kTextBlack, surface, MediumFont, 2);
}

void DrawMediumTextGold(int x, int y, const char* text, SDL_Surface* surface) {
    DrawAligned(x, y, text, kTextGold, surface, MediumFont, 0);
}

void DrawMediumTextRightAlignedGold(int x, int y, const char* text, SDL_Surface* surface) {
    DrawAligned(x, y, text, kTextGold, surface, MediumFont, 1);
}

void DrawMediumTextCenteredGold(int x, int y, const char* text, SDL_Surface* surface) {
    DrawAligned(x, y, text, kTextGoldAlt, surface, MediumFont, 2);
}

std::vector<std::string> SplitStyledLines(const char* text) {
    constexpr size_t kLineBytes = 78;
    std::vector<std::string> lines;
    if (text == nullptr) return lines;
    std::string buffer;
    const char* p = text;
    while (*p) {
        if ((*p == '\n' && !buffer.empty()) || buffer.size() >= kLineBytes) {
            std::string carry;
            if (*p == '\n') {
                ++p;  // the newline ends the line and is consumed
            } else if ((static_cast<unsigned char>(*p) & 0xC0) == 0x80) {
                // The full line would end inside a character: the character's first bytes
                // go to the next line with the rest of it.
                size_t start = buffer.size();
                while (start > 0 && buffer.size() - start < 3 &&
                       (static_cast<unsigned char>(buffer[start - 1]) & 0xC0) == 0x80)
                    --start;
                if (start > 0 && static_cast<unsigned char>(buffer[start - 1]) >= 0xC0) {
                    carry = buffer.substr(start - 1);
                    buffer.resize(start - 1);
                }
            }
            if (!buffer.empty()) lines.push_back(buffer);
            buffer = carry;
            if (*p == '\0') break;
            // The byte after a line end is always stored, whatever it is.
        }
        buffer += *p++;
    }
    if (!buffer.empty()) lines.push_back(buffer);
    return lines;
}

int StyledLineStep(int style) {
    if (style < 0 || style > 9) return 0;
    return (style == 0 || style == 4) ? 32 : 24;
}

void DrawStyledText(int x, int y, const char* text, int style, SDL_Surface* surface) {
    if (text == nullptr || *text == '\0') return;
    const int step = StyledLineStep(style);
    if (step == 0) return;
    if (surface == nullptr) surface = ScreenSurface;
    const std::vector<std::string> lines = SplitStyledLines(text);
    for (size_t i = 0; i < lines.size(); ++i) {
        const int ly = y + static_cast<int>(i) * step;
        const char* line = lines[i].c_str();
        switch (style) {
        case 0: DrawLargeTextCenteredGold(x, ly, line, surface); break;
        case 1: DrawMediumTextGold(x, ly, line, surface); break;
        case 2: DrawMediumTextRightAlignedGold(x, ly, line, surface); break;
        case 3: DrawMediumTextCenteredGold(x, ly, line, surface); break;
        case 4: DrawLargeText(x, ly, line, surface); break;
        case 5: DrawMediumText(x, ly, line, surface); break;
        case 6: DrawMediumTextRightAligned(x, ly, line, surface); break;
        case 7: DrawMediumTextCentered(x, ly, line, surface); break;
        case 8: DrawText(x, ly, line, kTextBlack, surface, AltMediumFont); break;
        case 9: DrawTextCentered(x, ly, line, AltMediumFont, kTextBlack, surface); break;
        default: break;
        }
    }
}

int DrawTextWrapped(const char* text, int left, int top, int right, int /*bottom*/, TTF_Font* font,
                    SDL_Color colour, SDL_Surface* surface) {
    return DrawWrappedLines(text, left, top, right, font, colour, surface, false, true);
}

int DrawTextWrappedCentered(const char* text, int left, int top, int right, int /*bottom*/,
                            TTF_Font* font, SDL_Color colour, SDL_Surface* surface) {
    return DrawWrappedLines(text, left, top, right, font, colour, surface, true, true);
}

int MeasureTextWrapped(const char* text, int left, int top, int right, int /*bottom*/, TTF_Font* font) {
    return DrawWrappedLines(text, left, top, right, font, kTextWhite, nullptr, false, false);
}

int WrappedTextHeight(const char* text, TTF_Font* font, int width) {
    return DrawWrappedLines(text, 0, 0, width, font, kTextWhite, nullptr, false, false);
}

void ClearTextCache() {
    Cache().Clear();
    Fitted().Clear();
    ClearWrapCache();
}

void KeepRecentTextsOnly() {
    Cache().Trim(kTextsKeptBetweenGames, kTextBytesKeptBetweenGames);
    ClearWrapCache();
}

size_t TextCacheSizeForTests() {
    return Cache().SizeForTests();
}
