// PNG files: the suite's files against libpng's own decoding, what the header tells, the
// background for alpha, and writing checked by pngcheck and read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/settings.h"
#include "core/current_image.h"
#include "core/decode.h"
#include "core/filemem.h"
#include "core/loader.h"
#include "core/outstream.h"
#include "core/save.h"
#include "libcodecs/png.h"
#include "platform/native/host_native.h"
#include "open/open.h"
#include "ops_test_support.h"
#include "test_support.h"

namespace {

// Looks for the four letters anywhere in the raw bytes, not chunk by chunk, so any place they
// occur counts as a match.
bool HasChunk(const std::vector<uint8_t>& bytes, const char* name) {
    return std::search(bytes.begin(), bytes.end(), name, name + 4) != bytes.end();
}

// "" when the 24-bit picture is the reference composed onto `bg` (c x a / 255 plus the
// background's share) within `tolerance` per channel; with `opaqueOnly` only opaque
// pixels count.
std::string CompareComposed(const CDib& dib, const RgbImage& ref, bool opaqueOnly, RgbColour bg = {0, 0, 0},
                            int tolerance = 1) {
    // Any mismatch returns the size message, including a picture that matches in size but is not
    // 24-bit.
    if (dib.width != ref.width || dib.height != ref.height || dib.bitsPerPixel != 24)
        return "size " + std::to_string(dib.width) + "x" + std::to_string(dib.height) + " vs " +
               std::to_string(ref.width) + "x" + std::to_string(ref.height);
    // The background is indexed red, green, blue, the same order as the reference's channels.
    const int background[3] = {bg.red, bg.green, bg.blue};
    for (int y = 0; y < ref.height; ++y) {
        // DIB rows are stored bottom-up, so the reference's top row y is DIB row height - 1 - y.
        const uint8_t* row = dib.Row(dib.height - 1 - y);
        for (int x = 0; x < ref.width; ++x) {
            // The reference holds four bytes per pixel (red, green, blue, alpha), rows top-down.
            const uint8_t* want = &ref.rgb[(static_cast<size_t>(y) * ref.width + x) * 4];
            const int a = want[3];
            if (opaqueOnly && a != 255) continue;
            for (int c = 0; c < 3; ++c) {
                // Integer blend, truncated: channel 200 at alpha 128 over background 32 gives (200
                // x 128 + 32 x 127) / 255 = 29664 / 255 = 116.
                const int expected = (want[c] * a + background[c] * (255 - a)) / 255;
                // DIB pixels are blue, green, red, so reference channel c (0 = red) sits at byte 2
                // - c.
                const int got = row[3 * x + 2 - c];
                if (std::abs(got - expected) > tolerance)
                    return "pixel " + std::to_string(x) + "," + std::to_string(y) + " channel " + std::to_string(c) +
                           ": " + std::to_string(got) + " vs " + std::to_string(expected);
            }
        }
    }
    return "";
}

// Each test starts from a reset engine and its own scratch directory. TearDown puts the PNG
// background globals back so that a test which sets them does not change the next one.
class Png : public ::testing::Test {
protected:
    std::string dir;
    void SetUp() override {
        ResetEngineState();
        dir = ScratchDir("png");
    }
    void TearDown() override {
        PNGUserPackground = 0;
        PNGBackgroundColour = {0, 0, 0};
        ResetEngineState();
    }
    static int Load(std::string path) {
        // The host's message boxes are cleared first, so each load's messages can be counted on
        // their own.
        NativeHost.boxes.clear();
        return LoadImageFile(path);
    }
    static std::string Boxes() { return ShownBoxes(); }
    static std::string Suite(const std::string& name) { return CorpusPath("pngsuite/png/" + name); }
    // Writes the current image as PNG under the scratch directory. A failed write is reported with
    // the shown boxes, and the path is returned anyway.
    std::string Save(const std::string& name) {
        const std::string out = dir + "/" + name;
        CurrentImage.saveType = FT_PNG;
        EXPECT_EQ(WriteImageFile(out), 0) << Boxes();
        return out;
    }
};

// Every broken file of the suite is refused with one message naming libpng's reason; every
// other file shows libpng's own decoding composed onto black (transparency chunks: the
// opaque pixels).
TEST_F(Png, SuiteDecodesAsLibpngOrIsRefused) {
    if (!CorpusAvailable()) GTEST_SKIP() << "no corpus";
    int compared = 0, refused = 0;
    for (const std::string& file : ListFiles(CorpusPath("pngsuite/png"), ".png")) {
        SCOPED_TRACE(file);
        const std::string name = file.substr(file.rfind('/') + 1);
        const int result = Load(file);
        // Names beginning with 'x' are taken to be the suite's broken files; every other file must
        // load silently.
        if (name[0] == 'x') {
            ++refused;
            EXPECT_EQ(result, -1);
            ASSERT_EQ(NativeHost.boxes.size(), 1u) << Boxes();
            // rfind with a start position of 0 matches only at the front, so this checks that the
            // message begins with "Error: ".
            EXPECT_EQ(NativeHost.boxes[0].rfind("Error: ", 0), 0u) << Boxes();
            EXPECT_NE(NativeHost.boxes[0].find(" in PNG file "), std::string::npos) << Boxes();
            continue;
        }
        ASSERT_EQ(result, 0) << Boxes();
        EXPECT_TRUE(NativeHost.boxes.empty()) << Boxes();
        const RgbImage ref = ReadPngRgba(file);
        ASSERT_TRUE(ref.Valid());
        const std::vector<uint8_t> bytes = ReadBytes(file);
        // With a tRNS chunk only fully opaque pixels are compared. Files with an alpha channel are
        // compared everywhere, composed onto black.
        EXPECT_EQ(CompareComposed(CurrentImage.dib, ref, HasChunk(bytes, "tRNS")), "");
        ++compared;
    }
    // Exact and minimum counts pin the corpus: exactly 14 files refused, at least 150 compared.
    EXPECT_EQ(refused, 14);
    EXPECT_GE(compared, 150);
}

TEST_F(Png, HeaderTellsFormatAndDepth) {
    if (!CorpusAvailable()) GTEST_SKIP() << "no corpus";
    struct Case {
        const char* file;
        const char* note;
        uint32_t storedDepth;
        int pictureDepth;  // what the header phase asks the picture to be
    };
    // The two files with a tRNS chunk ask for a 32-bit picture. Files with an alpha channel still
    // ask for 24, their alpha being composed away. The stored depth is the file's own bits per
    // pixel, e.g. 16-bit RGB gives 48.
    const Case cases[] = {
        {"basn2c16.png", "Portable Network Graphics, RGB Colour", 48, 24},
        {"basi3p08.png", "Portable Network Graphics, Palette Colour, Interlaced Image", 8, 24},
        {"basn0g04.png", "Portable Network Graphics, Greyscale", 4, 24},
        {"basn4a08.png", "Portable Network Graphics, Greyscale+Alpha, Alpha Channel", 16, 24},
        {"basn6a16.png", "Portable Network Graphics, RGB+Alpha Colour, Alpha Channel", 64, 24},
        {"tbbn3p08.png", "Portable Network Graphics, Palette Colour", 8, 32},
        {"tbrn2c08.png", "Portable Network Graphics, RGB Colour", 24, 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::vector<uint8_t> bytes = ReadBytes(Suite(c.file));
        uint16_t w = 0, h = 0, d = 0;
        // The probe reads only the header; its width and depth must agree with the full decode
        // below.
        ASSERT_EQ(ProbeImage(FT_PNG, bytes.data(), bytes.size(), &w, &h, &d), 0);
        EXPECT_EQ(d, c.pictureDepth);
        CDib picture;
        ImageFacts facts;
        bool passed = false;
        ASSERT_EQ(DecodeImage(FT_PNG, bytes.data(), bytes.size(), picture, facts, &passed), 0);
        EXPECT_EQ(facts.formatNote, c.note);
        EXPECT_EQ(facts.storedBitsPerPixel, c.storedDepth);
        EXPECT_EQ(picture.bitsPerPixel, c.pictureDepth);
        EXPECT_EQ(picture.width, w);
    }
    // The palette file's transparency stays in the fourth byte: its corner is see-through.
    const std::vector<uint8_t> bytes = ReadBytes(Suite("tbbn3p08.png"));
    const RgbImage ref = ReadPngRgba(Suite("tbbn3p08.png"));
    CDib picture;
    ImageFacts facts;
    bool passed = false;
    ASSERT_EQ(DecodeImage(FT_PNG, bytes.data(), bytes.size(), picture, facts, &passed), 0);
    // Row height - 1 is the top row of the bottom-up DIB, so it lines up with the reference's
    // first row; the fourth byte of each 32-bit pixel holds the alpha.
    for (int x = 0; x < ref.width; ++x)
        EXPECT_EQ(picture.Row(picture.height - 1)[4 * x + 3], ref.rgb[4 * x + 3]) << x;
}

TEST_F(Png, AlphaIsComposedOntoTheUsersBackground) {
    if (!CorpusAvailable()) GTEST_SKIP() << "no corpus";
    // Channels are chosen unequal so that a red and blue swap in the blend would show.
    const RgbColour bg = {0x20, 0x80, 0xF0};
    PNGBackgroundColour = bg;
    for (const char* file : {"basn6a08.png", "basn6a16.png", "basn4a08.png", "bgan6a16.png"}) {
        SCOPED_TRACE(file);
        // A 16-bit file is composed before its low bytes go; the 8-bit reference adds a
        // rounding step of its own to each share.
        const int tolerance = std::strstr(file, "16") != nullptr ? 2 : 1;
        const RgbImage ref = ReadPngRgba(Suite(file));
        // The flag must be set before the load for the colour to be used.
        PNGUserPackground = 1;
        ASSERT_EQ(Load(Suite(file)), 0) << Boxes();
        EXPECT_EQ(CompareComposed(CurrentImage.dib, ref, false, bg, tolerance), "");
        PNGUserPackground = 0;  // the colour alone changes nothing
        ASSERT_EQ(Load(Suite(file)), 0) << Boxes();
        // Without the flag the same file is compared against the default black background.
        EXPECT_EQ(CompareComposed(CurrentImage.dib, ref, false), "");
    }
}

// Cut or damaged files fail in either phase with one message, and the next file loads.
TEST_F(Png, BrokenFilesGiveLibpngsReason) {
    CDib picture;
    opstest::MakePattern(picture, 64, 48);
    CurrentImage.dib = picture;
    // A 64 x 48 pattern is saved as a valid file, and every broken case is cut from its bytes.
    const std::vector<uint8_t> whole = ReadBytes(Save("whole.png"));
    std::vector<uint8_t> badCrc = whole;
    badCrc[40] ^= 0xFF;  // inside the image data
    // After the header chunk, a text chunk claiming 2 GB: refused at its head, before
    // libpng makes a buffer for it.
    std::vector<uint8_t> hugeChunk(whole.begin(), whole.begin() + 33);
    // The length field is big-endian, 0x7FFFFFF0, just under 2^31, followed by the chunk type; no
    // data or CRC follows before the original chunks resume.
    const uint8_t head[] = {0x7F, 0xFF, 0xFF, 0xF0, 't', 'E', 'X', 't'};
    hugeChunk.insert(hugeChunk.end(), head, head + sizeof head);
    // Byte 33 is where the chunk after the header starts: an 8-byte signature plus a 25-byte
    // header chunk (4 length, 4 type, 13 data, 4 CRC).
    hugeChunk.insert(hugeChunk.end(), whole.begin() + 33, whole.end());
    // Empty input, a BMP signature, a signature alone, half a file, a damaged byte and the huge
    // chunk. Where libpng's wording can vary, only the " in PNG file " part is required.
    const struct {
        std::vector<uint8_t> bytes;
        const char* message;
    } cases[] = {
        {{}, "Error: Read Error in PNG file "},
        {{'B', 'M', 0, 0, 0, 0, 0, 0}, "Error: Not a PNG file in PNG file "},
        {std::vector<uint8_t>(whole.begin(), whole.begin() + 8), "Error: Read Error in PNG file "},
        {std::vector<uint8_t>(whole.begin(), whole.begin() + static_cast<long>(whole.size() / 2)), " in PNG file "},
        {badCrc, " in PNG file "},
        {hugeChunk, "Error: Read Error in PNG file "},
    };
    // The loader streams the file; the same bytes from memory must fail alike.
    for (const auto& c : cases) {
        // Every case overwrites the same scratch file.
        WriteBytes(dir + "/bad.png", c.bytes);
        EXPECT_EQ(Load(dir + "/bad.png"), -1);
        ASSERT_EQ(NativeHost.boxes.size(), 1u) << Boxes();
        EXPECT_NE(NativeHost.boxes[0].find(c.message), std::string::npos) << Boxes();
        EXPECT_EQ(NativeHost.boxes[0].rfind("Error: ", 0), 0u) << Boxes();
        // The streamed message is kept so the in-memory decode can be required to give exactly the
        // same text.
        const std::string streamed = NativeHost.boxes[0];
        NativeHost.boxes.clear();
        CDib scratch;
        ImageFacts facts;
        bool passed = false;
        EXPECT_LT(DecodeImage(FT_PNG, c.bytes.data(), c.bytes.size(), scratch, facts, &passed), 0);
        ASSERT_EQ(NativeHost.boxes.size(), 1u) << Boxes();
        EXPECT_EQ(NativeHost.boxes[0], streamed);
    }
    // After all the failures the whole file still loads with the saved pixels, so a failure leaves
    // nothing behind for the next load.
    EXPECT_EQ(Load(dir + "/whole.png"), 0) << Boxes();
    EXPECT_EQ(opstest::At(CurrentImage.dib, 5, 7), opstest::At(picture, 5, 7));
}

TEST_F(Png, WrittenFilesPassPngcheckAndReadBack) {
    if (!opstest::ToolAvailable("pngcheck")) GTEST_SKIP() << "pngcheck is not installed";
    CDib picture;
    opstest::MakePattern(picture, 33, 17);
    CurrentImage.dib = picture;
    CurrentImage.comment = "made here";
    const std::string rgb = Save("rgb.png");
    // With -vt, pngcheck prints verbose chunk details, including the keyword and text of text
    // chunks.
    std::string check = RunTool("pngcheck -vt '" + rgb + "'");
    EXPECT_NE(check.find("24-bit RGB"), std::string::npos) << check;
    EXPECT_NE(check.find("keyword: Comment"), std::string::npos) << check;
    EXPECT_NE(check.find("made here"), std::string::npos) << check;
    EXPECT_NE(check.find("No errors"), std::string::npos) << check;
    ASSERT_EQ(Load(rgb), 0) << Boxes();
    EXPECT_EQ(DibToRgb(CurrentImage.dib).rgb, DibToRgb(picture).rgb);
    EXPECT_EQ(CurrentImage.comment, "made here");
    if (opstest::ToolAvailable("convert")) {
        const std::string ppm = dir + "/rgb.ppm";
        // convert writes a PPM, whose variable-length text header is followed by raw pixel bytes;
        // only the last want.size() bytes are compared.
        ASSERT_EQ(std::system(("convert '" + rgb + "' '" + ppm + "'").c_str()), 0);
        const std::vector<uint8_t> bytes = ReadBytes(ppm);
        const std::vector<uint8_t>& want = DibToRgb(picture).rgb;
        ASSERT_GE(bytes.size(), want.size());
        EXPECT_TRUE(std::equal(want.begin(), want.end(), bytes.end() - static_cast<long>(want.size())));
    }

    // An 8-bit picture keeps its palette, all 256 entries.
    std::vector<uint8_t> triples(256 * 3);
    // Red equals the index, so all 256 entries differ; blue i x 7 wraps modulo 256 through the
    // cast.
    for (int i = 0; i < 256; ++i) {
        triples[3 * i] = static_cast<uint8_t>(i);
        triples[3 * i + 1] = static_cast<uint8_t>(255 - i);
        triples[3 * i + 2] = static_cast<uint8_t>(i * 7);
    }
    CurrentImage.dib.CreateFromPalette(20, 10, triples.data(), 8);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x) CurrentImage.dib.Row(y)[x] = static_cast<uint8_t>(x * 13 + y * 3);
    // A copy is taken before saving, because loading replaces the current picture.
    CDib palette = CurrentImage.dib;
    const std::string indexed = Save("palette.png");
    check = RunTool("pngcheck -vt '" + indexed + "'");
    EXPECT_NE(check.find("8-bit palette"), std::string::npos) << check;
    EXPECT_NE(check.find("256 palette entries"), std::string::npos) << check;
    ASSERT_EQ(Load(indexed), 0) << Boxes();
    // The loaded picture is compared as colours: the kept copy is first expanded to true colour.
    palette.MakeTrueColour();
    EXPECT_EQ(DibToRgb(CurrentImage.dib).rgb, DibToRgb(palette).rgb);
}

TEST_F(Png, CommentKeywordIsWrittenBack) {
    if (!CorpusAvailable() || !opstest::ToolAvailable("pngcheck")) GTEST_SKIP() << "needs the corpus and pngcheck";
    struct Case {
        const char* file;
        const char* keyword;
    };
    // Each file pairs with the keyword its comment must be written back under.
    for (const Case& c : {Case{"ct1n0g04.png", "keyword: Title\n"}, Case{"basn2c08.png", "keyword: Comment\n"}}) {
        SCOPED_TRACE(c.file);
        ASSERT_EQ(Load(Suite(c.file)), 0) << Boxes();
        const std::string comment = CurrentImage.comment;
        const std::string out = Save("again.png");
        const std::string check = RunTool("pngcheck -vt '" + out + "'");
        EXPECT_NE(check.find(c.keyword), std::string::npos) << check;
        ASSERT_EQ(Load(out), 0) << Boxes();
        // The comment text read from the written file must equal the one read from the original.
        EXPECT_EQ(CurrentImage.comment, comment);
    }
}

TEST_F(Png, ThumbnailDatabaseTextComesFirstBothWays) {
    if (!opstest::ToolAvailable("pngcheck")) GTEST_SKIP() << "pngcheck is not installed";
    CDib picture;
    opstest::MakePattern(picture, 12, 9);
    WriteOptions options;
    options.comment = "sheet";
    const std::string path = dir + "/sheet.tns";
    // WritePngTns gets both the comment and the database description "3 entries"; WriteReplacing
    // returns WRITE_OK on success.
    ASSERT_EQ(WriteReplacing(path, [&](OutStream& out) { return WritePngTns(out, picture, options, "3 entries"); }),
              WRITE_OK);
    const std::string check = RunTool("pngcheck -vt '" + path + "'");
    const size_t tns = check.find("keyword: TNS Data"), comment = check.find("keyword: Comment");
    ASSERT_NE(tns, std::string::npos) << check;
    ASSERT_NE(comment, std::string::npos) << check;
    // The TNS Data text chunk must come before the Comment chunk in the file.
    EXPECT_LT(tns, comment);

    const std::vector<uint8_t> bytes = ReadBytes(path);
    ASSERT_NE(LoadBytesToMemory(bytes.data(), bytes.size()), nullptr);
    ImageFacts facts;
    uint16_t w = 0, h = 0, d = 0;
    // ReadPngHeader takes height before width. Its size and depth are used to create the picture
    // that ReadPngPixelsTns then fills, so the two phases run in that order on the same bytes.
    ASSERT_EQ(ReadPngHeader(DecodeContext::Main(), facts, &h, &w, &d), 0);
    CDib read;
    read.Create(w, h, d);
    std::string description;
    ASSERT_EQ(ReadPngPixelsTns(DecodeContext::Main(), read, facts, description), 0);
    EXPECT_EQ(description, "3 entries");
    EXPECT_EQ(DibToRgb(read).rgb, DibToRgb(picture).rgb);

    // A file without any text is no database.
    CurrentImage.dib = picture;
    const std::vector<uint8_t> plain = ReadBytes(Save("plain.png"));
    std::vector<uint8_t> untexted;
    // Each chunk is 12 + length bytes (length, type, data, CRC); the walk starts past the 8-byte
    // signature and copies every chunk whose type is not tEXt.
    for (size_t at = 8; at + 12 <= plain.size();) {  // every chunk but tEXt
        // Chunk lengths are big-endian.
        const size_t length = static_cast<size_t>(plain[at]) << 24 | plain[at + 1] << 16 | plain[at + 2] << 8 | plain[at + 3];
        if (std::memcmp(&plain[at + 4], "tEXt", 4) != 0)
            untexted.insert(untexted.end(), plain.begin() + static_cast<long>(at), plain.begin() + static_cast<long>(at + 12 + length));
        at += 12 + length;
    }
    // The signature skipped by the walk is put back at the front.
    untexted.insert(untexted.begin(), plain.begin(), plain.begin() + 8);
    ASSERT_NE(LoadBytesToMemory(untexted.data(), untexted.size()), nullptr);
    ASSERT_EQ(ReadPngHeader(DecodeContext::Main(), facts, &h, &w, &d), 0);
    read.Create(w, h, d);
    NativeHost.boxes.clear();
    // Without a text chunk the pixel phase returns 1 and shows one message naming the file.
    EXPECT_EQ(ReadPngPixelsTns(DecodeContext::Main(), read, facts, description), 1);
    EXPECT_NE(Boxes().find("Can't read TNS database info from file "), std::string::npos) << Boxes();
}

}  // namespace
