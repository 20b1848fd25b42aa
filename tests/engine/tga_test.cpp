// The Targa reader and writer: hand-made files for each image type, the run-length rules
// and every header check; the public conformance files against their reference
// decodings; written files read back by convert.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>

#include "base/settings.h"
#include "core/current_image.h"
#include "core/quantise.h"
#include "core/save.h"
#include "open/open.h"
#include "platform/native/host_native.h"
#include "test_support.h"

namespace {

// Header fields for TgaFile. The defaults describe an uncompressed 1 x 1 true-colour file of 24
// bits whose descriptor 0x20 puts the first row on top, so each case changes only what it tests.
struct TgaSpec {
    int idLength = 0;
    int mapType = 0;
    int type = 2;
    int firstEntry = 0;
    int mapLength = 0;
    int entrySize = 0;
    int width = 1;
    int height = 1;
    int depth = 24;
    int descriptor = 0x20;
};

// The 18-byte header, then `rest` (ID field, map and pixels as the case needs them).
std::vector<uint8_t> TgaFile(const TgaSpec& s, const std::vector<uint8_t>& rest) {
    // Bytes 4 and 8 to 11 stay zero, so the map's first entry is below 256 here and the image
    // origin is always 0,0. Sizes are little-endian: a width of 300 is written as 2C 01.
    std::vector<uint8_t> v(18 + rest.size(), 0);
    v[0] = static_cast<uint8_t>(s.idLength);
    v[1] = static_cast<uint8_t>(s.mapType);
    v[2] = static_cast<uint8_t>(s.type);
    v[3] = static_cast<uint8_t>(s.firstEntry);
    v[5] = static_cast<uint8_t>(s.mapLength & 0xFF);
    v[6] = static_cast<uint8_t>(s.mapLength >> 8);
    v[7] = static_cast<uint8_t>(s.entrySize);
    v[12] = static_cast<uint8_t>(s.width & 0xFF);
    v[13] = static_cast<uint8_t>(s.width >> 8);
    v[14] = static_cast<uint8_t>(s.height & 0xFF);
    v[15] = static_cast<uint8_t>(s.height >> 8);
    v[16] = static_cast<uint8_t>(s.depth);
    v[17] = static_cast<uint8_t>(s.descriptor);
    std::copy(rest.begin(), rest.end(), v.begin() + 18);
    return v;
}

// Each three-byte pixel becomes a lower-case hex word, with spaces between. Bytes 0a 0a 0a 14 14
// 14 give "0a0a0a 141414", and the trailing space is dropped.
std::string Pixels(const RgbImage& image) {
    std::string s;
    for (size_t i = 0; i < image.rgb.size(); i += 3) {
        char one[16];
        std::snprintf(one, sizeof one, "%02x%02x%02x ", image.rgb[i], image.rgb[i + 1], image.rgb[i + 2]);
        s += one;
    }
    if (!s.empty()) s.pop_back();
    return s;
}

// Reverses each row left to right, swapping pixel x with pixel width-1-x channel by channel. The
// middle pixel of an odd-width row stays where it is.
RgbImage Mirrored(RgbImage image) {
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width / 2; ++x)
            for (int c = 0; c < 3; ++c)
                std::swap(image.rgb[3 * (static_cast<size_t>(y) * image.width + x) + c],
                          image.rgb[3 * (static_cast<size_t>(y) * image.width + image.width - 1 - x) + c]);
    return image;
}

// The first difference beyond `tolerance` per channel, or "" when there is none.
std::string Difference(const RgbImage& got, const RgbImage& want, int tolerance) {
    // A size mismatch is reported before any pixel, so a wrong-sized result is never read past the
    // shorter buffer.
    if (got.width != want.width || got.height != want.height)
        return "size " + std::to_string(got.width) + "x" + std::to_string(got.height) + " vs " +
               std::to_string(want.width) + "x" + std::to_string(want.height);
    // The byte index maps back to a position: with width 4, index 29 is pixel 9, which is x 1, y
    // 2.
    for (size_t i = 0; i < got.rgb.size(); ++i)
        if (std::abs(got.rgb[i] - want.rgb[i]) > tolerance)
            return "pixel " + std::to_string(i / 3 % got.width) + "," + std::to_string(i / 3 / got.width) + ": " +
                   std::to_string(got.rgb[i]) + " vs " + std::to_string(want.rgb[i]);
    return "";
}

class Tga : public ::testing::Test {
protected:
    std::string dir;
    // Each test gets a fresh scratch folder. Load writes x.tga into it, so refusal messages end
    // with that path.
    void SetUp() override {
        ResetEngineState();
        dir = ScratchDir("tga");
    }
    // Resetting again afterwards keeps this test's current image and settings from reaching tests
    // outside the fixture.
    void TearDown() override { ResetEngineState(); }
    // Loads the bytes as a .tga file: the picture as "rrggbb" words, left to right, top
    // to bottom, or "refused" (the message is in NativeHost.boxes).
    std::string Load(const std::vector<uint8_t>& bytes) {
        const std::string path = dir + "/x.tga";
        WriteBytes(path, bytes);
        // A negative result means the loader refused the file. On success the picture must have
        // come without any message box.
        if (LoadAfresh(path) < 0) return "refused";
        EXPECT_TRUE(NativeHost.boxes.empty()) << ShownBoxes();
        return Pixels(DibToRgb(CurrentImage.dib));
    }
};

TEST_F(Tga, EachImageTypeDecodes) {
    // A 1 x 2 grey file. greyBottomFirst differs only in its descriptor, so its two rows should
    // come out swapped.
    TgaSpec grey;
    grey.type = 3;
    grey.depth = 8;
    grey.width = 1;
    grey.height = 2;
    TgaSpec greyBottomFirst = grey;
    greyBottomFirst.descriptor = 0;
    // In a packet header the high bit marks a repeat and the low seven bits are one less than the
    // count. So 0x82 repeats the next pixel three times, and 0x00 is one raw pixel.
    TgaSpec rle24;  // 2 x 2, run-length
    rle24.type = 10;
    rle24.width = rle24.height = 2;
    TgaSpec rleGrey = rle24;
    rleGrey.type = 11;
    rleGrey.depth = 8;
    rleGrey.width = 3;
    // Three 8-bit indices into a two-entry 24-bit map, after a two-byte ID field. 0x81 gives two
    // pixels of entry 1 (bytes 4 5 6, so 060504), and 0x00 gives one pixel of entry 0 (030201).
    TgaSpec mapped;
    mapped.mapType = 1;
    mapped.type = 9;
    mapped.mapLength = 2;
    mapped.entrySize = 24;
    mapped.width = 3;
    mapped.depth = 8;
    mapped.idLength = 2;
    // In the 16-bit case, 0x0421 has 1 in each field and gives 08, while 0x7FFF gives ff. These
    // results fit 5-bit values scaled by 255/31 and truncated.
    TgaSpec sixteen;
    sixteen.depth = 16;
    sixteen.width = 4;
    TgaSpec fifteen = sixteen;
    fifteen.depth = 15;
    fifteen.width = 1;
    TgaSpec thirtyTwo;
    thirtyTwo.depth = 32;
    thirtyTwo.width = 2;
    TgaSpec shortRaw;
    shortRaw.width = 3;
    const struct Case {
        const char* what;
        std::vector<uint8_t> file;
        std::string pixels;
    } cases[] = {
        {"grey, first row on top", TgaFile(grey, {10, 20}), "0a0a0a 141414"},
        {"grey, first row at the bottom", TgaFile(greyBottomFirst, {10, 20}), "141414 0a0a0a"},
        // A repeat packet of three pixels ends in the second row, a raw packet follows.
        {"run across rows", TgaFile(rle24, {0x82, 1, 2, 3, 0x00, 4, 5, 6}), "030201 030201 030201 060504"},
        // A raw packet of five greys, then a repeat of one: every pixel of both rows.
        {"run-length grey", TgaFile(rleGrey, {0x04, 1, 2, 3, 4, 5, 0x80, 6}), "010101 020202 030303 040404 050505 060606"},
        // The ID field is skipped; map entries are blue, green, red.
        {"run-length colour map", TgaFile(mapped, {'i', 'd', 1, 2, 3, 4, 5, 6, 0x81, 1, 0x00, 0}),
         "060504 060504 030201"},
        // Blue in bits 0-4, green 5-9, red 10-14; bit 15 does not count.
        {"16 bits", TgaFile(sixteen, {0xFF, 0x7F, 0x21, 0x04, 0x1F, 0x80, 0x00, 0x7C}), "ffffff 080808 0000ff ff0000"},
        {"15 bits read as 16", TgaFile(fifteen, {0xE0, 0x03}), "00ff00"},
        {"32 bits, fourth byte ignored", TgaFile(thirtyTwo, {1, 2, 3, 0, 4, 5, 6, 255}), "030201 060504"},
        // The data ends after one pixel: the others repeat it.
        {"short data", TgaFile(shortRaw, {7, 8, 9, 1}), "090807 090807 090807"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Load(c.file), c.pixels);
    }
}

TEST_F(Tga, FormatNoteAndStoredDepthDescribeTheFile) {
    TgaSpec s;
    s.type = 10;
    s.depth = 32;
    // A 1 x 1 run-length file of 32 bits, a single repeat packet. The title keeps the depth stored
    // in the file.
    Load(TgaFile(s, {0x80, 1, 2, 3, 4}));
    EXPECT_EQ(CurrentImage.formatNote, "Targa, RLE runbyte encoded, RGB Colour");
    EXPECT_EQ(NativeHost.titles.back(), " x.tga (1x1x32)");
    s = TgaSpec();
    s.type = 3;
    s.depth = 8;
    Load(TgaFile(s, {0}));
    EXPECT_EQ(CurrentImage.formatNote, "Targa, Greyscale Image");
}

TEST_F(Tga, BrokenHeadersAreRefusedWithOneMessage) {
    const std::string invalid = "Screen file has invalid parameters in TARGA header ";
    const std::string badMap = "Screen file has invalid COLOURMAP in TARGA header ";
    // `spec` builds a default header and applies one change to it, so each case differs from a
    // loadable file only in the field named.
    const auto spec = [](std::function<void(TgaSpec&)> change) {
        TgaSpec s;
        change(s);
        return s;
    };
    // A valid colour-mapped header (type 1, 8-bit indices, two 24-bit entries). The map cases each
    // change one field of it.
    const auto mapped = [](TgaSpec& s) {
        s.mapType = 1;
        s.type = 1;
        s.depth = 8;
        s.mapLength = 2;
        s.entrySize = 24;
    };
    const struct Case {
        const char* what;
        std::vector<uint8_t> file;
        std::string text;
    } cases[] = {
        {"17 bytes", std::vector<uint8_t>(17, 0), "File is too short for TARGA header "},
        {"map type 2", TgaFile(spec([](TgaSpec& s) { s.mapType = 2; }), {1, 2, 3}), invalid},
        {"depth 12", TgaFile(spec([](TgaSpec& s) { s.depth = 12; }), {1, 2, 3}), invalid},
        {"interleaved", TgaFile(spec([](TgaSpec& s) { s.descriptor = 0x40; }), {1, 2, 3}), invalid},
        {"no image", TgaFile(spec([](TgaSpec& s) { s.type = 0; }), {1, 2, 3}), invalid},
        {"type 4", TgaFile(spec([](TgaSpec& s) { s.type = 4; }), {1, 2, 3}), invalid},
        {"colour-mapped without a map", TgaFile(spec([](TgaSpec& s) { s.type = 1, s.depth = 8; }), {1}), invalid},
        {"colour-mapped at 16 bits", TgaFile(spec([&](TgaSpec& s) { mapped(s), s.depth = 16; }), {}), invalid},
        {"true colour at 8 bits", TgaFile(spec([](TgaSpec& s) { s.depth = 8; }), {1}),
         "Screen file has invalid pixel size 1 in TARGA header"},
        {"grey at 16 bits", TgaFile(spec([](TgaSpec& s) { s.type = 3, s.depth = 16; }), {1, 2}), invalid},
        {"map type 1, no entries", TgaFile(spec([](TgaSpec& s) { s.mapType = 1; }), {1, 2, 3}), invalid},
        {"257 entries", TgaFile(spec([&](TgaSpec& s) { mapped(s), s.mapLength = 257; }), {}), badMap},
        {"map from entry 1", TgaFile(spec([&](TgaSpec& s) { mapped(s), s.firstEntry = 1; }), {}), badMap},
        {"16-bit entries", TgaFile(spec([&](TgaSpec& s) { mapped(s), s.entrySize = 16; }), {}),
         "Screen file Presently only handles 24-bit BGR format in TARGA header "},
        {"ID field past the end", TgaFile(spec([](TgaSpec& s) { s.idLength = 9; }), {1, 2, 3}),
         "Screen file is too short for TARGA ID field "},
        {"map past the end", TgaFile(spec(mapped), {1, 2, 3, 4, 5}), "Screen file is too short for TARGA colour map "},
        {"width 0", TgaFile(spec([](TgaSpec& s) { s.width = 0; }), {}), "Image size 0 x 1 not supported in file "},
    };
    // Every refusal must show exactly one box: its text, then the file path. ASSERT stops the test
    // before boxes[0] is read when no box was shown.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Load(c.file), "refused");
        ASSERT_EQ(NativeHost.boxes.size(), 1u) << ShownBoxes();
        EXPECT_EQ(NativeHost.boxes[0], c.text + ": " + dir + "/x.tga\n");
    }
}

// A picture with many colours, so that reduction to 16 colours must choose.
void Gradient(int w, int h) {
    // Both sizes must be at least 2, or the scaling divides by zero. The third channel wraps past
    // 255: on the 40 x 40 picture, 78 * 4 = 312 is stored as 56.
    CurrentImage.dib.Create(w, h, 24);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = CurrentImage.dib.Row(y) + 3 * x;
            p[0] = static_cast<uint8_t>(x * 255 / (w - 1));
            p[1] = static_cast<uint8_t>(y * 255 / (h - 1));
            p[2] = static_cast<uint8_t>((x + y) * 4);
        }
}

TEST_F(Tga, WrittenFilesReadBackAsThePicture) {
    const std::string path = dir + "/w.tga";
    CurrentImage.saveType = FT_TGA;
    // At 24 bits the picture is written as it is. At 4 bits the expected picture is what
    // QuantiseImage makes of a copy, turned back to true colour, because the written file can hold
    // only those colours.
    for (int depth : {24, 4}) {
        SCOPED_TRACE(depth);
        Gradient(37, 23);
        RgbImage want = DibToRgb(CurrentImage.dib);
        if (depth < 24) {
            CDib copy = CurrentImage.dib;
            ASSERT_NE(QuantiseImage(depth, copy), nullptr);
            copy.Assign(quantisedImage);
            // The quantised result lives in the global quantisedImage, so it is assigned to the
            // copy before being released.
            ReleaseQuantisedImage();
            copy.MakeTrueColour();
            want = DibToRgb(copy);
        }
        saveDepth = depth;
        ASSERT_EQ(WriteImageFile(path), 0) << ShownBoxes();
        const std::vector<uint8_t> file = ReadBytes(path);
        ASSERT_GT(file.size(), 18u);
        EXPECT_EQ(file[17], 0x20);  // top row first
        if (depth < 24) {
            // 18 header bytes, a 256-entry map of three bytes each, then one index byte for each
            // of the 851 pixels.
            EXPECT_EQ(file.size(), 18u + 768 + 37 * 23);
            // A 256-entry map of which only the first 16 entries are the picture's.
            EXPECT_TRUE(std::all_of(file.begin() + 18 + 16 * 3, file.begin() + 18 + 768, [](uint8_t b) { return b == 0; }));
        }
        RgbImage back = ConvertToolRgb(path);
        // Whether convert decodes the file must agree with whether convert is installed. A
        // decoding failure while convert is present is therefore caught rather than skipped.
        EXPECT_EQ(back.Valid(), !RunTool("command -v convert").empty());
        if (back.Valid()) {
            EXPECT_EQ(Difference(back, want, 0), "");
        }
        // The file is also read back through this program's own loader and must match exactly.
        ASSERT_EQ(LoadAfresh(path), 0) << ShownBoxes();
        EXPECT_EQ(Difference(DibToRgb(CurrentImage.dib), want, 0), "");
    }
}

TEST_F(Tga, AWriteThatFailsLeavesNoFile) {
    const std::string path = dir + "/full.tga";
    CurrentImage.saveType = FT_TGA;
    saveDepth = 8;
    // A 10-byte budget ends inside the 18-byte header; the larger budgets stop the write further
    // into the file.
    for (long long budget : {10LL, 400LL, 1000LL}) {
        SCOPED_TRACE(budget);
        Gradient(40, 40);
        NativeHostReset();
        // -1 is put back right after the write, so only the write under test meets the budget.
        NativeHostWriteBudget = budget;
        EXPECT_LT(WriteImageFile(path), 0);
        NativeHostWriteBudget = -1;
        EXPECT_EQ(NativeHost.boxes.size(), 1u) << ShownBoxes();
        // After a failed write, no file under any name is left in the scratch folder.
        EXPECT_TRUE(ListFiles(dir, "").empty());
    }
}

class TgaCorpus : public Tga {
protected:
    void SetUp() override {
        // Skipping before Tga::SetUp means there is no state reset and no scratch folder when the
        // corpus is absent.
        if (!CorpusAvailable()) GTEST_SKIP() << "corpus not found at " << CorpusPath("");
        Tga::SetUp();
    }
    // Loads a corpus file and compares its colour channels with `want`.
    static std::string LoadAndCompare(const std::string& path, const RgbImage& want, int tolerance) {
        // Refusals and unexpected messages are reported with the boxes' text, so a failing
        // comparison shows why it failed.
        if (LoadAfresh(path) < 0) return "refused: " + ShownBoxes();
        if (!NativeHost.boxes.empty()) return "message: " + ShownBoxes();
        if (!want.Valid()) return "no reference";
        return Difference(DibToRgb(CurrentImage.dib), want, tolerance);
    }
};

// What a corpus file of a run of names is expected to do: match a reference PNG
// (mirrored when only the right-to-left bit tells them apart, which is not read), or
// convert's decoding (both within 1 for 16 bits, whose 5-bit values they round where we
// truncate), or be refused.
struct Expectation {
    std::string reference;  // a corpus path, "convert", or empty when refused
    bool mirrored = false;
    std::string refusal;
    // The largest allowed difference per channel byte; it is 1 for the 16-bit files.
    int tolerance = 0;
};

std::map<std::string, Expectation> CorpusExpectations() {
    const std::string bgr = "Screen file Presently only handles 24-bit BGR format in TARGA header ";
    const std::string invalid = "Screen file has invalid parameters in TARGA header ";
    std::map<std::string, Expectation> e;
    const std::string suite = "image-rs-image/images/tga/testsuite/";
    // Every testsuite file starts with a reference PNG named after it plus .png, mirrored when the
    // name holds "_right". The assignments after the loop overwrite the files that are refused or
    // compared another way.
    for (const std::string& path : ListFiles(CorpusPath(suite), ".tga")) {
        const std::string name = path.substr(path.rfind('/') + 1);
        e[suite + name] = {"image-rs-image/reference/tga/testsuite/" + name + ".png", name.find("_right") != std::string::npos, ""};
    }
    for (const char* refused : {"b5-cmap", "b5-unused-cmap", "ccm8", "ucm8"}) e[suite + refused + ".tga"] = {"", false, bgr};
    e[suite + "cmap_offset.tga"] = {"", false, "Screen file has invalid COLOURMAP in TARGA header "};
    e[suite + "utc16.tga"] = {"convert", false, "", 1};
    // 16-bit files whose references round the 5-bit values where we truncate.
    for (const char* sixteen : {"b5-attrib", "b5-noattrib"}) e[suite + sixteen + ".tga"].tolerance = 1;
    const std::string common = "pillow-tests/tga/common/";
    for (const std::string& path : ListFiles(CorpusPath(common), ".tga")) {
        const std::string name = path.substr(path.rfind('/') + 1);
        // The reference name runs up to the second underscore. "200x32_p_bl_raw.tga" becomes
        // "200x32_p.png", the same reference the origin file below uses.
        const size_t cut = name.find('_', name.find('_') + 1);
        e[common + name] = {common + name.substr(0, cut) + ".png", false, ""};
        // Files with "_la_" in the name are expected to be refused, which replaces the reference
        // just set.
        if (name.find("_la_") != std::string::npos) e[common + name] = {"", false, invalid};
    }
    const std::string pillow = "pillow-tests/tga/";
    e[pillow + "cross_scan_line.tga"] = {pillow + "cross_scan_line.png", false, ""};
    e[pillow + "200x32_p_bl_raw_origin.tga"] = {common + "200x32_p.png", false, ""};
    e[pillow + "rgba16.tga"] = {"convert", false, "", 1};
    e[pillow + "tga_id_field.tga"] = {"convert", false, "", 0};
    e[pillow + "la.tga"] = {"", false, invalid};
    e[pillow + "p_16.tga"] = {"", false, bgr};
    e[pillow + "p_8.tga"] = {"", false, bgr};
    return e;
}

TEST_F(TgaCorpus, ConformanceFilesMatchTheirReferencesOrAreRefused) {
    int checked = 0;
    // std::map iterates in key order, so the files are checked in the same order on every run.
    for (const auto& [file, want] : CorpusExpectations()) {
        SCOPED_TRACE(file);
        const std::string path = CorpusPath(file);
        if (!want.refusal.empty()) {
            EXPECT_LT(LoadAfresh(path), 0);
            // The loader's box ends in a newline and ShownBoxes adds another, hence the two.
            EXPECT_EQ(ShownBoxes(), want.refusal + ": " + path + "\n\n");
        } else if (want.reference == "convert") {
            const RgbImage reference = ConvertToolRgb(path);
            // Without convert the reference is invalid and the file goes unchecked, though it
            // still counts below.
            if (reference.Valid()) {
                EXPECT_EQ(LoadAndCompare(path, reference, want.tolerance), "");
            }
        } else {
            const RgbImage reference = ReadPngRgb(CorpusPath(want.reference));
            EXPECT_EQ(LoadAndCompare(path, want.mirrored ? Mirrored(reference) : reference, want.tolerance), "");
        }
        ++checked;
    }
    // The count holds only when the corpus folders contain exactly the expected files, so a file
    // added to or lost from them fails here.
    EXPECT_EQ(checked, 17 + 24 + 7);
}

RgbImage Flipped(RgbImage image) {
    // Swaps row y with row height-1-y as whole runs of width*3 bytes. The middle row of an odd
    // height stays where it is.
    const size_t row = static_cast<size_t>(image.width) * 3;
    for (int y = 0; y < image.height / 2; ++y)
        std::swap_ranges(image.rgb.begin() + static_cast<long>(y * row), image.rgb.begin() + static_cast<long>((y + 1) * row),
                         image.rgb.begin() + static_cast<long>((image.height - 1 - y) * row));
    return image;
}

// Three files with the same pixel data and descriptors 0x00, 0x10 and 0x30: the
// right-to-left bit is not read, bit 5 alone decides which row is on top.
TEST_F(TgaCorpus, OnlyTheTopRowBitCounts) {
    const std::string base = CorpusPath("pillow-tests/tga/rgb32rle");
    // The plain file is decoded first and serves as the reference for its two variants.
    ASSERT_EQ(LoadAfresh(base + ".tga"), 0);
    const RgbImage plain = DibToRgb(CurrentImage.dib);
    EXPECT_EQ(LoadAndCompare(base + "_bottom_right.tga", plain, 0), "");
    EXPECT_EQ(LoadAndCompare(base + "_top_right.tga", Flipped(plain), 0), "");
}

TEST_F(TgaCorpus, DamagedFilesGiveOneMessageOrAPicture) {
    // The regression files are not described one by one. Each must either be refused with a single
    // message or load with none.
    std::vector<std::string> files = ListFiles(CorpusPath("image-rs-image/regression/tga"), ".tga");
    files.push_back(CorpusPath("pillow-tests/tga/cross_scan_line_truncated.tga"));
    for (const std::string& path : files) {
        SCOPED_TRACE(path);
        if (LoadAfresh(path) < 0) EXPECT_EQ(NativeHost.boxes.size(), 1u);
        else EXPECT_TRUE(NativeHost.boxes.empty()) << ShownBoxes();
    }
}

}  // namespace
