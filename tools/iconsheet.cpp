// Lays small PNG pictures (item icons, minimap marks, ability icons) out on one sheet at a whole
// multiple of their own size, over a backdrop colour like the panel they are seen on, each
// captioned under it, so a whole family of icons can be looked at side by side.
//
//   iconsheet OUT.png SCALE COLUMNS BACKDROP PICTURE[=CAPTION] ...
//
// SCALE 1..16 (1 is the size the game draws them at; every pixel becomes a SCALE x SCALE
// block), BACKDROP a colour of the art manifest ("#3A3026", "stone"...). A caption defaults to
// the file name without folder and extension. A picture that cannot be read gets a grey tile
// and a note on stderr; the exit code is then 2 (1 for bad arguments or an unwritable output).
#include <stb_image.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/art_draw.h"
#include "tools/art_writer.h"
#include "tools/sheet_files.h"

namespace {

constexpr int kCaptionHeight = 12;
constexpr int kGap = 4;

struct Picture : sheets::NamedPicture {
    int w = 0;
    int h = 0;
    std::vector<unsigned char> rgba;
};

bool Load(Picture* p) {
    int n = 0;
    unsigned char* data = stbi_load(p->file.c_str(), &p->w, &p->h, &n, 4);
    if (data == nullptr) return false;
    p->rgba.assign(data, data + static_cast<size_t>(p->w) * p->h * 4);
    stbi_image_free(data);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 6) {
        std::fprintf(stderr, "usage: iconsheet OUT.png SCALE COLUMNS BACKDROP PICTURE[=CAPTION] ...\n");
        return 1;
    }
    const std::string out = argv[1];
    const int scale = std::atoi(argv[2]);
    const int columns = std::atoi(argv[3]);
    artw::Rgba backdrop;
    if (scale < 1 || scale > 16 || columns < 1 || columns > 128 || !artw::ParseColour(argv[4], &backdrop)) {
        std::fprintf(stderr, "iconsheet: SCALE 1..16, COLUMNS 1..128 and a colour, not %s, %s and %s\n", argv[2], argv[3],
                     argv[4]);
        return 1;
    }
    std::vector<Picture> pictures;
    int missing = 0, cellW = 48, cellH = 16;
    for (int i = 5; i < argc; ++i) {
        pictures.emplace_back();
        static_cast<sheets::NamedPicture&>(pictures.back()) = sheets::ParseArgument(argv[i]);
        if (!Load(&pictures.back())) {
            std::fprintf(stderr, "iconsheet: cannot read %s\n", pictures.back().file.c_str());
            ++missing;
            continue;
        }
        cellW = std::max(cellW, pictures.back().w * scale);
        cellH = std::max(cellH, pictures.back().h * scale);
    }
    const int count = static_cast<int>(pictures.size());
    const int rows = (count + columns - 1) / columns;
    const int stepX = cellW + kGap, stepY = cellH + kCaptionHeight + kGap;
    artw::Canvas sheet(kGap + stepX * std::min(columns, count), kGap + stepY * rows);
    sheet.FillRect(0, 0, sheet.width, sheet.height, backdrop);
    const artw::Rgba text = artw::Luminance(backdrop) > 140 ? artw::Rgba{20, 16, 12, 255} : artw::Rgba{240, 230, 200, 255};
    for (int i = 0; i < count; ++i) {
        const Picture& p = pictures[i];
        const int x = kGap + stepX * (i % columns);
        const int y = kGap + stepY * (i / columns);
        if (p.rgba.empty()) {
            sheet.FillRect(x, y, cellW, cellH, artw::Rgba{90, 90, 90, 255});
        } else {
            const int ox = x + (cellW - p.w * scale) / 2, oy = y + (cellH - p.h * scale) / 2;
            for (int py = 0; py < p.h; ++py)
                for (int px = 0; px < p.w; ++px) {
                    const unsigned char* q = &p.rgba[(static_cast<size_t>(py) * p.w + px) * 4];
                    const artw::Rgba c{q[0], q[1], q[2], q[3]};
                    for (int dy = 0; dy < scale; ++dy)
                        for (int dx = 0; dx < scale; ++dx) sheet.Blend(ox + px * scale + dx, oy + py * scale + dy, c);
                }
        }
        artw::DrawLabel(sheet, p.caption, x + cellW / 2, y + cellH + kCaptionHeight / 2, cellW, kCaptionHeight - 2, text,
                        false);
    }
    if (!sheets::WriteSheet(sheet, out, "iconsheet")) return 1;
    std::printf("iconsheet: %d pictures on %s (%d x %d)\n", count, out.c_str(), sheet.width, sheet.height);
    return missing > 0 ? 2 : 0;
}
