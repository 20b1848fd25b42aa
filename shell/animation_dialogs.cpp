/*
 * Runs the modal dialogs for animation: playback setup, the GIF background colour, building an
 * animation from the folder's pictures, and splitting a loaded animation into frames. Each dialog
 * procedure passes its messages through Guarded to a handler, which fills the controls on
 * WM_INITDIALOG. On OK the handler writes the shared settings only after the typed text parses; a
 * parse failure warns and keeps the dialog open. The command handlers open the dialogs and, where
 * the result replaces the picture, first confirm leaving a changed one. Only the decompose dialog
 * passes its values through a struct given in lParam and kept in DWLP_USER.
 */
#include "shell/animation_dialogs.h"

#include <cmath>
#include <string>

#include "edit/animation.h"
#include "base/appstate.h"
#include "core/current_image.h"
#include "core/fileops.h"
#include "core/frames.h"
#include "core/report.h"
#include "core/loader.h"
#include "view/animation_tools.h"
#include "open/open.h"
#include "base/settings.h"
#include "shell/commands.h"
#include "shell/dialog_common.h"
#include "shell/display.h"
#include "shell/mainwnd.h"
#include "base/ids.h"
#include "shell/startup.h"
#include "shell/wintext.h"

namespace {

// The most characters the number and colour boxes accept; ItemText reads them back with the same
// limit, so nothing typed is cut off.
constexpr int kFieldUnits = 32;


INT_PTR AnimationSetupMessage(HWND dialog, UINT message, WPARAM wParam) {
    switch (message) {
        case WM_INITDIALOG: {
            // The speed is shown as a whole percentage; keys 3 and 4 leave fractions.
            const double shown = std::trunc(std::fmin(animSpeed, 1e9));
            SetDlgItemTextW(dialog, IDC_ANIM_SPEED, Widen(std::to_string(static_cast<long long>(shown))).c_str());
            SendDlgItemMessageW(dialog, IDC_ANIM_SPEED, EM_LIMITTEXT, kFieldUnits, 0);
            Check(dialog, IDC_ANIM_ENABLE, GIFAnimation != 0);
            Check(dialog, IDC_ANIM_FRAME_NUMBERS, showFrameNumbers);
            return TRUE;
        }
        case WM_COMMAND:
            if (LOWORD(wParam) == IDOK) {
                double speed = 0;
                // A rejected speed keeps the dialog open and changes no setting, including the two
                // check boxes.
                if (!ParseAnimSpeed(ItemText(dialog, IDC_ANIM_SPEED, kFieldUnits), &speed)) {
                    MessageBoxW(dialog, TEXT("The speed must be a whole number of percent (1 to 1000000)."),
                                TEXT("Viewer"), MB_OK | MB_ICONWARNING);
                    return TRUE;
                }
                animSpeed = speed;
                GIFAnimation = Checked(dialog, IDC_ANIM_ENABLE) ? 1 : 0;
                showFrameNumbers = Checked(dialog, IDC_ANIM_FRAME_NUMBERS);
                EndDialog(dialog, IDOK);
                return TRUE;
            }
            return CloseOnCancel(dialog, wParam);
        default: return FALSE;
    }
}

INT_PTR CALLBACK AnimationSetupProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    // The LPARAM is ignored because this dialog is opened with no data.
    return Guarded([&] { return AnimationSetupMessage(dialog, message, wParam); });
}

INT_PTR GifBackgroundMessage(HWND dialog, UINT message, WPARAM wParam) {
    switch (message) {
        case WM_INITDIALOG:
            SetDlgItemTextW(dialog, IDC_GIFBG_COLOUR, Widen(HexColourText(GIFBackgroundColour)).c_str());
            SendDlgItemMessageW(dialog, IDC_GIFBG_COLOUR, EM_LIMITTEXT, kFieldUnits, 0);
            Check(dialog, IDC_GIFBG_USE, GIFUserPackground != 0);
            return TRUE;
        case WM_COMMAND:
            if (LOWORD(wParam) == IDOK) {
                RgbColour colour;
                // The colour and the check box are kept together, and only when the hex text
                // parses.
                if (!ParseHexColour(ItemText(dialog, IDC_GIFBG_COLOUR, kFieldUnits), &colour)) {
                    WarnColourDigits(dialog);
                    return TRUE;
                }
                GIFBackgroundColour = colour;
                GIFUserPackground = Checked(dialog, IDC_GIFBG_USE) ? 1 : 0;
                EndDialog(dialog, IDOK);
                return TRUE;
            }
            return CloseOnCancel(dialog, wParam);
        default: return FALSE;
    }
}

INT_PTR CALLBACK GifBackgroundProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    return Guarded([&] { return GifBackgroundMessage(dialog, message, wParam); });
}

INT_PTR BuildAnimationMessage(HWND dialog, UINT message, WPARAM wParam) {
    switch (message) {
        case WM_INITDIALOG:
            SetDlgItemTextW(dialog, IDC_BUILD_DELAY, Widen(std::to_string(buildAnimationOptions.delayMs)).c_str());
            SendDlgItemMessageW(dialog, IDC_BUILD_DELAY, EM_LIMITTEXT, kFieldUnits, 0);
            Check(dialog, IDC_BUILD_ASCENDING, buildAnimationOptions.ascending);
            return TRUE;
        case WM_COMMAND:
            if (LOWORD(wParam) == IDOK) {
                int delay = 0;
                // As with the speed, a rejected delay leaves both the delay and the order
                // unchanged.
                if (!ParseFrameDelay(ItemText(dialog, IDC_BUILD_DELAY, kFieldUnits), &delay)) {
                    MessageBoxW(dialog, TEXT("The delay must be a whole number of milliseconds (0 to 65535)."),
                                TEXT("Viewer"), MB_OK | MB_ICONWARNING);
                    return TRUE;
                }
                buildAnimationOptions.delayMs = delay;
                buildAnimationOptions.ascending = Checked(dialog, IDC_BUILD_ASCENDING);
                EndDialog(dialog, IDOK);
                return TRUE;
            }
            return CloseOnCancel(dialog, wParam);
        default: return FALSE;
    }
}

INT_PTR CALLBACK BuildAnimationProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    return Guarded([&] { return BuildAnimationMessage(dialog, message, wParam); });
}

// The decomposer's choices, from the dialog to its caller.
struct DecomposeChoice {
    // The name the frames are written under, shown and edited in the dialog.
    std::string base;
    DecomposeType type = DECOMPOSE_JPEG;
};

// The buttons are in DecomposeType order, so a type value indexes its own button and a checked
// button's index reads back as the type.
constexpr int kTypeButtons[] = {IDC_DECOMPOSE_BMP, IDC_DECOMPOSE_JPEG, IDC_DECOMPOSE_TGA, IDC_DECOMPOSE_PNG};

INT_PTR DecomposeMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG: {
            // The caller's struct is stored with the dialog so that OK can write into it. It stays
            // alive on OnDecompose's stack for the whole modal call.
            SetWindowLongPtrW(dialog, DWLP_USER, lParam);
            const auto* choice = reinterpret_cast<const DecomposeChoice*>(lParam);
            SetDlgItemTextW(dialog, IDC_DECOMPOSE_BASE, Widen(choice->base).c_str());
            SendDlgItemMessageW(dialog, IDC_DECOMPOSE_BASE, EM_LIMITTEXT, MAX_PATH, 0);
            // CheckRadioButton checks one button in the BMP to PNG range and clears the rest, so
            // the four IDs must lie in that range.
            CheckRadioButton(dialog, IDC_DECOMPOSE_BMP, IDC_DECOMPOSE_PNG, kTypeButtons[choice->type]);
            return TRUE;
        }
        case WM_COMMAND:
            if (LOWORD(wParam) == IDOK) {
                auto* choice = reinterpret_cast<DecomposeChoice*>(GetWindowLongPtrW(dialog, DWLP_USER));
                // MAX_PATH + 1 leaves room for the terminator after the MAX_PATH characters the
                // box allows.
                WCHAR buffer[MAX_PATH + 1] = {};
                const UINT length = GetDlgItemTextW(dialog, IDC_DECOMPOSE_BASE, buffer, MAX_PATH + 1);
                choice->base = Narrow(buffer, static_cast<int>(length));
                // If no button is checked, the type passed in stays.
                for (int i = 0; i < 4; ++i)
                    if (Checked(dialog, kTypeButtons[i])) choice->type = static_cast<DecomposeType>(i);
                EndDialog(dialog, IDOK);
                return TRUE;
            }
            return CloseOnCancel(dialog, wParam);
        default: return FALSE;
    }
}

INT_PTR CALLBACK DecomposeProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return Guarded([&] { return DecomposeMessage(dialog, message, wParam, lParam); });
}

}  // namespace

void OnBuildAnimation(HWND window) {
    // Cancel builds nothing; the dialog has already stored the options on OK.
    if (DialogBoxParamW(AppInstance, TEXT("CREATEGIFANIMDLG"), window, BuildAnimationProc, 0) != IDOK) return;
    // The build replaces the picture with every picture of the folder in turn: a changed
    // one is offered for saving first.
    if (!ConfirmLeaveImage()) return;
    // A slide show's tick would load its next picture in the middle of the build.
    if (RunMode == RUN_SLIDESHOW) {
        EndSlideShow(window);
        RunMode = RUN_NORMAL;
    }
    BuildAnimation();
    RememberPictureSize();
}

void OnDecompose(HWND window) {
    // Splitting needs loaded frames; without them the error is reported and nothing opens.
    if (!animFramesLoaded || animFrameCount < 1) {
        ReportFileError("There is no GIF animation file loaded! in file ");
        return;
    }
    DecomposeChoice choice;
    // A built animation has no file of its own: its first picture names the frames.
    choice.base = DecomposeBaseName(CurrentImage.fullPath.empty() ? InputFile.fullPath : CurrentImage.fullPath);
    // The picture's save type picks the default frame format.
    choice.type = DecomposeTypeFor(CurrentImage.saveType);
    if (DialogBoxParamW(AppInstance, TEXT("DECOMPOSEDLG"), window, DecomposeProc, reinterpret_cast<LPARAM>(&choice)) !=
        IDOK)
        return;
    DecomposeAnimation(choice.base, choice.type);
}

void OnAnimationSetup(HWND window) {
    const int wasAnimating = GIFAnimation;
    if (DialogBoxParamW(AppInstance, TEXT("GIFANIMATIONDLG"), window, AnimationSetupProc, 0) != IDOK) return;
    // A reload is needed only when the animation switch changed and the picture is a GIF read from
    // a path.
    if (GIFAnimation == wasAnimating || CurrentImage.fileType != FT_GIF || CurrentImage.fullPath.empty()) return;
    // Reading the file again replaces the picture: a changed one is offered for saving
    // first, and a Cancel keeps it (the new setting applies from the next load).
    if (!ConfirmLeaveImage()) return;
    // The path is copied so the load does not read it from the CurrentImage it is replacing.
    std::string path = CurrentImage.fullPath;
    if (LoadImageFile(path) >= 0) RememberPictureSize();
}

void OnGifBackground(HWND window) {
    // The result is not checked, because the dialog stores its own settings on OK.
    DialogBoxParamW(AppInstance, TEXT("GIFBACKGROUNDDLG"), window, GifBackgroundProc, 0);
}
