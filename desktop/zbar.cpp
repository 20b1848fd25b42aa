/*
 * Finds a running ZTreeWin and opens the record file in its folder, then rereads that file from
 * its start on each poll. Find closes any open file first. It then either opens the data file in
 * the configured folder or walks the process list, using the process-status functions and falling
 * back to a Tool Help snapshot. Each program path found goes to TryProcess, which opens the file
 * through OpenIn. OpenIn keeps the file open only when the window handle stored in bytes 2 to 5
 * names a live window; ReadCounter and ReadRecord then read from offset 0 through ReadAt0.
 */
#include "desktop/zbar.h"

#include <psapi.h>
#include <tlhelp32.h>

#include <vector>

#include "base/text.h"

namespace {

// Room for this many process ids in one listing.
constexpr DWORD kMaxProcesses = 4096;

// True only for an existing directory; a plain file of that name, or a failed attribute query,
// gives false.
bool FolderExists(const std::string& folder) {
    const DWORD attributes = GetFileAttributesW(Widen(folder).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// "\Device\HarddiskVolume2\x\y.exe" as the drive path "C:\x\y.exe", through the device
// each drive letter names; the path as it was when no drive matches.
WString DrivePathOf(const WString& devicePath) {
    // A two-letter drive name with its terminator; only the letter is rewritten for each drive
    // tried.
    WCHAR drive[3] = {TEXT('A'), TEXT(':'), 0};
    const DWORD drives = GetLogicalDrives();
    for (int i = 0; i < 26; ++i) {
        // Bit i of the mask means drive letter 'A' + i exists.
        if (!(drives & (1u << i))) continue;
        drive[0] = static_cast<WCHAR>(TEXT('A') + i);
        WCHAR device[MAX_PATH] = {};
        if (QueryDosDeviceW(drive, device, MAX_PATH) == 0) continue;
        const size_t length = static_cast<size_t>(lstrlenW(device));
        // The backslash test keeps the device "\Device\HarddiskVolume2" from matching a path on
        // "\Device\HarddiskVolume20"; on a match the device prefix is replaced, so
        // "\Device\HarddiskVolume2\x\y.exe" becomes the drive letter plus "\x\y.exe".
        if (length > 0 && devicePath.size() > length && devicePath.compare(0, length, device) == 0 &&
            devicePath[length] == TEXT('\\'))
            return WString(drive) + devicePath.substr(length);
    }
    return devicePath;
}

// The program path of a process as the process-status functions give it; "-" when
// neither way works.
WString ProcessPath(HANDLE process) {
    WCHAR path[MAX_PATH] = {};
    BOOL wow64 = FALSE;
    // A 32-bit process on 64-bit Windows asks for the image file name, which comes as a device
    // path and is converted by DrivePathOf; otherwise the first module enumerated is the program
    // itself.
    if (IsWow64Process(GetCurrentProcess(), &wow64) && wow64) {
        const DWORD length = GetProcessImageFileNameW(process, path, MAX_PATH);
        if (length > 0) return DrivePathOf(WString(path, length));
    } else {
        HMODULE module = nullptr;
        DWORD needed = 0;
        // Room for one module handle is enough because only the first, the executable, is wanted;
        // a larger `needed` does not make the call fail.
        if (EnumProcessModules(process, &module, sizeof module, &needed)) {
            const DWORD length = GetModuleFileNameExW(process, module, path, MAX_PATH);
            if (length > 0) return WString(path, length);
        }
    }
    return WString(TEXT("-"));
}

}  // namespace

CZbar::~CZbar() { Close(); }

void CZbar::Close() {
    if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_);
    file_ = INVALID_HANDLE_VALUE;
}

void CZbar::SetWindow(uint32_t handle) {
    // Window handles are 32-bit values, sign-extended in a 64-bit process.
    window_ = reinterpret_cast<HWND>(static_cast<LONG_PTR>(static_cast<int32_t>(handle)));
}

// When the setting names a folder, only that folder is tried; a missing data file is reported as a
// missing folder when the folder itself does not exist.
int CZbar::Find(const std::string& ztreeWinPath) {
    Close();
    if (ZTreeWinPathNamesFolder(ztreeWinPath)) {
        const int result = OpenIn(ztreeWinPath);
        if (result == ZTREE_NO_DATA_FILE && !FolderExists(ztreeWinPath)) return ZTREE_FOLDER_MISSING;
        return result;
    }
    return FindInProcesses();
}

int CZbar::FindInProcesses() {
    std::vector<DWORD> ids(kMaxProcesses);
    DWORD bytes = 0;
    // At most 4096 ids fit in the buffer, and `bytes` tells how many were filled; if the listing
    // fails, the Tool Help snapshot is used instead.
    if (!EnumProcesses(ids.data(), static_cast<DWORD>(ids.size() * sizeof(DWORD)), &bytes)) return FindWithToolHelp();
    const size_t count = bytes / sizeof(DWORD);
    // Stops at the first process that yields ZTREE_FOUND; otherwise the outcome for the last
    // process opened is returned.
    int result = ZTREE_NOT_RUNNING;
    for (size_t i = 0; i < count; ++i) {
        // Processes that cannot be opened with these rights are skipped.
        HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, ids[i]);
        if (process == nullptr) continue;
        const WString path = ProcessPath(process);
        CloseHandle(process);
        result = TryProcess(ids[i], path);
        if (result == ZTREE_FOUND) return result;
    }
    return result;
}

int CZbar::FindWithToolHelp() {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return ZTREE_NO_PROCESS_LIST;
    PROCESSENTRY32W entry = {};
    entry.dwSize = sizeof entry;
    int result = ZTREE_NOT_RUNNING;
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
        // The bare program name is checked before any module snapshot is taken, so only ZTreeWin
        // processes pay for one; TryProcess checks the full path again.
        if (!IsZTreeProgramPath(Narrow(entry.szExeFile))) continue;
        // The listing names the program only; its folder comes from its first module.
        WString path(entry.szExeFile);
        HANDLE modules = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, entry.th32ProcessID);
        if (modules != INVALID_HANDLE_VALUE) {
            MODULEENTRY32W module = {};
            module.dwSize = sizeof module;
            if (Module32FirstW(modules, &module)) path = module.szExePath;
            CloseHandle(modules);
        }
        result = TryProcess(entry.th32ProcessID, path);
        if (result == ZTREE_FOUND) break;
    }
    CloseHandle(snapshot);
    return result;
}

// A process whose program is ZTreeWin's: its folder's data file. ZTREE_NOT_RUNNING for
// any other program.
int CZbar::TryProcess(DWORD id, const WString& path) {
    const std::string program = Narrow(path);
    if (!IsZTreeProgramPath(program)) return ZTREE_NOT_RUNNING;
    const int result = OpenIn(FolderOf(program));
    // The process id is recorded only when the data file was opened and its window is alive.
    if (result == ZTREE_FOUND) processId_ = id;
    return result;
}

int CZbar::OpenIn(const std::string& folder) {
    const std::string path = ZbarDataPath(folder);
    if (path.empty()) return ZTREE_NO_DATA_FILE;
    // Both kinds of sharing let ZTreeWin keep writing the file while it is open here;
    // OPEN_EXISTING never creates it.
    file_ = CreateFileW(Widen(path).c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file_ == INVALID_HANDLE_VALUE) return ZTREE_NO_DATA_FILE;
    uint8_t buffer[kZbarRecordMax];
    const int64_t got = ReadAt0(buffer, sizeof buffer);
    // Little-endian, from bytes 2 to 5: 0x34 0x12 0x00 0x00 gives 0x1234; a read shorter than 6
    // bytes gives 0, which counts as no window.
    const uint32_t handle = got >= 6 ? static_cast<uint32_t>(buffer[2] | buffer[3] << 8 | buffer[4] << 16) |
                                           static_cast<uint32_t>(buffer[5]) << 24
                                     : 0;
    SetWindow(handle);
    // A record whose window is gone is closed rather than kept open.
    if (handle == 0 || !IsWindow(window_)) {
        Close();
        return ZTREE_NO_WINDOW;
    }
    folder_ = folder;
    return ZTREE_FOUND;
}

// Seeks back to 0 every time because each read moves the file pointer; -1 on a failed seek or
// read, otherwise the count read, which may be short.
int64_t CZbar::ReadAt0(uint8_t* buffer, DWORD bytes) {
    if (file_ == INVALID_HANDLE_VALUE) return -1;
    if (SetFilePointer(file_, 0, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER) return -1;
    DWORD got = 0;
    if (!ReadFile(file_, buffer, bytes, &got, nullptr)) return -1;
    return got;
}

bool CZbar::ReadCounter(uint16_t* counter) {
    uint8_t bytes[2];
    if (ReadAt0(bytes, 2) != 2) return false;
    *counter = static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
    return true;
}

namespace {

// ANSI code-page bytes go through UTF-16 to UTF-8; empty input, or a failed conversion, gives an
// empty string.
std::string CodePageToUtf8Text(const std::string& bytes) {
    if (bytes.empty()) return std::string();
    const int units = MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    if (units <= 0) return std::string();
    WString wide(static_cast<size_t>(units), WCHAR(0));
    MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), &wide[0], units);
    return Narrow(wide);
}

}  // namespace

int CZbar::ReadRecord(ZbarRecord* record) {
    uint8_t buffer[kZbarRecordMax];
    const int64_t got = ReadAt0(buffer, sizeof buffer);
    if (got < 0) return -1;
    // Whatever the parser returns is also kept in lastDetail, so a data error can be shown later.
    lastDetail = ParseZbarRecord(buffer, static_cast<size_t>(got), record, CodePageToUtf8Text);
    return lastDetail;
}

// True only when the foreground window's GUI thread has ZTreeWin's window as its focus window;
// false when there is no foreground window or no window was found.
bool CZbar::ZTreeHasFocus() const {
    HWND foreground = GetForegroundWindow();
    if (foreground == nullptr || window_ == nullptr) return false;
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(foreground, nullptr), &info)) return false;
    return info.hwndFocus == window_;
}
