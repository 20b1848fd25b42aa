/*
 * Shows the system Open dialog over the caller's path buffer. The dialog opens on the program's
 * supported-format filter and in the folder of the last file read. On success it checks the chosen
 * file's type. It then remembers that file's folder for the next dialog, and also for saving when
 * the save folder follows reads. When the dialog itself fails, its extended error code is looked
 * up in a fixed table of report texts; cancel and codes not in the table report nothing. The
 * filter text is widened once and kept in a function-local static, so the pointer handed to the
 * dialog stays valid.
 */
#include "shell/open_dialog.h"

#include <commdlg.h>

#include <string>

#include "base/appstate.h"
#include "core/fileops.h"
#include "core/filetype.h"
#include "core/formats.h"
#include "core/report.h"
#include "base/text.h"
#include "base/settings.h"
#include "shell/wintext.h"

namespace {

// The filter entry the dialog opens on (1-based): "All Supported Files".
constexpr DWORD kAllSupportedEntry = 18;

// One entry of the error table: a common-dialog extended error code and the text ReportFileError
// is given for it.
struct DialogErrorText {
    DWORD code;
    const char* text;
};

// Looked up by exact code, so the order of entries does not matter; a code not listed here, 0
// included, produces no report.
const DialogErrorText kDialogErrorTexts[] = {
    {1, "File Open Error. The initialization structure for the corresponding common dialog box is invalid in file"},
    {2, "File Open Error. Function failed during initialization. Sufficient memory is not available in file"},
    {3, "File Open Error. You failed to provide an appropriate template in file"},
    {4, "File Open Error. You failed to provide a corresponding instance handle in file"},
    {5, "File Open Error. The common dialog box function failed to load a specified string in file"},
    {6, "File Open Error. The common dialog box function failed to find a specified resource in file in file"},
    {7, "File Open Error. The common dialog box function failed to load a specified resource in file"},
    {8, "File Open Error. The common dialog box function failed to lock a specified resource in file"},
    {9, "File Open Error. The common dialog box function was unable to allocate memory for internal structures in file"},
    {10, "File Open Error. The common dialog box function was unable to lock the memory associated with a handle in file"},
    {11, "File Open Error. You failed to provide a pointer to a corresponding hook procedure in file"},
    {12289, "File Open Error. An attempt to subclass a list box failed because sufficient memory was not available in file"},
    {12290, "File Open Error. The filename is invalid in file"},
    {12291, "File Open Error. The buffer is too small for the filename specified by the user in file"},
};

// The filter list of the Open dialog: description/pattern pairs, each ended by a null
// character, the whole list by a second one.
const WCHAR* OpenDialogFilter() {
    // Built on the first call only; being static, its buffer outlives every dialog that points at
    // it.
    static const WString filter = Widen(OpenFilterList());
    return filter.c_str();
}

}  // namespace

void ReportOpenDialogError(DWORD code) {
    // Linear scan; the first matching entry is reported and the search stops, so a duplicate code
    // would only ever show its first text.
    for (const DialogErrorText& entry : kDialogErrorTexts) {
        if (entry.code == code) {
            ReportFileError(entry.text);
            return;
        }
    }
}

int ChooseFileToOpen(HWND owner, WCHAR* pathBuffer, const WCHAR* title) {
    // Held in a local for the whole call because lpstrInitialDir points into it until
    // GetOpenFileNameW returns.
    const WString initialFolder = Widen(lastReadFolder);
    // Zero-initialised, so every field not set below is null or 0 as the dialog expects.
    OPENFILENAMEW dialog = {};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = OpenDialogFilter();
    // A 1-based index into the filter list, so 18 selects its eighteenth description/pattern pair.
    dialog.nFilterIndex = kAllSupportedEntry;
    dialog.lpstrFile = pathBuffer;
    // Must match the MAX_PATH precondition on pathBuffer; a longer selection makes the dialog
    // fail, and that code goes through ReportOpenDialogError.
    dialog.nMaxFile = MAX_PATH;
    dialog.lpstrDefExt = TEXT("*");
    dialog.lpstrTitle = title;
    // An empty remembered folder passes null, so the system picks the starting folder.
    dialog.lpstrInitialDir = initialFolder.empty() ? nullptr : initialFolder.c_str();
    dialog.Flags = 0;
    // False both on cancel and on failure; on cancel the extended code is 0, which the table does
    // not list, so nothing is reported.
    if (!GetOpenFileNameW(&dialog)) {
        ReportOpenDialogError(CommDlgExtendedError());
        return -1;
    }
    const std::string path = Narrow(pathBuffer);
    FileType type = FT_UNSUPPORTED;
    // A negative result means the extension is not supported; the type written to `type` is not
    // used here.
    if (FileTypeFromName(path, &type) < 0) {
        // The report names the file that was chosen, as the loader's own type report does.
        InputFile.SetPath(path);
        ReportFileError("Error: File type not Supported");
        return -1;
    }
    // The folder keeps its trailing backslash: "C:\pics\a.jpg" gives "C:\pics\". A path without a
    // backslash gives an empty folder, which the next dialog turns into null. An unsupported file
    // returns earlier and leaves the remembered folder as it was.
    const size_t slash = path.rfind('\\');
    lastReadFolder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    // The save folder follows only in the last-read mode; every other SaveDirType keeps its own
    // folder.
    if (SaveDirType == SAVEDIR_LASTREAD) SaveDir = lastReadFolder;
    return 0;
}
