// ZTreeWin's side of the quick view: finding the running file manager, and its record file
// "zbar.dat", which is kept open (sharing reading and writing with ZTreeWin) and only read.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "shell/wintext.h"
#include "view/quickview.h"

class CZbar {
public:
    CZbar() = default;
    CZbar(const CZbar&) = delete;
    CZbar& operator=(const CZbar&) = delete;
    virtual ~CZbar();
    // Closes the data file.
    virtual void Close();

    // Finds ZTreeWin (the ZTreeWinPath folder, or the running processes) and opens its
    // data file: ZTREE_FOUND or another ZTreeFindResult.
    int Find(const std::string& ztreeWinPath);
    // The update counter at offset 0; false when it cannot be read.
    bool ReadCounter(uint16_t* counter);
    // The whole record: ZBAR_RECORD_OK with `record` filled, a ZbarDataError, or -1 when
    // the file cannot be read.
    int ReadRecord(ZbarRecord* record);

    HWND Window() const { return window_; }
    void SetWindow(uint32_t handle);
    bool IsOpen() const { return file_ != INVALID_HANDLE_VALUE; }
    // Whether ZTreeWin's window has the keyboard focus of the foreground thread now.
    bool ZTreeHasFocus() const;

    bool focus = false;  // ZTreeWin's window had the focus at the last poll
    int lastDetail = 0;  // the detail of the last data error

private:
    int OpenIn(const std::string& folder);
    int FindInProcesses();
    int FindWithToolHelp();
    int TryProcess(DWORD id, const WString& path);
    int64_t ReadAt0(uint8_t* buffer, DWORD bytes);

    HWND window_ = nullptr;
    HANDLE file_ = INVALID_HANDLE_VALUE;
    DWORD processId_ = 0;
    std::string folder_;
};
