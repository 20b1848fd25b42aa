// Pictures handed over as packed blocks (the clipboard): what is read, what is refused,
// and what the current picture becomes.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <vector>

#include "core/current_image.h"
#include "core/packed_dib.h"
#include "core/picture_without_file.h"
#include "core/title.h"
#include "platform/native/host_native.h"
#include "test_support.h"

namespace {

// Describes one packed block for MakeBlock: the header's fields, optional bit-field masks, a
// colour table and the pixel bytes. Each field has a default, so a case sets only what it tests.
struct BlockSpec {
    int width = 2;
    int height = 2;
    int depth = 24;
    uint32_t compression = 0;
    uint32_t headerSize = 40;
    uint32_t clrUsed = 0;
    std::vector<uint32_t> masks;  // written after a 40-byte header, or inside a larger one
    std::vector<uint32_t> table;
    std::vector<uint8_t> pixels;  // empty: zero rows of the right size
};

// Writes x little-endian into the four bytes from `at`, which must already exist in v. For
// example, 0xF800 becomes 00 F8 00 00.
void Put32(std::vector<uint8_t>& v, size_t at, uint32_t x) {
    for (int k = 0; k < 4; ++k) v[at + k] = static_cast<uint8_t>(x >> (8 * k));
}

std::vector<uint8_t> MakeBlock(const BlockSpec& s) {
    // The buffer always holds at least 40 bytes so the header struct can be copied in. biSize
    // still records a smaller size such as 12, so a reader sees the header it was given.
    std::vector<uint8_t> block(s.headerSize < 40 ? 40 : s.headerSize, 0);
    DibHeader h{};
    h.biSize = s.headerSize;
    h.biWidth = s.width;
    h.biHeight = s.height;
    h.biPlanes = 1;
    h.biBitCount = static_cast<uint16_t>(s.depth);
    h.biCompression = s.compression;
    h.biClrUsed = s.clrUsed;
    std::memcpy(block.data(), &h, sizeof h);
    // 52 bytes is the 40-byte header plus three 4-byte masks. At that size or larger the masks sit
    // at offset 40 inside the header; below it they are appended after the header. With a 44-byte
    // header and no masks, nothing is written.
    const bool masksInHeader = s.headerSize >= 52;
    for (size_t i = 0; i < s.masks.size(); ++i) {
        if (masksInHeader) {
            Put32(block, 40 + 4 * i, s.masks[i]);
        } else {
            block.resize(block.size() + 4);
            Put32(block, block.size() - 4, s.masks[i]);
        }
    }
    // Table entries follow the header and masks, matching how a reader finds the table right
    // before the pixels.
    for (uint32_t c : s.table) {
        block.resize(block.size() + 4);
        Put32(block, block.size() - 4, c);
    }
    if (s.pixels.empty()) {
        // A negative height only flips the row order, so its magnitude is the row count. The zero
        // rows let a case trim the block by exactly one byte.
        const int rows = s.height < 0 ? -s.height : s.height;
        block.resize(block.size() + DibRowBytes(static_cast<uint64_t>(s.width), static_cast<uint64_t>(s.depth)) * rows);
    } else {
        block.insert(block.end(), s.pixels.begin(), s.pixels.end());
    }
    return block;
}

// Pixel (x, y from the top) of a 24-bit picture as 0xRRGGBB.
uint32_t At(const CDib& d, int x, int y) {
    // CDib rows are stored bottom-up with bytes in blue, green, red order. For example, stored
    // bytes 1, 2, 3 read back as 0x030201.
    const uint8_t* p = d.Row(d.height - 1 - y) + 3 * x;
    return static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[0];
}

std::vector<uint32_t> Grey256() {
    std::vector<uint32_t> t;
    // Entry i repeats i in every channel, so index 0x80 maps to 0x808080.
    for (uint32_t i = 0; i < 256; ++i) t.push_back(i * 0x010101);
    return t;
}

TEST(PackedDib, ReadsEveryUncompressedAndBitFieldLayout) {
    struct Case {
        const char* what;
        BlockSpec spec;
        uint32_t topLeft, topRight, bottomLeft;
    };
    // Rows are stored bottom-up unless the height is negative; each row padded to 4 bytes.
    const Case cases[] = {
        {"24 bits bottom-up",
         {2, 2, 24, 0, 40, 0, {}, {}, {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0}},
         0x090807, 0x0C0B0A, 0x030201},
        {"24 bits top-down",
         {2, -2, 24, 0, 40, 0, {}, {}, {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0}},
         0x030201, 0x060504, 0x090807},
        {"8 bits, biClrUsed 0: a full table of 256 before the pixels",
         {2, 2, 8, 0, 40, 0, {}, Grey256(), {0x10, 0xFF, 0, 0, 0x80, 0x01, 0, 0}},
         0x808080, 0x010101, 0x101010},
        {"4 bits with 3 colours used",
         {2, 2, 4, 0, 40, 3, {}, {0x000000, 0xFF0000, 0x00FF00}, {0x12, 0, 0, 0, 0x21, 0, 0, 0}},
         0x00FF00, 0xFF0000, 0xFF0000},
        {"1 bit",
         {2, 2, 1, 0, 40, 2, {}, {0x000000, 0xFFFFFF}, {0x80, 0, 0, 0, 0x40, 0, 0, 0}},
         0x000000, 0xFFFFFF, 0xFFFFFF},
        {"16 bits 5-6-5 with the masks after a 40-byte header",
         {2, 2, 16, 3, 40, 0, {0xF800, 0x07E0, 0x001F}, {}, {0x00, 0xF8, 0xE0, 0x07, 0x1F, 0x00, 0x00, 0x00}},
         0x0000F8, 0x000000, 0xF80000},
        {"16 bits 5-5-5 without masks",
         {1, 1, 16, 0, 40, 0, {}, {}, {0x00, 0x7C, 0, 0}}, 0xF80000, 0xF80000, 0xF80000},
        {"32 bits, alpha byte ignored",
         {1, 1, 32, 0, 40, 0, {}, {}, {0x11, 0x22, 0x33, 0x00}}, 0x332211, 0x332211, 0x332211},
        {"32 bits bit fields inside a 124-byte header",
         {1, 1, 32, 3, 124, 0, {0x000000FF, 0x0000FF00, 0x00FF0000}, {}, {0x11, 0x22, 0x33, 0x44}},
         0x112233, 0x112233, 0x112233},
    };
    // Tracing "4 bits with 3 colours used": the first stored row, 0x12, is the bottom row with
    // indices 1 and 2, so bottom-left is table[1] = 0xFF0000. The top row, 0x21, gives top-left
    // table[2] = 0x00FF00. In the 5-6-5 case, the top row's first pixel 0x001F has all blue bits
    // set, giving 0x0000F8.
    for (const Case& c : cases) {
        const std::vector<uint8_t> block = MakeBlock(c.spec);
        CDib picture;
        ASSERT_EQ(PictureFromPackedDib(block.data(), block.size(), &picture), 0) << c.what;
        // Every layout, whether paletted, 16-bit or 32-bit, must come out as a 24-bit picture.
        EXPECT_EQ(picture.bitsPerPixel, 24) << c.what;
        // The expected height is the absolute stored height, so a top-down block gives the same
        // size as a bottom-up one.
        const int w = c.spec.width, h = c.spec.height < 0 ? -c.spec.height : c.spec.height;
        ASSERT_EQ(picture.width, w) << c.what;
        ASSERT_EQ(picture.height, h) << c.what;
        EXPECT_EQ(At(picture, 0, 0), c.topLeft) << c.what;
        EXPECT_EQ(At(picture, w - 1, 0), c.topRight) << c.what;
        EXPECT_EQ(At(picture, 0, h - 1), c.bottomLeft) << c.what;
    }
}

TEST(PackedDib, RefusesBlocksItCannotReadWhole) {
    struct Case {
        const char* what;
        BlockSpec spec;
        int64_t sizeChange;  // bytes added to (or cut from) the block's real size
    };
    const Case cases[] = {
        {"a 12-byte core header", {2, 2, 24, 0, 12, 0, {}, {}, {}}, 0},
        {"rows one byte short", {2, 2, 24, 0, 40, 0, {}, {}, {}}, -1},
        {"RLE8", {2, 2, 8, 1, 40, 2, {}, {0, 0}, {}}, 0},
        {"RLE4", {2, 2, 4, 2, 40, 2, {}, {0, 0}, {}}, 0},
        {"JPEG inside", {2, 2, 0, 4, 40, 0, {}, {}, {0xFF, 0xD8, 0xFF, 0xD9}}, 0},
        {"PNG inside", {2, 2, 0, 5, 40, 0, {}, {}, {0x89, 'P', 'N', 'G'}}, 0},
        {"bit fields at 24 bits", {2, 2, 24, 3, 40, 0, {0xFF0000, 0xFF00, 0xFF}, {}, {}}, 0},
        {"depth 2", {2, 2, 2, 0, 40, 0, {}, {0, 0, 0, 0}, {}}, 0},
        {"depth 48", {2, 2, 48, 0, 40, 0, {}, {}, {}}, 0},
        {"width 0", {0, 2, 24, 0, 40, 0, {}, {}, {0, 0, 0, 0}}, 0},
        {"height 0", {2, 0, 24, 0, 40, 0, {}, {}, {0, 0, 0, 0}}, 0},
        {"negative width", {-2, 2, 24, 0, 40, 0, {}, {}, {0, 0, 0, 0}}, 0},
        {"width 65536", {65536, 1, 8, 0, 40, 1, {}, {0}, {}}, 0},
        {"height -65536", {1, -65536, 8, 0, 40, 1, {}, {0}, {}}, 0},
        {"the table reaches past the block", {1, 1, 8, 0, 40, 0, {}, {0, 0}, {0, 0, 0, 0}}, 0},
        {"biClrUsed near 2^32", {1, 1, 24, 0, 40, 0xFFFFFFFF, {}, {}, {}}, 0},
        {"bit-field masks cut off", {1, 1, 32, 3, 40, 0, {0xFF0000}, {}, {}}, -4},
        {"bit fields in a 44-byte header", {1, 1, 32, 3, 44, 0, {}, {}, {}}, 0},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> block = MakeBlock(c.spec);
        // The change goes through int64 so that a negative value shortens the size the reader is
        // told, while the buffer itself keeps its full length.
        const uint64_t size = static_cast<uint64_t>(static_cast<int64_t>(block.size()) + c.sizeChange);
        CDib picture;
        // The target is filled with a known picture first. After a refusal, its width and a corner
        // pixel must still be the old ones: a failed read must not touch its output.
        picture.Create(3, 3, 24);
        picture.FillRGB(0x123456);
        EXPECT_EQ(PictureFromPackedDib(block.data(), size, &picture), -1) << c.what;
        EXPECT_EQ(picture.width, 3) << c.what;
        EXPECT_EQ(At(picture, 2, 2), 0x123456u) << c.what;
    }
    // Sizes that overflow 32 bits, and headers larger than the block.
    std::vector<uint8_t> block = MakeBlock({1, 1, 24, 0, 40, 0, {}, {}, {}});
    // The header is copied out, edited and copied back rather than changed in place, because the
    // block is raw bytes.
    DibHeader h;
    std::memcpy(&h, block.data(), sizeof h);
    const int32_t heights[] = {INT_MIN, INT_MAX};
    // INT_MIN has no positive int32 counterpart, and INT_MAX rows make a size far beyond 32 bits.
    // CheckPackedDib must reject both rather than compute a wrapped size.
    for (int32_t height : heights) {
        h.biHeight = height;
        std::memcpy(block.data(), &h, sizeof h);
        PackedDibLayout layout;
        EXPECT_EQ(CheckPackedDib(block.data(), block.size(), &layout), -1) << height;
    }
    h.biHeight = 1;
    // A biSize of 1000 claims a header longer than the whole block.
    h.biSize = 1000;
    std::memcpy(block.data(), &h, sizeof h);
    PackedDibLayout layout;
    EXPECT_EQ(CheckPackedDib(block.data(), block.size(), &layout), -1);
    // 39 bytes cannot hold even a 40-byte header.
    EXPECT_EQ(CheckPackedDib(block.data(), 39, &layout), -1);
    EXPECT_EQ(CheckPackedDib(nullptr, 100, &layout), -1);
}

TEST(PackedDib, TheProgramsOwnBlockComesBackUnchanged) {
    CDib copied;
    // A width of 37 makes each row 111 bytes, which is not a multiple of 4, so row padding is part
    // of what must survive the round trip.
    copied.Create(37, 5, 24);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 37; ++x) {
            uint8_t* p = copied.Row(y) + 3 * x;
            p[0] = static_cast<uint8_t>(x * 7);
            p[1] = static_cast<uint8_t>(y * 50);
            p[2] = static_cast<uint8_t>(x + y);
        }
    // What Copy puts on the clipboard is the whole packed block.
    const std::vector<uint8_t> clipboard(copied.info, copied.info + copied.blockSize);
    CDib pasted;
    ASSERT_EQ(PictureFromPackedDib(clipboard.data(), clipboard.size(), &pasted), 0);
    ASSERT_EQ(pasted.imageSize, copied.imageSize);
    // Comparing imageSize and the raw bits checks padding bytes as well as pixels.
    EXPECT_EQ(std::memcmp(pasted.bits, copied.bits, copied.imageSize), 0);
}

// The current image is first given a file's type, path, comment, Exif and page count, so each case
// can show that taking a picture without a file clears or replaces them.
TEST(PictureWithoutFile, ReplacesThePictureAndForgetsTheFileShownBefore) {
    ResetEngineState();
    CurrentImage.fileType = FT_JPEG;
    CurrentImage.fullPath = "C:\\photos\\holiday.jpg";
    CurrentImage.comment = "old comment";
    CurrentImage.exif = {'E', 'x', 'i', 'f', 0, 0};
    CurrentImage.pageCount = 3;
    struct Case {
        PictureSource source;
        const char* title;
        const char* note;
        bool commentEmpty;
    };
    const Case cases[] = {
        {PictureSource::Clipboard, "LUM Clipboard (4x3x24)", "Pasted Image\n", true},
        {PictureSource::Capture, "LUM Capture (4x3x24)", "Screen Capture\n", false},
    };
    // The capture case runs after the clipboard case has already emptied the comment. A non-empty
    // comment afterwards must therefore come from the capture itself.
    for (const Case& c : cases) {
        CDib picture;
        picture.Create(4, 3, 24);
        picture.FillRGB(0xABCDEF);
        TakePictureWithoutFile(picture, c.source);
        EXPECT_EQ(CurrentImage.dib.width, 4);
        EXPECT_EQ(At(CurrentImage.dib, 3, 2), 0xABCDEFu);
        // The title shows the width, height and depth, here 4, 3 and 24. It must match both the
        // engine's titleText and the last title the host was given.
        EXPECT_EQ(titleText, c.title);
        ASSERT_FALSE(NativeHost.titles.empty());
        EXPECT_EQ(NativeHost.titles.back(), c.title);
        EXPECT_EQ(CurrentImage.formatNote, c.note);
        EXPECT_EQ(CurrentImage.comment.empty(), c.commentEmpty);
        // Both sources set the same path, "Capture".
        EXPECT_EQ(CurrentImage.fullPath, "Capture");
        EXPECT_TRUE(CurrentImage.modified);
        EXPECT_EQ(CurrentImage.fileType, FT_UNSUPPORTED);
        EXPECT_TRUE(CurrentImage.exif.empty());
        EXPECT_EQ(CurrentImage.pageCount, 0);
        EXPECT_EQ(CurrentImage.storedWidth, 4u);
        EXPECT_EQ(CurrentImage.storedHeight, 3u);
        EXPECT_EQ(CurrentImage.storedBitsPerPixel, 24u);
    }
    // The engine's globals are reset so that this picture does not leak into later tests.
    ResetEngineState();
}

}  // namespace
