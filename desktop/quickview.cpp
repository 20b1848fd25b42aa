#include "desktop/quickview.h"

#include "base/appstate.h"
#include "base/ids.h"
#include "base/settings.h"
#include "base/text.h"
#include "core/current_image.h"
#include "core/fileops.h"
#include "core/filetype.h"
#include "core/report.h"
#include "core/title.h"
#include "desktop/zbar.h"
#include "edit/animation.h"
#include "open/open.h"
#include "platform/host.h"
#include "settings/config.h"
#include "settings/viewer_box.h"
#include "sheets/command_line.h"
#include "shell/commands.h"
#include "shell/dialog_common.h"
#include "shell/display.h"
#include "shell/mainwnd.h"
#include "shell/wintext.h"
#include "view/lossless.h"
#include "view/quickview.h"

namespace {

constexpr UINT kPollMs = 300;
const char kCaption[] = "ZTreeWin View";

CZbar zbar;
QuickViewState viewer;
ViewerBox box;
std::string errorText;       // the load error shown with status "E"
bool topmost = false;        // the window was made topmost by the poll
bool loadedPicture = false;  // the picture shown came from a load the poll started
bool firstStart = true;
bool trackingHeld = false;   // a start from the command line: the box waits for the first file
int trackingPaused = 0;      // our own menu changes are not the user's resizing
bool polling = false;
HMENU viewerMenu = nullptr;  // the menu quick view replaced

struct PauseTracking {
    PauseTracking() { ++trackingPaused; }
    ~PauseTracking() { --trackingPaused; }
    PauseTracking(const PauseTracking&) = delete;
    PauseTracking& operator=(const PauseTracking&) = delete;
};

// ------------------------------------------------------------------ painting

// The text the current status shows; empty when the picture is shown.
std::string CurrentStatusText() {
    if (viewer.status == QV_FILE || viewer.status == 0) {
        FileType type;
        if (viewer.lastPath.empty() || FileTypeFromName(viewer.lastPath, &type) == 0) return std::string();
        viewer.status = QV_UNSUPPORTED;
    }
    return QuickViewStatusText(viewer.status, viewer.lastPath, errorText);
}

void DrawStatusText(HDC dc, const std::string& text) {
    if (AnimationPlaying()) StopAnimation();
    RECT area = {0, 0, box.width, box.height};
    const WString wide = Widen(text);
    SetBkMode(dc, TRANSPARENT);
    DrawTextW(dc, wide.c_str(), static_cast<int>(wide.size()), &area, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX);
    HostSetTitle(QuickViewStatusTitle(text));
}

void DrawFittedPicture(HDC dc) {
    const CDib& dib = CurrentImage.dib;
    const DisplayRect fit = FitPictureInBox(box.width, box.height, dib.width, dib.height);
    SetStretchBltMode(dc, COLORONCOLOR);
    StretchDIBits(dc, fit.x, fit.y, fit.width, fit.height, 0, 0, dib.width, dib.height, dib.bits,
                  reinterpret_cast<const BITMAPINFO*>(dib.info), DIB_RGB_COLORS, SRCCOPY);
    if (viewer.status == QV_FILE) trackingHeld = false;
    if (CurrentImage.fileType == FT_GIF || AnimationPlaying()) return;
    // While the file manager has the viewer suspended, the title says so through every
    // repaint of the picture shown before.
    if (viewer.suspended) return;
    // The load's redraw comes before the picture takes the path: the file being read names it.
    HostSetTitle(QuickViewFileTitle(InputFile.fullPath, fit.width, dib.width, CurrentImage.comment,
                                    DEVELabelBig == 1));
}

void PaintViewer(HWND window, HDC dc, const std::string& text) {
    const CDib& dib = CurrentImage.dib;
    if (IsIconic(window) || dib.Empty() || dib.width == 0 || dib.height == 0) return;
    HBRUSH brush = CreateSolidBrush(RGB(ZTreeBGColour.red, ZTreeBGColour.green, ZTreeBGColour.blue));
    if (brush != nullptr) {
        HGDIOBJ old = SelectObject(dc, brush);
        Rectangle(dc, 0, 0, box.width, box.height);
        SelectObject(dc, old);
        DeleteObject(brush);
    }
    if (text.empty()) DrawFittedPicture(dc);
    else DrawStatusText(dc, text);
}

// Puts the window around the box: by the paint's formula, or by the one for the redraw
// after a load, whose offsets make up for the difference between the two.
void PlaceViewer(HWND window, bool afterLoad) {
    if (IsIconic(window)) return;
    ViewerFrame frame;
    frame.frameWidth = GetSystemMetrics(SM_CXFRAME);
    frame.frameHeight = GetSystemMetrics(SM_CYFRAME);
    frame.captionHeight = GetSystemMetrics(SM_CYCAPTION);
    frame.menuHeight = GetSystemMetrics(SM_CYMENU);
    // The real non-client size: the client size is stored back into the box, so an
    // estimate that missed the frame would grow the window on every paint.
    RECT outer, inner;
    if (GetWindowRect(window, &outer) && GetClientRect(window, &inner)) {
        frame.nonClientWidth = (outer.right - outer.left) - inner.right;
        frame.nonClientHeight = (outer.bottom - outer.top) - inner.bottom;
    }
    const DisplayRect r = afterLoad ? ViewerWindowRectAfterLoad(box, frame, ZTreeThumbnailHorOffset,
                                                                ZTreeThumbnailVertOffset)
                                    : ViewerWindowRect(box, frame);
    // The box follows the user's moves only: were the window's own placement stored back,
    // every repaint (the system repaints after moves too) would walk it across the screen
    // by the difference between the formula and the real frame.
    PauseTracking pause;
    if (r.x != outer.left || r.y != outer.top || r.width != outer.right - outer.left ||
        r.height != outer.bottom - outer.top)
        SetWindowPos(window, nullptr, r.x, r.y, r.width, r.height, SWP_NOZORDER | SWP_NOACTIVATE);
    if (!IsWindowVisible(window) || IsZoomed(window)) ShowWindow(window, SW_SHOWNORMAL);
}

// The loader's report of a file it could not read, shown in the viewer.
void ShowLoadError(const std::string& text) {
    viewer.status = QV_LOAD_ERROR;
    errorText = text;
    if (MainWindow != nullptr) ShowQuickView(MainWindow, text);
}

// ------------------------------------------------------------------ start and stop

void UseDeveMenu(HWND window) {
    HMENU deve = LoadMenuW(AppInstance, TEXT("DEVE"));
    if (deve == nullptr) return;
    PauseTracking pause;
    viewerMenu = GetMenu(window);
    SetMenu(window, deve);
    ShowScrollBar(window, SB_BOTH, FALSE);
}

void UseViewerMenu(HWND window) {
    if (viewerMenu == nullptr) return;
    HMENU deve = GetMenu(window);
    SetMenu(window, viewerMenu);
    if (deve != nullptr && deve != viewerMenu) DestroyMenu(deve);
    viewerMenu = nullptr;
}

void Disconnect(HWND window) {
    zbar.Close();
    KillTimer(window, IDT_QUICK_VIEW);
    viewer.connected = false;
}

// Back to normal mode: not topmost, the display mode a new picture gets, the "Viewer" menu.
void ReturnToNormal(HWND window) {
    RunMode = RUN_NORMAL;
    QuickViewShowError = nullptr;
    SetWindowPos(window, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    topmost = false;
    RememberPictureSize();
    DisplayMode = ModeForNewPicture(DisplayMode, DefaultViewFull, paintWidth, paintHeight, workAreaWidth,
                                    workAreaHeight, borderWidth, borderHeight);
    UseViewerMenu(window);
    ApplyDisplayMode();
    if (!CurrentImage.fullPath.empty()) ShowTitle();
    RedrawImage();
}

bool Connect() {
    const int found = zbar.Find(ZTreeWinPath);
    if (found != ZTREE_FOUND) {
        viewer.status = QV_DATA_ERROR;
        viewer.connected = false;
        ShowMessage(ZTreeStartMessage(found), kCaption, kMbOk | kMbIconWarning);
        return false;
    }
    ConnectQuickView(&viewer);
    ReadViewerBox(placementPath, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), &box);
    SetForegroundWindow(zbar.Window());
    return true;
}

// A picture of the box's size when there is none yet, for the viewer to paint on.
void EnsurePicture() {
    if (!CurrentImage.dib.Empty()) return;
    try {
        CurrentImage.dib.Create(box.width, box.height, 24);
    } catch (const char* text) {
        ShowMessage(text, "LUM", kMbOk | kMbIconWarning);
    }
}

void StartQuickView(HWND window) {
    if (!viewer.connected && !Connect()) return;
    KillTimer(window, IDT_QUICK_VIEW);
    if (SetTimer(window, IDT_QUICK_VIEW, kPollMs, nullptr) == 0) {
        ShowMessage("Too many timers open for ZTreeWin Quick View!", kCaption, kMbOk | kMbIconWarning);
        return;
    }
    EndSlideShow(window);
    RunMode = RUN_QUICKVIEW;
    QuickViewShowError = ShowLoadError;
    trackingHeld = firstStart && StartDeveOption;
    firstStart = false;
    UseDeveMenu(window);
    EnsurePicture();
    RedrawImage();
}

void StopQuickView(HWND window) {
    WriteViewerBox(placementPath, box);
    if (viewer.connected) Disconnect(window);
    ReturnToNormal(window);
}

// ------------------------------------------------------------------ the poll

// Topmost while ZTreeWin or this window has the user's attention, at the bottom otherwise.
void KeepZOrder(HWND window) {
    if (zbar.focus || GetActiveWindow() == window) {
        if (!topmost) SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        topmost = true;
    } else if (topmost) {
        SetWindowPos(window, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        topmost = false;
    }
}

void AskAfterQuit(HWND window) {
    // The connection has ended: nothing more is polled, with either answer.
    Disconnect(window);
    const int answer = MessageBoxW(window, TEXT("ZTreeWin has quit! Do you wish to exit LUM?"), TEXT("DEVE"),
                                   MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2);
    if (answer == IDYES) {
        RunMode = RUN_NORMAL;
        QuickViewShowError = nullptr;
        SendMessageW(window, WM_CLOSE, 0, 0);
        return;
    }
    ReturnToNormal(window);
}

void ShowFile(HWND window, const std::string& path) {
    DisplayMode = MODE_NORMAL;
    EndSlideShow(window);
    loadedPicture = true;
    LoadImageFile({path, HISTORY_FOLDER_AND_FILE});
}

void Act(HWND window, const PollDecision& decision) {
    switch (decision.action) {
        case PollAction::Nothing: return;
        case PollAction::Repaint: ShowQuickView(window, CurrentStatusText()); return;
        case PollAction::AskQuit: AskAfterQuit(window); return;
        case PollAction::Rotate:
            loadedPicture = true;
            LosslessTransform(decision.command, CurrentImage.fullPath, false);
            return;
        case PollAction::EndProgram: DestroyWindow(window); return;
        case PollAction::Title: HostSetTitle(decision.text); return;
        case PollAction::ShowFile: ShowFile(window, decision.text); return;
    }
}

struct PollScope {
    PollScope() { polling = true; }
    ~PollScope() { polling = false; }
    PollScope(const PollScope&) = delete;
    PollScope& operator=(const PollScope&) = delete;
};

// ------------------------------------------------------------------ the colour dialog

INT_PTR ZTreeColourMessage(HWND dialog, UINT message, WPARAM wParam) {
    switch (message) {
        case WM_INITDIALOG:
            SetDlgItemTextW(dialog, IDC_ZTREE_COLOUR, Widen(ZTreeColourText()).c_str());
            CheckDlgButton(dialog, IDC_ZTREE_LONG_LABELS, DEVELabelBig == 1 ? BST_CHECKED : BST_UNCHECKED);
            return TRUE;
        case WM_COMMAND:
            if (LOWORD(wParam) == IDOK) {
                const bool longLabels = IsDlgButtonChecked(dialog, IDC_ZTREE_LONG_LABELS) == BST_CHECKED;
                if (!ApplyZTreeColour(DialogItemText(dialog, IDC_ZTREE_COLOUR), longLabels)) {
                    WarnColourDigits(dialog);
                    return TRUE;
                }
                EndDialog(dialog, IDOK);
                return TRUE;
            }
            return CloseOnCancel(dialog, wParam);
        default: return FALSE;
    }
}

INT_PTR CALLBACK ZTreeColourProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    return Guarded([&] { return ZTreeColourMessage(dialog, message, wParam); });
}

}  // namespace

LRESULT OnQuickViewCommand(HWND window, int) {
    if (RunMode == RUN_QUICKVIEW) StopQuickView(window);
    else StartQuickView(window);
    return 0;
}

LRESULT OnZTreeColourCommand(HWND window, int) {
    if (DialogBoxW(AppInstance, TEXT("ZTreeColourDlg"), window, ZTreeColourProc) == IDOK &&
        RunMode == RUN_QUICKVIEW)
        InvalidateRect(window, nullptr, TRUE);
    return 0;
}

void OnQuickViewTimer(HWND window) {
    // A message box or a load that pumps messages must not start a second poll.
    if (polling) return;
    PollScope scope;
    KeepZOrder(window);
    BeginPoll(&viewer);
    if (!viewer.connected) return;
    uint16_t counter = 0;
    if (!zbar.ReadCounter(&counter)) return;
    if (!IsNewRecord(viewer, counter)) {
        zbar.focus = zbar.ZTreeHasFocus();
        return;
    }
    ZbarRecord record;
    const int read = zbar.ReadRecord(&record);
    if (read < 0) return;
    if (read != ZBAR_RECORD_OK) {
        Act(window, DecideDataError(&viewer));
        return;
    }
    zbar.focus = zbar.ZTreeHasFocus();
    zbar.SetWindow(record.window);
    const bool jpegFile = CurrentImage.fileType == FT_JPEG && !CurrentImage.fullPath.empty();
    Act(window, DecideRecord(&viewer, record, jpegFile));
}

void PaintQuickView(HWND window) {
    const std::string text = CurrentStatusText();
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    if (dc != nullptr) PaintViewer(window, dc, text);
    EndPaint(window, &paint);
    // A picture a load brought is placed as after the load at every repaint, so that the
    // system's own repaints do not move it.
    PlaceViewer(window, text.empty() && loadedPicture);
}

void ShowQuickView(HWND window, const std::string& text) {
    if (HDC dc = GetDC(window)) {
        PaintViewer(window, dc, text);
        ReleaseDC(window, dc);
    }
    PlaceViewer(window, false);
}

void QuickViewWindowChanged(HWND window) {
    if (RunMode != RUN_QUICKVIEW || trackingHeld || trackingPaused > 0 || IsIconic(window)) return;
    RECT client;
    POINT origin = {0, 0};
    if (!GetClientRect(window, &client) || !ClientToScreen(window, &origin)) return;
    box.x = origin.x;
    box.y = origin.y;
    box.width = client.right;
    box.height = client.bottom;
}

void StopQuickViewAtExit(HWND window) {
    QuickViewShowError = nullptr;
    if (!viewer.connected) return;
    WriteViewerBox(placementPath, box);
    Disconnect(window);
}
