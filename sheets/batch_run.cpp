// The batch run: every file of the list loaded as the user's load does it, the edits in
// their fixed order, and the result written through the save dispatch; or the whole list
// handed to the movie writer as its frames.
#include <algorithm>
#include <chrono>

#include "base/appstate.h"
#include "base/ids.h"
#include "base/settings.h"
#include "base/text.h"
#include "codecs/exif.h"
#include "core/current_image.h"
#include "core/dib.h"
#include "core/fileops.h"
#include "core/formats.h"
#include "core/loader.h"
#include "core/report.h"
#include "core/save.h"
#include "core/title.h"
#include "edit/geometry.h"
#include "edit/retouch.h"
#include "libcodecs/jpeg.h"
#include "ops/border.h"
#include "ops/colour.h"
#include "ops/crop.h"
#include "ops/filters.h"
#include "ops/flip.h"
#include "ops/resize.h"
#include "platform/host.h"
#include "settings/filelist.h"
#include "sheets/batch.h"
#include "sheets/run_load.h"

namespace {

const char kCaption[] = "LUM Batch Process";

// What the batch itself says about one file's failure: the long text names the file, the
// short one is the dialog-era text.
struct BatchError {
    std::string detailed;
    const char* brief;
};

// A failure of one file. `alreadyReported`: the step that failed has reported it (the
// load, the write), so standard output gets no second line for it.
void ReportBatchError(const BatchError& error, bool alreadyReported) {
    if (Batch.stopOnErrors) {
        HostBeep();
        HostMessageBox(error.detailed, kCaption, kMbOk | kMbIconWarning);
    } else if (VerboseFlag) {
        ShowMessage(error.brief, kCaption, kMbOk | kMbIconWarning);
    } else if (!alreadyReported) {
        ShowMessage(error.detailed, kCaption, kMbOk | kMbIconWarning);
    }
}

BatchError Error(const char* format, const std::string& name, const char* brief) {
    return {FormatText(format, name.c_str()), brief};
}

// The factor by which a reduced JPEG decode shrank the picture (2, 4 or 8), or 1: the
// stored size against the size decoded, in either orientation.
int DecodeReduction(long long storedWidth, long long storedHeight, int width, int height) {
    const long long stored = std::max(storedWidth, storedHeight);
    const int decoded = std::max(width, height);
    for (int d = 2; d <= 8; d *= 2)
        if ((stored + d - 1) / d == decoded) return d;
    return 1;
}

// The request of the resize step for a W x H picture. `reduction`: the reduced decode's
// factor. Its pixel k holds the mean of full-size pixels k x d to k x d + d - 1, centred
// (d - 1) / 2 beyond the full-size pixel the plain resize would take for k x d: the
// resize samples that much earlier, so both land on the same places of the photo.
ResizeRequest ResizeStepRequest(int W, int H, int reduction) {
    if (Batch.resizeMode == 255) {
        SizeTextFactors(Batch.resizeToText, W, H, &Batch.resize, &Batch.keepAspect);
        if (Batch.keepAspect) Batch.resize.xScale = Batch.resize.yScale = std::min(Batch.resize.xScale, Batch.resize.yScale);
    }
    ResizeRequest request = Batch.resize;
    request.useSize = 0;
    request.originX = request.originY = -(reduction - 1) / (2.0 * reduction);
    return request;
}

// The resize of step 4 and 5: 0, or -1 when it failed.
int ResizeStep(CDib& picture, int reduction) {
    const ResizeRequest request = ResizeStepRequest(picture.width, picture.height, reduction);
    return ResizeImage(picture, request, resizeInterpolate != 0, nullptr);
}

// The resize step done on a JPEG's rows while they are decoded, when it is the first edit
// and the picture stays as decoded until then (no turn upright by its EXIF orientation):
// the full-size picture is never held. The same bytes as the step after the load.
class ResizeWhileDecoding : public JpegRowSink {
public:
    bool Begin(int width, int height, int storedWidth, int storedHeight, const uint8_t* exif, size_t exifLength,
               int* outWidth, int* outHeight) override {
        if (Batch.resizeMode == 0 || resizeInterpolate == 0) return false;
        Cexif values;
        if (AllowOrientationView && exif != nullptr && values.ParseExif(exif, exifLength) && values.orientation >= 2)
            return false;
        const ResizeRequest request =
            ResizeStepRequest(width, height, DecodeReduction(storedWidth, storedHeight, width, height));
        done = resize_.Begin(width, height, request, outWidth, outHeight) == 1;
        return done;
    }
    void Row(int row, const uint8_t* bgr, CDib& picture) override { resize_.Feed(row, bgr, picture); }
    bool done = false;

private:
    StreamedResize resize_;
};

// Sets the resize while decoding for one load and takes it back however the load ends.
struct RowResizeDuringLoad {
    RowResizeDuringLoad(bool on, ResizeWhileDecoding& sink) {
        if (on) JpegRowResize = &sink;
    }
    ~RowResizeDuringLoad() { JpegRowResize = nullptr; }
    RowResizeDuringLoad(const RowResizeDuringLoad&) = delete;
    RowResizeDuringLoad& operator=(const RowResizeDuringLoad&) = delete;
};

// The user-defined 3x3 filter of the batch data; the user's own table entry is untouched.
int FilterStep(CDib& picture, const std::string& name) {
    FilterTableEntry entry{"", nullptr, 3, {}, Batch.filter[9], Batch.filter[10]};
    std::copy(Batch.filter, Batch.filter + 9, entry.values);
    FilterKernel kernel;
    if (KernelFromEntry(entry, false, &kernel) < 0) {
        ReportBatchError(Error("Linear filter initialisation failed in file <%s>", name,
                               "Linear filter initialisation failed!"), false);
        return -1;
    }
    if (ApplyFilterKernel(picture, kernel, nullptr) < 0) {
        ReportBatchError(Error("Linear filter failed in file <%s>", name, "Linear filter failed!"), false);
        return -1;
    }
    return 0;
}

int GeometryStep(CDib& picture, const std::string& name) {
    if (Batch.cropOn) {
        const CropRect r = ClampCropRect(Batch.cropRect[0], Batch.cropRect[1], Batch.cropRect[2], Batch.cropRect[3],
                                         picture.width, picture.height);
        if (CropImage(picture, r, nullptr) < 0) {
            ReportBatchError({FormatText("Inappropriate height <%d> or width <%d> calculated for cropped area in file <%s>",
                                         r.height, r.width, name.c_str()),
                              "Inappropriate crop area!"},
                             false);
            return -1;
        }
    }
    if (Batch.rotate == '8') Rotate180Dib(picture);
    else if (Batch.rotate == '9') Rotate90Dib(picture, nullptr);
    else if (Batch.rotate == '7') Rotate270Dib(picture, nullptr);
    if (Batch.flip == 'V') FlipVertical(picture);
    else if (Batch.flip == 'H' && FlipHorizontal(picture) < 0) throw kDibAllocFailure;
    return 0;
}

void ColourStep(CDib& picture) {
    if (Batch.swapColours != 0) SwapChannels(picture, Batch.swapColours);
    if (Batch.negative) NegativeImage(picture);
    if (Batch.autoContrast) AutoContrast(picture);
    if (Batch.greyscale) GreyscaleImage(picture);
}

// Steps 4 to 11 on the loaded picture: 0, or -1 after the failure was reported.
// `reduced`: the picture was decoded at a reduced scale; `resized`: the resize step was
// done while decoding.
int EditSteps(const std::string& name, bool reduced, bool resized) {
    CDib& picture = CurrentImage.dib;
    const int reduction =
        reduced ? DecodeReduction(CurrentImage.storedWidth, CurrentImage.storedHeight, picture.width, picture.height) : 1;
    try {
        if (picture.MakeTrueColour() < 0) throw kDibAllocFailure;
        if (Batch.resizeMode != 0 && !resized && ResizeStep(picture, reduction) < 0) {
            ReportBatchError(Error("Resize failed in file <%s>", name, "Resize failed!"), false);
            return -1;
        }
        if (Batch.filterOn && FilterStep(picture, name) < 0) return -1;
        // The sides are a long and a short one: the ratio turns with the picture, and the
        // canvas takes the padding dialog's colour.
        if (Batch.fitAspectOn &&
            PadToAspect(picture, Batch.longSide, Batch.shortSide, true, paddingChoice.colour) < 0)
            return -1;
        if (GeometryStep(picture, name) < 0) return -1;
        ColourStep(picture);
    } catch (const char* text) {
        ReportBatchError({std::string(text) + " in file <" + name + ">", text}, false);
        return -1;
    }
    CurrentImage.modified = true;
    return 0;
}

// Steps 12 to 14: the output name, the comment, the write. 0, or -1 after reporting.
int WriteStep(const std::string& name) {
    std::string out;
    FileType type = CurrentImage.fileType;
    if (MakeBatchOutputName(CurrentImage.fullPath, CurrentImage.fileType, &out, &type) < 0) {
        ReportBatchError(Error("Error saving file <%s>", CurrentImage.fullPath, "Error saving file!"), false);
        return -1;
    }
    (void)name;
    CurrentImage.saveType = type;
    if (!Batch.comment.empty()) CurrentImage.comment = Batch.comment;
    if (Batch.deleteComment) CurrentImage.comment.clear();
    const int exif = SaveExifHeaderToFile, date = SaveDate, depth = saveDepth;
    SaveExifHeaderToFile = Batch.saveExif;
    SaveDate = Batch.saveDate;
    if ((type == FT_BMP || type == FT_TGA) && Batch.reduceColours != 24) saveDepth = Batch.reduceColours;
    const int result = WriteImageFile(out);
    SaveExifHeaderToFile = exif;
    SaveDate = date;
    saveDepth = depth;
    if (result < 0) {
        ReportBatchError(Error("Error saving file <%s>", out, "Error saving file!"), true);
        return -1;
    }
    // The picture on the screen is the file just written.
    CurrentImage.modified = false;
    return 0;
}

// The size the resize step makes of a W x H picture: false when it makes none.
bool ResizedSize(int W, int H, int* w, int* h) {
    ResizeRequest request = Batch.resize;
    bool keepAspect = Batch.keepAspect;
    if (Batch.resizeMode == 255) {
        SizeTextFactors(Batch.resizeToText, W, H, &request, &keepAspect);
        if (keepAspect) request.xScale = request.yScale = std::min(request.xScale, request.yScale);
    }
    request.useSize = 0;
    return ResizeTargetSize(W, H, request, w, h) == 1;
}

// What a reduced JPEG decode must keep: the resized size, in either orientation, since the
// picture may be turned upright after decoding.
bool ShrinkTarget(int W, int H, int* minWidth, int* minHeight) {
    int w1, h1, w2, h2;
    if (!ResizedSize(W, H, &w1, &h1) || !ResizedSize(H, W, &w2, &h2)) return false;
    *minWidth = std::max(w1, h2);
    *minHeight = std::max(h1, w2);
    return true;
}

// Sets the reduced decode for one load and takes it back however the load ends.
struct ReducedDecode {
    explicit ReducedDecode(bool on) {
        if (on) JpegReducedDecodeTarget = ShrinkTarget;
    }
    ~ReducedDecode() { JpegReducedDecodeTarget = nullptr; }
    ReducedDecode(const ReducedDecode&) = delete;
    ReducedDecode& operator=(const ReducedDecode&) = delete;
};

// One list entry: 0 done or passed over, -1 an error (reported).
int ProcessFile(const std::string& name) {
    FileType type;
    if (FileTypeFromName(name, &type) < 0) {
        ReportBatchError(Error("Unknown input file type in file <%s>", name, "Unknown input file type!"), false);
        return -1;
    }
    if (type == FT_TNS || type == FT_LIST || type == FT_CLG) return 0;
    // A name too long for a path cannot be opened: the load's own failure.
    if (!PathFits(WithCurrentDir(name))) {
        ReportBatchError(Error("Error reading file <%s>", name, "Error reading file!"), false);
        return -1;
    }
    int loaded;
    const bool shrink = Batch.shrinkOnLoad && Batch.resizeMode != 0 && type == FT_JPEG;
    ResizeWhileDecoding sink;
    {
        ReducedDecode reduced(shrink);
        RowResizeDuringLoad streamed(Batch.resizeMode != 0 && type == FT_JPEG, sink);
        loaded = LoadRunInput(name);
    }
    if (loaded < 0) {
        ReportBatchError(Error("Error reading file <%s>", name, "Error reading file!"), true);
        return -1;
    }
    if (EditSteps(name, shrink, sink.done) < 0) return -1;
    return WriteStep(name);
}

// The list as the frames of one movie: each file loaded as the run loads it (a file that
// cannot be loaded is no frame); the movie writer shows the progress and fits every frame
// to the first one's size.
class ListFrames : public MovieFrameSource {
public:
    ListFrames(int width, int height) : width_(width), height_(height) {}
    int Count() const override { return FileList.Count(); }
    int Width() const override { return width_; }
    int Height() const override { return height_; }
    MovieFrame Frame(int index) override {
        MovieFrame frame;
        if (index < 0 || index >= Count() || LoadRunInput(FileList.entries[static_cast<size_t>(index)].name) < 0)
            return frame;
        CDib& picture = CurrentImage.dib;
        try {
            if (picture.MakeTrueColour() < 0) return frame;
        } catch (const char*) {
            return frame;
        }
        frame.rows = picture.bits;
        frame.rowBytes = picture.rowBytes;
        frame.width = picture.width;
        frame.height = picture.height;
        return frame;
    }

private:
    int width_, height_;
};

// Step 3: the list as one movie. 0, or -1 after reporting.
int RunMovie() {
    if (!Batch.movieName.empty()) {
        const std::string first = FileList.entries[0].name;
        FileType type;
        if (FileTypeFromName(first, &type) < 0 || LoadRunInput(first) < 0) {
            ShowMessage("Error getting dimensions of the first frame", kCaption, kMbOk | kMbIconWarning);
            RunMode = RUN_NORMAL;
            return -1;
        }
        FileList.entries[0].width = CurrentImage.dib.width;
        FileList.entries[0].height = CurrentImage.dib.height;
        CurrentImage.fileType = FT_LIST;
        CurrentImage.saveType = FT_MPEG;
        const std::unique_ptr<MovieFrameSource> frames = MakeListFrameSource(CurrentImage.dib.width, CurrentImage.dib.height);
        movieListFrames = frames.get();
        const int result = WriteImageFile(TrimEnd(Batch.movieName, " \r\n"));
        movieListFrames = nullptr;
        // A failed write has been reported; asking for another name nobody may see would
        // hold a run without a user.
        return result < 0 ? -1 : 0;
    }
    CurrentImage.fileType = FT_LIST;
    CurrentImage.saveType = FT_MPEG;
    if (PostBatchCommand != nullptr) PostBatchCommand(IDM_SAVE_AS);
    return 0;
}

// Step 5: what every run does when it ends.
void EndRun(int errors, int files, int gifAnimation) {
    if (errors > 0)
        ShowMessage(FormatText("There were %d errors in processing %d files", errors, files), kCaption,
                    kMbOk | kMbIconWarning);
    GIFAnimation = gifAnimation;
    Batch.resizeMode = 0;
    Batch.cropOn = false;
    Batch.saveDate = false;
    Batch.deleteComment = false;
    Batch.saveExif = true;
    RunMode = RUN_NORMAL;
    FileList.stale = true;
    PutBackBatchChanges();
    HostRedrawImage();
}

}  // namespace

std::unique_ptr<MovieFrameSource> MakeListFrameSource(int width, int height) {
    return std::make_unique<ListFrames>(width, height);
}

int RunBatch() {
    const int exif = SaveExifHeaderToFile, date = SaveDate, gifAnimation = GIFAnimation, quality = jpegQuality;
    RunMode = RUN_BATCH;
    const int files = FileList.Count();
    if (files == 0) {
        ShowMessage("There are no files matching the input spec in the nominated folder", kCaption,
                    kMbOk | kMbIconWarning);
        RunMode = RUN_NORMAL;
        PutBackBatchChanges();
        return -1;
    }
    if (Batch.movieMode) {
        const int result = RunMovie();
        GIFAnimation = gifAnimation;
        RunMode = RUN_NORMAL;
        PutBackBatchChanges();
        return result;
    }
    int errors = 0;
    jpegQuality = DefaultJPEGQuality;
    // Quiet titles, and one thread per JPEG decode: a run over many files is compared with
    // tools that convert on one thread.
    struct QuietSteps {
        int threads = JpegDecodeThreads;
        QuietSteps() {
            QuietShortSteps(true);
            JpegDecodeThreads = 1;
        }
        ~QuietSteps() {
            QuietShortSteps(false);
            JpegDecodeThreads = threads;
        }
        QuietSteps(const QuietSteps&) = delete;
        QuietSteps& operator=(const QuietSteps&) = delete;
    } quiet;
    for (int i = 0; i < FileList.Count(); ++i) {
        HostPumpMessages();
        if (RunMode != RUN_BATCH) break;
        if (ProcessFile(FileList.entries[static_cast<size_t>(i)].name) < 0) ++errors;
        // Escape or closing the window sets the run mode back: the run ends here.
        if (RunMode != RUN_BATCH) break;
    }
    // The summary still goes where the run's reports went.
    RunMode = RUN_BATCH;
    SaveExifHeaderToFile = exif;
    SaveDate = date;
    jpegQuality = quality;
    EndRun(errors, files, gifAnimation);
    return errors == 0 ? 0 : -1;
}

int RunBatchCommand() {
    RunMode = RUN_BATCH;
    if (!FileList.fromListFile) BuildFileList(true);
    SortFileList();
    return RunBatch();
}
