// The commands that reach the desktop: Copy and Paste through the clipboard, the screen
// capture and the help file.
#include "shell/command_table.h"

#include "base/appstate.h"
#include "core/current_image.h"
#include "core/picture_without_file.h"
#include "core/report.h"
#include "desktop/capture.h"
#include "desktop/clipboard.h"
#include "desktop/help.h"
#include "edit/animation.h"
#include "platform/host.h"
#include "settings/config.h"
#include "shell/display.h"

namespace {

// Set while a capture runs: the capture dispatches pending messages while the window is
// hidden, and a second capture command among them is turned away.
bool captureRunning = false;

class CaptureRunning {
public:
    CaptureRunning() { captureRunning = true; }
    ~CaptureRunning() { captureRunning = false; }
    CaptureRunning(const CaptureRunning&) = delete;
    CaptureRunning& operator=(const CaptureRunning&) = delete;
};

void Warn(const char* text) { ShowMessage(text, "Viewer", kMbOk | kMbIconWarning); }

// After a paste or a capture: the new picture is shown at its own size in Normal mode.
// The picture it replaces stays one Undo away.
void ShowPictureWithoutFile(HWND window, CDib& picture, PictureSource source) {
    PushUndo();
    TakePictureWithoutFile(picture, source);
    DisplayMode = MODE_NORMAL;
    displayWidth = CurrentImage.dib.width;
    displayHeight = CurrentImage.dib.height;
    RememberPictureSize();
    PlaceWindow();
    RECT client;
    if (GetClientRect(window, &client))
        SendMessageW(window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
    InvalidateRect(window, nullptr, TRUE);
}

}  // namespace

LRESULT OnCopy(HWND window, int) {
    if (CopyImageToClipboard(window, CurrentImage.dib) < 0) Warn("Error copying image to the clipboard!");
    return 0;
}

LRESULT OnPaste(HWND window, int) {
    if (!IsClipboardFormatAvailable(CF_DIB)) {
        Warn("Bitmap not available from the clipboard!");
        return 0;
    }
    StopAnimation();
    CDib pasted;
    if (PasteImageFromClipboard(window, &pasted) < 0) {
        Warn("Error copying image from the clipboard!");
        return 0;
    }
    ShowPictureWithoutFile(window, pasted, PictureSource::Clipboard);
    return 0;
}

LRESULT OnCapture(HWND window, int) {
    if (captureRunning) {
        MessageBoxW(nullptr, TEXT("Already capturing.  Try again later."), TEXT("Viewer"), MB_OK | MB_ICONWARNING);
        return 0;
    }
    const CaptureRunning running;
    StopAnimation();
    ShowWindow(window, SW_HIDE);
    CDib captured;
    const int result = CaptureScreen(window, &captured);
    // Shown again whatever became of the capture; a failed one leaves the picture.
    ShowWindow(window, SW_SHOW);
    if (result == 0) ShowPictureWithoutFile(window, captured, PictureSource::Capture);
    return 0;
}

LRESULT OnHelp(HWND window, int) {
    ShowHelp(window, helpFilePath);
    return 0;
}
