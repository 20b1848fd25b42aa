// The PCX reader and the Targa reader and writer: hand-made files for each layout and
// for the run-length rules, broken headers refused with one message, the public sample
// files against their reference decodings, and written files read back by convert.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>

#include "base/settings.h"
#include "core/current_image.h"
#include "core/quantise.h"
#include "core/save.h"
#include "open/open.h"
#include "platform/native/host_native.h"
#include "test_support.h"

namespace {

std::vector<uint8_t> Header(size_t size, std::initializer_list<std::pair<int, int>> fields, const std::vector<uint8_t>& rest) {
    std::vector<uint8_t> v(size + rest.size(), 0);
    for (auto [at, value] : fields) v[static_cast<size_t>(at)] = static_cast<uint8_t>(value);
    std::copy(rest.begin(), rest.end(), v.begin() + static_cast<long>(size));
    return v;
}

// A w x h PCX file of `bits` per plane and `planes` planes of `bytesPerLine` bytes.
std::vector<uint8_t> PcxFile(int bits, int planes, int w, int h, int bytesPerLine, const std::vector<uint8_t>& data) {
    return Header(128, {{0, 10}, {1, 5}, {2, 1}, {3, bits}, {8, (w - 1) & 255}, {9, (w - 1) >> 8}, {10, h - 1},
                        {65, planes}, {66, bytesPerLine & 255}, {67, bytesPerLine >> 8}}, data);
}

// A w x h Targa file without ID field or map, first row on top unless `descriptor` says.
std::vector<uint8_t> TgaFile(int type, int depth, int w, int h, const std::vector<uint8_t>& rest, int descriptor = 0x20) {
    return Header(18, {{2, type}, {12, w}, {13, w >> 8}, {14, h}, {16, depth}, {17, descriptor}}, rest);
}

std::vector<uint8_t> Patched(std::vector<uint8_t> file, std::initializer_list<std::pair<int, int>> bytes) {
    for (auto [at, value] : bytes) file[static_cast<size_t>(at)] = static_cast<uint8_t>(value);
    return file;
}

std::string Pixels(const RgbImage& image) {
    std::string s;
    char one[8];
    for (size_t i = 0; i < image.rgb.size(); i += 3) {
        std::snprintf(one, sizeof one, "%02x%02x%02x", image.rgb[i], image.rgb[i + 1], image.rgb[i + 2]);
        s += (s.empty() ? "" : " ") + std::string(one);
    }
    return s;
}

// `n` copies of `word`, separated by blanks.
std::string Words(const std::string& word, int n) {
    std::string s = word;
    for (int i = 1; i < n; ++i) s += " " + word;
    return s;
}

RgbImage Turned(RgbImage image, bool mirror) {
    const int w = image.width, h = image.height;
    RgbImage out = image;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            std::copy_n(&image.rgb[3 * (static_cast<size_t>(y) * w + x)], 3,
                        &out.rgb[3 * (mirror ? static_cast<size_t>(y) * w + w - 1 - x : static_cast<size_t>(h - 1 - y) * w + x)]);
    return out;
}

// The first difference beyond `tolerance`, or "".
std::string Difference(const RgbImage& got, const RgbImage& want, int tolerance) {
    if (got.width != want.width || got.height != want.height) return "size differs";
    for (size_t i = 0; i < got.rgb.size(); ++i)
        if (std::abs(got.rgb[i] - want.rgb[i]) > tolerance)
            return "pixel " + std::to_string(i / 3) + ": " + std::to_string(got.rgb[i]) + " vs " + std::to_string(want.rgb[i]);
    return "";
}

class PcxTga : public ::testing::Test {
protected:
    std::string dir;
    void SetUp() override {
        ResetEngineState();
        dir = ScratchDir("pcx-tga");
    }
    void TearDown() override { ResetEngineState(); }
    // The picture as "rrggbb" words, left to right, top to bottom, or the message.
    std::string Load(const std::vector<uint8_t>& bytes, const char* name) {
        WriteBytes(dir + "/" + name, bytes);
        if (LoadAfresh(dir + "/" + name) < 0) return NativeHost.boxes.size() == 1 ? NativeHost.boxes[0] : ShownBoxes();
        return ShownBoxes() + Pixels(DibToRgb(CurrentImage.dib));
    }
    std::string Refusal(const std::string& text, const char* name) { return text + ": " + dir + "/" + name + "\n"; }
};

TEST_F(PcxTga, PcxPlaneLayoutsDecode) {
    std::vector<uint8_t> grey(769, 12), longLines;  // an 8-bit palette: the marker, then the grey ramp
    for (int i = 0; i < 768; ++i) grey[static_cast<size_t>(i) + 1] = static_cast<uint8_t>(i / 3);
    for (uint8_t first : {0x80, 0xFF}) {  // two 1-bit lines of 3000 bytes: more than any fixed buffer
        longLines.insert(longLines.end(), {0xC1, first, 0xC1, 0x80});
        for (int k = 0; k < 47; ++k) longLines.insert(longLines.end(), {0xFF, 0x00});
        longLines.insert(longLines.end(), {0xC0 | 37, 0x00});
    }
    std::vector<uint8_t> eight = PcxFile(8, 1, 3, 1, 3, {0xC3, 0x07});
    eight.insert(eight.end(), grey.begin(), grey.end());
    const auto mapped = [](std::vector<uint8_t> f) {  // header map entry i: (16 i, i, 0)
        for (int i = 0; i < 16; ++i) f = Patched(f, {{16 + 3 * i, 16 * i}, {17 + 3 * i, i}});
        return f;
    };
    const std::pair<std::vector<uint8_t>, std::string> cases[] = {
        {PcxFile(8, 3, 2, 1, 2, {0xC2, 0xFF, 0xC4, 0x00}), "ff0000 ff0000"},  // red, green, blue planes
        {PcxFile(8, 3, 2, 1, 2, {0xC3, 0x07, 0xC3, 0x09}), "070709 070909"},  // runs cross planes
        {mapped(PcxFile(1, 4, 5, 1, 1, {0xC1, 0xF8, 0x88, 0x08, 0x00})), "300300 100100 100100 100100 700700"},
        {mapped(PcxFile(4, 1, 3, 1, 2, {0x12, 0x30})), "100100 200200 300300"},
        {eight, "070707 070707 070707"},
        {PcxFile(1, 1, 9, 2, 3000, longLines), "ffffff " + Words("000000", 7) + " ffffff " + Words("ffffff", 9)},
    };
    for (const auto& [file, pixels] : cases) EXPECT_EQ(Load(file, "x.pcx"), pixels);
    // The data ends in row 1 of 3: row 2 repeats the line buffer as the data left it.
    EXPECT_EQ(Load(PcxFile(8, 3, 1, 3, 1, {0x10, 0x20, 0x30, 0x40}), "x.pcx"), "102030 402030 402030");
    EXPECT_EQ(CurrentImage.formatNote, "PCX\n");
    EXPECT_EQ(NativeHost.titles.back(), " x.pcx (1x3x24)");
}

TEST_F(PcxTga, PcxBrokenHeadersGiveOneMessage) {
    const std::string notZsoft = "Screen file is not a valid ZSoft file ";
    std::vector<uint8_t> wrongMarker = PcxFile(8, 1, 2, 1, 2, std::vector<uint8_t>(900, 0));
    wrongMarker[wrongMarker.size() - 769] = 5;
    const std::pair<std::vector<uint8_t>, std::string> cases[] = {
        {std::vector<uint8_t>(127, 10), "File is too short for PCX header "},
        {Patched(PcxFile(8, 3, 2, 1, 2, {}), {{0, 11}}), notZsoft},
        {Patched(PcxFile(8, 3, 2, 1, 2, {}), {{4, 5}, {8, 0}}), notZsoft},  // x min beyond x max
        {PcxFile(2, 1, 4, 1, 2, {}), notZsoft},  // layouts we do not decode
        {PcxFile(1, 3, 4, 1, 2, {}), notZsoft},
        {PcxFile(8, 4, 4, 1, 4, {}), notZsoft},
        {PcxFile(8, 3, 10, 1, 9, {}), notZsoft},  // plane lines shorter than the width
        {PcxFile(1, 1, 17, 1, 2, {}), notZsoft},
        // Too short for a palette after the header: no byte before the data is taken for it.
        {PcxFile(8, 1, 2, 1, 2, std::vector<uint8_t>(768, 12)), "File not a 256 colour PCX file. C = <0>, should be <0x0c>"},
        {wrongMarker, "File not a 256 colour PCX file. C = <5>, should be <0x0c>"},
    };
    for (const auto& [file, text] : cases) EXPECT_EQ(Load(file, "x.pcx"), Refusal(text, "x.pcx"));
}

TEST_F(PcxTga, TgaImageTypesDecode) {
    // Run-length colour-mapped, after an ID field of 2 bytes and a map of 2 entries.
    const std::vector<uint8_t> mapped =
        Patched(TgaFile(9, 8, 3, 1, {'i', 'd', 1, 2, 3, 4, 5, 6, 0x81, 1, 0x00, 0}), {{0, 2}, {1, 1}, {5, 2}, {7, 24}});
    const std::pair<std::vector<uint8_t>, std::string> cases[] = {
        {TgaFile(3, 8, 1, 2, {10, 20}), "0a0a0a 141414"},
        {TgaFile(3, 8, 1, 2, {10, 20}, 0x00), "141414 0a0a0a"},
        // A repeat packet ends in the second row; a raw packet of three greys passes a row end.
        {TgaFile(10, 24, 2, 2, {0x82, 1, 2, 3, 0x00, 4, 5, 6}), "030201 030201 030201 060504"},
        {TgaFile(11, 8, 3, 2, {0x04, 1, 2, 3, 4, 5, 0x80, 6}), "010101 020202 030303 040404 050505 060606"},
        {mapped, "060504 060504 030201"},  // map entries are blue, green, red
        {TgaFile(2, 16, 4, 1, {0xFF, 0x7F, 0x21, 0x04, 0x1F, 0x80, 0x00, 0x7C}), "ffffff 080808 0000ff ff0000"},
        {TgaFile(2, 15, 1, 1, {0xE0, 0x03}), "00ff00"},
        {TgaFile(2, 32, 2, 1, {1, 2, 3, 0, 4, 5, 6, 255}), "030201 060504"},
        {TgaFile(2, 24, 3, 1, {7, 8, 9, 1}), "090807 090807 090807"},  // the data ends: the pixel repeats
    };
    for (const auto& [file, pixels] : cases) EXPECT_EQ(Load(file, "x.tga"), pixels);
    Load(TgaFile(10, 32, 1, 1, {0x80, 1, 2, 3, 4}), "x.tga");
    EXPECT_EQ(CurrentImage.formatNote, "Targa, RLE runbyte encoded, RGB Colour");
    EXPECT_EQ(NativeHost.titles.back(), " x.tga (1x1x32)");
}

TEST_F(PcxTga, TgaBrokenHeadersGiveOneMessage) {
    const std::string invalid = "Screen file has invalid parameters in TARGA header ";
    const std::vector<uint8_t> good = TgaFile(2, 24, 1, 1, {1, 2, 3});
    const std::vector<uint8_t> map = Patched(TgaFile(1, 8, 1, 1, {}), {{1, 1}, {5, 2}, {7, 24}});
    const std::pair<std::vector<uint8_t>, std::string> cases[] = {
        {std::vector<uint8_t>(17, 0), "File is too short for TARGA header "},
        {Patched(good, {{1, 2}}), invalid},          // map type 2
        {Patched(good, {{16, 12}}), invalid},        // depth 12
        {Patched(good, {{17, 0x40}}), invalid},      // interleaved
        {Patched(good, {{2, 4}}), invalid},          // image type 4
        {Patched(good, {{2, 3}}), invalid},          // grey at 24 bits
        {Patched(good, {{1, 1}}), invalid},          // a map type without entries
        {Patched(good, {{16, 8}}), "Screen file has invalid pixel size 1 in TARGA header"},
        {Patched(map, {{5, 1}, {6, 1}}), "Screen file has invalid COLOURMAP in TARGA header "},  // 257 entries
        {Patched(map, {{3, 1}}), "Screen file has invalid COLOURMAP in TARGA header "},
        {Patched(map, {{7, 16}}), "Screen file Presently only handles 24-bit BGR format in TARGA header "},
        {Patched(good, {{0, 9}}), "Screen file is too short for TARGA ID field "},
        {map, "Screen file is too short for TARGA colour map "},
        {Patched(good, {{12, 0}}), "Image size 0 x 1 not supported in file "},
    };
    for (const auto& [file, text] : cases) EXPECT_EQ(Load(file, "x.tga"), Refusal(text, "x.tga"));
}

TEST_F(PcxTga, TgaWrittenFilesReadBackAsThePicture) {
    const std::string path = dir + "/w.tga";
    const bool haveConvert = !RunTool("command -v convert").empty();
    CurrentImage.saveType = FT_TGA;
    for (int depth : {24, 8, 4, 1}) {
        CurrentImage.dib.Create(37, 23, 24);
        for (uint32_t i = 0; i < CurrentImage.dib.imageSize; ++i) CurrentImage.dib.bits[i] = static_cast<uint8_t>(i * 7 / 5);
        CDib want = CurrentImage.dib;
        if (depth < 24) {  // what the writer's colour reduction gives
            ASSERT_NE(QuantiseImage(depth, want), nullptr);
            want.Assign(quantisedImage);
            want.MakeTrueColour();
        }
        saveDepth = depth;
        ASSERT_EQ(WriteImageFile(path), 0) << ShownBoxes();
        const std::vector<uint8_t> file = ReadBytes(path);
        ASSERT_EQ(file.size(), 18u + (depth < 24 ? 768 + 37 * 23 : 37 * 23 * 3));
        EXPECT_EQ(file[17], 0x20);  // top row first
        // A 256-entry map of which only the first 2^depth entries are the picture's.
        if (depth < 24) {
            EXPECT_TRUE(std::all_of(file.begin() + 18 + 3 * (1 << depth), file.begin() + 18 + 768, [](uint8_t b) { return b == 0; }));
        }
        EXPECT_EQ(ConvertToolRgb(path).Valid(), haveConvert);
        if (haveConvert) { EXPECT_EQ(Difference(ConvertToolRgb(path), DibToRgb(want), 0), ""); }
        ASSERT_EQ(LoadAfresh(path), 0) << ShownBoxes();
        EXPECT_EQ(Difference(DibToRgb(CurrentImage.dib), DibToRgb(want), 0), "");
    }
    // The disk fills up in the header, the map, the rows: one message, no file left.
    for (long long budget : {10LL, 400LL, 1000LL}) {
        NativeHostReset();
        NativeHostWriteBudget = budget;
        EXPECT_LT(WriteImageFile(dir + "/full.tga"), 0);
        NativeHostWriteBudget = -1;
        EXPECT_EQ(NativeHost.boxes.size(), 1u) << ShownBoxes();
    }
    EXPECT_EQ(ListFiles(dir, "").size(), 1u);
}

class PcxTgaCorpus : public PcxTga {
protected:
    void SetUp() override {
        if (!CorpusAvailable()) GTEST_SKIP() << "corpus not found at " << CorpusPath("");
        PcxTga::SetUp();
    }
    // Loads a corpus file and compares its colour channels with `want`.
    static std::string Compare(const std::string& path, const RgbImage& want, int tolerance = 0) {
        if (LoadAfresh(path) < 0 || !NativeHost.boxes.empty()) return ShownBoxes();
        return want.Valid() ? Difference(DibToRgb(CurrentImage.dib), want, tolerance) : "no reference";
    }
};

TEST_F(PcxTgaCorpus, PcxSamplesMatchTheirReferences) {
    for (const char* name : {"24bit", "256-palette"}) {  // 24bit.pcx has odd 435-byte lines
        const std::string base = CorpusPath(std::string("image-extras-pcx/") + name);
        EXPECT_EQ(Compare(base + ".pcx", ReadPngRgb(base + ".png")), "") << name;
    }
    for (const char* name : {"odd_stride", "p_4_planes"}) {
        const std::string path = CorpusPath(std::string("pillow-tests/pcx/") + name + ".pcx");
        RgbImage want = ConvertToolRgb(path);
        if (want.Valid()) { EXPECT_EQ(Compare(path, want), "") << name; }
    }
    // 1 bit with x min 1 (convert shows its set bits black, the format's white).
    EXPECT_EQ(LoadAfresh(CorpusPath("pillow-tests/pcx/pil184.pcx")), 0);
    EXPECT_EQ(CurrentImage.dib.width, 447);
    // 8 bits in 836 bytes: too short for a palette after the header.
    const std::string path = CorpusPath("pillow-tests/pcx/01r_00.pcx");
    EXPECT_LT(LoadAfresh(path), 0);
    EXPECT_EQ(ShownBoxes(), "File not a 256 colour PCX file. C = <0>, should be <0x0c>: " + path + "\n\n");
}

// What each Targa file of the conformance sets gives: its reference PNG (mirrored for
// the right-to-left files: that bit is not read), convert's decoding, or a refusal.
// 16-bit files are within 1: the references round the 5-bit values where we truncate.
struct Expected {
    std::string reference;  // a corpus path, "convert", or empty for a refusal
    std::string refusal;
    int tolerance = 0;
};

std::map<std::string, Expected> TgaExpectations() {
    const std::string bgr = "Screen file Presently only handles 24-bit BGR format in TARGA header ";
    const std::string invalid = "Screen file has invalid parameters in TARGA header ";
    const std::string suite = "image-rs-image/images/tga/testsuite/", common = "pillow-tests/tga/common/";
    std::map<std::string, Expected> e;
    for (const std::string& path : ListFiles(CorpusPath(suite), ".tga")) {
        const std::string name = path.substr(path.rfind('/') + 1);
        e[suite + name] = {"image-rs-image/reference/tga/testsuite/" + name + ".png", "", name[0] == 'b' && name[1] == '5'};
    }
    for (const char* name : {"b5-cmap", "b5-unused-cmap", "ccm8", "ucm8"}) e[suite + name + ".tga"] = {"", bgr};
    e[suite + "cmap_offset.tga"] = {"", "Screen file has invalid COLOURMAP in TARGA header "};
    e[suite + "utc16.tga"] = {"convert", "", 1};
    for (const std::string& path : ListFiles(CorpusPath(common), ".tga")) {
        const std::string name = path.substr(path.rfind('/') + 1);
        e[common + name] = {common + name.substr(0, name.find('_', name.find('_') + 1)) + ".png", ""};
        if (name.find("_la_") != std::string::npos) e[common + name] = {"", invalid};
    }
    const std::string pillow = "pillow-tests/tga/";
    e[pillow + "cross_scan_line.tga"] = {pillow + "cross_scan_line.png", ""};
    e[pillow + "200x32_p_bl_raw_origin.tga"] = {common + "200x32_p.png", ""};
    e[pillow + "rgba16.tga"] = {"convert", "", 1};
    e[pillow + "tga_id_field.tga"] = {"convert", ""};
    e[pillow + "la.tga"] = {"", invalid};
    e[pillow + "p_16.tga"] = e[pillow + "p_8.tga"] = {"", bgr};
    return e;
}

TEST_F(PcxTgaCorpus, TgaConformanceFilesMatchOrAreRefused) {
    const auto expectations = TgaExpectations();
    EXPECT_EQ(expectations.size(), 17u + 24 + 7);
    for (const auto& [file, want] : expectations) {
        const std::string path = CorpusPath(file);
        if (!want.refusal.empty()) {
            EXPECT_LT(LoadAfresh(path), 0) << file;
            EXPECT_EQ(ShownBoxes(), want.refusal + ": " + path + "\n\n");
        } else if (want.reference == "convert") {
            const RgbImage reference = ConvertToolRgb(path);
            if (reference.Valid()) { EXPECT_EQ(Compare(path, reference, want.tolerance), "") << file; }
        } else {
            const RgbImage reference = ReadPngRgb(CorpusPath(want.reference));
            const bool mirrored = file.find("_right") != std::string::npos;
            EXPECT_EQ(Compare(path, mirrored ? Turned(reference, true) : reference, want.tolerance), "") << file;
        }
    }
    // The same pixel data with descriptors 0x00, 0x10 and 0x30: only bit 5 counts.
    const std::string base = CorpusPath("pillow-tests/tga/rgb32rle");
    ASSERT_EQ(LoadAfresh(base + ".tga"), 0);
    const RgbImage plain = DibToRgb(CurrentImage.dib);
    EXPECT_EQ(Compare(base + "_bottom_right.tga", plain), "");
    EXPECT_EQ(Compare(base + "_top_right.tga", Turned(plain, false)), "");
}

TEST_F(PcxTgaCorpus, DamagedFilesGiveOneMessageOrAPicture) {
    std::vector<std::string> files = ListFiles(CorpusPath("image-rs-image/regression/tga"), ".tga");
    files.push_back(CorpusPath("pillow-tests/tga/cross_scan_line_truncated.tga"));
    files.push_back(CorpusPath("pillow-tests/pcx/ossfuzz-4836216264589312.pcx"));
    for (const std::string& path : files) {
        const bool refused = LoadAfresh(path) < 0;
        EXPECT_EQ(NativeHost.boxes.size(), refused ? 1u : 0u) << path << ": " << ShownBoxes();
    }
}

}  // namespace
