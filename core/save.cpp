/*
 * Writes the current picture through the format table's writer and works out the names and folders
 * a save uses. CompleteSaveName sets CurrentImage.saveType from the dialog's filter entry, and
 * WriteImageFile then reads that type to pick the writer. It builds the writer's options from the
 * saved settings and the picture's facts, and it reports failures through the write-error routine.
 * After a successful write it updates the stored size and depth and the title. SaveDir is shared
 * by all of these, and the folder dialog sets it.
 */
#include "core/save.h"

#include <new>

#include "base/appstate.h"
#include "core/current_image.h"
#include "core/filedate.h"
#include "core/fileops.h"
#include "platform/host.h"
#include "core/outstream.h"
#include "core/report.h"
#include "base/text.h"
#include "core/title.h"
#include "base/settings.h"

std::string outputPath;
int jpegQuality = 75;
float webpQuality = 75;
bool webpLossless = false;
int iconSize = 32;
int iconColours = 16;

const char* SaveExtension(FileType type) {
    const FormatRow* row = FindFormat(type);
    // A type with no table row, or a row without a save extension, gets "jpg".
    return row != nullptr && row->saveExtension != nullptr ? row->saveExtension : "jpg";
}

const FileType* SaveFilterOrder(bool tnsBrowsing) { return tnsBrowsing ? kSaveOrderTns : kSaveOrderNormal; }

std::string SaveNameWithType(const std::string& currentPath, FileType type) {
    return CutExtension(currentPath) + "." + SaveExtension(type);
}

std::string ProposeSaveName(const std::string& currentPath) {
    if (SaveDir.empty()) SaveDir = lastReadFolder;
    // Joins the save folder with the file name part of the current path, then cuts the extension.
    // For example, "D:\\pics\\" with "C:\\in\\cat.png" gives "D:\\pics\\cat".
    return CutExtension(SaveDir + currentPath.substr(FileNameOffset(currentPath)));
}

int CompleteSaveName(const std::string& chosen, int filterIndex, bool tnsBrowsing, std::string* path) {
    std::string name = CutExtension(chosen);
    // The folder is remembered before the filter entry is checked, so it is kept even when the
    // entry is refused.
    SaveDir = FolderOf(chosen);
    if (filterIndex < 1 || filterIndex > kSaveFilterCount) {
        ReportWriteError(tnsBrowsing ? "Error: Only File types JPG, BMP, GIF, TGA and TNS Supported in file "
                                     : "Error: Only File types JPG, BMP, GIF, WEBP and TGA Supported in file ");
        return -1;
    }
    const FileType type = SaveFilterOrder(tnsBrowsing)[filterIndex - 1];
    CurrentImage.saveType = type;
    *path = name + "." + SaveExtension(type);
    return 0;
}

int ConfirmOverwrite(const std::string& path) {
    HostFileFacts facts;
    // When the file's facts cannot be read, the file is taken as absent and no question is asked.
    if (!HostGetFileFacts(path, &facts)) return 0;
    int answer = HostMessageBox(FormatText("File: <%s> Already exists. Overwrite?", path.c_str()), "SaveAs",
                                kMbYesNo | kMbIconWarning);
    return answer == kIdYes ? 0 : -1;
}

namespace {

// The wait cursor for the whole write, however it ends.
struct WaitWhileWriting {
    WaitWhileWriting() { HostSetWaitCursor(true); }
    ~WaitWhileWriting() { HostSetWaitCursor(false); }
    WaitWhileWriting(const WaitWhileWriting&) = delete;
    WaitWhileWriting& operator=(const WaitWhileWriting&) = delete;
};

void ShowWriteProgress(const std::string& text) {
    if (StepProgressDue()) HostSetTitle(CutToUtf16Units(text, kMaxMessage));
}

// What a writer is told besides the picture, from the run's choices and the picture's
// facts.
WriteOptions OptionsForCurrentImage() {
    WriteOptions options;
    options.depth = saveDepth;
    options.jpegQuality = jpegQuality;
    options.webpQuality = webpQuality;
    options.webpLossless = webpLossless;
    options.iconSize = iconSize;
    options.iconColours = iconColours;
    options.comment = CurrentImage.comment;
    options.commentKeyword = CurrentImage.commentKeyword;
    // EXIF is passed only when it is to be saved and the picture has some. exifUpright tells the
    // writer that an orientation of 2 or more has already been applied to the pixels.
    if (SaveExifHeaderToFile && !CurrentImage.exif.empty()) {
        options.exif = &CurrentImage.exif;
        options.exifUpright = CurrentImage.appliedOrientation >= 2;
    }
    options.showProgress = ShowWriteProgress;
    options.fileName = OutputFile.NamePart();
    return options;
}

}  // namespace

int WriteImageFile(const std::string& path, const std::function<void()>& beforeReplace) {
    OutputFile.SetPath(path);
    const FileType type = CurrentImage.saveType;
    const FormatRow* format = FindFormat(type);
    if (format == nullptr || format->write == nullptr) {
        // A batch run reports it like every write error, so that it never waits on a box
        // nobody sees; otherwise it is a message of its own.
        if (RunMode == RUN_BATCH && !VerboseFlag)
            ReportWriteError(FormatText("Error: File type <%d> not supported in file", static_cast<int>(type)));
        else
            ShowMessage(FormatText("Error: File type <%d> not supported in file: %s", static_cast<int>(type), path.c_str()),
                        "File Write", kMbOk | kMbIconWarning);
        return -1;
    }
    // Only formats flagged FORMAT_BUSY_WHILE_WRITING switch EditState to EDIT_WRITING_ANIMATION
    // while they write.
    const bool busy = (format->flags & FORMAT_BUSY_WHILE_WRITING) != 0;
    // Puts the edit state back however the write ends, an exception included.
    struct BusyWhileWriting {
        const bool busy;
        // The edit state is captured when busyState is built, which happens before it is changed,
        // so the destructor puts back the value from before the write.
        const int saved = EditState;
        explicit BusyWhileWriting(bool b) : busy(b) {
            if (busy) EditState = EDIT_WRITING_ANIMATION;
        }
        ~BusyWhileWriting() {
            if (busy) EditState = saved;
        }
    } busyState(busy);
    int result;
    // A writer that failed has said why; its own negative result must not be read as one
    // of the stream's (it would add a wrong "could not open" report).
    bool writerReported = false;
    try {
        WaitWhileWriting wait;
        StartStepProgress();
        const WriteOptions options = OptionsForCurrentImage();
        // WriteReplacing drives the whole write. The lambda runs the format's writer on the output
        // stream and records whether it failed on its own.
        result = WriteReplacing(path, [&](OutStream& out) {
            const int written = format->write(out, CurrentImage.dib, options);
            writerReported = written < 0;
            return written;
        }, nullptr, beforeReplace);
    } catch (const char* text) {
        ShowMessage(text, "File Write", kMbOk | kMbIconWarning);
        // A thrown text or a failed allocation has already been shown in a box. -100 then falls to
        // the switch's default and returns -1 with no second report.
        result = -100;
    } catch (const std::bad_alloc&) {
        ShowMessage("Not enough memory to write the file ", "File Write", kMbOk | kMbIconWarning);
        result = -100;
    }
    // The writer's progress leaves the title.
    ShowTitle();
    if (writerReported) return -1;
    switch (result) {
        case WRITE_OK: break;
        case WRITE_CANT_CREATE:
        case WRITE_CANT_REPLACE:
        case WRITE_BAD_PATH:
            ReportWriteError("Error in Opening output file ");
            return -1;
        case WRITE_FAILED:
            ReportWriteError("Error in Saving file: ");
            return -1;
        default:
            return -1;  // the writer has reported
    }
    const CDib& dib = CurrentImage.dib;
    // The stored size and depth now describe the file just written.
    CurrentImage.storedBitsPerPixel = dib.bitsPerPixel;
    CurrentImage.storedHeight = dib.height;
    CurrentImage.storedWidth = dib.width;
    // Formats flagged FORMAT_TITLE_DEPTH_8 show depth 8 in the title whatever the picture's
    // bitsPerPixel is.
    OutputFile.SetTitleText("", "", dib.width, dib.height, (format->flags & FORMAT_TITLE_DEPTH_8) ? 8 : dib.bitsPerPixel);
    ShowTitle();
    HostRedrawImage();
    // With SaveDate set, the new file's date is put back afterwards by RestoreFileDate.
    if (SaveDate) RestoreFileDate(path);
    return 0;
}

int WriteCurrentImageTo(const std::string& path) {
    OutputFile.SetPath(path);
    std::string temp;
    uint32_t error = 0;
    // The folder is probed by creating a temporary file beside the target. A path that does not
    // fit, or a create that fails, gives one "Error in Opening file: " report.
    HostFile probe = PathFits(path) ? HostCreateTempBeside(path, &temp, &error) : nullptr;
    if (probe == nullptr) {
        ReportWriteError("Error in Opening file: ");
        return -1;
    }
    // The probe file is closed and deleted, so only the real write that follows leaves a file
    // behind.
    HostFinishWrite(probe, &error);
    HostDeleteFile(temp);
    // A failed write has said why ("Error in Saving file: " when the data could not be
    // written): one message for one failure.
    return WriteImageFile(path);
}

bool SaveFolderFromText(const std::string& text, std::string* folder) {
    std::string result = TrimEnd(CutToUtf16Units(text, 260));
    if (result.empty()) return false;
    // A "\\" is added only after the trim, so a folder ending in spaces or line ends still gets
    // exactly one.
    if (result.back() != '\\') result += '\\';
    // The fit check is made on the text with its "\\", which is the form that will be stored.
    if (!PathFits(result)) return false;
    *folder = result;
    return true;
}

void ApplySaveFolderChoice(int type, const std::string& typed, const std::string& currentDirectory) {
    switch (type) {
        case SAVEDIR_LASTREAD:
            SaveDirType = type;
            SaveDir = lastReadFolder;
            break;
        case SAVEDIR_CURRENT:
            SaveDirType = type;
            // A folder always ends with "\": names are appended to it.
            SaveDir = currentDirectory;
            if (!SaveDir.empty() && SaveDir.back() != '\\') SaveDir += '\\';
            break;
        // Any type that is not one of the two named cases counts as a typed folder. When the text
        // is refused, SaveDir keeps its old value even though the type becomes SAVEDIR_USER.
        default:
            SaveDirType = SAVEDIR_USER;
            SaveFolderFromText(typed, &SaveDir);
            break;
    }
}
