#include "desktop/help.h"

#include <htmlhelp.h>

#include "shell/wintext.h"

namespace {

using HtmlHelpFunction = HWND(WINAPI*)(HWND, LPCWSTR, UINT, DWORD_PTR);

// The HTML Help entry point: loaded on first use and kept; a library or entry point that
// cannot be had once leaves help unavailable for the rest of the run.
HtmlHelpFunction htmlHelp = nullptr;
bool helpLoadTried = false;

// Where the HTML Help control is registered; empty when it is not.
WString RegisteredHelpLibrary() {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, TEXT("CLSID\\{ADB880A6-D8FF-11CF-9377-00AA003B7A11}\\InprocServer32"), 0,
                      KEY_READ, &key) != ERROR_SUCCESS)
        return WString();
    WCHAR value[MAX_PATH] = {};
    DWORD type = 0, bytes = sizeof value - sizeof(WCHAR);
    const bool read = RegQueryValueExW(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(value), &bytes) ==
                          ERROR_SUCCESS &&
                      (type == REG_SZ || type == REG_EXPAND_SZ);
    RegCloseKey(key);
    if (!read) return WString();
    if (type != REG_EXPAND_SZ) return WString(value);
    WCHAR expanded[MAX_PATH];
    const DWORD length = ExpandEnvironmentStringsW(value, expanded, MAX_PATH);
    return length > 0 && length <= MAX_PATH ? WString(expanded) : WString();
}

HtmlHelpFunction HtmlHelpEntry() {
    if (helpLoadTried) return htmlHelp;
    helpLoadTried = true;
    const WString registered = RegisteredHelpLibrary();
    HMODULE library = LoadLibraryW(registered.empty() ? TEXT("hhctrl.ocx") : registered.c_str());
    if (library == nullptr) return nullptr;
    htmlHelp = reinterpret_cast<HtmlHelpFunction>(reinterpret_cast<void*>(GetProcAddress(library, "HtmlHelpW")));
    return htmlHelp;
}

}  // namespace

void ShowHelp(HWND window, const std::string& path) {
    const WString file = Widen(path);
    const HtmlHelpFunction entry = HtmlHelpEntry();
    if (entry != nullptr && entry(window, file.c_str(), HH_DISPLAY_TOPIC, 0) != nullptr) return;
    const WString text = Widen("Cannot find Help File ") + file;
    MessageBoxW(window, text.c_str(), TEXT("HtmlHelp()"), MB_OK | MB_ICONWARNING);
}

void CloseAllHelp(HWND window) {
    // Only a viewer that was opened has windows to close.
    if (htmlHelp != nullptr) htmlHelp(window, nullptr, HH_CLOSE_ALL, 0);
}
