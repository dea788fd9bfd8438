#pragma once
// Icons of buffs, spells and abilities. An icon file that is missing (or an icon that names
// no file) prints the missing-art line once per request and shows a visible placeholder,
// instead of the broken-art report of the sprite loader.
#include <SDL.h>

#include <string>
#include <vector>

class Sprite;

enum class IconLoad {
    Png,        // one-file PNG at its own size, read now and decoded when first shown
    SpellXml,   // a frame list loaded as a spell's ".xml" icon
    BuffIcon,   // a buff's icon through the sprite table, at its own size
};

// The sprite of an icon file under the given sprite-table name, or the placeholder.
Sprite* LoadIconSprite(const std::string& spriteName, const std::string& file, IconLoad how);
// The shared placeholder sprite (kept in the sprite table).
Sprite* MissingIconSprite();
// Reads the bytes of an icon file as the file system shows it now, without decoding them;
// a missing file (or an empty name) is reported with the owner, and gives false.
bool ReadIconFile(const std::string& file, const std::string& owner, std::vector<char>* bytes);
// A new surface decoded from bytes ReadIconFile read of `file` (the caller owns it), or a new
// placeholder surface, with the loader's line naming the file, when they cannot be decoded.
SDL_Surface* DecodeIconImage(const std::vector<char>& bytes, const std::string& file);
// A new placeholder surface (the caller owns it).
SDL_Surface* NewPlaceholderIcon();
// A new 32-bit surface with the picture at least `side` pixels wide and high: doubled (2x2 blocks,
// alpha kept) as often as it takes, or a plain copy when it is that large already (the caller
// owns it; null for a null picture).
SDL_Surface* NewIconAtLeast(SDL_Surface* picture, int side);
