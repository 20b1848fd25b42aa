// The commands that reach the desktop: Copy and Paste through the clipboard, and the
// screen capture.
#include "shell/command_table.h"

#include "base/appstate.h"
#include "core/current_image.h"
#include "core/picture_without_file.h"
#include "core/report.h"
#include "desktop/clipboard.h"
#include "edit/animation.h"
#include "platform/host.h"
#include "shell/display.h"

namespace {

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
