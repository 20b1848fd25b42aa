// The batch commands of the window: "Batch Processing" (its dialog, then the run) and the
// run-batch command the option and list-file readers send; the exit timer after a run.
#pragma once

#include <windows.h>

// Command 2000: the run over the file list with the batch settings as they stand.
LRESULT OnRunBatch(HWND window, int id);
// Command 5508: the "Batch File Processing" dialog; its OK starts the run.
LRESULT OnBatchDialog(HWND window, int id);
// True while a run goes through its files (it handles messages between them).
bool BatchRunning();
// Escape or closing the window during a run: the run ends after the current file, and
// after closing, so does the program.
void StopBatchRun(bool closeAfter);
// Lets the readers' commands reach the window (posted, so that they run after start-up).
void ConnectBatchCommands(HWND window);
