// "Build an Icon File": the dialog of sizes and colours, the area the user sweeps when the
// picture is not already an icon's square, the icon Save-As and the write.
#include "shell/command_table.h"

#include <string>

#include "base/appstate.h"
#include "base/ids.h"
#include "codecs/icon.h"
#include "core/current_image.h"
#include "core/save.h"
#include "core/title.h"
#include "edit/icon.h"
#include "shell/crop_tool.h"
#include "shell/dialog_common.h"
#include "shell/display.h"
#include "shell/mainwnd.h"
#include "view/icon_dialog.h"

namespace {

// The radio checked when OK closed the dialog.
int chosenRadio = kIconBestFit16;

INT_PTR IconDialogMessage(HWND dialog, UINT message, WPARAM wParam) {
    switch (message) {
        case WM_INITDIALOG:
            CheckRadioButton(dialog, IDC_ICON_FIRST_RADIO, IDC_ICON_FIRST_RADIO + kIconRadioCount - 1,
                             IDC_ICON_FIRST_RADIO + IconRadioFor(iconSize, iconColours));
            return TRUE;
        case WM_COMMAND:
            if (LOWORD(wParam) == IDOK) {
                chosenRadio = -1;  // none checked: 32 pixels, 16 colours
                for (int i = 0; i < kIconRadioCount; ++i)
                    if (Checked(dialog, IDC_ICON_FIRST_RADIO + i)) chosenRadio = i;
            }
            return CloseOnOkOrCancel(dialog, wParam);
        default: return FALSE;
    }
}

INT_PTR CALLBACK IconDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    return Guarded([&] { return IconDialogMessage(dialog, message, wParam); });
}

}  // namespace

int WriteBuiltIcon(HWND window) {
    std::string path;
    if (ChooseIconSaveName(window, &path) < 0) return -1;
    const CDib& dib = CurrentImage.dib;
    const int s = IconSizeFor(iconSize, dib.width, dib.height);
    if (dib.width != s || dib.height != s) {
        if (ResizeForIcon(s) < 0) return -1;
        ApplyDisplayMode();
        PlaceWindow();
        RedrawImage();
    }
    return WriteImageFile(path) < 0 ? -1 : 0;
}

LRESULT OnBuildIcon(HWND window, int) {
    if (RunMode == RUN_QUICKVIEW || CurrentImage.dib.Empty() || RefuseStandIn()) return 0;
    if (DialogBoxParamW(AppInstance, TEXT("BUILDICONDLG"), window, IconDialogProc, 0) != IDOK) return 0;
    const int w = CurrentImage.dib.width, h = CurrentImage.dib.height;
    const IconChoice choice = IconChoiceFor(chosenRadio, w, h);
    iconSize = choice.size;
    iconColours = choice.colours;
    if (IconWritesAtOnce(chosenRadio, w, h)) {
        WriteBuiltIcon(window);
        return 0;
    }
    // The user sweeps the area that becomes the icon; "Crop now" cuts it and writes.
    CancelCropSelection(window);
    EditState = EDIT_ICON_AREA;
    ShowTitle();
    return 0;
}
