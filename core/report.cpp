/*
 * Sends each report to the place the run mode allows: standard output in a batch run, the title in
 * the slide show and quick view, and a beeped message box otherwise. A QuietReports object turns
 * every report off for as long as it lives.
 */
#include "core/report.h"

#include "base/appstate.h"
#include "core/fileops.h"
#include "platform/host.h"
#include "base/text.h"
#include "base/settings.h"

void (*QuickViewShowError)(const std::string& text) = nullptr;

namespace {
// Counts the QuietReports objects alive, so nested ones work: reports stay off until the outermost
// one is destroyed.
int quietDepth = 0;
}  // namespace

QuietReports::QuietReports() { ++quietDepth; }
QuietReports::~QuietReports() { --quietDepth; }
bool ReportsAreQuiet() { return quietDepth > 0; }

void ReportFileError(const std::string& message) { InputFile.Report(message); }

void ReportWriteError(const std::string& message) { OutputFile.Report(message); }

int ShowMessage(const std::string& message, const std::string& caption, unsigned flags) {
    // A silenced report answers kIdOk, so a caller that waits for an answer goes on as if OK had
    // been pressed.
    if (ReportsAreQuiet()) return kIdOk;
    std::string text = CutToUtf16Units(message, kMaxMessage);
    // A batch run has nobody at the screen to answer a box: the text goes to standard
    // output after its caption.
    if (RunMode == RUN_BATCH && !VerboseFlag) {
        HostPrintStdout(caption + ": " + message + "\n");
        return kIdOk;
    }
    if (RunMode == RUN_SLIDESHOW) {
        HostSetTitle(text);
        return kIdOk;
    }
    // Quick view shows the text in the title and also passes it on as an error of the input file.
    if (RunMode == RUN_QUICKVIEW) {
        HostSetTitle(text);
        ReportFileError(message);
        return kIdOk;
    }
    HostBeep();
    return HostMessageBox(text, caption, flags);
}

int ShowWarning(const std::string& message, const std::string& caption, unsigned flags) {
    if (ReportsAreQuiet()) return kIdOk;
    std::string text = CutToUtf16Units(message, kMaxMessage);
    if (RunMode == RUN_BATCH && !VerboseFlag) {
        // The batch file's name first, then the warning.
        HostPrintStdout(InputFile.fullPath + ": " + message + "\n");
        return kIdOk;
    }
    if (RunMode == RUN_QUICKVIEW || RunMode == RUN_SLIDESHOW) {
        HostSetTitle(text);
        return kIdOk;
    }
    // WarningFlag only stops message boxes; batch runs, quick view and the slide show still get
    // the warning.
    if (!WarningFlag) return kIdOk;
    HostBeep();
    return HostMessageBox(text, caption, flags);
}
