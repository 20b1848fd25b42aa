#include "open/open.h"

#include <cstring>
#include <algorithm>

#include "base/appstate.h"
#include "base/display_mode.h"
#include "base/settings.h"
#include "base/text.h"
#include "core/current_image.h"
#include "core/fileops.h"
#include "core/filetype.h"
#include "core/report.h"
#include "core/formats.h"
#include "core/frames.h"
#include "core/thumbs.h"
#include "core/title.h"
#include "edit/animation.h"
#include "edit/exif_orientation.h"
#include "platform/host.h"
#include "settings/filelist.h"
#include "settings/history.h"
#include "sheets/batch.h"
#include "sheets/collage.h"

namespace {

// The display mode a newly loaded picture starts in, from DefaultViewFull; the wheel
// zoom starts again from the whole picture.
void ChooseDisplayModeForNewPicture(int width, int height) {
    displayWidth = width;
    displayHeight = height;
    DisplayMode = ModeForNewPicture(DisplayMode, DefaultViewFull, width, height, workAreaWidth, workAreaHeight,
                                    borderWidth, borderHeight);
    ResetWheelZoom();
}

// Playback starts at frame 0; a single frame is shown once and not animated. With
// animation off, an animation read whole (an animated cursor) stays on frame 0, which the
// picture already is.
int StartPlaybackOfNewPicture() {
    if (!animFramesLoaded || !FormatHasFlag(CurrentImage.fileType, FORMAT_ANIMATED)) return 0;
    if (!GIFAnimation && animFrameCount > 1) {
        ResetAnimation();
        return 0;
    }
    if (StartAnimation() < 0) return -1;
    // A playing animation titles its frames itself.
    return AnimationOwnsTitle() ? 1 : 0;
}

// A JPEG camera picture is shown upright when AllowOrientationView asks for it; its
// layout and title follow the turned size.
void TurnUprightByExif(const LoadRequest& request) {
    if (!AllowOrientationView || CurrentImage.fileType != FT_JPEG) return;
    const int orientation = ApplyExifOrientation(CurrentImage.dib, CurrentImage.exif);
    if (orientation < 2) return;
    CurrentImage.appliedOrientation = orientation;
    ChooseDisplayModeForNewPicture(CurrentImage.dib.width, CurrentImage.dib.height);
    RetitleWithNewSize(request.listPosition);
}

// With CursorHotSpot on, a cursor's hot spot shows as one red pixel in the picture on the
// screen (an animated cursor's in the frame shown first); a hot spot outside it marks nothing.
void MarkCursorHotSpot() {
    const FileType type = CurrentImage.fileType;
    if (!CursorHotSpot || (type != FT_CUR && type != FT_ANI) || !CurrentImage.hasHotSpot) return;
    CDib& dib = CurrentImage.dib;
    if (dib.Empty() || dib.MakeTrueColour() < 0) return;
    if (CurrentImage.hotSpotX >= dib.width || CurrentImage.hotSpotY >= dib.height) return;
    static const uint8_t kRed[3] = {0, 0, 255};  // blue, green, red
    std::memcpy(dib.Row(dib.height - 1 - CurrentImage.hotSpotY) + 3 * CurrentImage.hotSpotX, kRed, 3);
    dib.Touch();
}

// A thumbnail database opens its sheet for browsing; a thumbnail cache's sheet carries
// the numbers of its thumbnails in the title.
int FinishSheetPicture() {
    if (CurrentImage.fileType == FT_TNS) {
        RunMode = RUN_TNS_BROWSE;
        return 0;
    }
    titleText = thumbsCacheTitle;
    titleSizeText = FormatText("%dx%d", CurrentImage.dib.width, CurrentImage.dib.height);
    ShowTitle();
    return 1;
}

int FinishNewPicture(const LoadRequest& request) {
    if (CurrentImage.fileType == FT_TNS || CurrentImage.fileType == FT_THUMBSDB) return FinishSheetPicture();
    TurnUprightByExif(request);
    const int result = StartPlaybackOfNewPicture();
    if (result >= 0) MarkCursorHotSpot();
    return result;
}

void FollowLoadInHistories(const LoadRequest& request, int result) {
    // A file chosen from outside the folder list (Open, a drop, a history entry, the
    // command line) means the list must be collected again before the next step.
    if (request.history == HISTORY_FOLDER_AND_FILE) FileList.stale = true;
    if (result < 0 || request.history == HISTORY_NONE) return;
    AddToFolderHistory(HostGetCurrentDir());
    if (request.history == HISTORY_FOLDER_AND_FILE) {
        AddToFileHistory(CurrentImage.fullPath);
        LastFileViewed = CurrentImage.fullPath;
    }
}

}  // namespace

int LoadImageFile(const LoadRequest& request) {
    // A list file is no picture: it becomes the file list (and may start a batch run); a
    // collage script rebuilds a collage sheet and opens it.
    std::string path = TrimEnd(request.path, " \r\n");
    if (path.size() >= 2 && path.front() == '"' && path.back() == '"') path = path.substr(1, path.size() - 2);
    FileType type;
    if (FileTypeFromName(path, &type) == 0 && type == FT_LIST) return ReadListFile(path);
    if (FileTypeFromName(path, &type) == 0 && type == FT_CLG) return RunCollageScript(path);
    LoadSteps steps;
    // The frames of an earlier animation belong to the picture being replaced.
    steps.replacing = StopAnimation;
    steps.sizeKnown = ChooseDisplayModeForNewPicture;
    steps.decoded = FinishNewPicture;
    steps.finished = FollowLoadInHistories;
    return LoadPicture(request, steps);
}

int LoadPageOfPicture(int index) {
    LoadSteps steps;
    steps.replacing = StopAnimation;
    steps.sizeKnown = ChooseDisplayModeForNewPicture;
    return LoadPage(index, steps);
}

int LoadBossPicture() {
    if (BossAlert.empty()) return 1;
    FileType type;
    if (FileTypeFromName(BossAlert, &type) < 0) {
        InputFile.SetPath(BossAlert);
        ReportFileError("Error: File type not Supported ");
        return -1;
    }
    DisplayMode = MODE_BEST_FIT_NO_BORDER;
    FileList.stale = true;
    return LoadImageFile(LoadRequest(BossAlert));
}
