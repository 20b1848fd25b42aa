// The PCX reader: the public sample files against their reference decodings, hand-made
// files for each plane layout and for the run-length rules, and broken headers refused
// with one message.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/current_image.h"
#include "open/open.h"
#include "platform/native/host_native.h"
#include "test_support.h"

namespace {

// A PCX file: the 128-byte header of a w x h picture at `bits` per plane and `planes`
// planes of `bytesPerLine` bytes, then `data`.
std::vector<uint8_t> PcxFile(int bits, int planes, int w, int h, int bytesPerLine, const std::vector<uint8_t>& data) {
    std::vector<uint8_t> v(128 + data.size(), 0);
    v[0] = 10;
    v[1] = 5;
    v[2] = 1;
    v[3] = static_cast<uint8_t>(bits);
    v[8] = static_cast<uint8_t>((w - 1) & 0xFF);
    v[9] = static_cast<uint8_t>(((w - 1) >> 8) & 0xFF);
    v[10] = static_cast<uint8_t>((h - 1) & 0xFF);
    v[11] = static_cast<uint8_t>(((h - 1) >> 8) & 0xFF);
    v[65] = static_cast<uint8_t>(planes);
    v[66] = static_cast<uint8_t>(bytesPerLine & 0xFF);
    v[67] = static_cast<uint8_t>(bytesPerLine >> 8);
    std::copy(data.begin(), data.end(), v.begin() + 128);
    return v;
}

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

class Pcx : public ::testing::Test {
protected:
    std::string dir;
    void SetUp() override {
        ResetEngineState();
        dir = ScratchDir("pcx");
    }
    void TearDown() override { ResetEngineState(); }
    // Loads the bytes as a .pcx file: the picture as "rrggbb" words, left to right, top
    // to bottom, or "refused" (the message is in NativeHost.boxes).
    std::string Load(const std::vector<uint8_t>& bytes) {
        const std::string path = dir + "/x.pcx";
        WriteBytes(path, bytes);
        if (LoadAfresh(path) < 0) return "refused";
        EXPECT_TRUE(NativeHost.boxes.empty()) << ShownBoxes();
        return Pixels(DibToRgb(CurrentImage.dib));
    }
};

// The header's 16-entry map: entry i = (16 i, i, 0).
std::vector<uint8_t> WithHeaderMap(std::vector<uint8_t> file) {
    for (int i = 0; i < 16; ++i) {
        file[16 + 3 * i] = static_cast<uint8_t>(i * 16);
        file[17 + 3 * i] = static_cast<uint8_t>(i);
    }
    return file;
}

// An 8-bit file with the grey ramp as its palette at the end.
std::vector<uint8_t> WithGreyPalette(std::vector<uint8_t> file) {
    file.push_back(0x0C);
    for (int i = 0; i < 256; ++i) file.insert(file.end(), 3, static_cast<uint8_t>(i));
    return file;
}

// A 1-bit file of two rows 9 pixels wide whose plane lines (3000 bytes) pass any fixed
// line buffer: the first two bytes of each line are given, the rest are zero runs.
std::vector<uint8_t> LongLines() {
    std::vector<uint8_t> data;
    for (uint8_t first : {0x80, 0xFF}) {
        data.insert(data.end(), {0xC1, first, 0xC1, 0x80});
        for (int k = 0; k < 2998 / 63; ++k) data.insert(data.end(), {0xFF, 0x00});
        data.insert(data.end(), {static_cast<uint8_t>(0xC0 | (2998 % 63)), 0x00});
    }
    return PcxFile(1, 1, 9, 2, 3000, data);
}

TEST_F(Pcx, EachPlaneLayoutDecodes) {
    const struct Case {
        const char* what;
        std::vector<uint8_t> file;
        std::string pixels;
    } cases[] = {
        // Three planes, red, green, blue: a pure red picture stays red.
        {"24 bits", PcxFile(8, 3, 2, 1, 2, {0xC2, 0xFF, 0xC4, 0x00}), "ff0000 ff0000"},
        // A run crosses from plane 0 into plane 1 and from there into plane 2.
        {"run across planes", PcxFile(8, 3, 2, 1, 2, {0xC3, 0x07, 0xC3, 0x09}), "070709 070909"},
        // Bit j of a pixel comes from plane j: values 3, 1, 1, 1, 7.
        {"four 1-bit planes", WithHeaderMap(PcxFile(1, 4, 5, 1, 1, {0xC1, 0xF8, 0x88, 0x08, 0x00})),
         "300300 100100 100100 100100 700700"},
        {"4 bits, one plane", WithHeaderMap(PcxFile(4, 1, 3, 1, 2, {0x12, 0x30})), "100100 200200 300300"},
        // A run byte 0xC3 and 0x07 gives three bytes 7.
        {"8 bits", WithGreyPalette(PcxFile(8, 1, 3, 1, 3, {0xC3, 0x07})), "070707 070707 070707"},
        {"1 bit, long lines", LongLines(),
         "ffffff 000000 000000 000000 000000 000000 000000 000000 ffffff "
         "ffffff ffffff ffffff ffffff ffffff ffffff ffffff ffffff ffffff"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Load(c.file), c.pixels);
    }
}

TEST_F(Pcx, BrokenHeadersAreRefusedWithOneMessage) {
    std::vector<uint8_t> wrongMaker = PcxFile(8, 3, 2, 1, 2, {});
    wrongMaker[0] = 11;
    std::vector<uint8_t> backwards = PcxFile(8, 3, 2, 1, 2, {});
    backwards[8] = 0;
    backwards[4] = 5;  // x min 5 beyond x max 0
    std::vector<uint8_t> badMarker = PcxFile(8, 1, 2, 1, 2, std::vector<uint8_t>(900, 0));
    badMarker[badMarker.size() - 769] = 5;
    const struct Case {
        const char* what;
        std::vector<uint8_t> file;
        std::string text;
    } cases[] = {
        {"short", std::vector<uint8_t>(127, 10), "File is too short for PCX header "},
        {"not ZSoft", wrongMaker, "Screen file is not a valid ZSoft file "},
        {"x max below x min", backwards, "Screen file is not a valid ZSoft file "},
        {"2 bits x 1 plane", PcxFile(2, 1, 4, 1, 2, {}), "Screen file is not a valid ZSoft file "},
        {"1 bit x 3 planes", PcxFile(1, 3, 4, 1, 2, {}), "Screen file is not a valid ZSoft file "},
        {"8 bits x 4 planes", PcxFile(8, 4, 4, 1, 4, {}), "Screen file is not a valid ZSoft file "},
        {"lines shorter than the width", PcxFile(8, 3, 10, 1, 9, {}), "Screen file is not a valid ZSoft file "},
        {"1-bit lines too short", PcxFile(1, 1, 17, 1, 2, {}), "Screen file is not a valid ZSoft file "},
        // Too short to hold a palette after the header: nothing is read before the data.
        {"8 bits without room for a palette", PcxFile(8, 1, 2, 1, 2, std::vector<uint8_t>(768, 0x0C)),
         "File not a 256 colour PCX file. C = <0>, should be <0x0c>"},
        {"wrong palette marker", badMarker, "File not a 256 colour PCX file. C = <5>, should be <0x0c>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Load(c.file), "refused");
        ASSERT_EQ(NativeHost.boxes.size(), 1u) << ShownBoxes();
        EXPECT_EQ(NativeHost.boxes[0], c.text + ": " + dir + "/x.pcx\n");
    }
}

// The data ends in row 1 of 3: rows 0 and 1 keep what was decoded, row 2 repeats the
// line buffer as the data left it.
TEST_F(Pcx, DataEndingEarlyKeepsTheDecodedRows) {
    EXPECT_EQ(Load(PcxFile(8, 3, 1, 3, 1, {0x10, 0x20, 0x30, 0x40})), "102030 402030 402030");
    EXPECT_EQ(CurrentImage.formatNote, "PCX\n");
    EXPECT_EQ(CurrentImage.storedBitsPerPixel, 24u);
    EXPECT_EQ(NativeHost.titles.back(), " x.pcx (1x3x24)");
}

class PcxCorpus : public Pcx {
protected:
    void SetUp() override {
        if (!CorpusAvailable()) GTEST_SKIP() << "corpus not found at " << CorpusPath("");
        Pcx::SetUp();
    }
};

TEST_F(PcxCorpus, SampleFilesMatchTheirReferences) {
    for (const char* name : {"24bit", "256-palette"}) {
        SCOPED_TRACE(name);
        const std::string path = CorpusPath(std::string("image-extras-pcx/") + name + ".pcx");
        ASSERT_EQ(LoadAfresh(path), 0) << ShownBoxes();
        RgbImage want = ReadPngRgb(CorpusPath(std::string("image-extras-pcx/") + name + ".png"));
        RgbImage got = DibToRgb(CurrentImage.dib);
        EXPECT_EQ(got.width, want.width);
        EXPECT_EQ(got.height, want.height);
        EXPECT_TRUE(got.rgb == want.rgb);
    }
    // Odd plane lines and four 1-bit planes decode as convert decodes them; a 1-bit file
    // with x min 1 decodes (convert shows its set bits black, we show them white).
    for (const char* name : {"odd_stride", "p_4_planes", "pil184"}) {
        SCOPED_TRACE(name);
        const std::string path = CorpusPath(std::string("pillow-tests/pcx/") + name + ".pcx");
        ASSERT_EQ(LoadAfresh(path), 0) << ShownBoxes();
        if (std::string(name) == "pil184") {
            EXPECT_EQ(CurrentImage.dib.width, 447);
            continue;
        }
        RgbImage want = ConvertToolRgb(path);
        if (!want.Valid()) continue;
        RgbImage got = DibToRgb(CurrentImage.dib);
        EXPECT_EQ(got.width, want.width);
        EXPECT_TRUE(got.rgb == want.rgb);
    }
}

TEST_F(PcxCorpus, BrokenFilesGiveOneMessage) {
    // 8 bits, 836 bytes: too short for a palette after the header.
    std::string path = CorpusPath("pillow-tests/pcx/01r_00.pcx");
    EXPECT_LT(LoadAfresh(path), 0);
    EXPECT_EQ(ShownBoxes(), "File not a 256 colour PCX file. C = <0>, should be <0x0c>: " + path + "\n\n");
    path = CorpusPath("pillow-tests/pcx/ossfuzz-4836216264589312.pcx");
    if (LoadAfresh(path) < 0) EXPECT_EQ(NativeHost.boxes.size(), 1u);
    else EXPECT_TRUE(NativeHost.boxes.empty());
}

}  // namespace
