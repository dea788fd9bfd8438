#pragma once
// Sprites (frame sets with delays and outline frames) and the name-to-sprite table that owns
// them.
//
// Sprites come from a binary ".spr" file (palette frames), an ".xml" frame list naming one PNG per
// frame, a single ".png", or a numbered PNG series ("<base>0000.png", ...). Art is doubled at load
// unless the native-size flag asks otherwise.
//
// Broken art never leaves a sprite that cannot be drawn: a file that is missing, truncated or
// inconsistent (no frames, zero size, over-long frame names, an unreadable frame) shows the
// "Some Art is Horribly Broken" report and the sprite gets a visible placeholder frame instead.
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Doubling of ".spr" frames (on from start; the native-size flag turns it off per sprite).
extern bool SpriteDoubling;

class Sprite {
public:
    Sprite();
    ~Sprite();
    Sprite(const Sprite&) = delete;
    Sprite& operator=(const Sprite&) = delete;

    std::string name;
    bool transient = false;
    SDL_Surface** frames = nullptr;    // frameCount entries, owned
    SDL_Surface** outlines = nullptr;  // frameCount entries (each made when first drawn) or null, owned
    SDL_Surface** seeThrough = nullptr;  // frameCount entries or null (made on first use), owned
    uint16_t frameCount = 0;
    uint16_t* delays = nullptr;        // milliseconds per frame
    uint16_t width = 0;
    uint16_t height = 0;

    // Dispatch on the extension: ".png", ".xml", anything else ".spr". hueShift -1 = none.
    // False when the art was broken (the sprite then holds a placeholder frame).
    bool Load(const char* file, const char* paletteFile, int32_t hueShift, int32_t whiteFirstFrame,
              int32_t nativeSize);
    bool LoadSPR(const char* file, const char* paletteFile, int32_t hueShift, int32_t whiteFirstFrame,
                 int32_t nativeSize);
    bool LoadPNG(const char* file, int32_t doubled);
    bool LoadPNGSeries(const char* base, int32_t first, int32_t count, int32_t delay, int32_t doubled);
    bool LoadXML(const char* file, int32_t doubled, int32_t hueShift);
    // Prepares a ".spr" sprite whose frames are read the first time it is drawn or resolved:
    // frame count, delays, width and height are set now from the file's header, frames stay
    // null until then. A file that cannot be read that way is loaded at once (and reported as
    // broken art). The name is kept through the later load. False when loaded broken at once.
    bool LoadOnDemand(const char* file, const char* paletteFile, int32_t hueShift, int32_t nativeSize);
    // The same for a single ".png" picture at its own size: one frame of 1000 ms, width and
    // height from the file's header, the picture decoded when first drawn or resolved. A file
    // whose header cannot be read is loaded at once (and reported as broken art).
    bool LoadPNGOnDemand(const char* file);
    // The same for a picture whose file was read already: its bytes are kept and decoded when
    // the sprite is first drawn or resolved, so it shows the file as it was when read, whatever
    // is mounted in front of it by then. Bytes whose header cannot be read are decoded at once
    // (and reported as broken art).
    bool LoadPNGBytesOnDemand(const char* file, std::vector<char> bytes);
    // Frames still to be read (LoadOnDemand)?
    bool Pending() const { return pending_ != nullptr; }
    // Reads the frames of a sprite prepared by LoadOnDemand; nothing for any other sprite. Code
    // that reads `frames` or `outlines` of a sprite it did not load itself resolves it first.
    void Resolve() {
        if (pending_ != nullptr) ResolveNow();
    }
    // A one-frame sprite of the surface (the sprite takes it over): delay 1000 ms, no outline.
    void InitFromSurface(SDL_Surface* surface);
    // Blits the frame to the screen surface at (x, y); nothing for a frame that does not exist.
    void DrawFrame(int32_t x, int32_t y, int32_t frame);
    // Blits the outline frame at (x, y), made on first use; nothing without outline frames.
    void DrawOutlineFrame(int32_t x, int32_t y, int32_t frame);
    // Blits the see-through picture of the frame (an invisible hero): the frame at half
    // opacity, made the first time it is asked for and kept with the sprite.
    void DrawSeeThroughFrame(int32_t x, int32_t y, int32_t frame);

    // A half-opaque copy of a frame: per-pixel alpha halved, or a surface-wide alpha of 128
    // over the frame's colour key. Null for a null frame or when no copy can be made.
    static SDL_Surface* MakeSeeThrough(SDL_Surface* frame);

    // The outline of a frame: an 8-bit surface two pixels wider and higher, index 0 keyed out,
    // index 1 red (blue when "enableColourBlind" is set). Null for a null frame.
    static SDL_Surface* MakeOutline(SDL_Surface* frame);

private:
    struct PendingLoad;
    PendingLoad* pending_ = nullptr;  // owned; what LoadOnDemand will load
    void ResolveNow();
    // Decodes the bytes of `file` as its one frame at its own size (LoadPNG's result), or makes
    // a placeholder after naming the file and reporting broken art.
    bool LoadPNGBytes(const char* file, const std::vector<char>& bytes);
    // Makes the picture the sprite's one frame of 1000 ms; a null picture is reported as broken
    // art of `file` and replaced by the placeholder (false).
    bool TakeOnePicture(const char* file, SDL_Surface* frame);
    void FreeFrames();
    // Allocates the arrays for `count` frames (all null, delays 0).
    void Allocate(uint16_t count, bool withOutlines);
    // Makes the sprite a one-frame placeholder after a broken-art report.
    void UsePlaceholder();
    // Fills null frames with placeholders; takes the size from the first frame.
    void Finish(bool withOutlines);
};

Sprite* SpriteMgr_Find(const char* name);
// Inserts unless the name is present; returns true when the sprite was stored (the
// table then owns it).
bool SpriteMgr_Add(const char* name, Sprite* sprite);
// The sprite under `name`, loaded from `file` (the name itself when file is null) on first request.
Sprite* SpriteMgr_GetOrLoad(const char* name, const char* file = nullptr,
                            const char* paletteFile = nullptr, int32_t whiteFirstFrame = 0,
                            int32_t nativeSize = 0, int32_t transient = 0);
Sprite* SpriteMgr_GetOrLoadPNG(const char* name, const char* file, int32_t doubled);
// A picture kept for good like the above, but decoded the first time it is drawn or resolved
// (LoadPNGOnDemand): item icons, of which a level names many and shows few.
Sprite* SpriteMgr_GetOrLoadPNGOnDemand(const char* name, const char* file);
// The same for the bytes of a file read already (LoadPNGBytesOnDemand): spell icons, read with
// their database and decoded when first shown.
Sprite* SpriteMgr_GetOrLoadPNGBytesOnDemand(const char* name, const char* file, std::vector<char> bytes);
Sprite* SpriteMgr_GetOrLoadXML(const char* name, const char* file, int32_t doubled);
// A ".png" file loads as one image; any other name is the base of a numbered series.
Sprite* SpriteMgr_GetOrLoadSeries(const char* name, const char* file, int32_t frameCount,
                                  int32_t first, int32_t delay, int32_t doubled);
// Hue variants (hueShift degrees, -1 none) of a ".spr" file, loaded at once and kept.
Sprite* SpriteMgr_GetOrLoadHue(const char* name, const char* file, int32_t hueShift);

// Art whose users say when they take and drop it (monsters): the sprite under `name`, made
// on first request with LoadOnDemand (file, palette file, hue shift). Such a sprite lives
// while it has holders: the last SpriteMgr_Release destroys it and removes it from the table,
// unless someone asked for the same name through the requests above, which keep it for good
// (and read its frames). A sprite made by the other requests ignores holds and releases.
Sprite* SpriteMgr_GetOrLoadOnDemand(const char* name, const char* file, const char* paletteFile,
                                    int32_t hueShift);
void SpriteMgr_Hold(Sprite* sprite);
void SpriteMgr_Release(Sprite* sprite);
// Changes whenever SpriteMgr_FreeAll empties the table (every sprite taken before is gone).
unsigned SpriteMgr_TableEpoch();

// Destroys every sprite loaded with the transient flag (level changes, game end).
void SpriteMgr_FreeTransient();
// Destroys every sprite (shutdown).
void SpriteMgr_FreeAll();
size_t SpriteMgr_Count();
// Changes whenever table sprites that others may keep are destroyed (transient ones, or the
// whole table); a kept Sprite pointer taken from the table is valid while the generation it
// was taken in is current. Art released by its last holder does not change it.
unsigned SpriteMgr_Generation();

// A named, non-transient entry of the sprite table, loaded from its file on first request.
class SpriteTable {
public:
    SpriteTable(const char* name, const char* file, const char* paletteFile = nullptr);
    Sprite* sprite = nullptr;  // owned by the table
};
