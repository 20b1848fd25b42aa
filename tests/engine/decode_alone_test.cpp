// A decode apart from the user's load (the read-ahead's): it gives the picture and facts
// the user's load gives, keeps the load's message instead of showing a box, leaves the
// frame table alone, and runs on several threads at once beside the user's load.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

#include "core/current_image.h"
#include "core/decode.h"
#include "core/decode_alone.h"
#include "core/filemem.h"
#include "core/frames.h"
#include "platform/native/host_native.h"
#include "test_support.h"

namespace {

// One file of the table: made by ImageMagick's convert from `convertArgs` (the file's
// path goes where an "@" is, else at the end), or the good sample `cutFrom` without its
// last `drop` bytes, or `bytes`.
struct Sample {
    // Used as the file's name in the scratch folder, as the key of the made-once set in PathOf,
    // and as the name that cutFrom looks up.
    const char* name;
    // The type that the user's load and DecodeFileAlone are both given, so a file is never sniffed
    // for its type in these tests.
    FileType type;
    // When not null, the file is made by convert and both bytes and cutFrom are ignored.
    const char* convertArgs;
    // Written as they stand only when convertArgs and cutFrom are both null; left empty, this
    // gives a zero-byte file, as with empty.jpg.
    std::vector<uint8_t> bytes;
    // Names an entry of GoodSamples by its exact name; a name that is not found gives no bytes and
    // fails the size check in PathOf.
    const char* cutFrom = nullptr;
    // Clipped to the source's size in PathOf, so a drop larger than the file leaves an empty file
    // rather than wrapping round.
    size_t drop = 0;
};

// The bytes of a string literal, null characters included.
template <size_t N>
std::vector<uint8_t> Bytes(const char (&text)[N]) {
    // N - 1 leaves out only the null the literal ends with, so nulls inside the text stay, as the
    // TGA and WEBP samples need.
    return std::vector<uint8_t>(text, text + N - 1);
}

// A baseline JPEG with an EXIF block spliced in after its start marker.
std::vector<uint8_t> WithExif(std::vector<uint8_t> jpeg) {
    const uint8_t app1[] = {0xFF, 0xE1, 0x00, 0x16, 'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 42, 0, 8, 0, 0, 0,
                            0, 0, 0, 0, 0, 0};
    // Inserting at offset 2 puts the block straight after the two-byte start marker, ahead of
    // every other segment; input of two bytes or fewer comes back unchanged.
    if (jpeg.size() > 2) jpeg.insert(jpeg.begin() + 2, app1, app1 + sizeof app1);
    return jpeg;
}

// The files that decode, each unlike the others in what its reader does.
const std::vector<Sample>& GoodSamples() {
    // Built once, on the first call; the threads test calls this before starting any worker, and
    // the workers only read the copies it made.
    static const std::vector<Sample> samples = {
        {"baseline.jpg", FT_JPEG, "-size 61x43 gradient:red-blue -quality 90", {}},
        {"comment.jpg", FT_JPEG, "-size 33x20 plasma:fractal -seed 4 -set comment 'a remark'", {}},
        {"grey.jpg", FT_JPEG, "-size 20x31 gradient: -colorspace Gray", {}},
        {"progressive.jpg", FT_JPEG, "-size 64x48 plasma:fractal -seed 7 -interlace Plane", {}},
        {"cmyk.jpg", FT_JPEG, "-size 17x19 gradient:yellow-cyan -colorspace CMYK", {}},
        {"rgb.png", FT_PNG, "-size 40x30 gradient:green-white", {}},
        {"palette.png", FT_PNG, "-size 16x16 plasma:fractal -seed 2 -colors 7 PNG8:@", {}},
        {"alpha.png", FT_PNG, "-size 20x20 gradient:red-none PNG32:@", {}},
        {"words.png", FT_PNG, "-size 30x25 gradient: -depth 16 -interlace PNG -set comment 'png words'", {}},
        {"clear.png", FT_PNG, "-size 12x9 xc:red -fill blue -draw 'point 3,3' -transparent blue PNG8:@", {}},
        {"rgb.bmp", FT_BMP, "-size 13x7 gradient:red-blue BMP3:@", {}},
        {"palette.bmp", FT_BMP, "-size 9x5 plasma:fractal -seed 3 -colors 12 -type Palette BMP3:@", {}},
        {"rle8.bmp", FT_BMP, "-size 20x10 xc:white -fill red -draw 'rectangle 2,2 8,6' -type Palette -compress RLE BMP3:@", {}},
        {"alpha.bmp", FT_BMP, "-size 6x6 gradient:red-none BMP:@", {}},
        {"os2.bmp", FT_BMP, "-size 7x3 gradient:red-blue BMP2:@", {}},
        {"lossy.webp", FT_WEBP, "-size 30x20 gradient:red-blue -quality 80", {}},
        {"lossless.webp", FT_WEBP, "-size 17x9 plasma:fractal -seed 5 -define webp:lossless=true", {}},
        {"alpha.webp", FT_WEBP, "-size 16x16 gradient:blue-none -define webp:lossless=true", {}},
        {"rgb.pcx", FT_PCX, "-size 11x7 gradient:red-blue PCX:@", {}},
        {"palette.pcx", FT_PCX, "-size 9x9 plasma:fractal -seed 1 -colors 16 -type Palette PCX:@", {}},
        {"rgb.tga", FT_TGA, "-size 10x6 gradient:red-blue TGA:@", {}},
        {"rle.tga", FT_TGA, "-size 21x5 xc:white -fill red -draw 'rectangle 3,1 9,3' -compress RLE TGA:@", {}},
        {"grey.tga", FT_TGA, "-size 8x8 gradient: -type Grayscale TGA:@", {}},
        {"palette.tga", FT_TGA, "-size 7x4 plasma:fractal -seed 6 -colors 9 -type Palette TGA:@", {}},
        {"rgb.ico", FT_ICO, "-size 16x16 gradient:red-blue ICO:@", {}},
        {"palette.ico", FT_ICO, "-size 32x32 plasma:fractal -seed 8 -colors 16 -type Palette ICO:@", {}},
        {"bitmap.ico", FT_ICO, nullptr, MakeBmp24(6, 4, 0x5A)},
    };
    // Callers that add entries, as KeepsTheMessageTheUsersLoadShows does, take a copy, so this
    // table never grows.
    return samples;
}

// Broken files: the user's load shows a box for each.
const std::vector<Sample>& BrokenSamples() {
    // Three kinds of damage: bytes given outright, no bytes, and a good sample cut short; a cut
    // sample makes its good source first through PathOf.
    static const std::vector<Sample> samples = {
        {"empty.jpg", FT_JPEG, nullptr, {}},
        {"notjpeg.jpg", FT_JPEG, nullptr, Bytes("this is no picture at all")},
        {"cut.jpg", FT_JPEG, nullptr, {0xFF, 0xD8, 0xFF, 0xC0, 0x00, 0x11, 0x08}},
        {"notpng.png", FT_PNG, nullptr, Bytes("\x89PNG\r\n\x1a\nno chunks here")},
        {"cut.png", FT_PNG, nullptr, {}, "rgb.png", 40},
        {"notbmp.bmp", FT_BMP, nullptr, Bytes("XM this is no bitmap")},
        {"cut.bmp", FT_BMP, nullptr, {}, "palette.bmp", 100},
        {"cut.webp", FT_WEBP, nullptr, {}, "lossy.webp", 60},
        {"short.pcx", FT_PCX, nullptr, Bytes("\x0a\x05\x01\x08 too short")},
        {"cut.pcx", FT_PCX, nullptr, {}, "palette.pcx", 700},
        {"bad.tga", FT_TGA, nullptr, Bytes("\0\0\x07\0\0\0\0\0\0\0\0\0\x04\0\x04\0\x18\0 and more")},
        {"short.ico", FT_ICO, nullptr, {0, 0, 1, 0, 1, 0}},
        {"notwebp.webp", FT_WEBP, nullptr, Bytes("RIFF\x20\0\0\0WEBPVP8 nothing of a picture")},
    };
    return samples;
}

std::string Folder() {
    // One scratch folder for every sample, for the animation and for the nonexistent "nothing"
    // path.
    static const std::string folder = ScratchDir("decode_alone");
    return folder;
}

// The sample's file, made once (convert stamps its files with the time they were made).
std::string PathOf(const Sample& sample) {
    // Not guarded by a lock; it is reached only from the main thread, before workers start or
    // after they end.
    static std::set<std::string> made;
    const std::string path = Folder() + "/" + sample.name;
    // The insert fails for a name already made, so the file is written only once per process and
    // every later load reads the same bytes.
    if (!made.insert(sample.name).second) return path;
    if (sample.convertArgs != nullptr) {
        std::string args = sample.convertArgs;
        // The path goes in quoted so the shell keeps it as one word; "PNG8:@", for example,
        // becomes PNG8: followed by the quoted path, so the prefix still picks the format.
        const size_t at = args.find('@');
        if (at == std::string::npos) args += " '" + path + "'";
        else args.replace(at, 1, "'" + path + "'");
        RunTool("convert " + args);
        // Only comment.jpg gets the EXIF block, which the success test checks for with facts.exif.
        if (std::strcmp(sample.name, "comment.jpg") == 0) WriteBytes(path, WithExif(ReadBytes(path)));
    } else if (sample.cutFrom != nullptr) {
        const auto& good = GoodSamples();
        const auto from = std::find_if(good.begin(), good.end(),
                                       [&](const Sample& g) { return std::strcmp(g.name, sample.cutFrom) == 0; });
        // Calling PathOf on the source makes it on demand, so a cut sample may be made before its
        // good source has been made anywhere else.
        std::vector<uint8_t> bytes = from != good.end() ? ReadBytes(PathOf(*from)) : std::vector<uint8_t>();
        EXPECT_GT(bytes.size(), sample.drop);
        // For example, a 500-byte source with drop 40 leaves 460 bytes; std::min keeps an
        // oversized drop from wrapping the unsigned size.
        bytes.resize(bytes.size() - std::min(bytes.size(), sample.drop));
        WriteBytes(path, bytes);
    } else {
        WriteBytes(path, sample.bytes);
    }
    return path;
}

// "" when both pictures and their facts are the same, else what differs.
std::string Differences(const CDib& a, const ImageFacts& fa, const CDib& b, const ImageFacts& fb) {
    // Checked first so that an empty result is never reported as a size mismatch or a row
    // difference.
    if (a.Empty() || b.Empty()) return "an empty picture";
    if (a.width != b.width || a.height != b.height || a.bitsPerPixel != b.bitsPerPixel) return "size or depth";
    // Only the bytes a row uses are compared, not any padding after them: a 9-pixel row at 1 bit
    // gives (9 + 7) / 8 = 2 bytes, and 13 pixels at 24 bits give 39.
    const size_t used = (static_cast<size_t>(a.width) * a.bitsPerPixel + 7) / 8;
    for (int y = 0; y < a.height; ++y)
        if (std::memcmp(a.Row(y), b.Row(y), used) != 0) return "row " + std::to_string(y);
    // Pixels are checked before facts, so the reason names the first difference in this order and
    // no later one.
    if (fa.formatNote != fb.formatNote) return "note " + fa.formatNote + " / " + fb.formatNote;
    if (fa.storedWidth != fb.storedWidth || fa.storedHeight != fb.storedHeight ||
        fa.storedBitsPerPixel != fb.storedBitsPerPixel)
        return "stored size";
    if (fa.comment != fb.comment || fa.commentKeyword != fb.commentKeyword) return "comment";
    if (fa.exif != fb.exif || fa.xmp != fb.xmp) return "metadata";
    if (fa.jpegProcess != fb.jpegProcess) return "process";
    return "";
}

class DecodeAlone : public ::testing::Test {
protected:
    // Reset on both sides so a picture or frame table left by one test cannot change what the next
    // test's loads compare against.
    void SetUp() override { ResetEngineState(); }
    void TearDown() override { ResetEngineState(); }
};

TEST_F(DecodeAlone, GivesWhatTheUsersLoadGivesWithoutShowingAnything) {
    for (const Sample& sample : GoodSamples()) {
        SCOPED_TRACE(sample.name);
        const std::string path = PathOf(sample);
        // The user's load fills CurrentImage, which is the reference for the decode apart.
        ASSERT_EQ(LoadAfresh(path), 0) << ShownBoxes();
        // Boxes and titles from the user's load are cleared so the checks below see only what the
        // decode apart produced.
        NativeHostReset();
        CDib picture;
        ImageFacts facts;
        // Started as "stale" to show that a successful decode clears the message instead of
        // leaving it unchanged.
        std::string message = "stale";
        ASSERT_EQ(DecodeFileAlone(path, sample.type, picture, facts, &message), 0);
        EXPECT_EQ(message, "");
        // 24 bits for every sample, palette, grey and alpha files included.
        EXPECT_EQ(picture.bitsPerPixel, 24);
        EXPECT_EQ(Differences(picture, facts, CurrentImage.dib, CurrentImage), "");
        if (std::strcmp(sample.name, "comment.jpg") == 0) {
            EXPECT_EQ(facts.comment, "a remark");
            EXPECT_FALSE(facts.exif.empty());
        }
        if (std::strcmp(sample.name, "words.png") == 0) {
            EXPECT_EQ(facts.comment, "png words");
        }
        // Nothing shown: no box, no progress in the title.
        EXPECT_TRUE(NativeHost.boxes.empty());
        EXPECT_TRUE(NativeHost.titles.empty());
    }
}

TEST_F(DecodeAlone, KeepsTheMessageTheUsersLoadShows) {
    std::vector<Sample> broken = BrokenSamples();
    // Made as an empty file by PathOf and then removed at once, so both loads meet a file that
    // does not exist.
    broken.push_back({"missing.jpg", FT_JPEG, nullptr, {}});
    for (const Sample& sample : broken) {
        SCOPED_TRACE(sample.name);
        std::string path = PathOf(sample);
        if (std::strcmp(sample.name, "missing.jpg") == 0) std::remove(path.c_str());
        ASSERT_LT(LoadAfresh(path), 0);
        ASSERT_FALSE(NativeHost.boxes.empty());
        // Copied before NativeHostReset clears the list, then compared word for word with the
        // message the decode apart keeps.
        const std::string shown = NativeHost.boxes.front();
        NativeHostReset();
        CDib picture;
        ImageFacts facts;
        std::string message;
        EXPECT_LT(DecodeFileAlone(path, sample.type, picture, facts, &message), 0);
        EXPECT_EQ(message, shown);
        EXPECT_TRUE(picture.Empty());
        EXPECT_TRUE(NativeHost.boxes.empty());
        // No beep either: a failure apart is reported only through the message.
        EXPECT_EQ(NativeHost.beeps, 0);
    }
}

TEST_F(DecodeAlone, OnlyTheReadersThatKeepToTheirContext) {
    const struct {
        FileType type;
        bool apart;
    } cases[] = {
        {FT_JPEG, true},  {FT_PNG, true},  {FT_BMP, true},       {FT_WEBP, true},
        {FT_PCX, true},   {FT_TGA, true},  {FT_ICO, true},       {FT_CUR, true},
        {FT_GIF, false},  {FT_TIFF, false}, {FT_ANI, false},     {FT_RAW, false},
        {FT_TNS, false},  {FT_THUMBSDB, false}, {FT_CLG, false}, {FT_UNSUPPORTED, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        EXPECT_EQ(CanDecodeAlone(c.type), c.apart);
        // Types that can decode apart are covered by the file tests above and are not given a file
        // here.
        if (c.apart) continue;
        // A type that cannot is refused before its file is read, with nothing to say.
        CDib picture;
        ImageFacts facts;
        std::string message = "stale";
        // The path does not exist, so getting DECODE_NO_READER and not a missing-file message
        // shows the type is refused before any open.
        EXPECT_EQ(DecodeFileAlone(Folder() + "/nothing", c.type, picture, facts, &message), DECODE_NO_READER);
        EXPECT_EQ(message, "");
    }
}

// The decode entry over a context apart: a converted reader's probe agrees with the main
// context's; a reader that still reads the user's load's cursor refuses it, silently,
// without touching that cursor.
TEST_F(DecodeAlone, TheEntryOverAContextApart) {
    const std::vector<uint8_t> bmp = MakeBmp24(5, 3, 0x7F);
    // Puts the bitmap into FileMem so the main-context probe below can read it through FileCursor.
    LoadBytesToMemory(bmp.data(), bmp.size());
    const struct {
        FileType type;
        bool reads;
    } cases[] = {{FT_BMP, true}, {FT_ICO, true}, {FT_GIF, false}, {FT_TIFF, false}, {FT_ANI, false}, {FT_RAW, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        // Snapshot taken so the refusing readers can be shown to leave the cursor's start and
        // position where they were.
        const FileCursorState before = FileCursor;
        DecodeContext apart("x");
        uint16_t w = 0, h = 0, d = 0;
        // ICO is expected to read the plain bitmap bytes as well, giving the same size and depth
        // as the main context's reader.
        EXPECT_EQ(ProbeImage(apart, c.type, bmp.data(), bmp.size(), &w, &h, &d), c.reads ? 0 : -1);
        if (c.reads) {
            uint16_t mw = 0, mh = 0, md = 0;
            ASSERT_EQ(ProbeImage(c.type, FileCursor.start, static_cast<size_t>(FileCursor.size), &mw, &mh, &md), 0);
            EXPECT_EQ(w, mw);
            EXPECT_EQ(h, mh);
            EXPECT_EQ(d, md);
            continue;
        }
        CDib picture;
        ImageFacts facts;
        // Set to true first so the check below shows that the refusal turns it false.
        bool passed = true;
        EXPECT_EQ(DecodeImage(apart, c.type, bmp.data(), bmp.size(), picture, facts, &passed), DECODE_NO_READER);
        EXPECT_FALSE(passed);
        // The refusal leaves nothing in the context, matching the empty message that
        // DecodeFileAlone returns for these types.
        EXPECT_EQ(apart.FirstMessage(), "");
        EXPECT_TRUE(FileCursor.start == before.start && FileCursor.cur == before.cur);
    }
    EXPECT_TRUE(NativeHost.boxes.empty());
    FileMem.Release();
}

// An animation plays from the frame table, which belongs to the user's picture: a decode
// apart refuses it without a word and leaves the table as the user's load filled it.
TEST_F(DecodeAlone, RefusesAnAnimationAndLeavesTheFrameTableAlone) {
    const std::string path = Folder() + "/moving.webp";
    // Three frames, so the user's load fills the frame table with three entries.
    RunTool("convert -delay 10 -size 8x6 xc:red xc:blue xc:green -loop 0 '" + path + "'");
    ASSERT_EQ(LoadAfresh(path), 0) << ShownBoxes();
    ASSERT_EQ(animFrameCount, 3);
    // The first frame's pixel pointer is kept to show the table was neither refilled nor
    // reallocated by the decode apart.
    const uint8_t* firstFrame = animFrames[0].image.bits;
    NativeHostReset();
    CDib picture;
    ImageFacts facts;
    std::string message = "stale";
    // Refused even though a still WEBP decodes apart (CanDecodeAlone gives true for FT_WEBP
    // above), because this file is animated.
    EXPECT_EQ(DecodeFileAlone(path, FT_WEBP, picture, facts, &message), DECODE_NO_READER);
    EXPECT_EQ(message, "");
    EXPECT_TRUE(picture.Empty());
    EXPECT_EQ(animFrameCount, 3);
    EXPECT_TRUE(animFramesLoaded);
    EXPECT_EQ(animFrames[0].image.bits, firstFrame);
    EXPECT_TRUE(NativeHost.titles.empty());
}

// The read-ahead's case: workers decode different files at once, over and over, while
// the main thread loads pictures as the user does; every result is the one decoded alone.
TEST_F(DecodeAlone, SeveralThreadsAtOnceBesideTheUsersLoad) {
    struct Expected {
        std::string path;
        FileType type;
        CDib picture;
        ImageFacts facts;
        std::string message;
        int result;
    };
    // Every reference is decoded on this one thread before any worker starts, so the vector is
    // never resized while workers read it.
    std::vector<Expected> expected;
    for (const auto* table : {&GoodSamples(), &BrokenSamples()}) {
        for (const Sample& sample : *table) {
            // PathOf runs only here, on the main thread, so every file exists before the workers
            // start and the made-once set is never touched by two threads.
            expected.push_back({PathOf(sample), sample.type, CDib(), ImageFacts(), "", 0});
            Expected& e = expected.back();
            e.result = DecodeFileAlone(e.path, e.type, e.picture, e.facts, &e.message);
        }
    }
    constexpr int kThreads = 4, kRounds = 6;
    // Atomic because all workers may count a mismatch at the same moment.
    std::atomic<int> wrong{0};
    std::atomic<size_t> lastWrong{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t) {
        workers.emplace_back([&, t] {
            for (int round = 0; round < kRounds; ++round) {
                for (size_t i = 0; i < expected.size(); ++i) {
                    // Each thread starts at a different offset: with the 40 samples, thread 3 at i
                    // = 38 reads entry (38 + 3) % 40 = 1.
                    const size_t index = (i + static_cast<size_t>(t)) % expected.size();
                    const Expected& e = expected[index];
                    CDib picture;
                    ImageFacts facts;
                    std::string message;
                    const int result = DecodeFileAlone(e.path, e.type, picture, facts, &message);
                    const bool same = result == e.result && message == e.message &&
                                      (result < 0 ? picture.Empty() : Differences(picture, facts, e.picture, e.facts).empty());
                    if (!same) {
                        ++wrong;
                        // Keeps only the latest wrong index; it names one file for the failure
                        // report and is not a full list.
                        lastWrong = index;
                    }
                }
            }
        });
    }
    for (int round = 0; round < kRounds; ++round)
        for (const Sample& sample : GoodSamples()) EXPECT_EQ(LoadAfresh(Folder() + "/" + sample.name), 0);
    // Joined before the counter is read, so every worker's mismatches are included.
    for (std::thread& worker : workers) worker.join();
    EXPECT_EQ(wrong.load(), 0) << expected[lastWrong.load()].path;
}

}  // namespace
