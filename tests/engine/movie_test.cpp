// The MPEG movie writer: what a player finds in the file (ffprobe, ffmpeg decoding it back),
// the padding and resizing of frames, the statistics file, and that a failed or stopped
// movie leaves nothing behind.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <memory>

#include "base/appstate.h"
#include "base/settings.h"
#include "core/current_image.h"
#include "core/outstream.h"
#include "core/save.h"
#include "movie/movie.h"
#include "platform/native/host_native.h"
#include "test_support.h"

namespace {

// A smooth picture with a square that moves with `phase`: detail a coder must keep.
CDib Scene(int w, int h, int phase) {
    CDib dib;
    dib.Create(w, h, 24);
    for (int y = 0; y < h; ++y) {
        uint8_t* row = dib.Row(h - 1 - y);  // bottom-up
        for (int x = 0; x < w; ++x) {
            const bool square = x >= 10 + phase * 4 && x < 40 + phase * 4 && y >= 20 && y < 50;
            row[3 * x + 0] = square ? 20 : static_cast<uint8_t>(x * 255 / w);
            row[3 * x + 1] = square ? 200 : static_cast<uint8_t>(y * 255 / h);
            row[3 * x + 2] = static_cast<uint8_t>(128 + 100 * std::sin((x + y + phase * 3) / 17.0));
        }
    }
    return dib;
}

// Noise, which no coder can shrink much: a movie of it soon fills a small disk.
CDib Noise(int w, int h, uint32_t seed) {
    CDib dib;
    dib.Create(w, h, 24);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w * 3; ++x) dib.Row(y)[x] = static_cast<uint8_t>((seed = seed * 1103515245u + 12345u) >> 24);
    return dib;
}

class Frames : public MovieFrameSource {
public:
    std::vector<CDib> pictures;
    int missing = -1;  // this frame is not there
    int Count() const override { return static_cast<int>(pictures.size()); }
    int Width() const override { return pictures[0].width; }
    int Height() const override { return pictures[0].height; }
    MovieFrame Frame(int i) override {
        if (i == missing) return {};
        const CDib& d = pictures[static_cast<size_t>(i)];
        return {d.bits, d.width, d.height, d.rowBytes};
    }
};

void ShowTitle(const std::string& text) { NativeHost.titles.push_back(text); }

struct Probe {
    std::string text;
    bool Has(const std::string& line) const { return text.find(line + "\n") != std::string::npos; }
};
Probe ProbeMovie(const std::string& path) {
    return {RunTool("ffprobe -v error -count_frames -show_entries format=format_name -show_entries "
                    "stream=codec_name,width,height,r_frame_rate,nb_read_frames -of default=nw=1 '" + path + "'")};
}

// The movie decoded back as top-down RGB frames of w x h.
std::vector<RgbImage> DecodeMovie(const std::string& path, int w, int h) {
    const std::string raw = RunTool("ffmpeg -v error -i '" + path + "' -f rawvideo -pix_fmt rgb24 -", false);
    std::vector<RgbImage> frames;
    const size_t bytes = static_cast<size_t>(w) * h * 3;
    for (size_t at = 0; at + bytes <= raw.size(); at += bytes) {
        RgbImage f{w, h, std::vector<uint8_t>(raw.begin() + static_cast<long>(at), raw.begin() + static_cast<long>(at + bytes))};
        frames.push_back(std::move(f));
    }
    return frames;
}

// PSNR of `decoded` against `source` over the source's size.
double Psnr(const RgbImage& source, const RgbImage& decoded) {
    double sum = 0;
    for (int y = 0; y < source.height; ++y)
        for (int x = 0; x < source.width * 3; ++x) {
            const double d = source.rgb[static_cast<size_t>(y * source.width * 3 + x)] -
                             decoded.rgb[static_cast<size_t>(y * decoded.width * 3 + x)];
            sum += d * d;
        }
    const double mse = sum / (source.width * source.height * 3.0);
    return mse > 0 ? 10 * std::log10(255.0 * 255.0 / mse) : 99;
}

class Movie : public ::testing::Test {
protected:
    void SetUp() override {
        ResetEngineState();
        NativeHostReset();
        dir = ScratchDir("movie");
        ASSERT_TRUE(HostGetCurrentDir().size() > 0);
        previousDir = HostGetCurrentDir();
        ASSERT_TRUE(HostSetCurrentDir(dir));  // Stats.txt goes into the current directory
        WarningFlag = 1;
        AllowMPEGStats = 1;
    }
    void TearDown() override {
        HostSetCurrentDir(previousDir);
        NativeHostOnPump = nullptr;
        NativeHostWriteBudget = -1;
        NativeHostCreateError = 0;
        EditState = EDIT_NONE;
    }
    int Encode(MovieFrameSource& frames, const std::string& path) {
        return WriteReplacing(path, [&](OutStream& out) { return EncodeMovie(out, frames, ShowTitle); });
    }
    std::string dir;
    std::string previousDir;
};

TEST_F(Movie, FramesDecodeBackAsTheyWere) {
    Frames frames;
    for (int i = 0; i < 10; ++i) frames.pictures.push_back(Scene(320, 240, i));
    const std::string path = dir + "/m.mpg";
    ASSERT_EQ(Encode(frames, path), 0);
    EXPECT_TRUE(NativeHost.boxes.empty()) << NativeHost.boxes[0];

    const Probe probe = ProbeMovie(path);
    for (const char* line : {"codec_name=mpeg2video", "width=320", "height=240", "r_frame_rate=25/1",
                             "nb_read_frames=10", "format_name=mpeg"})
        EXPECT_TRUE(probe.Has(line)) << line << " in\n" << probe.text;
    const std::vector<RgbImage> decoded = DecodeMovie(path, 320, 240);
    ASSERT_EQ(decoded.size(), 10u);
    for (int i = 0; i < 10; ++i) EXPECT_GE(Psnr(DibToRgb(frames.pictures[static_cast<size_t>(i)]), decoded[static_cast<size_t>(i)]), 30) << i;

    // The title counted the frames; the statistics file has one line a frame, the first an I frame.
    ASSERT_FALSE(NativeHost.titles.empty());
    EXPECT_EQ(NativeHost.titles.back().rfind("Writing MPEG Frame 10 of 10, Time 0.", 0), 0u) << NativeHost.titles.back();
    const std::vector<uint8_t> stats = ReadBytes(dir + "/Stats.txt");
    const std::string text(stats.begin(), stats.end());
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 12) << text;
    EXPECT_NE(text.find("\n    1  I  "), std::string::npos) << text;
}

TEST_F(Movie, SizesArePaddedToSixteensByRepeatingTheEdges) {
    struct Case { int w, h, codedW, codedH; };
    for (const Case c : {Case{100, 75, 112, 80}, Case{1, 1, 16, 16}, Case{48, 32, 48, 32}, Case{17, 33, 32, 48}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        Frames frames;
        // Grey, with a red last column and a blue last row: the padding must repeat them.
        CDib d;
        d.Create(c.w, c.h, 24);
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                uint8_t* p = d.Row(c.h - 1 - y) + 3 * x;
                p[0] = y == c.h - 1 ? 230 : 128;
                p[1] = 128;
                p[2] = x == c.w - 1 && y < c.h - 1 ? 230 : 128;
            }
        frames.pictures.push_back(std::move(d));
        const std::string path = dir + "/p.mpg";
        ASSERT_EQ(Encode(frames, path), 0);
        const Probe probe = ProbeMovie(path);
        EXPECT_TRUE(probe.Has("width=" + std::to_string(c.codedW))) << probe.text;
        EXPECT_TRUE(probe.Has("height=" + std::to_string(c.codedH))) << probe.text;
        const std::vector<RgbImage> decoded = DecodeMovie(path, c.codedW, c.codedH);
        ASSERT_EQ(decoded.size(), 1u);
        const auto at = [&](int x, int y, int channel) {
            return decoded[0].rgb[static_cast<size_t>((y * c.codedW + x) * 3 + channel)];
        };
        if (c.w > 1 && c.h > 1 && c.codedW > c.w) {
            // The bottom-right corner of the padding repeats the corner pixel (blue), the
            // padding right of the first row the red column.
            EXPECT_GT(at(c.codedW - 1, 0, 0), 180);
            EXPECT_GT(at(c.codedW - 1, c.codedH - 1, 2), 180);
        }
    }
}

TEST_F(Movie, AFrameOfAnotherSizeIsResized) {
    Frames frames;
    frames.pictures.push_back(Scene(64, 48, 0));
    for (const int size : {16, 200}) {  // smaller and larger, each one plain colour
        CDib d;
        d.Create(size, size * 3 / 4, 24);
        for (int y = 0; y < d.height; ++y)
            for (int x = 0; x < d.width; ++x) {
                uint8_t* p = d.Row(y) + 3 * x;
                p[0] = 40, p[1] = 160, p[2] = 220;
            }
        frames.pictures.push_back(std::move(d));
    }
    const std::string path = dir + "/r.mpg";
    ASSERT_EQ(Encode(frames, path), 0);
    const std::vector<RgbImage> decoded = DecodeMovie(path, 64, 48);
    ASSERT_EQ(decoded.size(), 3u);
    for (int f = 1; f < 3; ++f) {
        // Every pixel of the movie's frame shows the plain colour: the whole picture was fitted.
        int off = 0;
        for (size_t i = 0; i < decoded[static_cast<size_t>(f)].rgb.size(); i += 3) {
            const uint8_t* p = &decoded[static_cast<size_t>(f)].rgb[i];
            if (std::abs(p[0] - 220) > 12 || std::abs(p[1] - 160) > 12 || std::abs(p[2] - 40) > 12) ++off;
        }
        EXPECT_EQ(off, 0) << f;
    }
}

int pumps = 0;
// The user presses Escape while the fourth frame is due.
void EscapeAtFourthFrame() {
    if (++pumps == 4) EditState = EDIT_NONE;
}

TEST_F(Movie, AFailedOrStoppedMovieLeavesNothing) {
    struct Case {
        const char* what;
        int missing;
        bool escape;
        long long budget;
        std::string box;  // the message (its beginning when it ends in a line break); empty: none
        int width = 160;
    };
    const Case cases[] = {
        {"a frame is missing", 3, false, -1, "No more PNG frames available"},
        {"Escape at the fourth frame", -1, true, -1, ""},
        {"the disk is full", -1, false, 5000, "Can't write the MPEG file"},
        // The library's reason follows on a line of its own.
        {"too wide for MPEG-2", -1, false, -1, "Can't start the MPEG encoder for 16400 x 128 pixels\n", 16400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NativeHostReset();
        pumps = 0;
        const std::string path = dir + "/old.mpg";
        WriteBytes(path, {'o', 'l', 'd'});
        Frames frames;
        for (int i = 0; i < 8; ++i) frames.pictures.push_back(Noise(c.width, 120, static_cast<uint32_t>(i)));
        frames.missing = c.missing;
        NativeHostOnPump = c.escape ? EscapeAtFourthFrame : nullptr;
        NativeHostWriteBudget = c.budget;
        EditState = EDIT_WRITING_ANIMATION;  // as the save dispatch sets it
        ::testing::internal::CaptureStderr();
        EXPECT_LT(Encode(frames, path), 0);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");  // the library's own words come in the box
        NativeHostOnPump = nullptr;
        NativeHostWriteBudget = -1;
        if (c.box.empty()) {
            EXPECT_TRUE(NativeHost.boxes.empty());
            EXPECT_EQ(pumps, 4);
        } else {
            ASSERT_EQ(NativeHost.boxes.size(), 1u);
            const std::string& box = NativeHost.boxes[0];
            if (c.box.back() == '\n') EXPECT_TRUE(box.rfind(c.box, 0) == 0 && box.size() > c.box.size()) << box;
            else EXPECT_EQ(box, c.box);
            EXPECT_EQ(NativeHost.captions[0], "Write MPEG");
        }
        EXPECT_EQ(ReadBytes(path), (std::vector<uint8_t>{'o', 'l', 'd'}));
        EXPECT_EQ(ListFiles(dir, "").size(), 1u);  // no temporary file, no Stats.txt
        HostDeleteFile(path);
    }
}

TEST_F(Movie, StatisticsFileAndBatchReports) {
    Frames frames;
    frames.pictures.push_back(Scene(32, 32, 0));
    AllowMPEGStats = 0;
    ASSERT_EQ(Encode(frames, dir + "/s.mpg"), 0);
    EXPECT_TRUE(ReadBytes(dir + "/Stats.txt").empty());

    // A folder where Stats.txt cannot be made costs a warning, not the movie.
    AllowMPEGStats = 1;
    NativeHostOnPump = [] { NativeHostCreateError = 5; };
    EXPECT_EQ(Encode(frames, dir + "/w.mpg"), 0);
    NativeHostOnPump = nullptr;
    NativeHostCreateError = 0;
    EXPECT_EQ(ShownBoxes(), "Can't write the MPEG statistics file Stats.txt\n");
    EXPECT_FALSE(ReadBytes(dir + "/w.mpg").empty());
    NativeHostReset();

    RunMode = RUN_BATCH;
    frames.missing = 0;
    EXPECT_LT(Encode(frames, dir + "/b.mpg"), 0);
    RunMode = RUN_NORMAL;
    EXPECT_TRUE(NativeHost.boxes.empty());
    EXPECT_NE(NativeHost.stdoutText.find("No more PNG frames available"), std::string::npos) << NativeHost.stdoutText;
}

TEST_F(Movie, ElapsedTimeForms) {
    const std::pair<int64_t, const char*> cases[] = {
        {0, "0.0 sec"}, {1250, "1.2 sec"}, {59999, "59.9 sec"}, {60000, "1 min, 0 sec"},
        {3599000, "59 min, 59 sec"}, {3600000, "1 hr, 0 min"}, {7380000, "2 hr, 3 min"},
    };
    for (const auto& c : cases) EXPECT_EQ(MovieElapsedText(c.first), c.second) << c.first;
}

TEST_F(Movie, SavingAsMpgWritesTheAnimationOrTheStillPicture) {
    // An animated GIF of five frames, made with ImageMagick.
    const std::string gif = dir + "/a.gif";
    RunTool("convert -size 48x40 -delay 10 xc:red xc:green xc:blue xc:yellow xc:white '" + gif + "'");
    if (ReadBytes(gif).empty()) GTEST_SKIP() << "convert is missing";
    struct Case { const char* what; bool edited; const char* frames; };
    for (const Case c : {Case{"the animation as loaded", false, "nb_read_frames=5"},
                         Case{"its picture edited alone", true, "nb_read_frames=1"}}) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(LoadAfresh(gif), 0);
        if (c.edited) {
            PushUndo();
            CurrentImage.dib.Row(0)[0] ^= 0xFF;
        }
        CurrentImage.saveType = FT_MPEG;
        const std::string path = dir + "/a.mpg";
        EXPECT_EQ(WriteImageFile(path), 0);
        EXPECT_EQ(EditState, EDIT_NONE);
        const Probe probe = ProbeMovie(path);
        EXPECT_TRUE(probe.Has(c.frames)) << probe.text;
        EXPECT_TRUE(probe.Has("width=48")) << probe.text;
    }
}

}  // namespace
