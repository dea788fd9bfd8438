/*
 * Loads icon art through the sprite table and the virtual file system, and falls back to a 32 by
 * 32 placeholder when a file is missing or cannot be decoded. LoadIconSprite serves sprites by
 * table name. ReadIconFile and DecodeIconImage split reading from decoding for callers that build
 * their own surfaces, and NewIconAtLeast converts such a surface to 32-bit RGBA and enlarges it by
 * doubling.
 */
#include "creatures/icon_art.h"

#include <cstdio>
#include <cstring>

#include "media/image.h"
#include "media/sprite.h"
#include "platform/platform.h"
#include "platform/vfs.h"

namespace {

const char* const kPlaceholderName = "missing icon placeholder";
constexpr int kPlaceholderSide = 32;

// Magenta with a black frame and cross: nobody takes it for real art.
SDL_Surface* MakePlaceholderSurface() {
    // The masks put alpha in the top byte, so the values below are opaque black for the frame and
    // both diagonals and opaque magenta everywhere else.
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE | SDL_SRCALPHA, kPlaceholderSide, kPlaceholderSide,
                                          32, 0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000);
    if (s == nullptr) return nullptr;
    SDL_LockSurface(s);
    for (int y = 0; y < kPlaceholderSide; ++y) {
        Uint32* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < kPlaceholderSide; ++x) {
            const bool mark = x == 0 || y == 0 || x == kPlaceholderSide - 1 || y == kPlaceholderSide - 1 ||
                              x == y || x == kPlaceholderSide - 1 - y;
            row[x] = mark ? 0xFF000000u : 0xFFFF00FFu;
        }
    }
    SDL_UnlockSurface(s);
    return s;
}

bool ReportMissing(const std::string& file, const std::string& owner) {
    // An empty name is shown in an error box and gives false; otherwise the result is that of the
    // missing-art warning.
    if (file.empty()) {
        ShowErrorBox(owner + " names no icon file; it shows a placeholder.");
        return false;
    }
    return WarnIfArtMissing(file.c_str());
}

}  // namespace

Sprite* MissingIconSprite() {
    // Created once and kept in the table under its own name.
    if (Sprite* found = SpriteMgr_Find(kPlaceholderName)) return found;
    Sprite* sprite = new Sprite();
    sprite->InitFromSurface(MakePlaceholderSurface());
    sprite->name = kPlaceholderName;
    // If adding fails, this copy is deleted and whatever the table holds under that name is
    // returned instead.
    if (!SpriteMgr_Add(kPlaceholderName, sprite)) {
        delete sprite;
        return SpriteMgr_Find(kPlaceholderName);
    }
    return sprite;
}

Sprite* LoadIconSprite(const std::string& spriteName, const std::string& file, IconLoad how) {
    if (Sprite* known = SpriteMgr_Find(spriteName.c_str())) {
        // A picture icon may still wait for its first drawing; the other requests' users read
        // the frames themselves.
        if (how != IconLoad::Png) known->Resolve();
        return known;
    }
    // The placeholder is not stored under spriteName, so each later request for a missing file
    // reports it again.
    if (file.empty() || !VfsExists(file)) {
        ReportMissing(file, "An icon");
        return MissingIconSprite();
    }
    switch (how) {
        case IconLoad::Png: {
            // Read now, decoded when first shown: the picture is the file as it is now.
            std::vector<char> bytes;
            if (VfsReadFile(GetResourceFilename(file), bytes)) {
                return SpriteMgr_GetOrLoadPNGBytesOnDemand(spriteName.c_str(), file.c_str(), std::move(bytes));
            }
            // If the bytes cannot be read now, the sprite loader is asked to load the file itself.
            return SpriteMgr_GetOrLoadPNG(spriteName.c_str(), file.c_str(), 0);
        }
        case IconLoad::SpellXml:
            return SpriteMgr_GetOrLoad(spriteName.c_str(), file.c_str(), nullptr, 1, 0, 0);
        case IconLoad::BuffIcon:
        default:
            return SpriteMgr_GetOrLoad(spriteName.c_str(), file.c_str(), nullptr, 0, 1, 0);
    }
}

bool ReadIconFile(const std::string& file, const std::string& owner, std::vector<char>* bytes) {
    bytes->clear();
    if (!file.empty() && VfsExists(file) && VfsReadFile(GetResourceFilename(file), *bytes)) return true;
    // Cleared again so that a failed read never leaves part of a file in bytes.
    bytes->clear();
    ReportMissing(file, owner);
    return false;
}

SDL_Surface* DecodeIconImage(const std::vector<char>& bytes, const std::string& file) {
    // Empty bytes, which is what ReadIconFile leaves after a failure, go straight to the
    // placeholder.
    SDL_Surface* image = bytes.empty() ? nullptr
                                       : CreateSurfaceFromImageData(reinterpret_cast<const unsigned char*>(bytes.data()),
                                                                    bytes.size());
    if (image != nullptr) return image;
    printf("Could not load resource '%s' with filename '%s'\n", file.c_str(), GetResourceFilename(file).c_str());
    return MakePlaceholderSurface();
}

SDL_Surface* NewPlaceholderIcon() { return MakePlaceholderSurface(); }

SDL_Surface* NewIconAtLeast(SDL_Surface* picture, int side) {
    if (picture == nullptr) return nullptr;
    // Same size and masks as the placeholder; the copy below converts any source format into them.
    SDL_Surface* out = SDL_CreateRGBSurface(SDL_SWSURFACE | SDL_SRCALPHA, picture->w, picture->h, 32, 0x000000FF,
                                            0x0000FF00, 0x00FF0000, 0xFF000000);
    if (out == nullptr) return nullptr;
    // Copied pixel by pixel so that a colour key or per-pixel alpha both end as alpha.
    if (SDL_MUSTLOCK(picture)) SDL_LockSurface(picture);
    for (int y = 0; y < picture->h; ++y) {
        for (int x = 0; x < picture->w; ++x) {
            const uint8_t* row = static_cast<const uint8_t*>(picture->pixels) + y * picture->pitch;
            Uint32 pixel = 0;
            const int bpp = picture->format->BytesPerPixel;
            std::memcpy(&pixel, row + x * bpp, static_cast<size_t>(bpp));
            Uint8 r = 0, g = 0, b = 0, a = 255;
            SDL_GetRGBA(pixel, picture->format, &r, &g, &b, &a);
            // A pixel equal to an active colour key becomes fully transparent, whatever alpha
            // SDL_GetRGBA gave.
            if ((picture->flags & SDL_SRCCOLORKEY) != 0 && pixel == picture->format->colorkey) a = 0;
            static_cast<Uint32*>(out->pixels)[y * (out->pitch / 4) + x] = SDL_MapRGBA(out->format, r, g, b, a);
        }
    }
    if (SDL_MUSTLOCK(picture)) SDL_UnlockSurface(picture);
    // Each pass doubles both sides. Example: a 20 by 20 picture with side 64 becomes 40, then 80,
    // and stops. A failed allocation keeps the last size.
    while (out->w < side || out->h < side) {
        SDL_Surface* doubled = SDL_CreateRGBSurface(SDL_SWSURFACE | SDL_SRCALPHA, out->w * 2, out->h * 2, 32,
                                                    0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000);
        if (doubled == nullptr) break;
        DoublePixels32(static_cast<const uint32_t*>(out->pixels), out->w, out->h, out->pitch,
                       static_cast<uint32_t*>(doubled->pixels), doubled->pitch, false);
        SDL_FreeSurface(out);
        out = doubled;
    }
    // Marks the result for alpha blending.
    SDL_SetAlpha(out, SDL_SRCALPHA, SDL_ALPHA_OPAQUE);
    return out;
}
