// What the picture-sheet tools (contactsheet, iconsheet, monstersheet) share: reading a
// "PICTURE[=CAPTION]" argument and writing the finished sheet.
#pragma once

#include <cstdio>
#include <string>

#include "tools/art_draw.h"
#include "tools/art_writer.h"

namespace sheets {

// A picture named on the command line and the caption written under it: the text after "=",
// else the file name without folder and extension.
struct NamedPicture {
    std::string file;
    std::string caption;
};

inline NamedPicture ParseArgument(const std::string& arg) {
    NamedPicture p;
    const size_t eq = arg.find('=');
    p.file = eq == std::string::npos ? arg : arg.substr(0, eq);
    if (eq != std::string::npos) {
        p.caption = arg.substr(eq + 1);
    } else {
        const size_t slash = p.file.find_last_of('/');
        p.caption = slash == std::string::npos ? p.file : p.file.substr(slash + 1);
        const size_t dot = p.caption.find_last_of('.');
        if (dot != std::string::npos && dot > 0) p.caption.resize(dot);
    }
    return p;
}

// Writes the sheet as a PNG and closes the label fonts; false (with a line on stderr naming
// `tool`) when the file cannot be written whole.
inline bool WriteSheet(const artw::Canvas& sheet, const std::string& out, const char* tool) {
    const artw::Bytes png = artw::EncodeRgbaPng(sheet);
    FILE* f = std::fopen(out.c_str(), "wb");
    const bool written = f != nullptr && !png.empty() && std::fwrite(png.data(), 1, png.size(), f) == png.size();
    if (f != nullptr && std::fclose(f) != 0) {
        artw::CloseLabelFonts();
        std::fprintf(stderr, "%s: cannot write %s\n", tool, out.c_str());
        return false;
    }
    artw::CloseLabelFonts();
    if (!written) std::fprintf(stderr, "%s: cannot write %s\n", tool, out.c_str());
    return written;
}

}  // namespace sheets
