// The placeholder art maker: file formats it writes, its manifest and the project's manifest.
#include "tools/art_manifest.h"

#include <gtest/gtest.h>
#include <stb_image.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <cstdlib>
#include <map>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using artw::Bytes;

namespace {

// 768 palette bytes, zero except for the given (index, r, g, b) entries.
Bytes Palette768(std::initializer_list<std::array<int, 4>> entries) {
  Bytes p(768, 0);
  for (const auto& e : entries) {
    p[e[0] * 3 + 0] = static_cast<uint8_t>(e[1]);
    p[e[0] * 3 + 1] = static_cast<uint8_t>(e[2]);
    p[e[0] * 3 + 2] = static_cast<uint8_t>(e[3]);
  }
  return p;
}

uint32_t ReadU32BE(const Bytes& b, size_t at) {
  return (uint32_t(b[at]) << 24) | (uint32_t(b[at + 1]) << 16) | (uint32_t(b[at + 2]) << 8) |
         b[at + 3];
}

uint16_t ReadU16LE(const Bytes& b, size_t at) { return uint16_t(b[at] | (b[at + 1] << 8)); }

struct PngChunk {
  std::string type;
  Bytes data;
};

// Splits a PNG into chunks, checking the signature and every chunk's CRC.
std::vector<PngChunk> SplitPng(const Bytes& png) {
  std::vector<PngChunk> chunks;
  static const uint8_t kSig[8] = {137, 80, 78, 71, 13, 10, 26, 10};
  EXPECT_GE(png.size(), 8u);
  EXPECT_TRUE(std::equal(kSig, kSig + 8, png.begin()));
  size_t at = 8;
  while (at + 12 <= png.size()) {
    const uint32_t len = ReadU32BE(png, at);
    EXPECT_LE(at + 12 + len, png.size());
    if (at + 12 + len > png.size()) break;
    PngChunk c;
    c.type.assign(png.begin() + at + 4, png.begin() + at + 8);
    c.data.assign(png.begin() + at + 8, png.begin() + at + 8 + len);
    const uLong crc = crc32(crc32(0L, Z_NULL, 0), png.data() + at + 4, 4 + len);
    EXPECT_EQ(ReadU32BE(png, at + 8 + len), static_cast<uint32_t>(crc)) << c.type;
    chunks.push_back(c);
    at += 12 + len;
  }
  EXPECT_EQ(at, png.size());
  return chunks;
}

// Decoded RGBA pixels of a PNG (empty on failure).
std::vector<uint8_t> DecodeRgba(const Bytes& png, int* w, int* h) {
  int n = 0;
  unsigned char* px = stbi_load_from_memory(png.data(), static_cast<int>(png.size()), w, h, &n, 4);
  std::vector<uint8_t> out;
  if (!px) return out;
  out.assign(px, px + static_cast<size_t>(*w) * *h * 4);
  stbi_image_free(px);
  return out;
}

class TempDir {
 public:
  TempDir() {
    std::string templ = (fs::temp_directory_path() / "artmaker_test_XXXXXX").string();
    std::vector<char> buf(templ.begin(), templ.end());
    buf.push_back('\0');
    const char* made = mkdtemp(buf.data());
    path_ = made ? made : "";
  }
  ~TempDir() {
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

Bytes ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteText(const fs::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary);
  out << text;
}

std::vector<artw::ManifestEntry> ParseOk(const std::string& text) {
  std::vector<artw::ManifestEntry> entries;
  std::string error;
  EXPECT_TRUE(artw::ParseManifest(text, &entries, &error)) << error;
  return entries;
}

artw::FileList Build(const std::string& line) {
  std::vector<artw::ManifestEntry> entries = ParseOk(line);
  artw::FileList files;
  std::string error;
  for (const auto& e : entries) EXPECT_TRUE(artw::BuildEntryFiles(e, &files, &error)) << error;
  return files;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// ".spr"

TEST(ArtSprWriter, TwoFrameSpriteIsByteExact) {
  std::vector<artw::SprFrame> frames(2);
  frames[0].delay = 100;
  frames[0].palette[1 * 3 + 0] = 0x11;
  frames[0].palette[1 * 3 + 1] = 0x22;
  frames[0].palette[1 * 3 + 2] = 0x33;
  frames[0].palette[2 * 3 + 0] = 0xAA;
  frames[0].palette[2 * 3 + 1] = 0xBB;
  frames[0].palette[2 * 3 + 2] = 0xCC;
  frames[0].pixels = {1, 2};
  frames[1].delay = 0x1234;
  frames[1].palette[255 * 3 + 0] = 1;
  frames[1].palette[255 * 3 + 1] = 2;
  frames[1].palette[255 * 3 + 2] = 3;
  frames[1].pixels = {0, 255};

  Bytes expected = {'S', 'P', 'R', 0x02, 0x00, 0x02, 0x00, 0x01, 0x00,  // count 2, 2 x 1
                    0x64, 0x00};                                        // frame 0: 100 ms
  Bytes pal0 = Palette768({{1, 0x11, 0x22, 0x33}, {2, 0xAA, 0xBB, 0xCC}});
  expected.insert(expected.end(), pal0.begin(), pal0.end());
  expected.insert(expected.end(), {0x01, 0x02});
  expected.insert(expected.end(), {0x34, 0x12});  // frame 1: 0x1234 ms
  Bytes pal1 = Palette768({{255, 1, 2, 3}});
  expected.insert(expected.end(), pal1.begin(), pal1.end());
  expected.insert(expected.end(), {0x00, 0xFF});

  const Bytes got = artw::EncodeSpr(2, 1, frames);
  ASSERT_EQ(got.size(), 9u + 2 * (2 + 768 + 2));
  EXPECT_EQ(got, expected);
}

TEST(ArtSprWriter, RefusesFramesThatDoNotMatchTheSize) {
  std::vector<artw::SprFrame> frames(1);
  frames[0].pixels = {1, 2, 3};  // 3 pixels for a 2 x 2 sprite
  EXPECT_TRUE(artw::EncodeSpr(2, 2, frames).empty());
  EXPECT_TRUE(artw::EncodeSpr(2, 2, {}).empty());
}

// ---------------------------------------------------------------------------------------------
// Palette PNG

TEST(ArtIndexedPng, DecodesToPaletteColoursWithIndexZeroTransparent) {
  artw::IndexedImage img;
  img.width = 3;
  img.height = 2;
  img.palette = {{9, 9, 9, 255}, {255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}};
  img.pixels = {0, 1, 2, 3, 2, 1};
  const Bytes png = artw::EncodeIndexedPng(img);

  std::vector<PngChunk> chunks = SplitPng(png);
  ASSERT_EQ(chunks.size(), 5u);
  EXPECT_EQ(chunks[0].type, "IHDR");
  EXPECT_EQ(chunks[1].type, "PLTE");
  EXPECT_EQ(chunks[2].type, "tRNS");
  EXPECT_EQ(chunks[3].type, "IDAT");
  EXPECT_EQ(chunks[4].type, "IEND");
  EXPECT_EQ(chunks[0].data, (Bytes{0, 0, 0, 3, 0, 0, 0, 2, 8, 3, 0, 0, 0}));
  EXPECT_EQ(chunks[1].data, (Bytes{9, 9, 9, 255, 0, 0, 0, 255, 0, 0, 0, 255}));
  EXPECT_EQ(chunks[2].data, Bytes{0});

  int w = 0, h = 0;
  std::vector<uint8_t> rgba = DecodeRgba(png, &w, &h);
  ASSERT_EQ(w, 3);
  ASSERT_EQ(h, 2);
  const std::vector<uint8_t> expected = {9, 9, 9, 0,     255, 0, 0, 255, 0,   255, 0, 255,
                                         0, 0, 255, 255, 0, 255, 0, 255, 255, 0,   0, 255};
  EXPECT_EQ(rgba, expected);

  // Without a requested channel count the palette with transparency comes out as 4 channels.
  int n = 0;
  unsigned char* px = stbi_load_from_memory(png.data(), static_cast<int>(png.size()), &w, &h, &n, 0);
  ASSERT_NE(px, nullptr);
  EXPECT_EQ(n, 4);
  stbi_image_free(px);
}

TEST(ArtIndexedPng, PaletteCoversEveryUsedIndexAndBadImagesAreRefused) {
  artw::IndexedImage img;
  img.width = 2;
  img.height = 1;
  img.palette = {{0, 0, 0, 0}, {10, 20, 30, 255}};
  img.pixels = {1, 5};  // index 5 has no palette entry: it must still decode (as black)
  const Bytes png = artw::EncodeIndexedPng(img);
  std::vector<PngChunk> chunks = SplitPng(png);
  ASSERT_GE(chunks.size(), 2u);
  EXPECT_EQ(chunks[1].data.size(), 6u * 3);
  int w = 0, h = 0;
  std::vector<uint8_t> rgba = DecodeRgba(png, &w, &h);
  EXPECT_EQ(rgba, (std::vector<uint8_t>{10, 20, 30, 255, 0, 0, 0, 255}));

  img.pixels = {1};  // wrong pixel count
  EXPECT_TRUE(artw::EncodeIndexedPng(img).empty());
}

TEST(ArtQuantize, TransparentPixelsTakeIndexZeroAndColoursKeepFirstSeenOrder) {
  artw::Canvas c(3, 1);
  c.Set(0, 0, {50, 60, 70, 255});
  c.Set(1, 0, {1, 2, 3, 100});  // under half alpha
  c.Set(2, 0, {50, 60, 70, 200});
  artw::IndexedImage q = artw::Quantize(c);
  ASSERT_EQ(q.palette.size(), 2u);
  EXPECT_EQ(q.palette[0].a, 0);
  EXPECT_TRUE(q.palette[1] == (artw::Rgba{50, 60, 70, 255}));
  EXPECT_EQ(q.pixels, (std::vector<uint8_t>{1, 0, 1}));

  // More than 255 colours: the palette stops at 256 entries and later colours take the nearest.
  artw::Canvas many(300, 1);
  for (int x = 0; x < 300; ++x) many.Set(x, 0, {static_cast<uint8_t>(x % 256), static_cast<uint8_t>(x / 256 * 100), 0, 255});
  artw::IndexedImage mq = artw::Quantize(many);
  EXPECT_EQ(mq.palette.size(), 256u);
  for (int x = 0; x < 300; ++x) EXPECT_NE(mq.pixels[x], 0) << x;
  EXPECT_EQ(mq.pixels[255], mq.pixels[254]);        // (255, 0, 0) -> (254, 0, 0)
  EXPECT_EQ(mq.pixels[256 + 10], mq.pixels[10]);    // (10, 100, 0) -> (10, 0, 0)
}

TEST(ArtRgbaPng, DecodesToTheCanvas) {
  artw::Canvas c(2, 2);
  c.Set(0, 0, {1, 2, 3, 4});
  c.Set(1, 1, {200, 100, 50, 255});
  const Bytes png = artw::EncodeRgbaPng(c);
  int w = 0, h = 0;
  EXPECT_EQ(DecodeRgba(png, &w, &h), c.rgba);
  EXPECT_EQ(w, 2);
  EXPECT_EQ(h, 2);
}

// ---------------------------------------------------------------------------------------------
// Manifest lines

TEST(ArtManifest, BadLinesAreRefusedWithAReason) {
  struct Case {
    const char* line;
    const char* reason;
  };
  const Case cases[] = {
      {"pgn a.png 4 4 disc red", "unknown kind"},
      {"png a.png 4 4 disc", "needs at least"},
      {"spr a.spr 4 4 disc red", "needs at least"},
      {"png a.png four 4 disc red", "width and height"},
      {"png a.png 0 4 disc red", "width and height"},
      {"png a.png 4 5000 disc red", "width and height"},
      {"png a.png 4 -4 disc red", "width and height"},
      {"png /abs/a.png 4 4 disc red", "relative"},
      {"png ../a.png 4 4 disc red", "'..'"},
      {"png ui//a.png 4 4 disc red", "empty"},
      {"png ui\\a.png 4 4 disc red", "relative"},
      {"png a.spr 4 4 disc red", "must end in .png"},
      {"spr a.png 4 4 1 100 disc red", "must end in .spr"},
      {"xml a.png 4 4 1 100 disc red", "must end in .xml"},
      {"png a.png 4 4 blob red", "unknown shape"},
      {"png a.png 4 4 disc mauve", "unknown colour"},
      {"png a.png 4 4 disc #12345", "unknown colour"},
      {"png a.png 4 4 disc #12345g", "unknown colour"},
      {"spr a.spr 4 4 0 100 disc red", "frame count"},
      {"spr a.spr 4 4 300 100 disc red", "frame count"},
      {"spr a.spr 4 4 2 70000 disc red", "delay"},
      {"series s/x 9999 2 4 4 disc red", "count"},
      {"series s/x.png 0 2 4 4 disc red", "prefix"},
      {"each 3..1 png a$.png 4 4 disc red", "range"},
      {"each 1..2 png a.png 4 4 disc mauve", "with $ = 1"},
      {"each 1..2", "needs"},
      {"each 1..2 each 1..2 png a$.png 4 4 disc red", "nest"},
  };
  for (const Case& c : cases) {
    std::vector<artw::ManifestEntry> out;
    std::string error;
    EXPECT_FALSE(artw::ParseManifestLine(c.line, 1, &out, &error)) << c.line;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.line << " -> " << error;
  }
}

TEST(ArtManifest, ParsesEveryKindWithLabelsEachAndComments) {
  const std::vector<artw::ManifestEntry> e = ParseOk(
      "# a comment\n"
      "\n"
      "png ui/a.png 10 12 button #102030 Quick  Sell\r\n"
      "   spr s/b.spr 8 9 3 150 ring gold\n"
      "ixml m/c.xml 4 4 2 80 creature #11223344\n"
      "series fx/g/g 5 3 6 7 sparkle yellow\n"
      "each 0..2 png d/digit_$.png 8 12 glyph white $\n"
      "each up,down png k/$.png 4 4 arrow_$ red\n");
  ASSERT_EQ(e.size(), 9u);
  EXPECT_EQ(e[0].kind, artw::EntryKind::Png);
  EXPECT_EQ(e[0].width, 10);
  EXPECT_EQ(e[0].height, 12);
  EXPECT_EQ(e[0].label, "Quick  Sell");
  EXPECT_TRUE(e[0].colour == (artw::Rgba{0x10, 0x20, 0x30, 255}));
  EXPECT_EQ(e[0].line, 3);
  EXPECT_EQ(e[1].kind, artw::EntryKind::Spr);
  EXPECT_EQ(e[1].frames, 3);
  EXPECT_EQ(e[1].delay, 150);
  EXPECT_EQ(e[1].label, "");
  EXPECT_EQ(e[2].kind, artw::EntryKind::IndexedXml);
  EXPECT_EQ(e[2].colour.a, 0x44);
  EXPECT_EQ(e[3].kind, artw::EntryKind::Series);
  EXPECT_EQ(e[3].first, 5);
  EXPECT_EQ(e[3].frames, 3);
  EXPECT_EQ(e[3].width, 6);
  EXPECT_EQ(e[4].path, "d/digit_0.png");
  EXPECT_EQ(e[6].path, "d/digit_2.png");
  EXPECT_EQ(e[6].label, "2");
  EXPECT_EQ(e[7].path, "k/up.png");
  EXPECT_EQ(e[7].shapeName, "arrow_up");
  EXPECT_EQ(e[8].shapeName, "arrow_down");
}

TEST(ArtManifest, ErrorsNameTheLineAndDuplicatesAreRefused) {
  std::vector<artw::ManifestEntry> out;
  std::string error;
  EXPECT_FALSE(artw::ParseManifest("png a.png 4 4 disc red\n\npng b.png 4 4 disc nope\n", &out, &error));
  EXPECT_EQ(error.rfind("line 3:", 0), 0u) << error;

  out.clear();
  EXPECT_FALSE(artw::ParseManifest("png a.png 4 4 disc red\neach 1..2 png a.png 4 4 disc red\n", &out, &error));
  EXPECT_NE(error.find("already listed on line 1"), std::string::npos) << error;
}

// ---------------------------------------------------------------------------------------------
// Files made from entries

TEST(ArtEntries, SprEntryWritesItsHeaderFramesAndTransparentBackground) {
  artw::FileList files = Build("spr ui/x.spr 12 10 3 250 disc gold 7");
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].first, "ui/x.spr");
  const Bytes& b = files[0].second;
  ASSERT_EQ(b.size(), 9u + 3 * (2 + 768 + 120));
  EXPECT_EQ(ReadU16LE(b, 3), 3);
  EXPECT_EQ(ReadU16LE(b, 5), 12);
  EXPECT_EQ(ReadU16LE(b, 7), 10);
  for (int f = 0; f < 3; ++f) {
    const size_t at = 9 + f * (2 + 768 + 120);
    EXPECT_EQ(ReadU16LE(b, at), 250);
    const size_t px = at + 2 + 768;
    EXPECT_EQ(b[px], 0) << "corner of a disc is transparent";
    EXPECT_NE(b[px + 5 * 12 + 6], 0) << "middle of a disc is drawn";
  }
}

TEST(ArtEntries, FrameListAndSeriesNameTheirFrames) {
  artw::FileList xml = Build("ixml mon/bat/fly.xml 8 8 3 90 creature purple");
  ASSERT_EQ(xml.size(), 4u);
  EXPECT_EQ(xml[0].first, "mon/bat/fly_00.png");
  EXPECT_EQ(xml[2].first, "mon/bat/fly_02.png");
  EXPECT_EQ(xml[3].first, "mon/bat/fly.xml");
  const std::string list(xml[3].second.begin(), xml[3].second.end());
  EXPECT_NE(list.find("<frame delay=\"90\">fly_00.png</frame>"), std::string::npos) << list;
  EXPECT_NE(list.find("<frame delay=\"90\">fly_02.png</frame>"), std::string::npos) << list;
  // The frames of an ixml list are palette PNGs.
  EXPECT_EQ(SplitPng(xml[0].second)[0].data[9], 3);

  artw::FileList series = Build("series sprites/sfx/glintA/glintA 0 5 8 8 sparkle yellow");
  ASSERT_EQ(series.size(), 5u);
  EXPECT_EQ(series[0].first, "sprites/sfx/glintA/glintA0000.png");
  EXPECT_EQ(series[4].first, "sprites/sfx/glintA/glintA0004.png");
  artw::FileList later = Build("series a/b 98 3 4 4 flame red");
  ASSERT_EQ(later.size(), 3u);
  EXPECT_EQ(later[2].first, "a/b0100.png");
  int w = 0, h = 0;
  EXPECT_FALSE(DecodeRgba(later[2].second, &w, &h).empty());
  EXPECT_EQ(w, 4);
}

TEST(ArtEntries, AnimatedShapesChangeBetweenFramesAndOutputIsDeterministic) {
  const char* line = "series a/anim 0 4 16 16 flame orange";
  artw::FileList one = Build(line);
  artw::FileList two = Build(line);
  ASSERT_EQ(one.size(), 4u);
  for (size_t i = 0; i < one.size(); ++i) EXPECT_EQ(one[i].second, two[i].second);
  EXPECT_NE(one[0].second, one[1].second);
}

TEST(ArtEntries, EveryShapeDrawsSomethingAtOddSizes) {
  for (const artw::ShapeInfo& s : artw::ShapeTable()) {
    for (const auto& size : {std::pair<int, int>{1, 1}, {3, 7}, {33, 17}}) {
      artw::Canvas c(size.first, size.second);
      artw::ShapeArgs a;
      a.colour = {200, 100, 50, 255};
      a.label = "Ok";
      a.frames = 4;
      a.frame = 1;
      s.draw(c, a);
      if (size.first < 8) continue;  // tiny canvases may legitimately stay empty
      bool any = false;
      for (size_t i = 3; i < c.rgba.size(); i += 4) any = any || c.rgba[i] != 0;
      EXPECT_TRUE(any) << s.name;
    }
  }
}

TEST(ArtLabels, RowLabelsSitOnTheirRowsRightOfTheMarks) {
  struct Case {
    const char* shape;
    const char* plainShape;
  };
  for (const Case& k : {Case{"scrollrows", "scroll"}, Case{"framerows", "frame"}}) {
    SCOPED_TRACE(k.shape);
    artw::ShapeArgs a;
    a.colour = {230, 210, 160, 255};
    artw::Canvas plain(240, 200);
    artw::FindShape(k.plainShape)(plain, a);
    // Two rows, and a part without a row that is skipped.
    a.label = "Easy@40|Hard@150|stray";
    artw::Canvas rows(240, 200);
    artw::FindShape(k.shape)(rows, a);
    int changedNear40 = 0, changedNear150 = 0, changedElsewhere = 0, changedLeft = 0;
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 240; ++x) {
        const size_t i = (static_cast<size_t>(y) * 240 + x) * 4;
        bool same = true;
        for (int ch = 0; ch < 4; ++ch) same = same && rows.rgba[i + ch] == plain.rgba[i + ch];
        if (same) continue;
        if (x < 240 / 4) ++changedLeft;
        if (y >= 20 && y <= 60) ++changedNear40;
        else if (y >= 130 && y <= 170) ++changedNear150;
        else ++changedElsewhere;
      }
    EXPECT_GT(changedNear40, 20);
    EXPECT_GT(changedNear150, 20);
    EXPECT_EQ(changedElsewhere, 0);
    EXPECT_EQ(changedLeft, 0) << "the left quarter stays free for the marks";
  }
}

TEST(ArtLabels, PlacedMarksDrawOnlyInTheirOwnBoxes) {
  struct Case {
    const char* shape;
    const char* plainShape;
  };
  for (const Case& k : {Case{"panelmarks", "panel"}, Case{"scrollmarks", "scroll"}}) {
    SCOPED_TRACE(k.shape);
    artw::ShapeArgs a;
    a.colour = {120, 80, 40, 255};
    a.label = "Title";
    artw::Canvas plain(200, 100);
    artw::FindShape(k.plainShape)(plain, a);
    // A label in a 60 x 14 box around (50, 50), a switch box and a slider groove; a part
    // without numbers enough is skipped.
    a.label = "Title|Go@50,50,14,60|[]@120,40,18,18|==@140,80,50,6|stray@7";
    artw::Canvas marks(200, 100);
    artw::FindShape(k.shape)(marks, a);
    auto inside = [](int x, int y, int left, int top, int w, int h) {
      return x >= left && y >= top && x < left + w && y < top + h;
    };
    int inLabel = 0, elsewhere = 0;
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 200; ++x) {
        const size_t i = (static_cast<size_t>(y) * 200 + x) * 4;
        bool same = true;
        for (int ch = 0; ch < 4; ++ch) same = same && marks.rgba[i + ch] == plain.rgba[i + ch];
        if (same) continue;
        if (inside(x, y, 19, 42, 62, 16)) ++inLabel;  // the label's box and its outline
        else if (!inside(x, y, 120, 40, 18, 18) && !inside(x, y, 140, 80, 50, 6)) ++elsewhere;
      }
    EXPECT_GT(inLabel, 20);
    EXPECT_EQ(elsewhere, 0);
    // The switch box: a dark edge round a light inside, so an off switch shows.
    auto px = [&](int x, int y) { return marks.rgba[(static_cast<size_t>(y) * 200 + x) * 4]; };
    EXPECT_LT(px(120, 40), 60);
    EXPECT_LT(px(137, 57), 60);
    EXPECT_GT(px(128, 48), 200);
    EXPECT_LT(px(160, 82), 100);  // the groove is dark
  }
}

TEST(ArtLabels, PixelFontStandsInWhenTheTrueTypeFontIsMissing) {
  artw::SetLabelFontPath("/nonexistent/NoSuchFont.ttf");
  artw::Canvas c(12, 16);
  artw::DrawLabel(c, "8", 6, 8, 10, 14, {255, 255, 255, 255}, false);
  artw::SetLabelFontPath("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
  // The 5x7 "8" at scale 1: a 10 pixel wide box holds one 6-pixel cell.
  int lit = 0;
  for (size_t i = 3; i < c.rgba.size(); i += 4) lit += c.rgba[i] == 255;
  const artw::LabelMask m = artw::RenderPixelLabel("8", 1);
  int glyphLit = 0;
  for (uint8_t a : m.alpha) glyphLit += a == 255;
  EXPECT_EQ(glyphLit, 17);
  EXPECT_EQ(lit, glyphLit);
}

// ---------------------------------------------------------------------------------------------
// The tool as a whole

TEST(ArtRun, BadManifestFailsAndWritesNothing) {
  TempDir dir;
  ASSERT_FALSE(dir.path().empty());
  const fs::path manifest = dir.path() / "m.txt";
  WriteText(manifest, "png ok/a.png 4 4 disc red\npng ok/b.png 4 4 wobble red\n");
  testing::internal::CaptureStdout();
  const int rc = artw::RunArtManifest(manifest.string(), (dir.path() / "out").string());
  const std::string said = testing::internal::GetCapturedStdout();
  EXPECT_NE(rc, 0);
  EXPECT_NE(said.find("line 2: unknown shape 'wobble'"), std::string::npos) << said;
  EXPECT_FALSE(fs::exists(dir.path() / "out"));

  testing::internal::CaptureStdout();
  EXPECT_NE(artw::RunArtManifest((dir.path() / "missing.txt").string(), dir.path().string()), 0);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("cannot read manifest"), std::string::npos);
}

TEST(ArtRun, WritesEveryFileAndRerunsLeaveIdenticalBytes) {
  TempDir dir;
  const fs::path manifest = dir.path() / "m.txt";
  WriteText(manifest,
            "png ui/a.png 5 6 panel stone Hi\n"
            "spr ui/deep/b.spr 4 4 2 100 ring blue\n"
            "xml s/c.xml 4 4 2 100 heart pink\n"
            "iseries s/d/d 0 2 4 4 drops blood\n");
  const fs::path out = dir.path() / "game";
  ASSERT_EQ(artw::RunArtManifest(manifest.string(), out.string(), true), 0);
  const std::vector<std::string> expected = {"ui/a.png",     "ui/deep/b.spr", "s/c.xml",
                                             "s/c_00.png",   "s/c_01.png",    "s/d/d0000.png",
                                             "s/d/d0001.png"};
  std::vector<Bytes> first;
  for (const std::string& f : expected) {
    ASSERT_TRUE(fs::exists(out / f)) << f;
    first.push_back(ReadFile(out / f));
  }
  int w = 0, h = 0;
  EXPECT_FALSE(DecodeRgba(first[0], &w, &h).empty());
  EXPECT_EQ(w, 5);
  EXPECT_EQ(h, 6);
  ASSERT_EQ(artw::RunArtManifest(manifest.string(), out.string(), true), 0);
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(ReadFile(out / expected[i]), first[i]);
}

// ---------------------------------------------------------------------------------------------
// The project's manifest

#ifdef VAULTMERE_SOURCE_DIR
TEST(ArtProjectManifest, CoversTheStartUpArtAtUsableSizes) {
  const Bytes text = ReadFile(fs::path(VAULTMERE_SOURCE_DIR) / "data" / "art_manifest.txt");
  ASSERT_FALSE(text.empty());
  const std::vector<artw::ManifestEntry> entries = ParseOk(std::string(text.begin(), text.end()));

  std::map<std::string, const artw::ManifestEntry*> byFile;
  for (const auto& e : entries) {
    if (e.kind == artw::EntryKind::Series) {
      for (int i = 0; i < e.frames; ++i) byFile[artw::SeriesFileName(e.path, e.first + i)] = &e;
    } else {
      byFile[e.path] = &e;
    }
  }
  std::vector<std::string> required = {
      "ui/cursor.spr", "ui/cursorcorner.spr", "ui/mini_icons.spr",
      "ui/gameplay/bottombar_bg.png", "ui/gameplay/2x_bottombar_bg.png",
      "ui/gameplay/digest0.png", "ui/gameplay/digest1.png", "ui/gameplay/digest_inactive.png",
      "ui/ability_quickbar_select.png", "ui/gameplay/lifebar0.png", "ui/gameplay/expbar0.png",
      "ui/gameplay/manabar0.png", "ui/gameplay/manabar1.png", "ui/gameplay/2x_lifebar0.png",
      "ui/gameplay/2x_expbar0.png", "ui/gameplay/2x_manabar0.png", "ui/gameplay/2x_manabar1.png",
      "ui/ability_quickbar_select64.png", "ui/button_xclose0.png", "ui/button_xclose1.png",
      "ui/gameplay/xclose_copper0.png", "ui/gameplay/xclose_copper1.png",
      "ui/gameplay/xclose_copper2.png", "ui/numeral_question.spr", "ui/numeral_exclamation.spr",
      "ui/spells.spr", "ui/goto_b.spr", "ui/no_goto_r.spr", "ui/quality_star_full.png",
      "ui/quality_star_empty.png", "ui/helpful_arrow.spr", "ui/helpful_arrow_cb.spr",
      "ui/quest_exclaim.spr", "sprites/sfx/daze.spr", "sprites/sfx/oil.spr",
      "sprites/sfx/oilslick.spr", "sprites/sfx/bleeding.spr", "sprites/sfx/sleep.spr",
      "sprites/sfx/hearts.spr", "sprites/sfx/water_walking.spr", "ui/icons/xp_medal.png",
      "sprites/sfx/buffborder.spr", "ui/icons/buff_brittle.png", "ui/icons/buff_attacks.png",
      "ui/icons/buff_manacost.png", "tilesets/liquids.png", "ui/32x32_dither.png",
      "ui/64x64_dither.png", "ui/scroll_bg.png", "ui/tile_overlay2_64.png",
      "ui/tile_overlay1_64.png", "ui/tile_overlay0_64.png", "ui/gameplay/inventory.png",
      "ui/gameplay/2x_inventory.png", "ui/gameplay/inventory_sort0.png",
      "ui/gameplay/inventory_sort1.png", "ui/gameplay/inventory_sort2.png",
      "ui/gameplay/2x_inventory_sort0.png", "ui/gameplay/2x_inventory_sort1.png",
      "ui/gameplay/2x_inventory_sort2.png", "ui/gameplay/inventory_quicksell0.png",
      "ui/gameplay/inventory_quicksell1.png", "ui/crafting/recipes_bg.png",
      "dungeon/shades_lg.spr", "ui/gameover.png"};
  for (int i = 1; i <= 10; ++i) required.push_back("ui/numeral_" + std::to_string(i) + ".spr");
  for (int i = 0; i <= 9; ++i) required.push_back("ui/digit_" + std::to_string(i) + ".png");
  for (int i = 0; i < 4; ++i) required.push_back(artw::SeriesFileName("sprites/sfx/burnC/burnC", i));
  for (int i = 0; i < 3; ++i)
    required.push_back(artw::SeriesFileName("sprites/sfx/hero_glow/hero_glow", i));
  for (int i = 0; i < 5; ++i) required.push_back(artw::SeriesFileName("sprites/sfx/glintA/glintA", i));
  for (int i = 0; i < 10; ++i) required.push_back(artw::SeriesFileName("sprites/sfx/zalgoA/zalgoA", i));
  for (int i = 0; i < 6; ++i)
    required.push_back(artw::SeriesFileName("sprites/sfx/raindrop/raindrop", i));
  for (const std::string& f : required) {
    ASSERT_TRUE(byFile.count(f)) << f << " is not in the manifest";
    const artw::ManifestEntry& e = *byFile[f];
    if (artw::EndsWith(f, ".spr")) {
      EXPECT_EQ(e.kind, artw::EntryKind::Spr) << f;
    }
  }

  // HUD pieces: the normal bottom bar fits a 1280 x 720 screen and holds its bars and buttons.
  const auto size = [&](const std::string& f) {
    return std::pair<int, int>(byFile.at(f)->width, byFile.at(f)->height);
  };
  const auto bar = size("ui/gameplay/bottombar_bg.png");
  EXPECT_LE(bar.first, 1280);
  EXPECT_LE(bar.second, 720 / 4);
  EXPECT_EQ(size("ui/gameplay/lifebar0.png").first, 400);
  EXPECT_EQ(size("ui/gameplay/manabar0.png").first, 400);
  EXPECT_EQ(size("ui/gameplay/expbar0.png").first, 382);
  EXPECT_EQ(size("ui/gameplay/2x_lifebar0.png").first, 674);
  EXPECT_EQ(size("ui/gameplay/2x_expbar0.png").first, 671);
  EXPECT_LE(568 + size("ui/gameplay/manabar0.png").first, bar.first);
  EXPECT_LE(92 + size("ui/gameplay/lifebar0.png").second, bar.second);
  EXPECT_LE(96 + size("ui/gameplay/digest0.png").second, bar.second);
  EXPECT_EQ(size("ui/gameplay/digest0.png"), (std::pair<int, int>(60, 24)));
  EXPECT_EQ(size("ui/ability_quickbar_select.png"), (std::pair<int, int>(36, 36)));
  EXPECT_EQ(size("ui/ability_quickbar_select64.png"), (std::pair<int, int>(66, 66)));
  EXPECT_EQ(size("ui/button_xclose0.png"), (std::pair<int, int>(20, 20)));
  const auto big = size("ui/gameplay/2x_bottombar_bg.png");
  EXPECT_LE(865 + size("ui/gameplay/2x_expbar0.png").first, big.first);
  EXPECT_LE(172 + size("ui/gameplay/2x_lifebar0.png").second, big.second);
  // The liquid sheet has four rows of square cells.
  const auto sheet = size("tilesets/liquids.png");
  EXPECT_EQ(sheet.second % 4, 0);
  EXPECT_EQ(sheet.first % (sheet.second / 4), 0);
}
#endif

#ifdef VAULTMERE_SOURCE_DIR
// Backgrounds that the game writes its own headings and texts on carry no lettering of their
// own (it would stand under or beside the game's text), and the portraits print no name of
// their expression.
TEST(ArtProjectManifest, BackgroundsTheGameWritesOnCarryNoLettering) {
  const Bytes text = ReadFile(fs::path(VAULTMERE_SOURCE_DIR) / "data" / "art_manifest.txt");
  ASSERT_FALSE(text.empty());
  const std::vector<artw::ManifestEntry> entries = ParseOk(std::string(text.begin(), text.end()));
  const std::vector<std::string> written = {
      "ui/gameplay/panel_quest_bg.png", "ui/gameplay/questcomplete_bg.png",
      "ui/gameplay/questoffer_bg.png", "ui/gameplay/krong_displeased.png",
      "ui/gameplay/krong_pleased.png", "ui/gameplay/lutefisk_god_bg.png",
      "ui/gameplay/lutefisk_god_bg_slot.png", "ui/fountain_bg_drink.png",
      "ui/fountain_bg_text.png", "ui/tutorial/tutorial_complete_bg.png",
      "ui/gameplay/monster_zoo_cleared.png", "ui/gameplay/monster_zoo_cleared_fem.png",
      "ui/gameplay/dialog_steal.png", "ui/gameplay/levelup_bg.png",
      "ui/gameplay/levelup_bg_fem.png"};
  std::map<std::string, const artw::ManifestEntry*> byFile;
  int portraits = 0;
  for (const auto& e : entries) {
    byFile[e.path] = &e;
    if (e.path.rfind("ui/portrait/", 0) == 0) {
      ++portraits;
      // The portrait shape reads its words as the face to draw; any other shape would print them.
      EXPECT_TRUE(e.shapeName == "portrait" || e.label.empty()) << e.path << " prints its expression";
    }
  }
  EXPECT_EQ(portraits, 48);
  // A background may carry placed pictures ("{shape colour label}@x,y,w,h"), never a text.
  auto onlyPictures = [](const std::string& label) {
    for (size_t from = 0; from < label.size();) {
      size_t end = label.find('|', from);
      if (end == std::string::npos) end = label.size();
      const std::string part = label.substr(from, end - from);
      const size_t at = part.rfind('@');
      if (at == std::string::npos || at < 2 || part[0] != '{' || part[at - 1] != '}') return false;
      from = end + 1;
    }
    return true;
  };
  for (const std::string& f : written) {
    ASSERT_TRUE(byFile.count(f)) << f << " is not in the manifest";
    EXPECT_TRUE(onlyPictures(byFile[f]->label)) << f << " has lettering under the game's text: " << byFile[f]->label;
  }
}
#endif

#ifdef VAULTMERE_SOURCE_DIR
// The picture that the project manifest MANIFEST (a file of data/) writes as FILE, decoded;
// empty when the entry is missing or cannot be built.
Bytes ProjectPicture(const char* manifest, const std::string& file, int* w, int* h) {
  const Bytes text = ReadFile(fs::path(VAULTMERE_SOURCE_DIR) / "data" / manifest);
  const std::vector<artw::ManifestEntry> entries = ParseOk(std::string(text.begin(), text.end()));
  const auto found = std::find_if(entries.begin(), entries.end(),
                                  [&](const artw::ManifestEntry& e) { return e.path == file; });
  if (found == entries.end()) return {};
  artw::FileList files;
  std::string error;
  if (!artw::BuildEntryFiles(*found, &files, &error) || files.size() != 1) return {};
  return DecodeRgba(files[0].second, w, h);
}

// The crafting panel's six scroll buttons (one row, a page, the end; up and down) are six
// different pictures.
TEST(ArtProjectManifest, TheSixRecipeScrollButtonsDiffer) {
  std::vector<Bytes> pictures;
  for (const char* step : {"top", "pageup", "up", "down", "pagedown", "bot"}) {
    const std::string file = std::string("ui/crafting/uber_") + step + "0.png";
    int w = 0, h = 0;
    pictures.push_back(ProjectPicture("art_manifest.txt", file, &w, &h));
    ASSERT_FALSE(pictures.back().empty()) << file;
  }
  for (size_t i = 0; i < pictures.size(); ++i)
    for (size_t j = 0; j < i; ++j) EXPECT_TRUE(pictures[i] != pictures[j]) << "buttons " << i << " and " << j << " look alike";
}
#endif

#ifdef VAULTMERE_SOURCE_DIR
// Each of the crafting panel's three filter buttons shows whether its filter is off, on or
// under the pointer: its three pictures differ, and no two filters share a picture.
TEST(ArtProjectManifest, TheRecipeFiltersShowTheirStateAndDifferFromEachOther) {
  std::vector<Bytes> pictures;
  for (const char* filter : {"ingredients", "skill", "secret"})
    for (int state = 0; state < 3; ++state) {
      const std::string file = std::string("ui/crafting/filter_") + filter + std::to_string(state) + ".png";
      int w = 0, h = 0;
      pictures.push_back(ProjectPicture("art_manifest.txt", file, &w, &h));
      ASSERT_FALSE(pictures.back().empty()) << file;
    }
  for (size_t i = 0; i < pictures.size(); ++i)
    for (size_t j = 0; j < i; ++j) EXPECT_TRUE(pictures[i] != pictures[j]) << "pictures " << i << " and " << j << " look alike";
}
#endif

#ifdef VAULTMERE_SOURCE_DIR
// Every one of the 48 backpack slots of the inventory window, in both sizes, is framed where
// the window draws its items: a dark rim along its top and left edges and a light one along
// its bottom and right edges, against the wood between the slots.
TEST(ArtProjectManifest, EveryBackpackSlotOfTheInventoryWindowIsFramed) {
  struct Case {
    const char* file;
    int left, top, pitch, size;
  };
  for (const Case& k : {Case{"ui/gameplay/inventory.png", 26, 37, 34, 32},
                        Case{"ui/gameplay/2x_inventory.png", 45, 69, 66, 64}}) {
    SCOPED_TRACE(k.file);
    int w = 0, h = 0;
    const Bytes rgba = ProjectPicture("art_manifest.txt", k.file, &w, &h);
    ASSERT_FALSE(rgba.empty());
    auto light = [&](int x, int y) {
      const size_t i = (static_cast<size_t>(y) * w + x) * 4;
      return rgba[i] + rgba[i + 1] + rgba[i + 2];
    };
    int unframed = 0;
    for (int row = 0; row < 6; ++row)
      for (int col = 0; col < 8; ++col) {
        const int x = k.left + col * k.pitch;
        const int y = k.top + row * k.pitch;
        const int mid = k.size / 2;
        ASSERT_LE(x + k.size, w);
        ASSERT_LE(y + k.size, h);
        const int wood = light(x - 1, y + mid);  // between this slot and the one to its left
        const bool framed = light(x, y + mid) + 60 < wood && light(x + mid, y) + 60 < wood &&
                            light(x + k.size - 1, y + mid) > light(x, y + mid) + 90 &&
                            light(x + mid, y + k.size - 1) > light(x + mid, y) + 90;
        if (!framed) ++unframed;
      }
    EXPECT_EQ(unframed, 0) << "backpack slots without a frame";
  }
}
#endif

#ifdef VAULTMERE_SOURCE_DIR
// The load screen's panel (800 x 600) is solid under everything the screen places on it, from
// the panel's corner: the seven save rows (0, 120 + 64 i, 400 x 64), the scroll arrows
// (152, 88) and (152, 568), 96 x 32, Delete (540, 576), 105 x 24, and the preview of the
// chosen save (its thumbnail from (416, 104), its description and skill icons below): no row
// or control hangs over a see-through part of it.
TEST(ArtProjectManifest, TheLoadScreenPanelIsSolidUnderItsRowsAndControls) {
  int w = 0, h = 0;
  const Bytes rgba = ProjectPicture("art_manifest_menus.txt", "ui/menus/loadgame_widgets.png", &w, &h);
  ASSERT_FALSE(rgba.empty());
  ASSERT_EQ(w, 800);
  ASSERT_EQ(h, 600);
  struct Box {
    const char* what;
    int x, y, w, h;
  };
  std::vector<Box> boxes = {{"up arrow", 152, 88, 96, 32},      {"down arrow", 152, 568, 96, 32},
                            {"delete", 540, 576, 105, 24},      {"thumbnail", 416, 104, 320, 240},
                            {"description", 429, 376, 340, 24}, {"skill icons", 446, 423, 292, 140}};
  for (int i = 0; i < 7; ++i) boxes.push_back({"row", 0, 120 + 64 * i, 400, 64});
  for (const Box& b : boxes) {
    int seeThrough = 0;
    for (int y = b.y; y < b.y + b.h; ++y)
      for (int x = b.x; x < b.x + b.w; ++x) seeThrough += rgba[(static_cast<size_t>(y) * w + x) * 4 + 3] < 255;
    EXPECT_EQ(seeThrough, 0) << b.what << " at (" << b.x << ", " << b.y << ") hangs over a see-through part";
  }
}
#endif

#ifdef VAULTMERE_SOURCE_DIR
namespace {

// Relative luminance of an sRGB colour (0 black .. 1 white), for contrast ratios.
double RelativeLuminance(double r, double g, double b) {
  auto lin = [](double v) {
    v /= 255.0;
    return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * lin(r) + 0.7152 * lin(g) + 0.0722 * lin(b);
}

double ContrastRatio(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

}  // namespace

// The load screen writes each save's label in gold (247, 218, 118) with a black shadow at
// (84, 16) of its row picture, rested or chosen; under the label the row is dark enough that
// the gold reads at a contrast of at least 4.5 to 1 at every pixel of the label's band.
TEST(ArtProjectManifest, TheGoldSaveLabelsStandOutFromTheLoadScreensRows) {
  const double gold = RelativeLuminance(247, 218, 118);
  for (const char* file : {"ui/menus/loadgame_book0.png", "ui/menus/loadgame_book1.png"}) {
    int w = 0, h = 0;
    const Bytes rgba = ProjectPicture("art_manifest_menus.txt", file, &w, &h);
    ASSERT_FALSE(rgba.empty()) << file;
    ASSERT_EQ(w, 400);
    ASSERT_EQ(h, 64);
    double worst = 100.0;
    for (int y = 16; y < 40; ++y)
      for (int x = 84; x < 380; ++x) {
        const uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
        worst = std::min(worst, ContrastRatio(gold, RelativeLuminance(p[0], p[1], p[2])));
      }
    EXPECT_GE(worst, 4.5) << file;
  }
}

// The fountain's question and answer and the end of a tutorial show a picture between the
// text the game writes and the buttons, and none over them: the fountain itself on both
// fountain notices, a star on the tutorial's parchment. The text's own colour (the fountain's
// gold question, the black answer, the tutorial's dark brown heading) reads at a contrast of at
// least 4.5 to 1 on the band it is written in.
TEST(ArtProjectManifest, NoticesShowAPictureInTheRoomTheirTextAndButtonsLeave) {
  struct Case {
    const char* file;
    int pictureTop, pictureBottom;  // the room for the picture
    int textTop, textBottom;        // where the game writes (and places buttons)
    int ink[3];                     // the colour the game writes in
  };
  const Case cases[] = {
      {"ui/fountain_bg_drink.png", 130, 350, 40, 120, {247, 218, 118}},  // heading; buttons from 360
      {"ui/fountain_bg_text.png", 30, 270, 280, 350, {0, 0, 0}},         // what drinking gave
      {"ui/tutorial/tutorial_complete_bg.png", 125, 350, 40, 120, {70, 45, 20}},
  };
  for (const Case& k : cases) {
    int w = 0, h = 0;
    const Bytes rgba = ProjectPicture("art_manifest.txt", k.file, &w, &h);
    ASSERT_FALSE(rgba.empty()) << k.file;
    // Pixels far from the background's own colour, taken at the middle of the text band's edge.
    const uint8_t* ref = &rgba[(static_cast<size_t>(k.textTop + 4) * w + 40) * 4];
    auto differs = [&](int x, int y) {
      const uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
      return std::abs(p[0] - ref[0]) + std::abs(p[1] - ref[1]) + std::abs(p[2] - ref[2]) > 90;
    };
    auto share = [&](int top, int bottom) {
      int n = 0, total = 0;
      for (int y = top; y < bottom; ++y)
        for (int x = 40; x < w - 40; ++x, ++total) n += differs(x, y);
      return static_cast<double>(n) / std::max(1, total);
    };
    EXPECT_GT(share(k.pictureTop, k.pictureBottom), 0.08) << k.file << ": no picture between text and buttons";
    EXPECT_LT(share(k.textTop, k.textBottom), 0.01) << k.file << ": the picture runs under the game's text";
    if (k.textTop < k.pictureTop) {
      EXPECT_LT(share(360, std::min(h - 4, 392)), 0.01) << k.file << ": under the buttons";
    }
    double r = 0, g = 0, b = 0;
    int n = 0;
    for (int y = k.textTop; y < k.textBottom; ++y)
      for (int x = 40; x < w - 40; ++x, ++n) {
        const uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
        r += p[0];
        g += p[1];
        b += p[2];
      }
    const double under = RelativeLuminance(r / n, g / n, b / n);
    EXPECT_GE(ContrastRatio(under, RelativeLuminance(k.ink[0], k.ink[1], k.ink[2])), 4.5)
        << k.file << ": the game's text does not stand out from it";
  }
}

// A placed picture is drawn by its own shape inside its box only; an unknown shape draws nothing.
TEST(ArtLabels, PlacedPicturesDrawTheirShapeInsideTheirBox) {
  artw::Canvas c(64, 64);
  artw::shapes::PlacedMarks(c, "{fountain #4A90D0 water}@8,12,20,30", artw::Rgba{0, 0, 0, 255});
  int inside = 0, outside = 0;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      const bool in = x >= 8 && x < 28 && y >= 12 && y < 42;
      (in ? inside : outside) += c.Get(x, y).a > 0;
    }
  EXPECT_GT(inside, 100);
  EXPECT_EQ(outside, 0);
  artw::Canvas alone(20, 30);
  artw::ShapeArgs args;
  ASSERT_TRUE(artw::ParseColour("#4A90D0", &args.colour));
  args.label = "water";
  artw::FindFixtureShape("fountain")(alone, args);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 20; ++x) ASSERT_EQ(alone.Get(x, y).a, c.Get(x + 8, y + 12).a) << x << "," << y;
  // A creature names its body plan before its colour.
  artw::Canvas scene(40, 56);
  artw::shapes::PlacedMarks(scene, "{creature hero #3A6FE0 r}@0,0,40,56", artw::Rgba{0, 0, 0, 255});
  artw::Canvas hero(40, 56);
  artw::CreaturePose pose;
  pose.plan = artw::FindBodyPlan("hero");
  ASSERT_TRUE(artw::ParseColour("#3A6FE0", &pose.body));
  pose.facing = 'r';
  artw::DrawCreature(hero, pose);
  EXPECT_EQ(scene.rgba, hero.rgba);
  artw::Canvas blank(32, 32);
  artw::shapes::PlacedMarks(blank, "{nosuchshape red}@0,0,32,32|{fountain nosuchcolour}@0,0,32,32|{creature noplan}@0,0,32,32",
                            artw::Rgba{0, 0, 0, 255});
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) ASSERT_EQ(blank.Get(x, y).a, 0);
}

// The HUD's portraits: one face per hero, wearing the colour of the hero's own sprites, with
// 48 different pictures (two heroes, three health tiers, eight expressions), each expression
// changing the face itself, and the wounds growing as health falls.
TEST(ArtProjectManifest, ThePortraitsShowTheHerosFaceWithItsExpressionsAndWounds) {
  const Bytes heroText = ReadFile(fs::path(VAULTMERE_SOURCE_DIR) / "data" / "art_manifest_hero.txt");
  const std::vector<artw::ManifestEntry> heroEntries = ParseOk(std::string(heroText.begin(), heroText.end()));
  const Bytes text = ReadFile(fs::path(VAULTMERE_SOURCE_DIR) / "data" / "art_manifest.txt");
  const std::vector<artw::ManifestEntry> entries = ParseOk(std::string(text.begin(), text.end()));
  auto colourOf = [](const std::vector<artw::ManifestEntry>& list, const std::string& path) {
    for (const auto& e : list)
      if (e.path == path) return e.colour;
    return artw::Rgba{0, 0, 0, 0};
  };
  const artw::Rgba heroBlue = colourOf(heroEntries, "sprites/hero/hero_idle_d.spr");
  const artw::Rgba heroinePink = colourOf(heroEntries, "sprites/fhero/hero_idle_d.xml");
  ASSERT_NE(heroBlue.a, 0);
  ASSERT_NE(heroinePink.a, 0);
  std::map<std::string, Bytes> pictures;
  for (const char* who : {"portrait_", "portraitf_"})
    for (const char* tier : {"100", "50", "25"})
      for (const std::string& face : artw::PortraitExpressions()) {
        const std::string file = std::string("ui/portrait/") + who + tier + "_" + face + ".png";
        const artw::Rgba c = colourOf(entries, file);
        const artw::Rgba want = who == std::string("portrait_") ? heroBlue : heroinePink;
        EXPECT_TRUE(c.r == want.r && c.g == want.g && c.b == want.b) << file << " is not in the hero's colour";
        int w = 0, h = 0;
        pictures[file] = ProjectPicture("art_manifest.txt", file, &w, &h);
        ASSERT_EQ(w, 96) << file;
        ASSERT_EQ(h, 96) << file;
      }
  for (auto a = pictures.begin(); a != pictures.end(); ++a)
    for (auto b = std::next(a); b != pictures.end(); ++b) EXPECT_NE(a->second, b->second) << a->first << " = " << b->first;
  // The face (eyes to mouth, x 26..70, y 32..68) differs between every two expressions of a tier.
  auto face = [&](const std::string& file) {
    const Bytes& p = pictures[file];
    Bytes out;
    for (int y = 32; y < 68; ++y) out.insert(out.end(), p.begin() + (y * 96 + 26) * 4, p.begin() + (y * 96 + 70) * 4);
    return out;
  };
  const auto& words = artw::PortraitExpressions();
  for (size_t i = 0; i < words.size(); ++i)
    for (size_t j = i + 1; j < words.size(); ++j)
      EXPECT_NE(face("ui/portrait/portrait_100_" + words[i] + ".png"), face("ui/portrait/portrait_100_" + words[j] + ".png"))
          << words[i] << " and " << words[j] << " show one face";
}
#endif

#ifdef VAULTMERE_SOURCE_DIR
namespace {
// The mark of a picture at 24 x 24: its opaque pixels lighter than the opaque pixels' mean
// (the stroke, not the box it stands in).
std::vector<bool> MarkMask(const Bytes& rgba, int w, int h) {
  long sum = 0, n = 0;
  for (int i = 0; i < w * h; ++i) {
    if (rgba[i * 4 + 3] < 128) continue;
    sum += rgba[i * 4] * 30 + rgba[i * 4 + 1] * 59 + rgba[i * 4 + 2] * 11;
    ++n;
  }
  const long mean = n > 0 ? sum / n : 0;
  std::vector<bool> mask(24 * 24, false);
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 24; ++x) {
      const int i = (y * h / 24) * w + x * w / 24;
      const long lum = rgba[i * 4] * 30 + rgba[i * 4 + 1] * 59 + rgba[i * 4 + 2] * 11;
      mask[y * 24 + x] = rgba[i * 4 + 3] >= 128 && lum > mean;
    }
  return mask;
}
// Overlap of two masks: shared pixels over the pixels of either.
double MaskOverlap(const std::vector<bool>& a, const std::vector<bool>& b) {
  int both = 0, either = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    both += a[i] && b[i];
    either += a[i] || b[i];
  }
  return either > 0 ? static_cast<double>(both) / either : 1.0;
}
}  // namespace

// One mark, one meaning: the tick of a choice on the difficulty screen (and of a quest done),
// the mark of an ingredient not at hand and the quest log's abandon button are each drawn
// their own way, never the same cross in another size or shade; the choice's tick is green.
TEST(ArtProjectManifest, ChosenMissingAndAbandonAreThreeDifferentMarks) {
  struct Mark {
    const char* manifest;
    const char* file;
    const char* meaning;
  };
  const Mark marks[] = {
      {"art_manifest_menus.txt", "ui/menus/difficulty_x.png", "chosen"},
      {"art_manifest.txt", "ui/icons/icon_x.png", "ingredient missing"},
      {"art_manifest.txt", "ui/gameplay/quest_abandon0.png", "abandon the quest"},
  };
  std::vector<std::vector<bool>> masks;
  for (const Mark& m : marks) {
    int w = 0, h = 0;
    const Bytes rgba = ProjectPicture(m.manifest, m.file, &w, &h);
    ASSERT_FALSE(rgba.empty()) << m.file;
    masks.push_back(MarkMask(rgba, w, h));
  }
  for (size_t i = 0; i < masks.size(); ++i)
    for (size_t j = 0; j < i; ++j)
      EXPECT_LT(MaskOverlap(masks[i], masks[j]), 0.5) << marks[i].meaning << " and " << marks[j].meaning << " share a mark";
  // The choice's mark reads as "yes": green, not red.
  int w = 0, h = 0;
  const Bytes chosen = ProjectPicture("art_manifest_menus.txt", "ui/menus/difficulty_x.png", &w, &h);
  long red = 0, green = 0;
  for (int i = 0; i < w * h; ++i) {
    red += chosen[i * 4];
    green += chosen[i * 4 + 1];
  }
  EXPECT_GT(green, red * 3 / 2) << "the chosen mark is not green";
}
#endif
