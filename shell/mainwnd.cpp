// The main window: class registration, creation, screen measurement and the window
// procedure, which only decodes messages and calls one handler each.
#include "shell/mainwnd.h"

#include "sheets/batch.h"
#include "shell/batch_dialog.h"

#include <shellapi.h>
#include <shlobj.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "base/appstate.h"
#include "core/current_image.h"
#include "view/command_rules.h"
#include "core/formats.h"
#include "view/display.h"
#include "platform/host.h"
#include "core/loader.h"
#include "core/report.h"
#include "base/text.h"
#include "settings/config.h"
#include "base/settings.h"
#include "desktop/quickview.h"
#include "desktop/help.h"
#include "shell/commands.h"
#include "shell/display.h"
#include "shell/insert_image.h"
#include "shell/mouse.h"
#include "shell/open_dialog.h"
#include "shell/read_ahead.h"
#include "base/ids.h"
#include "shell/startup.h"
#include "shell/test_requests.h"
#include "shell/wintext.h"

// Set twice: once by OnCreate while CreateWindowExW is still running, and again after it returns.
// It stays null before that, and MeasureScreen and ShellIsFreeNow both test it for null.
HWND MainWindow = nullptr;
HINSTANCE AppInstance = nullptr;

const WCHAR kMainClassName[] = TEXT("Lumorawnd");

namespace {

// One resource name serves as both the class icon and the window menu in RegisterMainClass.
const WCHAR kViewerResource[] = TEXT(IDR_VIEWER_NAME);
// The overlapped-window style plus bit 3, as the program has always created its window.
// The style never changes; the borderless display mode moves the frame off the screen instead.
constexpr DWORD kMainWindowStyle = WS_OVERLAPPEDWINDOW | 0x0008;

// Client coordinates of a mouse message: signed, as they are negative left of or above
// the client area while the mouse is captured.
int PointX(LPARAM lParam) { return static_cast<short>(LOWORD(lParam)); }
// A y of -5 arrives as the low or high word 65531. The cast to short turns it back into -5.
int PointY(LPARAM lParam) { return static_cast<short>(HIWORD(lParam)); }

// Runs inside CreateWindowExW, so messages sent during creation already see MainWindow and
// AppInstance.
void OnCreate(HWND window, const CREATESTRUCTW* create) {
    MainWindow = window;
    AppInstance = create->hInstance;
}

void OnClose(HWND window) {
    // Closing during a batch run ends the run after the current file, then the program.
    if (BatchRunning()) {
        StopBatchRun(true);
        return;
    }
    // When the user declines to leave the current image, the window stays open and WM_DESTROY
    // never comes.
    if (!ConfirmLeaveImage()) return;
    DestroyWindow(window);
}

// The configuration is written here, the only time it is written.
void OnDestroy(HWND window) {
    // The help and quick view windows are closed first, while this window still exists.
    // PostQuitMessage comes last and ends the message loop.
    CloseAllHelp(window);
    StopQuickViewAtExit(window);
    // What a batch's options changed for its run is not the user's setting.
    PutBackBatchChanges();
    // Comes after PutBackBatchChanges, so a batch's temporary options are never saved.
    SaveConfiguration();
    StopTimersAtExit(window);
    StopReadAhead();
    ClearUndo();
    // A TIFF file kept open for its other pages.
    CloseKeptFiles();
    PostQuitMessage(0);
}

// The wheel goes first to OnWheel. When OnWheel declines, a shown scroll bar scrolls one line.
// With no scroll bar it changes picture: a notch up (delta 120) loads the previous picture, a
// notch down (-120) the next.
void OnMouseWheel(HWND window, WPARAM wParam, LPARAM lParam) {
    if (RunMode == RUN_QUICKVIEW || EditState == EDIT_WRITING_ANIMATION) return;
    const int delta = static_cast<short>(HIWORD(wParam));
    // Unlike the button messages, a wheel message carries screen coordinates, not client ones.
    if (OnWheel(window, delta, static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)))) return;
    const LONG style = GetWindowLongW(window, GWL_STYLE);
    if (style & (WS_VSCROLL | WS_HSCROLL)) {
        // When both bars are shown, the vertical one wins.
        SendMessageW(window, (style & WS_VSCROLL) ? WM_VSCROLL : WM_HSCROLL, delta > 0 ? SB_LINEUP : SB_LINEDOWN, 0);
        return;
    }
    // Posted, so the load runs after this message has returned.
    PostMessageW(window, WM_COMMAND, delta > 0 ? IDM_LOAD_PREVIOUS : IDM_LOAD_NEXT, 0);
}

// What starts work of its own: waits while long work pumps messages (commands are held
// back by their rules).
bool StartsWork(UINT message) {
    // Anything not listed, such as paint, timers, moves and commands, is still handled while long
    // work pumps messages.
    switch (message) {
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONDBLCLK:
        case WM_MBUTTONDOWN:
        case WM_MOUSEWHEEL:
        case WM_DROPFILES:
        case WM_CLOSE: return true;
        default: return false;
    }
}

LRESULT HandleMainMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (LongWorkRunning(RunMode) && StartsWork(message)) {
        // A dropped file's block is ours to free.
        if (message == WM_DROPFILES) DragFinish(reinterpret_cast<HDROP>(wParam));
        return 0;
    }
    // A later instance's command line waits in the shared block (a registered message,
    // hence not a case of the switch).
    if (message != 0 && message == instanceLink.messageId) {
        OnHandOver(window);
        return 0;
    }
    switch (message) {
        case WM_CREATE: OnCreate(window, reinterpret_cast<const CREATESTRUCTW*>(lParam)); return 0;
        case WM_PAINT:
            // The order matters: the inverted outline comes off the old pixels before OnPaint
            // draws, then goes back onto the new ones.
            HideOutlineForPaint(window);
            OnPaint(window);
            ShowOutlineAfterPaint(window);
            return 0;
        // Only the command id is passed on. The notification code in the high word is dropped, so
        // menu, accelerator and posted commands are handled alike.
        case WM_COMMAND: return OnCommand(window, LOWORD(wParam));
        case WM_KEYDOWN: OnKeyDown(window, wParam); return 0;
        case WM_TIMER:
            // Only the hand-over timer has its own handler. Every other id, including the slide
            // show, animation, quick view and close timers, goes to OnTimer.
            if (wParam == IDT_HAND_OVER) OnHandOverTimer(window);
            else OnTimer(window, wParam);
            return 0;
        case WM_INITMENU: OnInitMenu(reinterpret_cast<HMENU>(wParam)); return 0;
        case WM_INITMENUPOPUP: OnInitMenuPopup(reinterpret_cast<HMENU>(wParam)); return 0;
        case WM_SIZE:
            // wParam is the kind of size change; lParam holds the new client width and height.
            OnSize(window, wParam, LOWORD(lParam), HIWORD(lParam));
            QuickViewWindowChanged(window);
            return 0;
        case WM_MOVE:
            OnMove(window);
            QuickViewWindowChanged(window);
            return 0;
        case WM_HSCROLL: OnScroll(window, SB_HORZ, wParam); return 0;
        case WM_VSCROLL: OnScroll(window, SB_VERT, wParam); return 0;
        case WM_GETMINMAXINFO:
            // DefWindowProcW fills in the default limits first, and OnGetMinMaxInfo then adjusts
            // them. In the other order the defaults would overwrite its changes.
            DefWindowProcW(window, message, wParam, lParam);
            OnGetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(lParam));
            return 0;
        case WM_MOUSEWHEEL: OnMouseWheel(window, wParam, lParam); return 0;
        case WM_MOUSEMOVE: OnMouseMove(window, PointX(lParam), PointY(lParam)); return 0;
        case WM_LBUTTONDOWN: OnLeftButtonDown(window, wParam, PointX(lParam), PointY(lParam)); return 0;
        case WM_LBUTTONUP: OnLeftButtonUp(window, PointX(lParam), PointY(lParam)); return 0;
        case WM_LBUTTONDBLCLK:
        // These messages only arrive because the class has CS_DBLCLKS.
        case WM_RBUTTONDBLCLK: OnDoubleClick(window); return 0;
        case WM_RBUTTONDOWN: OnRightButtonDown(window, PointX(lParam), PointY(lParam)); return 0;
        case WM_MBUTTONDOWN: OnMiddleButtonDown(window, PointX(lParam), PointY(lParam)); return 0;
        case WM_MBUTTONUP: OnMiddleButtonUp(window); return 0;
        case WM_CAPTURECHANGED: OnCaptureChanged(window, reinterpret_cast<HWND>(lParam)); return 0;
        case WM_DROPFILES: OnDropFiles(window, reinterpret_cast<HDROP>(wParam)); return 0;
        // The handler's result goes back to the program that sent the data.
        case WM_COPYDATA: return OnTestRequest(window, reinterpret_cast<const COPYDATASTRUCT*>(lParam));
        // The screen is measured again once a move or resize ends, since the window may now lie on
        // another monitor.
        case WM_EXITSIZEMOVE: MeasureScreen(); return 0;
        case WM_CLOSE: OnClose(window); return 0;
        case WM_DESTROY: OnDestroy(window); return 0;
        default: return DefWindowProcW(window, message, wParam, lParam);
    }
}

LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const HandlerScope scope;
    // An exception must not unwind out of a window procedure through system code. Each one is
    // shown here and the message returns 0.
    try {
        return HandleMainMessage(window, message, wParam, lParam);
    } catch (const char* text) {
        ShowEscapedException(text);
    } catch (...) {
        ShowUnknownException();
    }
    return 0;
}

}  // namespace

int handlerDepth = 0;

bool ShellIsFreeNow() {
    ShellActivity activity;
    activity.runMode = RunMode;
    activity.handlerDepth = handlerDepth;
    // A modal dialog disables its owner, so a disabled main window counts as a modal dialog being
    // open.
    activity.modalOpen = MainWindow != nullptr && !IsWindowEnabled(MainWindow);
    activity.busyWriting = EditState == EDIT_WRITING_ANIMATION;
    return ShellIsFree(activity);
}

void ShowEscapedException(const char* text) {
    try {
        // A null text is shown as an empty message. If showing the message throws as well, a beep
        // is all the user gets.
        ShowMessage(text != nullptr ? text : "", "LUM", kMbOk | kMbIconWarning);
    } catch (...) {
        MessageBeep(MB_ICONWARNING);
    }
}

void ShowUnknownException() {
    try {
        ShowMessage("An unexpected error stopped the operation.", "LUM", kMbOk | kMbIconWarning);
    } catch (...) {
        MessageBeep(MB_ICONWARNING);
    }
}

bool RegisterMainClass(HINSTANCE instance) {
    WNDCLASSEXW windowClass = {};
    windowClass.cbSize = sizeof windowClass;
    // CS_HREDRAW and CS_VREDRAW repaint the whole client area on any size change; CS_DBLCLKS
    // enables the double-click messages.
    windowClass.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
    windowClass.lpfnWndProc = MainWindowProc;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconW(instance, kViewerResource);
    windowClass.hCursor = nullptr;  // the program sets the cursor itself
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    windowClass.lpszMenuName = kViewerResource;
    windowClass.lpszClassName = kMainClassName;
    // RegisterClassExW returns a zero atom on failure.
    return RegisterClassExW(&windowClass) != 0;
}

void MeasureScreen() {
    // Before the window exists the primary monitor, the one holding point (0,0), is measured.
    // Afterwards it is the monitor nearest the window.
    HMONITOR monitor = MainWindow != nullptr ? MonitorFromWindow(MainWindow, MONITOR_DEFAULTTONEAREST)
                                             : MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
    MONITORINFO info = {};
    info.cbSize = sizeof info;
    RECT work, whole;
    if (monitor != nullptr && GetMonitorInfoW(monitor, &info)) {
        work = info.rcWork;
        whole = info.rcMonitor;
    } else {
        // Used only when the monitor information fails: the work area and full screen size of the
        // primary display.
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
        whole = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    }
    ScreenMetrics& m = screenMetrics;
    // Rectangles become origin plus size: a work area of 0,0,1920,1040 gives width 1920 and height
    // 1040.
    m.work = {work.left, work.top, work.right - work.left, work.bottom - work.top};
    m.monitor = {whole.left, whole.top, whole.right - whole.left, whole.bottom - whole.top};
    m.frameWidth = GetSystemMetrics(SM_CXFRAME);
    m.frameHeight = GetSystemMetrics(SM_CYFRAME);
    m.captionHeight = GetSystemMetrics(SM_CYCAPTION);
    m.menuHeight = GetSystemMetrics(SM_CYMENU);
    // The allowance for caption, frames and menu. With caption 23, frame 4 and menu 20, it is
    // 23+16+20 = 59 high and 16 wide.
    m.borderHeight = m.captionHeight + 4 * m.frameHeight + m.menuHeight;
    m.borderWidth = 4 * m.frameWidth;
    // SM_CXSCREEN and SM_CYSCREEN give the primary display's size, even when another monitor was
    // measured above.
    m.screenWidth = GetSystemMetrics(SM_CXSCREEN);
    m.screenHeight = GetSystemMetrics(SM_CYSCREEN);
    m.vScrollWidth = GetSystemMetrics(SM_CXVSCROLL);
    m.hScrollHeight = GetSystemMetrics(SM_CYHSCROLL);
    // Copied into the separate globals that other code reads.
    workAreaWidth = m.work.width;
    workAreaHeight = m.work.height;
    borderWidth = m.borderWidth;
    borderHeight = m.borderHeight;
}

HWND CreateMainWindow(HINSTANCE instance, int showCommand) {
    EnableTestRequestsIfAsked();
    MeasureScreen();
    // Created tiny and centred; the first picture sizes it.
    const int x = static_cast<int16_t>((workAreaWidth - 5) / 2);
    const int y = static_cast<int16_t>((workAreaHeight - 3) / 2);
    HWND window = CreateWindowExW(0, kMainClassName, TEXT("Lumora"), kMainWindowStyle, x, y, 5, 3, nullptr, nullptr,
                                  instance, nullptr);
    if (window == nullptr) return nullptr;
    // Already set by OnCreate; set again here once creation has fully succeeded.
    MainWindow = window;
    ShowWindow(window, showCommand);
    UpdateWindow(window);
    // Without this call, files dropped on the window never arrive as WM_DROPFILES.
    DragAcceptFiles(window, TRUE);
    return window;
}
