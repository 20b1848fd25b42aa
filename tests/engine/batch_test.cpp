// Batch runs: the command-line options and list-file commands, the output names and the
// size text, and whole runs over folders of small pictures made here.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/appstate.h"
#include "base/ids.h"
#include "base/settings.h"
#include "core/current_image.h"
#include "core/quantise.h"
#include "libcodecs/jpeg.h"
#include "ops/colour.h"
#include "ops/crop.h"
#include "ops/filters.h"
#include "ops/flip.h"
#include "platform/host.h"
#include "platform/native/host_native.h"
#include "settings/filelist.h"
#include "sheets/batch.h"
#include "sheets/command_line.h"
#include "test_support.h"

namespace {

std::vector<int> posted;
void RecordCommand(int command) { posted.push_back(command); }

class Batching : public ::testing::Test {
protected:
    void SetUp() override {
        ResetEngineState();
        posted.clear();
        PostBatchCommand = RecordCommand;
        StartDeveOption = false;
        ResetBatchSettings(true);
        FileList.entries.clear();
        FileList.fromListFile = false;
        fileSpec.clear();
    }
    void TearDown() override {
        PostBatchCommand = nullptr;
        NativeHostOnPump = nullptr;
        RunMode = RUN_NORMAL;
        PutBackBatchChanges();
        HostSetCurrentDir(ScratchDir("batch_home"));
    }
};

int Parse(const std::string& text) {
    std::string name;
    return ParseBatchOptions(&name, text);
}

// A PPM of w x h whose pixels depend on `seed`, made into a JPEG by cjpeg.
void MakeJpeg(const std::string& path, int w, int h, int seed) {
    std::string ppm = "P6\n" + std::to_string(w) + " " + std::to_string(h) + "\n255\n";
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            ppm += static_cast<char>((x * 7 + seed * 31) & 255);
            ppm += static_cast<char>((y * 11 + seed * 17) & 255);
            ppm += static_cast<char>((x * y + seed) & 255);
        }
    WriteBytes(path + ".ppm", std::vector<uint8_t>(ppm.begin(), ppm.end()));
    RunTool("cjpeg -quality 90 -outfile '" + path + "' '" + path + ".ppm'");
    std::remove((path + ".ppm").c_str());
}

bool Exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

int CountLines(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

}  // namespace

TEST_F(Batching, OptionsMatchOnTheKeywordsLeadingCharacters) {
    struct Case {
        const char* options;
        int result;
        bool negative;
        bool startDeve;
    } cases[] = {
        {"/negative", 1, true, false},
        {"/Negatives", 1, true, false},
        {"/Neg", 0, false, false},
        {"/StartDEVE", 0, false, true},
        {"/Negative /StartDEVE", 0, true, true},
        {"/StartDEVE /Negative", 1, true, true},
        {"/Unknown /SlideDelay=25 /DitherPasses=3", 0, false, false},
    };
    for (const Case& c : cases) {
        SetUp();
        EXPECT_EQ(Parse(c.options), c.result) << c.options;
        EXPECT_EQ(Batch.negative, c.negative) << c.options;
        EXPECT_EQ(StartDeveOption, c.startDeve) << c.options;
        EXPECT_EQ(posted, c.result == 1 ? std::vector<int>{IDM_RUN_BATCH} : std::vector<int>{}) << c.options;
        EXPECT_EQ(RunMode, c.result == 1 ? RUN_BATCH : RUN_NORMAL) << c.options;
    }
    SetUp();
    EXPECT_EQ(Parse("/AutoSlideShow /Greyscale"), 2);
    EXPECT_EQ(posted, std::vector<int>{IDM_SLIDE_SHOW});
}

TEST_F(Batching, OptionValues) {
    Parse("/Resize=20 /SlideDelay=2 /SwapColours=BR /Filter=1,1,1,1,1,1,1,1,1,5,0 /Crop=-4,5 7,9 /Rotate=270 "
          "/Flip=h /Quality=0 /Exit /ReduceColours=5 /DitherPasses=x");
    EXPECT_EQ(Batch.resize.xScale, 10);
    EXPECT_EQ(SlideShowDuration, 3000u);
    EXPECT_EQ(Batch.swapColours, 48);
    EXPECT_EQ(Batch.filter[9], 9);
    EXPECT_TRUE(Batch.filterOn);
    EXPECT_EQ(std::vector<int>(Batch.cropRect, Batch.cropRect + 4), (std::vector<int>{0, 5, 7, 9}));
    EXPECT_EQ(Batch.rotate, '7');
    EXPECT_EQ(Batch.flip, 0);  // only upper-case H or V
    EXPECT_EQ(DefaultJPEGQuality, 75);
    EXPECT_EQ(Batch.exitDelay, 0);
    EXPECT_EQ(Batch.reduceColours, 4);
    EXPECT_EQ(ditherMethod, '2');

    Parse("/Resize=0 /SlideDelay=25 /SwapColours=RG /Filter=1,-1,0,0,0,0,0,0,0,4,3 /Rotate=90 /Flip=V "
          "/Quality=30 /Exit=2000 /ResizeTo=800*600   /SaveFile=out\\*.png  /EditComment=Holiday  ");
    EXPECT_EQ(Batch.resize.yScale, 0.01);
    EXPECT_EQ(SlideShowDuration, 2500u);
    EXPECT_EQ(Batch.swapColours, 46);
    // A kernel summing to 0 keeps the divisor it was given.
    EXPECT_EQ(Batch.filter[9], 4);
    EXPECT_EQ(Batch.filter[10], 3);
    EXPECT_EQ(Batch.rotate, '9');
    EXPECT_EQ(Batch.flip, 'V');
    EXPECT_EQ(DefaultJPEGQuality, 30);
    EXPECT_EQ(Batch.exitDelay, 2000);
    EXPECT_EQ(Batch.resizeMode, 255);
    EXPECT_EQ(Batch.resizeToText, "800*600");
    EXPECT_EQ(Batch.outputSpec, "out\\*.png");
    EXPECT_EQ(Batch.comment, "Holiday");

    // A negative slide delay is no delay: the default, not a wrapped one.
    Parse("/SlideDelay=-5");
    EXPECT_EQ(SlideShowDuration, 3000u);
}

TEST_F(Batching, OptionsLastForTheRunOnly) {
    DefaultJPEGQuality = 88;
    SlideShowDuration = 4000;
    Parse("/Quality=30 /SlideDelay=50 /DitherPasses=1 /Negative");
    EXPECT_EQ(DefaultJPEGQuality, 30);
    PutBackBatchChanges();
    EXPECT_EQ(DefaultJPEGQuality, 88);
    EXPECT_EQ(SlideShowDuration, 4000u);
    EXPECT_EQ(ditherMethod, '2');
    // A value the user chose after the options stays.
    Parse("/Quality=30 /Negative");
    DefaultJPEGQuality = 60;
    PutBackBatchChanges();
    EXPECT_EQ(DefaultJPEGQuality, 60);
}

TEST_F(Batching, ListFiles) {
    const std::string dir = ScratchDir("batch_list");
    const std::string list = dir + "/a.lst";
    auto write = [&](const std::string& text) { WriteBytes(list, std::vector<uint8_t>(text.begin(), text.end())); };

    write("; holiday\n#Negative\none.jpg  \r\n\n  \ntwo.jpg\n#EditComment=Holiday\n#WriteDirectory=out\n"
          "#Unknown\ncaf\xE9.jpg\n");
    EXPECT_EQ(ReadListFile(list), 0);
    ASSERT_EQ(FileList.Count(), 3);
    EXPECT_EQ(FileList.entries[0].name, "one.jpg");
    EXPECT_EQ(FileList.entries[2].name, "caf\xC3\xA9.jpg");  // one byte, one character
    EXPECT_TRUE(FileList.fromListFile);
    EXPECT_TRUE(Batch.negative);
    EXPECT_EQ(Batch.comment, "Holiday\n");
    EXPECT_EQ(Batch.outputSpec, "out\\");
    EXPECT_EQ(posted, std::vector<int>{IDM_RUN_BATCH});

    posted.clear();
    write("one.jpg\ntwo.jpg\nthree.jpg\n#DefaultViewFull\n#SlideDelay=40\n#AutoStartSlideShow\n");
    EXPECT_EQ(ReadListFile(list), 0);
    EXPECT_EQ(FileList.Count(), 3);
    EXPECT_FALSE(Batch.isBatch);
    EXPECT_EQ(DefaultViewFull, VIEW_BIG);
    EXPECT_EQ(SlideShowDuration, 4000u);
    EXPECT_EQ(posted, std::vector<int>{IDM_SLIDE_SHOW});

    posted.clear();
    write("#MPEG=\n#MPEGName=film.mpg\r\nx.png\n" + std::string(700, 'n') + "\n");
    EXPECT_EQ(ReadListFile(list), 0);
    EXPECT_TRUE(Batch.movieMode);
    EXPECT_EQ(Batch.movieName, "film.mpg");
    // A line over 639 characters goes on as the next line.
    ASSERT_EQ(FileList.Count(), 3);
    EXPECT_EQ(FileList.entries[1].name.size(), 639u);

    write("; nothing\n#Negative\n");
    EXPECT_EQ(ReadListFile(list), -1);
    EXPECT_EQ(NativeHost.boxes.back(), "There are no valid filenames in list file: " + list);
    EXPECT_EQ(NativeHost.captions.back(), "ReadFileList");
    EXPECT_EQ(ReadListFile(dir + "/missing.lst"), -1);
    EXPECT_EQ(NativeHost.boxes.back(), "File " + dir + "/missing.lst could not be opened");
}

TEST_F(Batching, OutputNames) {
    const std::string dir = ScratchDir("batch_names");
    mkdir((dir + "/sub").c_str(), 0755);
    HostSetCurrentDir(dir);
    struct Case {
        std::string spec, input;
        FileType inputType;
        std::string out;
        FileType type;
    } cases[] = {
        {"", "/p/a.jpg", FT_JPEG, "/p/_a.jpg", FT_JPEG},
        {"", "/p/a.tif", FT_TIFF, "/p/_a.tif", FT_TIFF},
        {"/out/*.png", "/p/x.jpg", FT_JPEG, "/out/x.png", FT_PNG},
        {"/out/", "/p/x.png", FT_PNG, "/out/x.jpg", FT_JPEG},
        {"/out/fixed.bmp", "/p/x.jpg", FT_JPEG, "/out/fixed.bmp", FT_BMP},
        {"/out/*.tif", "/p/x.jpg", FT_JPEG, "/out/x.jpg", FT_JPEG},
        {"/out/*.xyz", "/p/x.gif", FT_GIF, "/out/x.jpg", FT_JPEG},
        {"/out/*.TGA", "/p/x.jpg", FT_JPEG, "/out/x.tga", FT_TGA},
        {"sub", "/p/x.gif", FT_GIF, dir + "/sub/x.jpg", FT_JPEG},
    };
    for (const Case& c : cases) {
        Batch.outputSpec = c.spec;
        std::string out;
        FileType type = FT_UNSUPPORTED;
        EXPECT_EQ(MakeBatchOutputName(c.input, c.inputType, &out, &type), 0) << c.spec;
        EXPECT_EQ(out, c.out) << c.spec;
        EXPECT_EQ(type, c.type) << c.spec;
    }
    // A name that would not fit a path is refused.
    Batch.outputSpec = "/out/" + std::string(270, 'n') + ".png";
    std::string out;
    FileType type;
    EXPECT_EQ(MakeBatchOutputName("/p/x.jpg", FT_JPEG, &out, &type), -1);
}

TEST_F(Batching, SizeTextAndClock) {
    struct Case {
        const char* text;
        bool taken;
        double x, y;
        bool keep;
    } cases[] = {
        {"800*600", true, 2.0, 3.0, true}, {"800*0", true, 2.0, 2.0, false}, {"0*100", true, 0.5, 0.5, false},
        {"0*0", true, 1.0, 1.0, true},     {"800*", false, 7, 7, true},      {"800", false, 7, 7, true},
        {"a*b", false, 7, 7, true},
    };
    for (const Case& c : cases) {
        ResizeRequest r;
        r.xScale = r.yScale = 7;
        bool keep = true;
        EXPECT_EQ(SizeTextFactors(c.text, 400, 200, &r, &keep), c.taken) << c.text;
        EXPECT_DOUBLE_EQ(r.xScale, c.x) << c.text;
        EXPECT_DOUBLE_EQ(r.yScale, c.y) << c.text;
        EXPECT_EQ(keep, c.keep) << c.text;
    }
}

// Every operation of a run on one picture gives what the kernels give one after another.
TEST_F(Batching, AllOperationsEqualTheStepsOneByOne) {
    const std::string dir = ScratchDir("batch_all_ops");
    MakeJpeg(dir + "/in.jpg", 61, 47, 3);
    ASSERT_TRUE(Exists(dir + "/in.jpg"));
    Parse("/Resize=1.5 /Filter=1,2,1,2,4,2,1,2,1,1,0 /Crop=3,4,60,50 /Rotate=90 /Flip=H /SwapColours=RG "
          "/Negative /AutoContrast /Greyscale");
    SetFileSpec(dir + "/in.jpg");
    Batch.outputSpec = dir + "/out/*.bmp";
    mkdir((dir + "/out").c_str(), 0755);
    EXPECT_EQ(RunBatchCommand(), 0) << NativeHost.stdoutText;
    EXPECT_TRUE(NativeHost.boxes.empty());
    ASSERT_EQ(LoadAfresh(dir + "/out/in.bmp"), 0) << ShownBoxes();
    const RgbImage batch = DibToRgb(CurrentImage.dib);

    ASSERT_EQ(LoadAfresh(dir + "/in.jpg"), 0);
    CDib& p = CurrentImage.dib;
    ResizeRequest r;
    r.xScale = r.yScale = 1.5;
    ASSERT_EQ(ResizeImage(p, r, true, nullptr), 0);
    const int16_t kernel[9] = {1, 2, 1, 2, 4, 2, 1, 2, 1};
    ASSERT_EQ(ConvolveImage(p, 3, kernel, 16, 0, ChannelMask(), nullptr), 0);
    ASSERT_EQ(CropImage(p, ClampCropRect(3, 4, 60, 50, p.width, p.height), nullptr), 0);
    TransposeDib(p, nullptr);
    FlipVertical(p);
    FlipHorizontal(p);
    SwapChannels(p, SWAP_RED_GREEN);
    NegativeImage(p);
    AutoContrast(p);
    GreyscaleImage(p);
    const RgbImage steps = DibToRgb(p);
    EXPECT_EQ(batch.width, steps.width);
    EXPECT_EQ(batch.height, steps.height);
    EXPECT_TRUE(batch.rgb == steps.rgb);
}

// Twelve photos of which three are broken: nine outputs, each as a run without the broken
// ones gives it, one line for each broken file and the summary, no box.
TEST_F(Batching, BrokenFilesAreCountedAndTheRestWritten) {
    const std::string dir = ScratchDir("batch_broken");
    const std::string in = dir + "/in", good = dir + "/good", out = dir + "/out", ref = dir + "/ref";
    for (const std::string& d : {in, good, out, ref}) mkdir(d.c_str(), 0755);
    for (int i = 0; i < 9; ++i) {
        MakeJpeg(in + "/p" + std::to_string(i) + ".jpg", 20 + i, 16 + i, i);
        RunTool("cp '" + in + "/p" + std::to_string(i) + ".jpg' '" + good + "/'");
    }
    std::vector<uint8_t> whole = ReadBytes(in + "/p0.jpg");
    whole.resize(100);  // cut inside its tables
    WriteBytes(in + "/truncated.jpg", whole);
    WriteBytes(in + "/empty.jpg", {});
    WriteBytes(in + "/garbage.jpg", std::vector<uint8_t>(500, 0x5A));

    auto run = [&](const std::string& from, const std::string& to) {
        NativeHostReset();
        Parse("/Negative /Resize=0.5");
        SetFileSpec(from + "/*.jpg");
        Batch.outputSpec = to + "/*.png";
        return RunBatchCommand();
    };
    EXPECT_EQ(run(in, out), -1);
    const std::string printed = NativeHost.stdoutText;
    EXPECT_TRUE(NativeHost.boxes.empty()) << ShownBoxes();
    EXPECT_EQ(CountLines(printed), 4) << printed;
    for (const char* name : {"truncated.jpg", "empty.jpg", "garbage.jpg"})
        EXPECT_NE(printed.find(name), std::string::npos) << name << "\n" << printed;
    EXPECT_NE(printed.find("There were 3 errors in processing 12 files"), std::string::npos) << printed;

    EXPECT_EQ(run(good, ref), 0);
    EXPECT_TRUE(NativeHost.stdoutText.empty()) << NativeHost.stdoutText;
    EXPECT_EQ(ListFiles(out, ".png").size(), 9u);
    for (int i = 0; i < 9; ++i) {
        const std::string name = "/p" + std::to_string(i) + ".png";
        EXPECT_TRUE(ReadBytes(out + name) == ReadBytes(ref + name)) << name;
    }
}

TEST_F(Batching, RefusalsStopsAndNamesTooLong) {
    const std::string dir = ScratchDir("batch_refusals");
    MakeJpeg(dir + "/a.jpg", 16, 16, 1);
    MakeJpeg(dir + "/b.jpg", 16, 16, 2);
    RunTool("convert '" + dir + "/a.jpg' '" + dir + "/a.tif'");

    // a.tif is written beside itself as _a.tif, which no writer takes: one error.
    Parse("/Negative");
    SetFileSpec(dir + "/a.tif");
    EXPECT_EQ(RunBatchCommand(), -1);
    EXPECT_FALSE(Exists(dir + "/_a.tif"));
    EXPECT_EQ(CountLines(NativeHost.stdoutText), 2) << NativeHost.stdoutText;
    EXPECT_NE(NativeHost.stdoutText.find("There were 1 errors in processing 1 files"), std::string::npos);

    // Escape during the first file ends the run after it.
    NativeHostReset();
    Parse("/Negative");
    SetFileSpec(dir + "/*.jpg");
    NativeHostOnPump = [] { if (CurrentImage.dib.width > 0) RunMode = RUN_NORMAL; };
    CurrentImage.dib.Free();
    EXPECT_EQ(RunBatchCommand(), 0);
    NativeHostOnPump = nullptr;
    EXPECT_TRUE(Exists(dir + "/_a.jpg"));
    EXPECT_FALSE(Exists(dir + "/_b.jpg"));
    EXPECT_EQ(RunMode, RUN_NORMAL);

    // A list name too long for a path is an error of its own, and the run goes on.
    NativeHostReset();
    const std::string list = dir + "/l.lst";
    const std::string text = std::string(270, 'x') + ".jpg\nb.jpg\n#Greyscale\n";
    WriteBytes(list, std::vector<uint8_t>(text.begin(), text.end()));
    HostSetCurrentDir(dir);
    ASSERT_EQ(ReadListFile(list), 0);
    EXPECT_EQ(RunBatchCommand(), -1);
    EXPECT_NE(NativeHost.stdoutText.find("Error reading file <xxx"), std::string::npos) << NativeHost.stdoutText;
    EXPECT_NE(NativeHost.stdoutText.find("There were 1 errors in processing 2 files"), std::string::npos);

    // Padding to an aspect ratio: 16 x 16 to 16 : 9 gives 28 x 16.
    NativeHostReset();
    Parse("/Negative");
    Batch.fitAspectOn = true;
    Batch.longSide = 16;
    Batch.shortSide = 9;
    SetFileSpec(dir + "/*.jpg");
    std::remove((dir + "/_a.jpg").c_str());
    EXPECT_EQ(RunBatchCommand(), 0) << NativeHost.stdoutText;
    EXPECT_EQ(RunTool("identify -format '%wx%h' '" + dir + "/_a.jpg'", false), "28x16");

    // An empty list.
    NativeHostReset();
    Parse("/Negative");
    SetFileSpec(dir + "/*.gif");
    EXPECT_EQ(RunBatchCommand(), -1);
    EXPECT_NE(NativeHost.stdoutText.find("There are no files matching the input spec in the nominated folder"),
              std::string::npos);
}

// A list file named with options: its names, its commands, then the options over them.
TEST_F(Batching, ListFileWithOptions) {
    const std::string dir = ScratchDir("batch_list_options");
    MakeJpeg(dir + "/a.jpg", 16, 12, 1);
    MakeJpeg(dir + "/b.jpg", 16, 12, 2);
    MakeJpeg(dir + "/c.jpg", 16, 12, 3);
    const std::string text = "#Greyscale\n#Quality=50\na.jpg\nb.jpg\n";
    WriteBytes(dir + "/part.lst", std::vector<uint8_t>(text.begin(), text.end()));
    DefaultJPEGQuality = 88;
    EXPECT_EQ(Parse("\"" + dir + "/part.lst\" /Negative /Quality=30 /Exit=0"), 1);
    EXPECT_EQ(posted, std::vector<int>{IDM_RUN_BATCH});
    EXPECT_TRUE(Batch.greyscale && Batch.negative);
    EXPECT_EQ(DefaultJPEGQuality, 30);
    EXPECT_EQ(Batch.exitDelay, 0);
    EXPECT_EQ(RunBatchCommand(), 0) << NativeHost.stdoutText;
    EXPECT_TRUE(Exists(dir + "/_a.jpg") && Exists(dir + "/_b.jpg"));
    EXPECT_FALSE(Exists(dir + "/_c.jpg"));
    EXPECT_EQ(DefaultJPEGQuality, 88);

    // A list that cannot be read still ends in a run, which says the list is empty.
    posted.clear();
    NativeHostReset();
    EXPECT_EQ(Parse("\"" + dir + "/missing.lst\" /Negative /Exit=0"), 1);
    EXPECT_EQ(Batch.exitDelay, 0);
    EXPECT_EQ(RunBatchCommand(), -1);
    EXPECT_TRUE(NativeHost.boxes.empty());
    EXPECT_NE(NativeHost.stdoutText.find("could not be opened"), std::string::npos);
}

// The list as a movie's frames: every frame at the first one's size, none for a file that
// cannot be loaded; and the movie run's own refusals.
TEST_F(Batching, ListAsMovieFrames) {
    const std::string dir = ScratchDir("batch_movie");
    MakeJpeg(dir + "/a.jpg", 16, 12, 1);
    MakeJpeg(dir + "/b.jpg", 30, 10, 2);
    HostSetCurrentDir(dir);
    FileList.entries = {{"a.jpg"}, {"b.jpg"}, {"missing.jpg"}};
    FileList.fromListFile = true;
    std::unique_ptr<MovieFrameSource> frames = MakeListFrameSource(16, 12);
    ASSERT_EQ(frames->Count(), 3);
    EXPECT_EQ(frames->Width(), 16);
    const MovieFrame first = frames->Frame(0);
    ASSERT_NE(first.rows, nullptr);
    EXPECT_EQ(first.rowBytes, 48u);
    // A frame of another size comes as it is; the writer fits it to the movie.
    const MovieFrame second = frames->Frame(1);
    ASSERT_NE(second.rows, nullptr);
    EXPECT_EQ(second.width, 30);
    EXPECT_EQ(second.height, 10);
    EXPECT_EQ(frames->Frame(2).rows, nullptr);
    EXPECT_EQ(frames->Frame(3).rows, nullptr);

    // A list of two pictures written as one movie through the save dispatch.
    FileList.entries = {{"a.jpg"}, {"b.jpg"}};
    FileList.fromListFile = true;
    Batch = BatchSettings();
    Batch.movieMode = true;
    Batch.movieName = dir + "/two.mpg";
    EXPECT_EQ(RunBatch(), 0) << NativeHost.stdoutText;
    EXPECT_EQ(movieListFrames, nullptr);
    const std::string probed = RunTool("ffprobe -v error -count_frames -select_streams v:0 -show_entries "
                                       "stream=width,nb_read_frames -of csv=p=0 '" + dir + "/two.mpg'", false);
    EXPECT_EQ(probed.rfind("16,2", 0), 0u) << probed;
    FileList.entries = {{"a.jpg"}, {"b.jpg"}, {"missing.jpg"}};
    FileList.fromListFile = true;

    // Without a movie name the user is asked for one (Save As).
    Batch = BatchSettings();
    Batch.movieMode = true;
    EXPECT_EQ(RunBatch(), 0);
    EXPECT_EQ(posted, std::vector<int>{IDM_SAVE_AS});
    EXPECT_EQ(CurrentImage.saveType, FT_MPEG);
    // A first file that cannot be loaded gives no size.
    FileList.entries = {{"missing.jpg"}, {"a.jpg"}};
    FileList.fromListFile = true;
    Batch.movieName = dir + "/film.mpg";
    NativeHostReset();
    EXPECT_EQ(RunBatch(), -1);
    EXPECT_NE(NativeHost.stdoutText.find("Error getting dimensions of the first frame"), std::string::npos)
        << NativeHost.stdoutText;
    EXPECT_EQ(movieListFrames, nullptr);
    EXPECT_FALSE(Exists(dir + "/film.mpg"));
}

// With VerboseFlag the run's errors are boxes, each step's own and the run's; with
// stopOnErrors the run's box names the file. A BMP output takes ReduceColours' depth.
TEST_F(Batching, VerboseBoxesAndReducedDepth) {
    const std::string dir = ScratchDir("batch_verbose");
    MakeJpeg(dir + "/good.jpg", 16, 12, 1);
    WriteBytes(dir + "/bad.jpg", std::vector<uint8_t>(64, 0x11));
    VerboseFlag = 1;
    Parse("/Negative /ReduceColours=8");
    SetFileSpec(dir + "/*.jpg");
    Batch.outputSpec = dir + "/out.bmp";
    EXPECT_EQ(RunBatchCommand(), -1);
    EXPECT_TRUE(NativeHost.stdoutText.empty()) << NativeHost.stdoutText;
    const std::string boxes = ShownBoxes();
    EXPECT_NE(boxes.find("Error reading file!"), std::string::npos) << boxes;
    EXPECT_NE(boxes.find("There were 1 errors in processing 2 files"), std::string::npos) << boxes;
    ASSERT_EQ(LoadAfresh(dir + "/out.bmp"), 0);
    EXPECT_EQ(CurrentImage.storedBitsPerPixel, 8u);
    EXPECT_EQ(saveDepth, 24);

    VerboseFlag = 0;
    NativeHostReset();
    Parse("/Negative");
    SetFileSpec(dir + "/bad.jpg");
    Batch.stopOnErrors = true;
    EXPECT_EQ(RunBatchCommand(), -1);
    EXPECT_NE(ShownBoxes().find("Error reading file <bad.jpg>"), std::string::npos) << ShownBoxes();
}

// /ShrinkOnLoad: a JPEG to be made smaller is decoded at a reduced scale first; the result
// has the size of the full decode's and lands on the same places of the picture. Waves of
// 96 to 160 pixels, well above the smallest output's sample spacing of 8, survive every
// reduced decode; a reduced pixel taken for the first pixel of its block instead of its
// centre (half a pixel at 1/2, three and a half at 1/8) would cost these waves 8 to 11 dB.
TEST_F(Batching, ShrinkOnLoadLandsWhereTheFullDecodeDoes) {
    const std::string dir = ScratchDir("batch_shrink");
    const int w = 960, h = 640;
    const double pi = 3.14159265358979;
    std::string ppm = "P6\n" + std::to_string(w) + " " + std::to_string(h) + "\n255\n";
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            ppm += static_cast<char>(std::lround(128 + 100 * std::sin(2 * pi * x / 96)));
            ppm += static_cast<char>(std::lround(128 + 100 * std::sin(2 * pi * y / 128)));
            ppm += static_cast<char>(std::lround(128 + 60 * std::sin(2 * pi * (x + y) / 160)));
        }
    WriteBytes(dir + "/big.ppm", std::vector<uint8_t>(ppm.begin(), ppm.end()));
    RunTool("cjpeg -quality 95 -outfile '" + dir + "/big.jpg' '" + dir + "/big.ppm'");
    std::remove((dir + "/big.ppm").c_str());
    auto run = [&](const std::string& options, const std::string& out) {
        Parse(options);
        SetFileSpec(dir + "/big.jpg");
        Batch.outputSpec = dir + "/" + out;
        EXPECT_EQ(RunBatchCommand(), 0) << NativeHost.stdoutText;
        EXPECT_EQ(LoadAfresh(dir + "/" + out), 0);
        return DibToRgb(CurrentImage.dib);
    };
    const struct {
        const char* size;  // the reduced decode it takes
        int width, height;
        double minPsnr;
    } cases[] = {
        {"400*300", 400, 266, 48.0},  // 1/2
        {"240*180", 240, 160, 42.0},  // 1/4
        {"120*90", 120, 80, 35.0},    // 1/8
    };
    for (const auto& c : cases) {
        const RgbImage full = run(std::string("/ResizeTo=") + c.size, "full.bmp");
        const RgbImage reduced = run(std::string("/ResizeTo=") + c.size + " /ShrinkOnLoad", "reduced.bmp");
        EXPECT_EQ(JpegReducedDecodeTarget, nullptr);
        ASSERT_EQ(full.width, c.width) << c.size;
        ASSERT_EQ(full.height, c.height) << c.size;
        ASSERT_EQ(reduced.width, full.width) << c.size;
        ASSERT_EQ(reduced.height, full.height) << c.size;
        EXPECT_FALSE(full.rgb == reduced.rgb) << c.size;  // another decode indeed
        double squares = 0;
        for (size_t i = 0; i < full.rgb.size(); ++i) {
            const double d = static_cast<double>(full.rgb[i]) - reduced.rgb[i];
            squares += d * d;
        }
        const double psnr = 10 * std::log10(255.0 * 255.0 / (squares / full.rgb.size()));
        EXPECT_GE(psnr, c.minPsnr) << c.size;
    }
}

// Files that load and save in a moment are not retitled with their progress in tenths
// during a run; a load after the run shows its progress again.
TEST_F(Batching, QuickFilesShowNoProgressTitles) {
    const std::string dir = ScratchDir("batch_titles");
    mkdir((dir + "/out").c_str(), 0755);
    for (int i = 0; i < 3; ++i) MakeJpeg(dir + "/p" + std::to_string(i) + ".jpg", 40, 30, i);
    auto progressTitles = [] {
        int n = 0;
        for (const std::string& t : NativeHost.titles)
            n += t.find("Loading file: ") != std::string::npos || t.find("Saving file") != std::string::npos;
        return n;
    };
    NativeHostReset();
    Parse("/Negative");
    SetFileSpec(dir + "/*.jpg");
    Batch.outputSpec = dir + "/out/*.jpg";
    ASSERT_EQ(RunBatchCommand(), 0) << NativeHost.stdoutText;
    EXPECT_EQ(ListFiles(dir + "/out", ".jpg").size(), 3u);
    EXPECT_EQ(progressTitles(), 0);
    NativeHostReset();
    ASSERT_EQ(LoadAfresh(dir + "/p0.jpg"), 0);
    EXPECT_GT(progressTitles(), 0);
}

// A resize as the first edit is done on the rows while they are decoded; a photo turned
// upright by its EXIF orientation is turned first, as the steps one after another do.
TEST_F(Batching, ResizeWhileDecodingGivesTheStepsBytes) {
    const std::string dir = ScratchDir("batch_streamed");
    mkdir((dir + "/out").c_str(), 0755);
    AllowOrientationView = 1;
    for (int orientation : {0, 3, 6}) {
        const std::string in = dir + "/in.jpg";
        MakeJpeg(in, 70, 44, orientation);
        if (orientation != 0) {
            // An APP1 block whose one IFD entry is the orientation, right after SOI.
            std::vector<uint8_t> bytes = ReadBytes(in);
            const std::vector<uint8_t> app1 = {0xFF, 0xE1, 0x00, 0x22, 'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 0x2A, 0,
                                               8, 0, 0, 0, 1, 0, 0x12, 0x01, 3, 0, 1, 0, 0, 0,
                                               static_cast<uint8_t>(orientation), 0, 0, 0, 0, 0, 0, 0};
            bytes.insert(bytes.begin() + 2, app1.begin(), app1.end());
            WriteBytes(in, bytes);
        }
        NativeHostReset();
        Parse("/ResizeTo=30*30");
        SetFileSpec(in);
        Batch.outputSpec = dir + "/out/*.bmp";
        ASSERT_EQ(RunBatchCommand(), 0) << NativeHost.stdoutText;
        ASSERT_EQ(LoadAfresh(dir + "/out/in.bmp"), 0);
        const RgbImage batch = DibToRgb(CurrentImage.dib);

        ASSERT_EQ(LoadAfresh(in), 0);
        CDib& p = CurrentImage.dib;
        EXPECT_EQ(p.width, orientation == 6 ? 44 : 70) << orientation;
        ResizeRequest r;
        r.xScale = r.yScale = std::min(30.0 / p.width, 30.0 / p.height);
        ASSERT_EQ(ResizeImage(p, r, true, nullptr), 0);
        const RgbImage steps = DibToRgb(p);
        EXPECT_EQ(batch.width, steps.width) << orientation;
        EXPECT_EQ(batch.height, steps.height) << orientation;
        EXPECT_TRUE(batch.rgb == steps.rgb) << orientation;
    }
}
