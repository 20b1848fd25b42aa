// ztw.exe for the quick-view tests: a stand-in for the file manager whose viewer Lumora can
// be. It shows one window and publishes records in "zbar.dat" in its own folder, the way
// the real one does with its viewer-bar switch: update counter, its window handle, string
// form, a spare byte, command, parameter, file flag, the strings, the checksum and the
// counter again. The file is kept open, shared for reading and writing, and cut to the
// length of each record.
//
// The test asks for records by writing "request.txt" beside it (one request a line; the
// file is taken and deleted within 10 ms):
//   record FORM COMMAND PARAMETER FLAG [PATH]   FORM utf8|cp|none; COMMAND, PARAMETER and
//                                               FLAG one character each ("-" for none)
//   short                                       a record of 15 bytes with a new counter
//   badsum                                      a record whose checksum is wrong
//   torn                                        a record whose trailing counter is old
// Started with "/nozb" it writes no data file. It reads nothing of the viewer's.
#include <windows.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

HANDLE dataFile = INVALID_HANDLE_VALUE;
HWND mainWindow = nullptr;
uint16_t counter = 0;
std::wstring folder;
constexpr UINT_PTR kRequestTimer = 1;

uint16_t Checksum(const std::vector<uint8_t>& bytes) {
    uint16_t sum = 0;
    for (uint8_t b : bytes) sum = static_cast<uint16_t>(((sum << 1) | (sum >> 15)) + b);
    return sum;
}

void Put16(std::vector<uint8_t>& v, uint16_t x) {
    v.push_back(static_cast<uint8_t>(x));
    v.push_back(static_cast<uint8_t>(x >> 8));
}

// The path in the system code page (the "-" form).
std::string CodePage(const std::string& utf8) {
    const int units = MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, nullptr, 0);
    std::wstring wide(static_cast<size_t>(units > 0 ? units : 1), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, &wide[0], units);
    const int bytes = WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<size_t>(bytes > 0 ? bytes : 1), '\0');
    WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, &text[0], bytes, nullptr, nullptr);
    text.resize(text.size() - 1);
    return text;
}

std::vector<uint8_t> Body(const std::string& form, char command, char parameter, char flag, const std::string& path) {
    std::vector<uint8_t> r;
    Put16(r, counter);
    const uint32_t handle = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(mainWindow));
    for (int i = 0; i < 4; ++i) r.push_back(static_cast<uint8_t>(handle >> (8 * i)));
    r.push_back(form == "utf8" ? 0x80 : (form == "cp" ? '-' : ' '));
    r.push_back(0);
    r.push_back(static_cast<uint8_t>(command));
    r.push_back(static_cast<uint8_t>(parameter));
    r.push_back(static_cast<uint8_t>(flag));
    std::string strings;
    if (form == "utf8") strings = std::string("\x03\x00\x01", 3) + path + '\0' + "second" + '\0' + "third\r" + '\0';
    else if (form == "cp") strings = CodePage(path) + '\0' + "third\r" + '\0';
    r.insert(r.end(), strings.begin(), strings.end());
    return r;
}

void Publish(const std::vector<uint8_t>& record) {
    if (dataFile == INVALID_HANDLE_VALUE) return;
    SetFilePointer(dataFile, 0, nullptr, FILE_BEGIN);
    DWORD written = 0;
    WriteFile(dataFile, record.data(), static_cast<DWORD>(record.size()), &written, nullptr);
    SetEndOfFile(dataFile);
    FlushFileBuffers(dataFile);
}

void Write(const std::string& form, char command, char parameter, char flag, const std::string& path,
           const std::string& fault) {
    ++counter;
    std::vector<uint8_t> r = Body(form, command, parameter, flag, path);
    uint16_t sum = Checksum(r);
    if (fault == "badsum") sum = static_cast<uint16_t>(sum + 1);
    Put16(r, sum);
    Put16(r, fault == "torn" ? static_cast<uint16_t>(counter - 1) : counter);
    if (fault == "short") r.resize(15);
    Publish(r);
}

char Character(const std::string& word) { return word == "-" || word.empty() ? 0 : word[0]; }

void Handle(const std::string& line) {
    std::istringstream in(line);
    std::string kind;
    in >> kind;
    if (kind == "record") {
        std::string form, command, parameter, flag, path;
        in >> form >> command >> parameter >> flag;
        std::getline(in >> std::ws, path);
        Write(form, Character(command), Character(parameter), Character(flag), path, std::string());
    } else if (kind == "short" || kind == "badsum" || kind == "torn") {
        Write("utf8", '@', 0, 'F', "C:\\broken.jpg", kind);
    }
}

void TakeRequests() {
    const std::wstring request = folder + L"request.txt";
    HANDLE file = CreateFileW(request.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    std::string text;
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) text.append(buffer, got);
    CloseHandle(file);
    DeleteFileW(request.c_str());
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) Handle(line);
    }
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_TIMER: TakeRequests(); return 0;
        case WM_DESTROY: PostQuitMessage(0); return 0;
        default: return DefWindowProcW(window, message, wParam, lParam);
    }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR commandLine, int) {
    WCHAR program[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, program, MAX_PATH);
    folder = program;
    folder.resize(folder.find_last_of(L'\\') + 1);

    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = L"LumoraZtwStandIn";
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    RegisterClassW(&windowClass);
    mainWindow = CreateWindowW(L"LumoraZtwStandIn", L"ztw stand-in", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr,
                               nullptr, instance, nullptr);
    if (mainWindow == nullptr) return 1;
    ShowWindow(mainWindow, SW_SHOWNOACTIVATE);

    if (wcsstr(commandLine, L"/nozb") == nullptr) {
        dataFile = CreateFileW((folder + L"zbar.dat").c_str(), GENERIC_READ | GENERIC_WRITE,
                               FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        Write("utf8", '@', 0, 'D', "C:\\", std::string());
    }
    SetTimer(mainWindow, kRequestTimer, 10, nullptr);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    if (dataFile != INVALID_HANDLE_VALUE) CloseHandle(dataFile);
    return 0;
}
