/*
 * Shows the batch-processing dialog and runs the batch it sets up. Two tables map each edit box
 * and check box to a member of BatchDialogValues, so ShowValues and TypedValues fill and read the
 * same fields, each in one pass. A file-level running flag keeps runs from nesting and blocks the
 * dialog during a run. A close asked for during a run is remembered and posted once
 * RunBatchCommand returns.
 */
#include "shell/batch_dialog.h"

#include <string>
#include <vector>

#include "base/appstate.h"
#include "base/ids.h"
#include "base/text.h"
#include "core/report.h"
#include "sheets/batch.h"
#include "view/batch_dialog.h"
#include "shell/dialog_common.h"
#include "shell/mainwnd.h"
#include "shell/wintext.h"

namespace {

// True from the start to the end of RunBatchCommand; BatchRunning and StopBatchRun read it.
bool running = false;
// Set by StopBatchRun(true) during a run, and acted on by Run afterwards.
bool closeRequested = false;

// The command is posted rather than sent, so it waits for the message loop instead of running
// inside its caller.
void PostToMainWindow(int command) { PostMessageW(MainWindow, WM_COMMAND, command, 0); }

constexpr int kNumberUnits = 12;

struct TextField {
    int id;
    std::string BatchDialogValues::*field;
    // The character limit set on the box and also used when reading it back.
    int units;
};
// Each row pairs a control with its member, so a new text field needs only a row here.
const TextField kTextFields[] = {
    {IDC_BATCH_INPUT, &BatchDialogValues::inputSpec, static_cast<int>(kMaxPath)},
    {IDC_BATCH_OUTPUT, &BatchDialogValues::outputSpec, static_cast<int>(kMaxPath)},
    {IDC_BATCH_SWAP, &BatchDialogValues::swap, kNumberUnits},
    {IDC_BATCH_ROTATE, &BatchDialogValues::rotate, kNumberUnits},
    {IDC_BATCH_FLIP, &BatchDialogValues::flip, kNumberUnits},
    {IDC_BATCH_FACTOR, &BatchDialogValues::factor, kNumberUnits},
    {IDC_BATCH_WIDTH, &BatchDialogValues::width, kNumberUnits},
    {IDC_BATCH_HEIGHT, &BatchDialogValues::height, kNumberUnits},
    {IDC_BATCH_LONG_SIDE, &BatchDialogValues::longSide, kNumberUnits},
    {IDC_BATCH_SHORT_SIDE, &BatchDialogValues::shortSide, kNumberUnits},
    {IDC_BATCH_COMMENT, &BatchDialogValues::comment, 2048},
    {IDC_BATCH_QUALITY, &BatchDialogValues::quality, kNumberUnits},
};
struct CheckField {
    int id;
    bool BatchDialogValues::*field;
};
const CheckField kCheckFields[] = {
    {IDC_BATCH_NEGATIVE, &BatchDialogValues::negative},       {IDC_BATCH_GREYSCALE, &BatchDialogValues::greyscale},
    {IDC_BATCH_AUTOCONTRAST, &BatchDialogValues::autoContrast}, {IDC_BATCH_SAVE_EXIF, &BatchDialogValues::saveExif},
    {IDC_BATCH_SAVE_DATE, &BatchDialogValues::saveDate},      {IDC_BATCH_KEEP_ASPECT, &BatchDialogValues::keepAspect},
    {IDC_BATCH_MOVIE, &BatchDialogValues::movie},             {IDC_BATCH_DELETE_COMMENT, &BatchDialogValues::deleteComment},
    {IDC_BATCH_STOP_ON_ERRORS, &BatchDialogValues::stopOnErrors},
};

// Indexes 0 to 9 map to consecutive filter boxes from IDC_BATCH_FILTER_FIRST, and index 10 maps to
// the bias box.
int FilterFieldId(int i) { return i < 10 ? IDC_BATCH_FILTER_FIRST + i : IDC_BATCH_FILTER_BIAS; }

void ShowValues(HWND dialog, const BatchDialogValues& v) {
    for (const TextField& f : kTextFields) {
        SendDlgItemMessageW(dialog, f.id, EM_LIMITTEXT, static_cast<WPARAM>(f.units), 0);
        SetText(dialog, f.id, v.*f.field);
    }
    for (const CheckField& f : kCheckFields) Check(dialog, f.id, v.*f.field);
    // The four crop boxes need consecutive IDs starting at IDC_BATCH_CROP_LEFT.
    for (int i = 0; i < 4; ++i) SetText(dialog, IDC_BATCH_CROP_LEFT + i, v.crop[i]);
    for (int i = 0; i < 11; ++i) SetText(dialog, FilterFieldId(i), v.filter[i]);
    for (const std::string& name : BatchFilterNames())
        SendDlgItemMessageW(dialog, IDC_BATCH_FILTER_LIST, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Widen(name).c_str()));
}

BatchDialogValues TypedValues(HWND dialog) {
    BatchDialogValues v;
    for (const TextField& f : kTextFields) v.*f.field = ItemText(dialog, f.id, f.units);
    for (const CheckField& f : kCheckFields) v.*f.field = Checked(dialog, f.id);
    for (int i = 0; i < 4; ++i) v.crop[i] = ItemText(dialog, IDC_BATCH_CROP_LEFT + i, kNumberUnits);
    for (int i = 0; i < 11; ++i) v.filter[i] = ItemText(dialog, FilterFieldId(i), kNumberUnits);
    return v;
}

void OnFilterChosen(HWND dialog) {
    const int index = static_cast<int>(SendDlgItemMessageW(dialog, IDC_BATCH_FILTER_LIST, LB_GETCURSEL, 0, 0));
    std::string fields[11];
    // LB_ERR means nothing is selected; a filter whose fields cannot be had gets the same warning.
    if (index == LB_ERR || !BatchFilterFields(index, fields)) {
        MessageBoxW(dialog, TEXT("No Choice selected"), TEXT("Select From a List"), MB_OK | MB_ICONWARNING);
        return;
    }
    for (int i = 0; i < 11; ++i) SetText(dialog, FilterFieldId(i), fields[i]);
}

INT_PTR BatchMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG:
            // lParam points at the caller's values, which are only read here.
            ShowValues(dialog, *reinterpret_cast<const BatchDialogValues*>(lParam));
            return TRUE;
        case WM_COMMAND:
            if (LOWORD(wParam) == IDC_BATCH_FILTER_LIST) {
                // A selection change and a double click both copy the chosen filter into the
                // eleven boxes.
                if (HIWORD(wParam) == LBN_SELCHANGE || HIWORD(wParam) == LBN_DBLCLK) OnFilterChosen(dialog);
                return TRUE;
            }
            if (LOWORD(wParam) == IDOK) {
                // Only a missing input folder keeps the dialog open; any other result closes it.
                if (ApplyBatchDialog(TypedValues(dialog)) == BATCH_DIALOG_NO_FOLDER) {
                    MessageBoxW(dialog, Widen(kNoInputFolderText).c_str(), TEXT("LUM Batch Process"),
                                MB_OK | MB_ICONWARNING);
                    return TRUE;
                }
                EndDialog(dialog, IDOK);
                return TRUE;
            }
            return CloseOnCancel(dialog, wParam);
        default: return FALSE;
    }
}

INT_PTR CALLBACK BatchProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return Guarded([&] { return BatchMessage(dialog, message, wParam, lParam); });
}

// The run and what follows it: the exit timer, or the close asked for during the run.
void Run(HWND window) {
    if (running) return;
    running = true;
    closeRequested = false;
    RunBatchCommand();
    running = false;
    if (closeRequested) {
        // WM_CLOSE is posted, so the close runs after the batch code has returned.
        PostMessageW(window, WM_CLOSE, 0, 0);
        return;
    }
    // A negative exit delay sets no timer; otherwise IDT_CLOSE fires after exitDelay milliseconds.
    if (Batch.exitDelay >= 0) SetTimer(window, IDT_CLOSE, static_cast<UINT>(Batch.exitDelay), nullptr);
}

}  // namespace

LRESULT OnRunBatch(HWND window, int) {
    Run(window);
    return 0;
}

LRESULT OnBatchDialog(HWND window, int) {
    if (running) return 0;
    BatchDialogValues values = OpenBatchDialog();
    if (DialogBoxParamW(AppInstance, TEXT("BatchDlg"), window, BatchProc, reinterpret_cast<LPARAM>(&values)) != IDOK)
        return 0;
    RunMode = RUN_BATCH;
    Run(window);
    return 0;
}

bool BatchRunning() { return running; }

void StopBatchRun(bool closeAfter) {
    if (!running) return;
    // The stop is signalled through RunMode; the run is not ended here.
    RunMode = RUN_NORMAL;
    if (closeAfter) closeRequested = true;
}

// Batch code posts its commands to the main window through this hook.
void ConnectBatchCommands(HWND) { PostBatchCommand = PostToMainWindow; }
