// Icons, cursors and animated cursors: hand-made files for what the readers must find
// (the first image, palettes, hot spots, frame sequences and delays), one message for every
// broken file, the public corpus, and the icon writer's bytes.
#include <gtest/gtest.h>

#include <functional>

#include "base/settings.h"
#include "codecs/ani.h"
#include "codecs/icon.h"
#include "core/current_image.h"
#include "core/decode.h"
#include "core/frames.h"
#include "core/save.h"
#include "edit/animation.h"
#include "edit/icon.h"
#include "open/open.h"
#include "platform/native/host_native.h"
#include "test_support.h"
#include "view/icon_dialog.h"

namespace {

// One image of an icon file: a BITMAPINFOHEADER, `table` entries (entry i is blue i,
// green 2i, red 255 - i), the colour bitmap `bitmap` (rows bottom-up as stored) and a mask.
struct IconSpec {
    // The defaults make a 2 x 2, 8-bit image. w and h also go into the directory entry cast to a
    // byte, so a side of 256 would be written there as 0.
    int w = 2, h = 2, bits = 8;
    // Written as the directory entry's colour-count byte. Left at 0, the reader must work out the
    // table size from the depth.
    int entryColours = 0;
    uint16_t field1 = 1, field2 = 0;  // planes and bit count, or the cursor's hot spot
    // The number of 4-byte palette entries written after the header; 0 for 24-bit images, which
    // carry none.
    int table = 256;
    // Pixel bytes row by row as stored. Dib pads them with zeros, or cuts them, to exactly the
    // padded row size times h.
    std::vector<uint8_t> bitmap;
};

// Builds one image's bytes: a 40-byte header, the palette, the colour rows, then a 1-bit mask of h
// rows that nothing sets, so it stays all zero.
std::vector<uint8_t> Dib(const IconSpec& s) {
    std::vector<uint8_t> b;
    PutU32(b, 40);
    PutU32(b, static_cast<uint32_t>(s.w));
    // The header's height counts the colour rows and the mask together, so it is twice the
    // picture's: a 2-high image writes 4.
    PutU32(b, static_cast<uint32_t>(2 * s.h));
    PutU16(b, 1);
    PutU16(b, static_cast<uint32_t>(s.bits));
    // Compression, image size, both resolutions and both colour counts, all zero; these six words
    // complete the 40 bytes (4 + 4 + 4 + 2 + 2 + 24).
    for (int i = 0; i < 6; ++i) PutU32(b, 0);
    // Entries are blue, green, red, reserved. Green is cast to a byte, so from i = 128 it wraps,
    // which EntryRgb mirrors with & 255.
    for (int i = 0; i < s.table; ++i) b.insert(b.end(), {static_cast<uint8_t>(i), static_cast<uint8_t>(2 * i),
                                                         static_cast<uint8_t>(255 - i), 0});
    std::vector<uint8_t> bitmap = s.bitmap;
    // For 2 pixels at 8 bits a row takes 4 bytes, so a 2 x 2 image gets 8 bytes, padded or cut as
    // needed.
    bitmap.resize(static_cast<size_t>(DibRowBytes(static_cast<uint64_t>(s.w), static_cast<uint64_t>(s.bits)) * s.h));
    b.insert(b.end(), bitmap.begin(), bitmap.end());
    b.resize(b.size() + static_cast<size_t>(DibRowBytes(static_cast<uint64_t>(s.w), 1) * s.h), 0);
    return b;
}

// Builds a whole file: a 6-byte header with the type (1 icon, 2 cursor) and the image count, one
// 16-byte directory entry per image, then the images in order.
std::vector<uint8_t> IconBytes(int type, const std::vector<IconSpec>& images) {
    std::vector<uint8_t> b;
    PutU16(b, 0);
    PutU16(b, static_cast<uint32_t>(type));
    PutU16(b, static_cast<uint32_t>(images.size()));
    std::vector<uint8_t> data;
    for (const IconSpec& s : images) {
        const std::vector<uint8_t> dib = Dib(s);
        // Width, height, colour count and a zero reserved byte.
        b.insert(b.end(), {static_cast<uint8_t>(s.w), static_cast<uint8_t>(s.h), static_cast<uint8_t>(s.entryColours), 0});
        PutU16(b, s.field1);
        PutU16(b, s.field2);
        PutU32(b, static_cast<uint32_t>(dib.size()));
        // The image's offset: past the header and every entry, plus the images already queued. In
        // a one-image file the image starts at byte 22.
        PutU32(b, static_cast<uint32_t>(6 + 16 * images.size() + data.size()));
        data.insert(data.end(), dib.begin(), dib.end());
    }
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

// Picture pixel (x, y) from the top-left as red, green, blue.
std::vector<int> Rgb(const CDib& dib, int x, int y) {
    // Rows are stored bottom-up, so row y from the top is stored row height - 1 - y. Pixels are
    // stored blue, green, red, so the channels are read back reversed.
    const uint8_t* p = dib.Row(dib.height - 1 - y) + 3 * x;
    return {p[2], p[1], p[0]};
}
// The colour of table entry i in these files.
std::vector<int> EntryRgb(int i) { return {255 - i, (2 * i) & 255, i}; }

// Each test writes its bytes to a scratch file and loads that file, so the file name's extension
// picks the reader. Teardown stops any animation and frees its frames, so the next test starts
// with none.
class IconReader : public ::testing::Test {
protected:
    std::string dir;
    void SetUp() override {
        ResetEngineState();
        dir = ScratchDir("icon");
    }
    void TearDown() override {
        StopAnimation();
        ReleaseAnimFrames();
        ResetEngineState();
    }
    // Returns what LoadAfresh returns: 0 when the picture loads, negative when it fails.
    int Load(const std::vector<uint8_t>& bytes, const std::string& name = "t.ico") {
        WriteBytes(dir + "/" + name, bytes);
        return LoadAfresh(dir + "/" + name);
    }
    // Returns an empty string when no box was shown, so any assertion can stream it.
    static std::string Box() { return NativeHost.boxes.empty() ? "" : NativeHost.boxes[0]; }
};

TEST_F(IconReader, FirstImageItsPaletteAndTheNote) {
    IconSpec first;  // 8 bits, colour count 0: all 256 entries are read
    // Rows of 4 bytes, stored bottom-up: the bottom row holds entries 200 and 1, the top row 255
    // and 7.
    first.bitmap = {200, 1, 0, 0, 255, 7, 0, 0};
    // The second and third images differ in size and depth, but they only count toward the note;
    // the first image is the one shown.
    IconSpec second = first, third = first;
    second.w = second.h = 4;
    third.bits = 24;
    third.table = 0;
    ASSERT_EQ(Load(IconBytes(1, {first, second, third})), 0) << Box();
    EXPECT_EQ(CurrentImage.formatNote, "ICON containing 3 icons");
    EXPECT_EQ(CurrentImage.dib.width, 2);
    EXPECT_EQ(CurrentImage.dib.height, 2);
    // The stored depth is the first image's 8, not the 24 of the third.
    EXPECT_EQ(CurrentImage.storedBitsPerPixel, 8u);
    EXPECT_EQ(Rgb(CurrentImage.dib, 0, 1), EntryRgb(200));  // bottom row first
    EXPECT_EQ(Rgb(CurrentImage.dib, 1, 1), EntryRgb(1));
    EXPECT_EQ(Rgb(CurrentImage.dib, 0, 0), EntryRgb(255));

    // The table a colour count of 0 stands for is never larger than the depth allows: a
    // 16-colour image's pixels follow its 16 entries. Two colours are black and white.
    IconSpec four;
    four.bits = 4;
    four.table = 16;
    // At 4 bits the high nibble is the first pixel, so 0x3F gives entry 3 and then entry 15 on the
    // bottom row.
    four.bitmap = {0x3F, 0, 0, 0, 0x00, 0, 0, 0};
    ASSERT_EQ(Load(IconBytes(1, {four})), 0) << Box();
    EXPECT_EQ(CurrentImage.formatNote, "ICON containing 1 icon");
    EXPECT_EQ(Rgb(CurrentImage.dib, 0, 1), EntryRgb(3));
    EXPECT_EQ(Rgb(CurrentImage.dib, 1, 1), EntryRgb(15));
    IconSpec two;
    two.bits = 1;
    two.table = 2;
    // 0x80 sets only the first pixel's bit. Pixel 1 comes out white and pixel 0 black, not as the
    // table's entries 1 and 0.
    two.bitmap = {0x80, 0, 0, 0};
    ASSERT_EQ(Load(IconBytes(1, {two})), 0) << Box();
    EXPECT_EQ(Rgb(CurrentImage.dib, 0, 1), (std::vector<int>{255, 255, 255}));
    EXPECT_EQ(Rgb(CurrentImage.dib, 1, 1), (std::vector<int>{0, 0, 0}));

    // A file that is a bitmap is read as one; an image cut short shows what is there.
    ASSERT_EQ(Load(MakeBmp24(3, 2, 0x40)), 0) << Box();
    EXPECT_EQ(CurrentImage.dib.width, 3);
    std::vector<uint8_t> cut = IconBytes(1, {first});
    cut.resize(cut.size() - 8 - 4 - 3);  // the mask, the top row and one pixel of the bottom row
    ASSERT_EQ(Load(cut), 0) << Box();
    // After the cut only the byte 200 of the bottom row is left. The top row is gone entirely, and
    // its pixels come out black.
    EXPECT_EQ(Rgb(CurrentImage.dib, 0, 0), (std::vector<int>{0, 0, 0}));
}

TEST_F(IconReader, CursorHotSpotIsMarkedInsideThePicture) {
    IconSpec cursor;
    cursor.w = cursor.h = 8;
    cursor.bits = 24;
    cursor.table = 0;
    // In a cursor entry these two fields are the hot spot's x and y.
    cursor.field1 = 5;
    cursor.field2 = 7;
    cursor.bitmap.assign(8 * 8 * 3, 0xFF);  // white
    const std::vector<uint8_t> file = IconBytes(2, {cursor});
    // With CursorHotSpot on, the hot-spot pixel, counted from the top-left, is painted red.
    CursorHotSpot = 1;
    ASSERT_EQ(Load(file, "t.cur"), 0) << Box();
    EXPECT_EQ(CurrentImage.formatNote, "Cursor with a hot spot at 5, 7");
    EXPECT_EQ(Rgb(CurrentImage.dib, 5, 7), (std::vector<int>{255, 0, 0}));
    EXPECT_EQ(Rgb(CurrentImage.dib, 5, 6), (std::vector<int>{255, 255, 255}));
    // Checking (7, 5) as well as (5, 6) shows that x and y are not swapped.
    EXPECT_EQ(Rgb(CurrentImage.dib, 7, 5), (std::vector<int>{255, 255, 255}));

    CursorHotSpot = 0;
    ASSERT_EQ(Load(file, "t.cur"), 0);
    EXPECT_EQ(Rgb(CurrentImage.dib, 5, 7), (std::vector<int>{255, 255, 255}));
    // An icon has no hot spot, and one outside the picture marks nothing.
    CursorHotSpot = 1;
    // These are the same bytes, with type 2 in the header, but the file is named .ico. No hot spot
    // is marked.
    ASSERT_EQ(Load(file, "t.ico"), 0);
    EXPECT_EQ(Rgb(CurrentImage.dib, 5, 7), (std::vector<int>{255, 255, 255}));
    // x = 8 lies one past the last column of the 8-wide picture. The load still works, marks
    // nothing and shows no message.
    cursor.field1 = 8;
    ASSERT_EQ(Load(IconBytes(2, {cursor}), "t.cur"), 0) << Box();
    EXPECT_TRUE(NativeHost.boxes.empty());
}

TEST_F(IconReader, BrokenFilesGetOneMessage) {
    IconSpec good;
    good.bitmap = {1, 2, 0, 0, 3, 4, 0, 0};
    // In this file the header is bytes 0 to 5 (count at 4) and the entry is bytes 6 to 21 (offset
    // at 18 to 21). The bitmap header starts at 22, with its width at 26, bit count at 36 and
    // compression at 38; the cases below change these bytes.
    const std::vector<uint8_t> file = IconBytes(1, {good});
    // Copies the good file and makes one change, so each case differs from it in that change only.
    const auto with = [&](const std::function<void(std::vector<uint8_t>&)>& change) {
        std::vector<uint8_t> b = file;
        change(b);
        return b;
    };
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* text;
    };
    // 21 bytes is one short of the header plus one entry. A count of 2 in 30 bytes cuts the second
    // entry, hence "[1]". Setting byte 21 moves the offset far past the end. A size of 124 at byte
    // 22 claims more than the 60 bytes present. A 12-byte header, a PNG signature, a width of
    // 65535, a nonzero compression and 7 bits are each refused.
    const std::vector<Case> cases = {
        {"t.ico", std::vector<uint8_t>(file.begin(), file.begin() + 21), "File is too short for ICON header "},
        {"t.cur", std::vector<uint8_t>(file.begin(), file.begin() + 21), "File is too short for Cursor header "},
        {"t.ico", with([](std::vector<uint8_t>& b) { b[0] = 'R', b[2] = 'F'; }), "Screen file is not a valid ICON file "},
        {"t.cur", with([](std::vector<uint8_t>& b) { b[0] = 'R', b[2] = 'F'; }),
         "Screen file is not a valid Cursor file "},
        {"t.ico", with([](std::vector<uint8_t>& b) { b[4] = 0; }), "Screen file is not a valid ICON file "},
        {"t.ico", with([](std::vector<uint8_t>& b) { b.resize(30), b[4] = 2; }), "File is too short for ICON header[1]"},
        {"t.cur", with([](std::vector<uint8_t>& b) { b.resize(30), b[4] = 2; }), "File is too short for Cursor header[1]"},
        {"t.ico", with([](std::vector<uint8_t>& b) { b[21] = 1; }), "File is too short for ICON BITMAPINFOHEADER heade "},
        {"t.ico", with([](std::vector<uint8_t>& b) { b.resize(22 + 30); }),
         "File is too short for ICON BITMAPINFOHEADER heade "},
        {"t.ico", with([](std::vector<uint8_t>& b) { b.resize(22 + 60), b[22] = 124; }),
         "File is too short for ICON BITMAPINFOHEADER heade "},
        {"t.ico", with([](std::vector<uint8_t>& b) { b[22] = 0x89, b[23] = 'P', b[24] = 'N', b[25] = 'G'; }),
         "Screen file is not a valid ICON file "},
        {"t.ico", with([](std::vector<uint8_t>& b) { b[22] = 12; }), "Screen file is not a valid ICON file "},
        {"t.ico", with([](std::vector<uint8_t>& b) { b[26] = 0xFF, b[27] = 0xFF; }), "Screen file is not a valid ICON file "},
        {"t.ico", with([](std::vector<uint8_t>& b) { b[38] = 1; }), "Screen file is not a valid ICON file "},
        {"t.ico", with([](std::vector<uint8_t>& b) { b.resize(22 + 40 + 100); }), "File is too short for ICON palette "},
        {"t.ico", with([](std::vector<uint8_t>& b) { b[36] = 7; }), "7 bits per pixel are not supported in file "},
    };
    for (const Case& c : cases) {
        // Every case must fail with -1 and show exactly one box, whose text starts with the case's
        // text followed by ": ".
        EXPECT_EQ(Load(c.bytes, c.name), -1) << c.text;
        ASSERT_EQ(NativeHost.boxes.size(), 1u) << c.text << ShownBoxes();
        EXPECT_EQ(Box().rfind(std::string(c.text) + ": ", 0), 0u) << Box();
    }
}

TEST_F(IconReader, CorpusIconsAndCursorsShowAPictureOrOneMessage) {
    if (!CorpusAvailable()) GTEST_SKIP() << "no corpus";
    std::vector<std::string> files = ListFiles(CorpusPath("image-rs-image/images/ico/images"), ".ico");
    for (const char* ext : {".ico", ".cur"})
        for (const std::string& f : ListFiles(CorpusPath("pillow-tests/ico-cur"), ext)) files.push_back(f);
    for (const std::string& f : ListFiles(CorpusPath("ani-cur-samples/webamp-base-skin-cur"), ".cur")) files.push_back(f);
    // Makes sure the corpus folders were found, so the loop below has files to check.
    ASSERT_GT(files.size(), 20u);
    int pictures = 0;
    for (const std::string& f : files) {
        // A load that works must show no box and a picture of some width. A load that fails must
        // show exactly one box.
        if (LoadAfresh(f) == 0) {
            ++pictures;
            EXPECT_TRUE(NativeHost.boxes.empty()) << f << ShownBoxes();
            EXPECT_GT(CurrentImage.dib.width, 0) << f;
        } else {
            EXPECT_EQ(NativeHost.boxes.size(), 1u) << f << ShownBoxes();
        }
    }
    // At least 15 of the files must decode to a picture.
    EXPECT_GE(pictures, 15);
    // A 256-pixel entry (size bytes 0) and a header whose entry counts the mask in its height.
    ASSERT_EQ(LoadAfresh(CorpusPath("pillow-tests/ico-cur/hopper_256x256.ico")), 0) << ShownBoxes();
    // The entry's width byte of 0 is read as 256.
    EXPECT_EQ(CurrentImage.dib.width, 256);
    EXPECT_EQ(CurrentImage.dib.height, 256);
    ASSERT_EQ(LoadAfresh(CorpusPath("pillow-tests/ico-cur/hopper_unexpected.ico")), 0) << ShownBoxes();
    EXPECT_EQ(CurrentImage.dib.height, 16);
    // The pictures match the reference decodings where the suite has them.
    ASSERT_EQ(LoadAfresh(CorpusPath("pillow-tests/ico-cur/hopper_mask.ico")), 0) << ShownBoxes();
    const RgbImage reference = ReadPngRgb(CorpusPath("pillow-tests/ico-cur/hopper_mask.png"));
    ASSERT_TRUE(reference.Valid());
    // The whole RGB buffers are compared, so every pixel must equal the reference decoding.
    EXPECT_EQ(DibToRgb(CurrentImage.dib).rgb, reference.rgb);
}

// ------------------------------------------------------------------ animated cursors

void PutId(std::vector<uint8_t>& b, const char* id) { b.insert(b.end(), id, id + 4); }

// Writes a RIFF chunk: its four-character id, the data size, the data, and a pad byte when the
// size is odd. The size written does not count the pad.
void PutChunk(std::vector<uint8_t>& b, const char* id, const std::vector<uint8_t>& data) {
    PutId(b, id);
    PutU32(b, static_cast<uint32_t>(data.size()));
    b.insert(b.end(), data.begin(), data.end());
    if (data.size() & 1) b.push_back(0);
}

// Writes each value with PutU32, four bytes apiece.
std::vector<uint8_t> Words(const std::vector<uint32_t>& values) {
    std::vector<uint8_t> b;
    for (uint32_t v : values) PutU32(b, v);
    return b;
}

// The 36-byte animated-cursor header: size, frame count, step count, four zero words, the rate in
// sixtieths of a second, then the flags. The broken case with flags 0 shows that the reader needs
// bit 0 set.
std::vector<uint8_t> Anih(uint32_t frames, uint32_t steps, uint32_t rate, uint32_t flags = 1) {
    return Words({36, frames, steps, 0, 0, 0, 0, rate, flags});
}

// A 1 x 1 cursor whose only pixel is table entry `index`, with hot spot (index, 0).
std::vector<uint8_t> Frame(int index) {
    // With the full 256-entry table, frame k of FrameList shows entry 10(k + 1), so each frame can
    // be told apart. Its hot spot is (index, 0) because field2 stays 0.
    IconSpec s;
    s.w = s.h = 1;
    s.field1 = static_cast<uint16_t>(index);
    s.bitmap = {static_cast<uint8_t>(index)};
    return IconBytes(2, {s});
}

// The body of a "LIST" chunk of type "fram", holding count "icon" chunks whose pixels are entries
// 10, 20, 30 and so on.
std::vector<uint8_t> FrameList(int count) {
    std::vector<uint8_t> list;
    PutId(list, "fram");
    for (int i = 0; i < count; ++i) PutChunk(list, "icon", Frame(10 * (i + 1)));
    return list;
}

// Wraps the chunks in a RIFF form of type "ACON". The RIFF size covers the body from "ACON" on, so
// bytes 8 to 11 hold that type.
std::vector<uint8_t> Riff(const std::vector<std::pair<const char*, std::vector<uint8_t>>>& chunks) {
    std::vector<uint8_t> body;
    PutId(body, "ACON");
    for (const auto& c : chunks) PutChunk(body, c.first, c.second);
    std::vector<uint8_t> b;
    PutId(b, "RIFF");
    PutU32(b, static_cast<uint32_t>(body.size()));
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

TEST_F(IconReader, AnimatedCursorStepsRatesAndSequence) {
    // Four frames and six steps. The "rate" chunk gives each step its own rate, and "seq " picks
    // frames 0, 1, 2, 3, 2, 1.
    ASSERT_EQ(Load(Riff({{"anih", Anih(4, 6, 10)},
                         {"rate", Words({6, 6, 12, 12, 0, 60})},
                         {"seq ", Words({0, 1, 2, 3, 2, 1})},
                         {"LIST", FrameList(4)}}),
                   "t.ani"),
              0)
        << Box();
    ASSERT_EQ(animFrameCount, 6);
    const int shown[6] = {10, 20, 30, 40, 30, 20};
    // Rates become whole hundredths of a second, stored in milliseconds: 6/60 s gives 100, 12
    // gives 200, 0 gives 0 and 60 gives 1000.
    const uint16_t delays[6] = {100, 100, 200, 200, 0, 1000};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(Rgb(animFrames[i].image, 0, 0), EntryRgb(shown[i])) << i;
        EXPECT_EQ(animFrames[i].delay, delays[i]) << i;
    }
    EXPECT_EQ(CurrentImage.formatNote, "Animated Cursor\n");
    // Frame(10) set the first frame's hot-spot x to 10.
    EXPECT_EQ(CurrentImage.hotSpotX, 10);  // the first frame's

    // Without "rate" every step takes the header's; a "seq " before the header, or one that
    // names frames the file lacks, leaves those steps out.
    ASSERT_EQ(Load(Riff({{"seq ", Words({3, 3, 3})}, {"anih", Anih(2, 3, 7)}, {"LIST", FrameList(2)}}), "t.ani"), 0);
    // The "seq " that names frame 3 comes before the header, so it is ignored. The two frames play
    // as two steps, though the header asks for three.
    ASSERT_EQ(animFrameCount, 2);
    EXPECT_EQ(animFrames[1].delay, 110);  // 7 / 60 s: 11 hundredths
    // The steps naming frame 9 match no frame and drop out. Frame 1 then frame 0 remain, so the
    // first step and the picture shown are entry 20.
    ASSERT_EQ(Load(Riff({{"anih", Anih(2, 4, 7)}, {"seq ", Words({1, 9, 0, 9})}, {"LIST", FrameList(2)}}), "t.ani"), 0);
    ASSERT_EQ(animFrameCount, 2);
    EXPECT_EQ(Rgb(animFrames[0].image, 0, 0), EntryRgb(20));
    EXPECT_EQ(Rgb(CurrentImage.dib, 0, 0), EntryRgb(20));

    // Steps beyond the table's 4096 records are not read.
    std::vector<uint32_t> sequence(5000, 0);
    ASSERT_EQ(Load(Riff({{"anih", Anih(1, 5000, 1)}, {"seq ", Words(sequence)}, {"LIST", FrameList(1)}}), "t.ani"), 0);
    // All 5000 steps name frame 0, yet only kMaxAniSteps records are filled.
    EXPECT_EQ(animFrameCount, kMaxAniSteps);
}

TEST_F(IconReader, AnimatedCursorFactsPlaybackAndFailures) {
    std::vector<uint8_t> info;
    PutId(info, "INFO");
    // "Spin" with its ending zero is 5 bytes, so PutChunk pads it. The comment read back has
    // neither the zero nor the pad.
    PutChunk(info, "INAM", {'S', 'p', 'i', 'n', 0});
    PutChunk(info, "IART", {'M', 'e'});
    const std::vector<uint8_t> file = Riff({{"LIST", info}, {"anih", Anih(2, 2, 3)}, {"LIST", FrameList(2)}});
    ASSERT_EQ(Load(file, "t.ani"), 0) << Box();
    EXPECT_EQ(CurrentImage.comment, "Spin\nCreated by: Me");
    EXPECT_TRUE(animRunning);
    // With GIFAnimation off the frames are still read, but playback does not start and the first
    // frame is shown.
    GIFAnimation = 0;
    ASSERT_EQ(Load(file, "t.ani"), 0) << Box();
    EXPECT_EQ(animFrameCount, 2);
    EXPECT_FALSE(animRunning);
    EXPECT_EQ(Rgb(CurrentImage.dib, 0, 0), EntryRgb(10));

    // From memory, as the fuzz target reads it, the same frames.
    CDib picture;
    ImageFacts facts;
    bool passed = false;
    // Decoding straight from memory fills the frame table and puts the comment in facts rather
    // than in CurrentImage.
    ASSERT_EQ(DecodeImage(FT_ANI, file.data(), file.size(), picture, facts, &passed), 0);
    EXPECT_EQ(animFrameCount, 2);
    EXPECT_EQ(facts.comment, "Spin\nCreated by: Me");

    const char* const readFailed = "Could not read Animated Cursor file: ";
    std::vector<uint8_t> noFrames = Riff({{"anih", Anih(2, 2, 3)}});
    std::vector<uint8_t> notAcon = file;
    // Byte 8 is the first letter of the "ACON" form type.
    notAcon[8] = 'X';
    // The broken files: no frame list, a wrong form type, flags 0, a frame count of 0, a 3-byte
    // header, and a file cut to 7 bytes, short of the 8-byte RIFF header.
    const std::vector<std::vector<uint8_t>> broken = {
        noFrames, notAcon, Riff({{"anih", Anih(2, 2, 3, 0)}, {"LIST", FrameList(2)}}),
        Riff({{"anih", Anih(0, 2, 3)}, {"LIST", FrameList(2)}}), Riff({{"anih", {1, 2, 3}}, {"LIST", FrameList(2)}}),
        std::vector<uint8_t>(file.begin(), file.begin() + 7)};
    for (const std::vector<uint8_t>& b : broken) {
        EXPECT_EQ(Load(b, "t.ani"), -1);
        ASSERT_EQ(NativeHost.boxes.size(), 1u) << ShownBoxes();
        EXPECT_EQ(Box().rfind(readFailed, 0), 0u) << Box();
        // A failed load leaves no frames behind.
        EXPECT_EQ(animFrameCount, 0);
    }
    // A frame table out of memory keeps the frames it has.
    animFrameMemoryLimit = 3 * (sizeof(DibHeader) + 4) - 1;
    EXPECT_EQ(Load(Riff({{"anih", Anih(4, 4, 3)}, {"LIST", FrameList(4)}}), "t.ani"), 0);
    EXPECT_EQ(animFrameCount, 2);
    // Set back so that later loads in the process get the default limit.
    animFrameMemoryLimit = kDefaultFrameMemoryLimit;
}

TEST_F(IconReader, CorpusAnimatedCursors) {
    if (!CorpusAvailable()) GTEST_SKIP() << "no corpus";
    ASSERT_EQ(LoadAfresh(CorpusPath("ani-cur-samples/aniFileExtractor/test.ani")), 0) << ShownBoxes();
    ASSERT_EQ(animFrameCount, 20);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(animFrames[i].delay, 200) << i;
    bool titled = false;
    // Any title shown during the load that starts with step 1 of 20 and its 200 ms delay passes.
    for (const std::string& t : NativeHost.titles) titled |= t.rfind("<1>of<20> delay=200.0mS: ", 0) == 0;
    EXPECT_TRUE(titled);
    // "seq " after the frames: each of the five frames stands for the step of its number.
    ASSERT_EQ(LoadAfresh(CorpusPath("ani-cur-samples/webamp-ani-cursor/piano.ani")), 0) << ShownBoxes();
    EXPECT_EQ(animFrameCount, 5);
    EXPECT_EQ(CurrentImage.hotSpotX, 13);
    EXPECT_EQ(CurrentImage.hotSpotY, 9);
    // Animated cursors named as cursors are refused by the cursor reader.
    for (const std::string& f : ListFiles(CorpusPath("ani-cur-samples/webamp-ani-cursor"), ".cur")) {
        // Each .cur file in this folder is refused by the cursor reader with exactly one box.
        EXPECT_EQ(LoadAfresh(f), -1);
        ASSERT_EQ(NativeHost.boxes.size(), 1u) << f;
        EXPECT_EQ(NativeHost.boxes[0].rfind("Screen file is not a valid Cursor file : ", 0), 0u) << NativeHost.boxes[0];
    }
}

// ------------------------------------------------------------------ writing

TEST(IconWriter, NearestNeighbourSquare) {
    CDib source;
    source.Create(3, 2, 24);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            uint8_t* p = source.Row(1 - y) + 3 * x;
            // Only blue varies, as 10 times the column plus the row, so each output pixel shows
            // which source pixel it came from.
            p[0] = static_cast<uint8_t>(10 * x + y), p[1] = p[2] = 0;
        }
    CDib icon;
    ResampleForIcon(source, 4, icon);
    ASSERT_EQ(icon.width, 4);
    const int columns[4] = {0, 0, 1, 2};  // x * 3 / 4
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(Rgb(icon, x, y)[2], 10 * columns[x] + y * 2 / 4) << x << "," << y;
}

TEST(IconWriter, WritesTheDocumentedBytesAndReadsBack) {
    ResetEngineState();
    const std::string dir = ScratchDir("icon-write");
    struct Case {
        int colours, size;
        uint32_t dataSize, imageSize;
        uint8_t colourByte;
        uint16_t planes;
    };
    // 16 colours at 48: a 40-byte header, 64 bytes of palette, 48 rows of 24 bytes and a mask of
    // 48 rows padded to 8 bytes. That makes 40 + 64 + 1152 + 384 = 1640, of which 1536 is pixels
    // plus mask. The 256-colour case writes 0 in the colour byte and 1 in planes.
    const Case cases[] = {{16, 48, 1640, 1536, 16, 0}, {256, 16, 40 + 1024 + 256 + 64, 320, 0, 1}};
    for (const Case& c : cases) {
        CurrentImage.dib.Create(60, 50, 24);
        for (uint32_t i = 0; i < CurrentImage.dib.imageSize; ++i) CurrentImage.dib.bits[i] = static_cast<uint8_t>(i * 7);
        CurrentImage.saveType = FT_ICO;
        // The writer reads iconSize and iconColours, which are globals; after the loop they are
        // set back to 32 and 16.
        iconSize = c.size;
        iconColours = c.colours;
        const std::string path = dir + "/w" + std::to_string(c.colours) + ".ico";
        ASSERT_EQ(WriteImageFile(path), 0) << ShownBoxes();
        const std::vector<uint8_t> b = ReadBytes(path);
        // The header and the one entry take 22 bytes, and the image data follows.
        ASSERT_EQ(b.size(), 22u + c.dataSize);
        // Little-endian reads of the written file.
        const auto u16 = [&](size_t at) { return b[at] | b[at + 1] << 8; };
        const auto u32 = [&](size_t at) { return static_cast<uint32_t>(u16(at) | u16(at + 2) << 16); };
        EXPECT_EQ(u16(2), 1);
        EXPECT_EQ(b[6], c.size);
        EXPECT_EQ(b[8], c.colourByte);
        EXPECT_EQ(u16(10), c.planes);
        EXPECT_EQ(u16(12), 0);
        EXPECT_EQ(u32(14), c.dataSize);
        EXPECT_EQ(u32(18), 22u);
        // The height field at 22 + 8 is twice the size, counting the colour rows and the mask.
        EXPECT_EQ(u32(22 + 8), 2u * c.size);
        EXPECT_EQ(u32(22 + 20), c.imageSize);
        ASSERT_EQ(LoadAfresh(path), 0) << ShownBoxes();
        EXPECT_EQ(CurrentImage.dib.width, c.size);
        EXPECT_EQ(CurrentImage.formatNote, "ICON containing 1 icon");
        // Another reader takes it too.
        EXPECT_EQ(RunTool("convert '" + path + "' -format '%w %h' info:", false),
                  std::to_string(c.size) + " " + std::to_string(c.size));
    }
    iconSize = 32;
    iconColours = 16;
    ResetEngineState();
}

// ------------------------------------------------------------------ building an icon

TEST(IconBuilder, RadiosChoicesAndWhenToAskForAnArea) {
    // A size of 0, or one with no radio such as 40, falls to the best-fit radio for that colour
    // count.
    EXPECT_EQ(IconRadioFor(32, 16), 1);
    EXPECT_EQ(IconRadioFor(128, 256), 9);
    EXPECT_EQ(IconRadioFor(0, 16), kIconBestFit16);
    EXPECT_EQ(IconRadioFor(0, 256), kIconBestFit256);
    EXPECT_EQ(IconRadioFor(40, 16), kIconBestFit16);
    struct Case {
        int radio, w, h, size, colours;
        bool atOnce;
    };
    // Of these cases only a best-fit radio on a 64 x 64 picture writes at once, at 64. On 100 x 80
    // or 40 x 40 the best-fit radio gives 32, and a radio of -3 gives 32 at 16 colours.
    const Case cases[] = {
        {0, 64, 64, 16, 16, false},       {7, 64, 64, 48, 256, false},
        {kIconBestFit16, 64, 64, 64, 16, true},  {kIconBestFit256, 64, 64, 64, 256, true},
        {kIconBestFit16, 100, 80, 32, 16, false}, {kIconBestFit16, 40, 40, 32, 16, false},
        {-3, 64, 64, 32, 16, false},
    };
    for (const Case& c : cases) {
        const IconChoice choice = IconChoiceFor(c.radio, c.w, c.h);
        EXPECT_EQ(choice.size, c.size) << c.radio;
        EXPECT_EQ(choice.colours, c.colours) << c.radio;
        EXPECT_EQ(IconWritesAtOnce(c.radio, c.w, c.h), c.atOnce) << c.radio;
    }
}

TEST(IconBuilder, ResizeForIconIsOneEditUndoTakesBack) {
    ResetEngineState();
    CurrentImage.dib.Create(100, 80, 24);
    CurrentImage.dib.Fill(10, 20, 30);
    // The picture is one colour, so the squared 32 x 32 picture keeps it even in its corner.
    ASSERT_EQ(ResizeForIcon(32), 0) << ShownBoxes();
    EXPECT_EQ(CurrentImage.dib.width, 32);
    EXPECT_EQ(CurrentImage.dib.height, 32);
    EXPECT_EQ(Rgb(CurrentImage.dib, 31, 31), (std::vector<int>{10, 20, 30}));
    // A single undo brings back the 100-wide picture, so the resize was recorded as one edit.
    Undo();
    EXPECT_EQ(CurrentImage.dib.width, 100);
    // Reset again so the edited picture and its history do not reach later tests.
    ResetEngineState();
}

}  // namespace
