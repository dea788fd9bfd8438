// Reading room-script attributes through typed properties: points, sprites, numbers, the
// warnings with their parser position, what is reported as not used, and SpriteRecord's
// save form.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/save_stream.h"
#include "levels/room_script_model.h"
#include "levels/room_templates.h"

namespace {

// Each field starts at a value no case expects (-1, 7, "unset", 9), so a check can tell a field
// the reader left alone from one it set. pointFound must end as 0 or 1, never 9.
struct Target {
    int32_t x = -1, y = -1;
    int32_t count = 7;
    SpriteRecord png;
    std::string name = "unset";
    uint8_t pointFound = 9;
};

// Builds the expected warning: the parser position fixed in ReadInto, then the message and a
// newline. A message that already ends in a newline therefore leaves a blank line, as most cases
// below do.
std::string W(const std::string& message) { return "line:7, column:3\n" + message + "\n"; }

// Warnings land in err. The list of attributes not used lands in out, as the cases show.
struct Outcome {
    std::string out, err;
};

// The point property has an empty name, so it reads "at" or "x" and "y" directly. Its 1 makes it
// required, which gives the "didn't find required attribute ''" warning. The caller's map is
// copied because Read takes a pointer to a mutable map.
Outcome ReadInto(Target& t, const RoomAttributeMap& attributes) {
    // Static so the map outlives ctx, which holds only its address. The letter 'a' stands for the
    // square (2, 3).
    static const std::map<char, std::pair<int32_t, int32_t>> locations = {{'a', {2, 3}}};
    RoomReadContext ctx;
    ctx.atLocations = &locations;
    SetRoomsXmlPositionForTests(7, 3);
    XMLReadWriter rw(&ctx);
    rw.AddProperty(new PointProperty("", &t.x, &t.y, 1, &t.pointFound));
    rw.AddProperty(new IntProperty("count", &t.count, 0, nullptr));
    rw.AddProperty(new SpriteProperty("png", &t.png, 0, nullptr));
    rw.AddProperty(new StringProperty("name", &t.name, 0, nullptr));
    RoomAttributeMap map = attributes;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    rw.Read(&map, true);
    Outcome o;
    o.err = testing::internal::GetCapturedStderr();
    o.out = testing::internal::GetCapturedStdout();
    return o;
}

TEST(RoomScriptProperties, EdgeCasesOfReadingGiveTheFieldsAndTheExactMessages) {
    const std::string notAll = W("roomScript: didn't use all attributes!\n");
    struct Case {
        const char* what;
        RoomAttributeMap attributes;
        int32_t x, y;
        std::string image, series;
        int32_t count;
        std::string err, out;
    };
    // Traces: "at and x" keeps at's (2, 3) and reports x as unused. "x without y" treats the point
    // as absent. "leading digits" reads only the leading digits, so "2abc" gives 2, "zz" gives 0
    // and "-12q" gives -12, with no warning. A series needs pngSprite, pngFirst, pngNum and
    // pngRate, so with one missing the other three are left over. Left-over names print
    // alphabetically. "zq" warns, then looks up only 'z'. Names match in any case.
    const Case cases[] = {
        {"at and x", {{"at", "a"}, {"x", "5"}}, 2, 3, "", "", 7, W("don't give x and at\n") + notAll,
         "roomScript: didn't use attribute 'x'\n"},
        {"x without y", {{"x", "4"}}, -1, -1, "", "", 7,
         W("roomScript: didn't find required attribute ''\n") + notAll, "roomScript: didn't use attribute 'x'\n"},
        {"leading digits", {{"x", "2abc"}, {"y", "zz"}, {"count", "-12q"}}, 2, 0, "", "", -12, "", ""},
        {"png and pngNum", {{"x", "1"}, {"y", "1"}, {"png", "a.png"}, {"pngNum", "3"}}, 1, 1, "a.png", "", 7,
         W("don't give png and pngNum\n") + notAll, "roomScript: didn't use attribute 'pngNum'\n"},
        {"series",
         {{"x", "1"}, {"y", "1"}, {"pngSprite", "s_"}, {"pngFirst", "1"}, {"pngNum", "4"}, {"pngRate", "60"},
          {"pngAnimate", "1"}},
         1, 1, "", "s_", 7, "", ""},
        {"three of four series attributes", {{"x", "1"}, {"y", "1"}, {"pngSprite", "s_"}, {"pngFirst", "1"}, {"pngNum", "4"}},
         1, 1, "", "", 7, notAll,
         "roomScript: didn't use attribute 'pngFirst'\nroomScript: didn't use attribute 'pngNum'\n"
         "roomScript: didn't use attribute 'pngSprite'\n"},
        {"extra attributes", {{"x", "0"}, {"y", "0"}, {"zeta", "1"}, {"beta", "2"}}, 0, 0, "", "", 7, notAll,
         "roomScript: didn't use attribute 'beta'\nroomScript: didn't use attribute 'zeta'\n"},
        {"unknown and long letter", {{"at", "zq"}}, 0, 0, "", "", 7,
         W("at=\"character\" must be single character") + W("couldn't find at=\"z\""), ""},
        {"names in any case", {{"X", "3"}, {"Y", "4"}, {"PngSprite", "c_"}, {"pngfirst", "0"}, {"PNGNUM", "2"}, {"pngRate", "5"}},
         3, 4, "", "c_", 7, "", ""},
    };
    for (const Case& c : cases) {
        Target t;
        const Outcome o = ReadInto(t, c.attributes);
        EXPECT_EQ(t.x, c.x) << c.what;
        EXPECT_EQ(t.y, c.y) << c.what;
        EXPECT_EQ(t.png.image, c.image) << c.what;
        EXPECT_EQ(t.png.series, c.series) << c.what;
        EXPECT_EQ(t.count, c.count) << c.what;
        EXPECT_EQ(o.err, c.err) << c.what;
        EXPECT_EQ(o.out, c.out) << c.what;
        // pointFound is 0 only where x stayed -1. The unknown-letter case still counts as found,
        // with x and y set to 0.
        EXPECT_EQ(t.pointFound, c.x == -1 ? 0 : 1) << c.what;
    }
    // Without pngAnimate the series is still read, so pngAnimate is optional. The numeric series
    // attributes land in first, count and delay.
    Target series;
    ReadInto(series, {{"x", "1"}, {"y", "1"}, {"pngSprite", "s_"}, {"pngFirst", "1"}, {"pngNum", "4"}, {"pngRate", "60"}});
    EXPECT_EQ(series.png.first, 1);
    EXPECT_EQ(series.png.count, 4);
    EXPECT_EQ(series.png.delay, 60);
}

// The duplicate is warned about when it is added, yet both properties are kept. Reading fills only
// the first and leaves the second at its start value.
TEST(RoomScriptProperties, ADuplicateNameWarnsAndTheSecondPropertyFindsNothing) {
    std::string first = "-", second = "-";
    XMLReadWriter rw;
    testing::internal::CaptureStderr();
    rw.AddProperty(new StringProperty("name", &first, 0, nullptr));
    rw.AddProperty(new StringProperty("name", &second, 0, nullptr));
    // The warning ends with two newlines, one of them from the message itself.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "roomScript: found duplicate property name 'name'\n\n");
    EXPECT_EQ(rw.Properties().size(), 2u);
    RoomAttributeMap map = {{"name", "Bob"}};
    rw.Read(&map, true);
    EXPECT_EQ(first, "Bob");
    EXPECT_EQ(second, "-");
}

// The heading is built from the property name. The point named "source" gives sourceat, sourceX
// and sourceY; 1 prints **required** and 0 prints optional. Each entry ends with its indented
// description and a blank line.
TEST(RoomScriptProperties, ReferenceEntriesNameTheAttributesTheyRead) {
    int32_t x = 0, y = 0;
    SpriteRecord png;
    XMLReadWriter rw;
    Property* point = new PointProperty("source", &x, &y, 1, nullptr);
    point->SetDescription("Where from.");
    Property* sprite = new SpriteProperty("png", &png, 0, nullptr);
    sprite->SetDescription("Its picture.");
    rw.AddProperty(point);
    rw.AddProperty(sprite);
    std::ostringstream out;
    rw.WriteReference(out);
    EXPECT_EQ(out.str(),
              "sourceat (or both sourceX and sourceY) (*point*, **required**)\n  Where from.\n\n"
              "png (or all of pngSprite, pngFirst, pngNum, pngRate and sometimes pngAnimate) (*sprite*, optional)\n"
              "  Its picture.\n\n");
    // The names the reference prints are the names reading takes.
    RoomAttributeMap map = {{"sourceX", "5"}, {"sourceY", "6"}};
    // Reading accepts the same composed names that the reference printed.
    rw.Read(&map, true);
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, 6);
}

// Byte layout, shown by the cases: a 4-byte little-endian kind (0 for a single image, 1 for a
// series), then a 4-byte length and the name's characters. A series follows with count, first and
// delay as 4-byte values, count before first. Delay 300 is 0x012C, written 2C 01 00 00.
TEST(SpriteRecordSave, KindsZeroAndOneAreByteExactAndReadBack) {
    SpriteRecord image;
    image.image = "ab.png";
    SpriteRecord series;
    series.series = "s_";
    series.first = 2;
    series.count = 5;
    series.delay = 300;
    struct Case {
        const SpriteRecord* record;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {&image, {0, 0, 0, 0, 6, 0, 0, 0, 'a', 'b', '.', 'p', 'n', 'g'}},
        {&series, {1, 0, 0, 0, 2, 0, 0, 0, 's', '_', 5, 0, 0, 0, 2, 0, 0, 0, 0x2C, 1, 0, 0}},
    };
    for (const Case& c : cases) {
        SaveWriter out;
        ASSERT_TRUE(c.record->Write(out));
        // Checks the exact bytes first, then checks that reading them back restores every field.
        EXPECT_EQ(out.Buffer(), c.bytes);
        SaveReader in(out.Buffer());
        SpriteRecord back;
        back.Read(in);
        EXPECT_FALSE(in.Failed());
        EXPECT_EQ(back.image, c.record->image);
        EXPECT_EQ(back.series, c.record->series);
        EXPECT_EQ(back.count, c.record->count);
        EXPECT_EQ(back.first, c.record->first);
        EXPECT_EQ(back.delay, c.record->delay);
    }
    // Kind 7 is neither 0 nor 1, so reading marks the reader failed. Whatever Read prints is
    // captured and dropped.
    const std::vector<uint8_t> bad = {7, 0, 0, 0};
    SaveReader in(bad);
    SpriteRecord back;
    testing::internal::CaptureStdout();
    back.Read(in);
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(in.Failed());
}

}  // namespace
