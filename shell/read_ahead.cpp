#include "shell/read_ahead.h"

#include "base/appstate.h"
#include "base/settings.h"
#include "core/current_image.h"
#include "core/loader.h"
#include "core/read_ahead.h"
#include "open/open.h"
#include "settings/filelist.h"

// After the engine's headers: windows.h's min and max macros would break <limits>.
#include <windows.h>

namespace {

// Made with the worker's thread at the first read-ahead; kept (never deleted) when the
// thread does not end in time at exit, so that it never runs over a freed object.
CReadAhead* readAhead = nullptr;
HANDLE workerThread = nullptr;
bool workerFailed = false;

// The worker reads files through the Win32 seam, so it is a Win32 thread.
DWORD WINAPI ReadAheadThread(LPVOID parameter) {
    try {
        static_cast<CReadAhead*>(parameter)->RunWorker();
    } catch (...) {
    }
    return 0;
}

// The worker, started once; false when it cannot run (the steps then load as usual).
bool WorkerRuns() {
    if (workerThread != nullptr) return true;
    if (workerFailed) return false;
    try {
        readAhead = new CReadAhead();
    } catch (...) {
        workerFailed = true;
        return false;
    }
    readAhead->ExpectWorker();
    workerThread = CreateThread(nullptr, 0, ReadAheadThread, readAhead, 0, nullptr);
    if (workerThread == nullptr) {
        delete readAhead;
        readAhead = nullptr;
        workerFailed = true;
        return false;
    }
    // The picture on the screen and the user's commands come first.
    SetThreadPriority(workerThread, THREAD_PRIORITY_BELOW_NORMAL);
    return true;
}

}  // namespace

int LoadStepPicture(const std::string& name, const std::string& position) {
    LoadRequest request(name, HISTORY_FOLDER, position);
    if (readAhead == nullptr) return LoadImageFile(request);
    DecodedPicture decoded;
    if (readAhead->Take(WithCurrentDir(name), decoded.picture, decoded.facts)) request.decoded = &decoded;
    const int result = LoadImageFile(request);
    // The block of the picture replaced (or the one read ahead, when the load could not
    // take it) becomes the next read's picture.
    readAhead->GiveBack(decoded.picture);
    return result;
}

void ReadNextAhead() {
    if (!ReadAhead || RunMode != RUN_STEPPING || FileList.stale || FileListCollecting()) return;
    std::string next;
    if (PeekInList(FileList.step, &next) < 0 || !WorkerRuns()) return;
    readAhead->Request(WithCurrentDir(next), CurrentImage.dib.blockSize);
}

void DropReadAhead() {
    if (readAhead != nullptr) readAhead->Drop();
}

void DropReadAheadAndWait() {
    if (readAhead != nullptr) readAhead->DropAndWait();
}

void StopReadAhead() {
    if (workerThread == nullptr) return;
    readAhead->Stop();
    // A decode under way ends first; the thread is given a few seconds.
    const bool ended = WaitForSingleObject(workerThread, 10000) == WAIT_OBJECT_0;
    CloseHandle(workerThread);
    workerThread = nullptr;
    workerFailed = true;
    if (ended) delete readAhead;
    readAhead = nullptr;
}
