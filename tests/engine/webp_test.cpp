// WebP files: still pictures against the reference decoder (dwebp), transparency,
// animations against their reference frames and their delays, the EXIF chunk, broken
// files, and writing (lossless exact, lossy close, the file accepted by webpinfo).
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <sstream>

#include <webp/decode.h>

#include "base/settings.h"
#include "core/current_image.h"
#include "core/decode.h"
#include "core/frames.h"
#include "core/loader.h"
#include "core/save.h"
#include "platform/native/host_native.h"
#include "open/open.h"
#include "ops_test_support.h"
#include "test_support.h"

namespace {

// Collects everything the command writes to standard output and returns an empty string when popen
// fails. The exit status from pclose is dropped, so callers judge the result from the text alone;
// those that want standard error as well add 2>&1 to the command.
std::string RunCommand(const std::string& command) {
    std::string text;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return text;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) text += buffer;
    pclose(pipe);
    return text;
}

// Writes the bytes to the scratch file and keeps the first 32 characters of md5sum's line, which
// are the hex digest. If md5sum prints nothing, substr on the empty text gives an empty string
// rather than throwing, and the comparison then fails.
std::string Md5(const std::vector<uint8_t>& bytes, const std::string& scratch) {
    WriteBytes(scratch, bytes);
    return RunCommand("md5sum '" + scratch + "'").substr(0, 32);
}

// The reference md5 of dwebp's output for each "<file>.webp.<ext>" entry.
std::map<std::string, std::string> ReferenceMd5s(const std::string& listFile) {
    // Each list line is read as "<sum> <name>". Reading stops at the first pair that cannot be
    // read, and a name listed twice keeps its last sum.
    std::map<std::string, std::string> sums;
    const std::vector<uint8_t> bytes = ReadBytes(listFile);
    std::istringstream lines(std::string(bytes.begin(), bytes.end()));
    std::string sum, name;
    while (lines >> sum >> name) sums[name] = sum;
    return sums;
}

// Decodes a file through the decode entry as the loader does; the picture before its
// conversion to 24 bits.
int Decode(const std::string& path, CDib& picture, ImageFacts& facts) {
    // NativeHostReset clears the message boxes first, so Boxes() after a failed decode shows only
    // this file's messages. A result of 0 means the picture was decoded.
    const std::vector<uint8_t> bytes = ReadBytes(path);
    bool headerPassed = false;
    NativeHostReset();
    return DecodeImage(FT_WEBP, bytes.data(), bytes.size(), picture, facts, &headerPassed);
}

// A file says whether it has alpha; a lossless one may still hold transparent pixels
// without saying so, which then show the background colour too.
bool IsOpaqueLossy(const std::string& path) {
    // In WebPBitstreamFeatures, format 1 is lossy (0 is mixed or undefined, 2 lossless). A failed
    // header read counts as not opaque lossy.
    const std::vector<uint8_t> bytes = ReadBytes(path);
    WebPBitstreamFeatures features;
    return WebPGetFeatures(bytes.data(), bytes.size(), &features) == VP8_STATUS_OK && !features.has_alpha &&
           features.format == 1;
}

// Trusts the header's alpha flag when it is set or unreadable, and otherwise scans a 32-bit
// picture for any alpha below 255. This catches lossless files that hold transparent pixels
// without the flag. A 24-bit picture has no alpha byte to scan.
bool HasAlpha(const std::string& path, const CDib& picture) {
    const std::vector<uint8_t> bytes = ReadBytes(path);
    WebPBitstreamFeatures features;
    if (WebPGetFeatures(bytes.data(), bytes.size(), &features) != VP8_STATUS_OK || features.has_alpha) return true;
    if (picture.bitsPerPixel == 24) return false;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            if (picture.Row(y)[4 * x + 3] != 255) return true;
    return false;
}

// The picture's blue, green, red as dwebp's PPM file: "P6\n<w> <h>\n255\n" and RGB rows.
std::vector<uint8_t> AsPpm(const CDib& picture) {
    // The picture's rows run bottom-up, so the loop starts at Row(height - 1) to write the top row
    // first. Each pixel is stored as blue, green, red (plus alpha at 32 bits, skipped by the
    // stride). For a 2×1 picture the head is "P6\n2 1\n255\n", eleven bytes, followed by six RGB
    // bytes.
    const std::string head = "P6\n" + std::to_string(picture.width) + " " + std::to_string(picture.height) + "\n255\n";
    std::vector<uint8_t> out(head.begin(), head.end());
    const int bytes = picture.bitsPerPixel / 8;
    for (int y = picture.height - 1; y >= 0; --y) {
        const uint8_t* p = picture.Row(y);
        for (int x = 0; x < picture.width; ++x, p += bytes) out.insert(out.end(), {p[2], p[1], p[0]});
    }
    return out;
}

// dwebp's RGBA (its PAM output), top row first.
std::vector<uint8_t> ReferenceRgba(const std::string& file, const std::string& scratch, int* width, int* height) {
    std::vector<uint8_t> pam;
    // A failed dwebp run or a header without both WIDTH and HEIGHT gives an empty vector, which
    // callers treat as no reference. The pixel data starts after "ENDHDR\n", which is seven
    // characters long.
    if (std::system(("dwebp -pam -o '" + scratch + "' '" + file + "' >/dev/null 2>&1").c_str()) != 0) return pam;
    pam = ReadBytes(scratch);
    const std::string text(pam.begin(), pam.end());
    const size_t end = text.find("ENDHDR\n");
    if (end == std::string::npos || std::sscanf(text.c_str(), "P7\nWIDTH %d\nHEIGHT %d", width, height) != 2)
        return {};
    return std::vector<uint8_t>(pam.begin() + static_cast<long>(end + 7), pam.end());
}

// "" when the picture (24 or 32 bits) shows `rgba` (top row first): pixels with alpha
// above 0 (or `minAlpha`) keep their colour within `tolerance`, fully transparent ones
// are white.
std::string CompareRgba(const CDib& picture, const uint8_t* rgba, int width, int height, int minAlpha, int tolerance) {
    // The reference runs top row first, while picture rows run bottom-up, hence Row(height - 1 -
    // y). A partly transparent reference pixel below minAlpha is skipped: 0 checks every pixel,
    // and 255 checks only fully opaque and fully transparent ones. Channel c of the reference (red
    // first) is byte 2 - c of the picture. With tolerance 1, a red of 200 against an expected 202
    // is reported. The result names the first mismatch found.
    if (picture.width != width || picture.height != height) return "size differs";
    const int bytes = picture.bitsPerPixel / 8;
    for (int y = 0; y < height; ++y) {
        const uint8_t* p = picture.Row(height - 1 - y);
        for (int x = 0; x < width; ++x, p += bytes) {
            const uint8_t* want = rgba + (static_cast<size_t>(y) * width + x) * 4;
            if (want[3] != 0 && want[3] < minAlpha) continue;
            for (int c = 0; c < 3; ++c) {
                const int expected = want[3] == 0 ? 255 : want[c];
                if (std::abs(p[2 - c] - expected) > tolerance)
                    return "pixel " + std::to_string(x) + "," + std::to_string(y) + " channel " + std::to_string(c) +
                           ": " + std::to_string(p[2 - c]) + " vs " + std::to_string(expected);
            }
        }
    }
    return "";
}

// SetUp skips every test of the fixture, and of WebpWrite, unless dwebp, img2webp and webpinfo are
// all on the path. Each test gets its own scratch folder. TearDown frees any animation frames
// before resetting the engine state.
class Webp : public ::testing::Test {
protected:
    std::string dir;
    void SetUp() override {
        if (!opstest::ToolAvailable("dwebp") || !opstest::ToolAvailable("img2webp") ||
            !opstest::ToolAvailable("webpinfo"))
            GTEST_SKIP() << "the webp tools are not installed";
        ResetEngineState();
        dir = ScratchDir("webp");
    }
    void TearDown() override {
        ReleaseAnimFrames();
        ResetEngineState();
    }
    static int Load(const std::string& path) { return LoadAfresh(path); }
    static std::string Boxes() { return ShownBoxes(); }
};

// Opaque files give dwebp's exact pixels (the md5 of its PPM output); files with alpha
// give its colours where alpha is above 0 and white where it is 0.
TEST_F(Webp, StillPicturesDecodeAsTheReferenceDecoder) {
    if (!CorpusAvailable()) GTEST_SKIP() << "no corpus";
    const std::string suite = CorpusPath("libwebp-test-data");
    const auto sums = ReferenceMd5s(suite + "/libwebp_tests.md5");
    std::vector<std::string> files = ListFiles(suite, ".webp");
    for (const std::string& f : ListFiles(CorpusPath("image-rs-webp/images/gallery2"), ".webp")) files.push_back(f);
    for (const std::string& f : ListFiles(CorpusPath("pillow-tests/webp"), ".webp")) files.push_back(f);
    int byMd5 = 0, byAlpha = 0;
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        CDib picture;
        ImageFacts facts;
        ASSERT_EQ(Decode(file, picture, facts), 0) << Boxes();
        // An animation fills the frame table rather than a single still, so it is released before
        // the next file is decoded.
        if (animFramesLoaded) {
            ReleaseAnimFrames();
            continue;  // the animations are compared frame by frame below
        }
        // A lossy file without alpha is decoded straight to 24 bits; every other at 32.
        EXPECT_EQ(picture.bitsPerPixel, IsOpaqueLossy(file) ? 24 : 32);
        EXPECT_EQ(facts.storedBitsPerPixel, 32u);
        const std::string name = file.substr(file.rfind('/') + 1);
        const auto sum = sums.find(name + ".ppm");
        // A PPM has no alpha, so only pictures without any alpha are checked by md5. All others
        // are compared with dwebp's PAM output: exact colour where alpha is above 0, and white
        // where it is 0.
        if (!HasAlpha(file, picture) && sum != sums.end()) {
            EXPECT_EQ(Md5(AsPpm(picture), dir + "/ours.ppm"), sum->second);
            ++byMd5;
            continue;
        }
        int width = 0, height = 0;
        const std::vector<uint8_t> rgba = ReferenceRgba(file, dir + "/ref.pam", &width, &height);
        ASSERT_FALSE(rgba.empty());
        EXPECT_EQ(CompareRgba(picture, rgba.data(), width, height, 0, 0), "");
        ++byAlpha;
    }
    // These minimum counts make a corpus whose files go missing, or all fall into one branch, fail
    // the test instead of passing with few checks.
    EXPECT_GE(byMd5, 60);
    EXPECT_GE(byAlpha, 20);
}

TEST_F(Webp, TransparentPixelsTakeTheUserColourWhenAsked) {
    if (!CorpusAvailable()) GTEST_SKIP() << "no corpus";
    const std::string file = CorpusPath("pillow-tests/webp/transparent.webp");
    struct Case {
        int user;
        RgbColour colour;
        uint8_t blue, green, red;
    };
    // RgbColour lists red, green, blue, while the picture stores blue, green, red. So {10, 20, 30}
    // is expected as the bytes 30, 20, 10. With user 0, transparent pixels show white instead.
    const Case cases[] = {{0, {10, 20, 30}, 255, 255, 255}, {1, {10, 20, 30}, 30, 20, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.user);
        WEBPUserPackground = c.user;
        WEBPBackgroundColour = c.colour;
        CDib picture;
        ImageFacts facts;
        ASSERT_EQ(Decode(file, picture, facts), 0) << Boxes();
        int transparent = 0;
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x) {
                const uint8_t* p = picture.Row(y) + 4 * x;
                // Only fully transparent pixels are checked; the count below proves the file has
                // some.
                if (p[3] != 0) continue;
                ++transparent;
                ASSERT_EQ(p[0], c.blue);
                ASSERT_EQ(p[1], c.green);
                ASSERT_EQ(p[2], c.red);
            }
        EXPECT_GT(transparent, 0);
    }
}

// Every frame is the composed canvas, equal to the reference frame where it is opaque
// (within 1: decoders round the blending of a partly transparent frame differently).
TEST_F(Webp, AnimationsFillTheFrameTable) {
    if (!CorpusAvailable()) GTEST_SKIP() << "no corpus";
    const struct {
        const char* name;
        int frames;
    } cases[] = {{"random_lossless", 3}, {"random_lossy", 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CDib picture;
        ImageFacts facts;
        ASSERT_EQ(Decode(CorpusPath(std::string("image-rs-webp/images/animated/") + c.name + ".webp"), picture, facts),
                  0)
            << Boxes();
        ASSERT_TRUE(animFramesLoaded);
        ASSERT_EQ(animFrameCount, c.frames);
        EXPECT_EQ(facts.formatNote, "WEBP, Animated WebP with " + std::to_string(c.frames) + " frames");
        EXPECT_EQ(picture.bitsPerPixel, 24);
        for (int i = 0; i < c.frames; ++i) {
            SCOPED_TRACE(i);
            const RgbImage ref = ReadPngRgba(
                CorpusPath(std::string("image-rs-webp/reference/animated/") + c.name + "-" + std::to_string(i + 1) + ".png"));
            ASSERT_TRUE(ref.Valid());
            // With minAlpha 255, reference pixels that are only partly opaque are skipped, and the
            // others must match within 1.
            EXPECT_EQ(CompareRgba(animFrames[i].image, ref.rgb.data(), ref.width, ref.height, 255, 1), "");
            EXPECT_GT(animFrames[i].delay, 0);
        }
        ReleaseAnimFrames();
    }
}

// Twelve frames with their own durations keep them, in milliseconds.
TEST_F(Webp, AnimationDelaysAreTheFramesDurations) {
    // Delays run 40, 70, … up to 370 ms, so each frame's delay is distinct and a shifted or shared
    // delay would be caught.
    std::string command = "img2webp -lossless -loop 0";
    std::vector<int> delays;
    for (int i = 0; i < 12; ++i) {
        CDib frame;
        opstest::MakePattern(frame, 20, 16);
        // Changing the first pixel makes each frame differ, so img2webp keeps twelve frames.
        frame.Row(0)[0] = static_cast<uint8_t>(i * 20);
        const std::string in = dir + "/f" + std::to_string(i) + ".ppm";
        opstest::WritePpm(in, frame);
        delays.push_back(40 + 30 * i);
        command += " -d " + std::to_string(delays.back()) + " '" + in + "'";
    }
    ASSERT_EQ(std::system((command + " -o '" + dir + "/anim.webp' >/dev/null 2>&1").c_str()), 0);
    CDib picture;
    ImageFacts facts;
    ASSERT_EQ(Decode(dir + "/anim.webp", picture, facts), 0) << Boxes();
    ASSERT_EQ(animFrameCount, 12);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(animFrames[i].delay, delays[i]) << i;

    // Frame memory for five frames and a half: the animation is the first five, and the
    // user is told once.
    const uint64_t frameBytes = AnimFrameBytes() / 12;
    ReleaseAnimFrames();
    // A limit of 5.5 frames: the sixth frame does not fit, so five are kept. The limit is put back
    // before the checks, so a failing check cannot leave it set for later tests.
    animFrameMemoryLimit = frameBytes * 5 + frameBytes / 2;
    ASSERT_EQ(Decode(dir + "/anim.webp", picture, facts), 0) << Boxes();
    animFrameMemoryLimit = kDefaultFrameMemoryLimit;
    EXPECT_EQ(animFrameCount, 5);
    EXPECT_EQ(NativeHost.boxes.size(), 1u) << Boxes();
}

// The EXIF chunk becomes the EXIF block; the picture is shown as stored, not turned.
TEST_F(Webp, ExifChunkIsKeptAndThePictureNotTurned) {
    if (!CorpusAvailable()) GTEST_SKIP() << "no corpus";
    // Orientations 2 to 8 are the seven values that would turn or mirror the picture.
    for (int orientation = 2; orientation <= 8; ++orientation) {
        SCOPED_TRACE(orientation);
        const std::string file = CorpusPath("pillow-tests/webp/hopper_orientation_" + std::to_string(orientation) + ".webp");
        CDib picture;
        ImageFacts facts;
        ASSERT_EQ(Decode(file, picture, facts), 0) << Boxes();
        ASSERT_GE(facts.exif.size(), 6u);
        EXPECT_EQ(std::memcmp(facts.exif.data(), "Exif\0\0", 6), 0);
        // The loader's picture is converted to 24 bits, so the decoded one is converted too before
        // their pixels are compared.
        picture.MakeTrueColour();
        NativeHostReset();
        ASSERT_EQ(Load(file), 0) << Boxes();
        EXPECT_EQ(CurrentImage.exif, facts.exif);
        EXPECT_EQ(CurrentImage.appliedOrientation, 0);
        EXPECT_EQ(DibToRgb(CurrentImage.dib).rgb, DibToRgb(picture).rgb);
    }
}

// A lossy file cut short, decoded into the block of an earlier picture of its size: the
// rows it holds are the whole file's, the rows it does not reach the background colour
// (never the earlier picture's pixels).
TEST_F(Webp, ACutLossyFileShowsItsRowsAndTheBackgroundBelow) {
    if (!CorpusAvailable()) GTEST_SKIP() << "no corpus";
    const std::string whole = CorpusPath("libwebp-test-data/test.webp");
    WEBPUserPackground = 1;
    WEBPBackgroundColour = {10, 20, 30};
    CDib full;
    ImageFacts facts;
    ASSERT_EQ(Decode(whole, full, facts), 0) << Boxes();
    ASSERT_EQ(full.bitsPerPixel, 24);
    const std::vector<uint8_t> bytes = ReadBytes(whole);
    const std::string cut = dir + "/cut.webp";
    // Keeps the first 60% of the bytes, for example 6000 of 10000.
    WriteBytes(cut, std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(bytes.size() * 6 / 10)));
    CDib picture(full);
    // The rows are filled with 0x77, so any pixel the decoder neither writes nor fills with the
    // background would show up as neither a full-file row nor 30, 20, 10.
    for (int y = 0; y < picture.height; ++y) std::memset(picture.Row(y), 0x77, static_cast<size_t>(picture.width) * 3);
    const uint8_t* block = picture.bits;
    ASSERT_EQ(Decode(cut, picture, facts), 0) << Boxes();
    // The decoder must reuse the given block of the same size, not allocate a new one.
    ASSERT_EQ(picture.bits, block);
    int reached = 0, background = 0;
    // From the top row down: every decoded row must come before any background row.
    for (int y = picture.height - 1; y >= 0; --y) {
        if (std::memcmp(picture.Row(y), full.Row(y), static_cast<size_t>(picture.width) * 3) == 0) {
            EXPECT_EQ(background, 0) << "a decoded row below the background, row " << y;
            ++reached;
            continue;
        }
        for (int x = 0; x < picture.width; ++x) {
            const uint8_t* p = picture.Row(y) + 3 * x;
            ASSERT_TRUE(p[0] == 30 && p[1] == 20 && p[2] == 10) << "row " << y << " column " << x;
        }
        ++background;
    }
    EXPECT_GT(reached, 0);
    EXPECT_GT(background, 0);
    // Puts the background choice back to off so the user colour does not carry into later decodes.
    WEBPUserPackground = 0;
}

// Broken and cut files give a message or a picture, never more than one message.
TEST_F(Webp, BrokenFilesGiveAMessageOrAPicture) {
    std::vector<std::string> files;
    if (CorpusAvailable()) {
        files = ListFiles(CorpusPath("image-rs-image/regression/webp"), ".webp");
        const std::string whole = CorpusPath("libwebp-test-data/lossy_alpha1.webp");
        const std::vector<uint8_t> bytes = ReadBytes(whole);
        // Cuts at 0, 11, 30, half the file and all but its last byte, each as its own file.
        for (const size_t keep : {size_t{0}, size_t{11}, size_t{30}, bytes.size() / 2, bytes.size() - 1}) {
            const std::string cut = dir + "/cut" + std::to_string(keep) + ".webp";
            WriteBytes(cut, std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(keep)));
            files.push_back(cut);
        }
    }
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        NativeHostReset();
        const int result = Load(file);
        // A successful load must leave a picture, and a failed one exactly one message box.
        if (result == 0) EXPECT_FALSE(CurrentImage.dib.Empty());
        else EXPECT_EQ(NativeHost.boxes.size(), 1u) << Boxes();
    }
}

class WebpWrite : public Webp {
protected:
    // Sets the save format and the WebP options, writes the current picture to out.webp in the
    // scratch folder, and returns that path. TearDown puts the options back to lossy at quality 75
    // before the base teardown.
    std::string Write(bool lossless, float quality) {
        CurrentImage.saveType = FT_WEBP;
        webpLossless = lossless;
        webpQuality = quality;
        const std::string out = dir + "/out.webp";
        EXPECT_EQ(WriteImageFile(out), 0) << Boxes();
        return out;
    }
    void TearDown() override {
        webpLossless = false;
        webpQuality = 75;
        Webp::TearDown();
    }
};

// A binary PPM (P6, maximum 255) into a 24-bit picture.
bool ReadPpm(const std::string& path, CDib& picture) {
    const std::vector<uint8_t> bytes = ReadBytes(path);
    int width = 0, height = 0, maximum = 0, used = 0;
    const std::string head(bytes.begin(), bytes.begin() + static_cast<long>(std::min<size_t>(bytes.size(), 64)));
    // The header is read from at most the first 64 bytes; %n records how many characters it took.
    // The byte after the maximum is the single whitespace before the pixels, hence used + 1.
    if (std::sscanf(head.c_str(), "P6 %d %d %d%n", &width, &height, &maximum, &used) != 3 || maximum != 255) return false;
    const size_t at = static_cast<size_t>(used) + 1;
    // A file shorter than its header's pixel count is refused before any picture is created.
    if (at + static_cast<size_t>(width) * height * 3 > bytes.size()) return false;
    picture.Create(width, height, 24);
    for (int y = 0; y < height; ++y) {
        // Rows are turned bottom-up and RGB is turned into blue, green, red to match the picture's
        // layout.
        uint8_t* row = picture.Row(height - 1 - y);
        const uint8_t* src = &bytes[at + static_cast<size_t>(y) * width * 3];
        for (int x = 0; x < width; ++x) {
            row[3 * x] = src[3 * x + 2];
            row[3 * x + 1] = src[3 * x + 1];
            row[3 * x + 2] = src[3 * x];
        }
    }
    return true;
}

double Psnr(const RgbImage& a, const RgbImage& b) {
    double sum = 0;
    // The mean squared error runs over every channel byte; the caller makes both sizes equal
    // first.
    for (size_t i = 0; i < a.rgb.size(); ++i) sum += (a.rgb[i] - b.rgb[i]) * double(a.rgb[i] - b.rgb[i]);
    const double mse = sum / static_cast<double>(a.rgb.size());
    // Identical pictures have no error, so 99 stands in for an unbounded ratio. An MSE of 65.025
    // gives 10·log10(65025 / 65.025) = 30 dB, the threshold used below.
    return mse == 0 ? 99 : 10 * std::log10(255.0 * 255.0 / mse);
}

TEST_F(WebpWrite, LosslessIsExactAndLossyClose) {
    // A 61×37 picture: the odd sizes leave no dimension a multiple of four.
    opstest::MakePattern(CurrentImage.dib, 61, 37);
    RgbImage before = DibToRgb(CurrentImage.dib);
    // Lossless at quality 5 must still give the exact pixels; the quality only changes the effort
    // spent on compression.
    std::string out = Write(true, 5);
    EXPECT_NE(RunCommand("webpinfo '" + out + "' 2>&1").find("No error detected"), std::string::npos);
    ASSERT_EQ(Load(out), 0) << Boxes();
    EXPECT_EQ(DibToRgb(CurrentImage.dib).rgb, before.rgb);

    // The lossy part needs the corpus's PPM picture; without the corpus the test ends after the
    // lossless check.
    if (!CorpusAvailable()) return;
    ASSERT_TRUE(ReadPpm(CorpusPath("libjpeg-turbo-testimages/testorig.ppm"), CurrentImage.dib));
    before = DibToRgb(CurrentImage.dib);
    out = Write(false, 75);
    EXPECT_NE(RunCommand("webpinfo '" + out + "' 2>&1").find("No error detected"), std::string::npos);
    ASSERT_EQ(Load(out), 0) << Boxes();
    const RgbImage after = DibToRgb(CurrentImage.dib);
    ASSERT_EQ(after.rgb.size(), before.rgb.size());
    EXPECT_GE(Psnr(before, after), 30.0);
}

}  // namespace
