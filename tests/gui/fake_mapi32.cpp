// A stand-in for the system's Simple MAPI library, built with mingw as MAPI32.DLL and put
// beside the program for the e-mail test: it logs every call with its arguments to the
// file named by FAKE_MAPI_LOG and answers as the test asks. MAPISendMail answers the
// results listed in FAKE_MAPI_SEND_RESULTS one after the other ("11,25,0"; 0 after the
// list ends); MAPIResolveName resolves every name except those starting with "nobody";
// MAPILogon also logs whether the owner window's menu item 8 is greyed.
#include <windows.h>

#include <mapi.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Reads FAKE_MAPI_LOG afresh on each call and drops the line silently if it is unset or the file
// cannot be opened. OPEN_ALWAYS with FILE_APPEND_DATA creates the file on first use and adds each
// line at its end. The handle is closed after every line, so the test can read the log between
// calls.
void Log(const std::string& line) {
    char path[MAX_PATH];
    if (GetEnvironmentVariableA("FAKE_MAPI_LOG", path, MAX_PATH) == 0) return;
    HANDLE file = CreateFileA(path, FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    const std::string text = line + "\n";
    DWORD written = 0;
    WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(file);
}

// Logs a null pointer as "(null)", so a null field is told apart from an empty one in the log; a
// std::string cannot be built from a null pointer.
std::string Text(const char* s) { return s != nullptr ? s : "(null)"; }

// How many MAPISendMail calls have taken an entry from FAKE_MAPI_SEND_RESULTS in this process; it
// picks the next entry.
int sendCalls = 0;

// Skips sendCalls commas to reach this call's entry. With "11,25,0" the first call reads 11 and
// the second skips one comma to 25. The fourth finds no third comma, so it returns
// SUCCESS_SUCCESS. If the variable is unset, the counter does not advance.
ULONG NextSendResult() {
    char list[256];
    if (GetEnvironmentVariableA("FAKE_MAPI_SEND_RESULTS", list, sizeof list) == 0) return SUCCESS_SUCCESS;
    const char* at = list;
    for (int i = 0; i < sendCalls && at != nullptr; ++i) {
        at = std::strchr(at, ',');
        if (at != nullptr) ++at;
    }
    ++sendCalls;
    return at != nullptr ? std::strtoul(at, nullptr, 10) : SUCCESS_SUCCESS;
}

}  // namespace

extern "C" {

ULONG WINAPI MAPILogon(ULONG_PTR ui, LPSTR profile, LPSTR password, FLAGS flags, ULONG, LPLHANDLE session) {
    // The ui argument is taken as the owner window, and 8 is looked up as a command ID, not a
    // position. With no menu the state is 0, which is logged as "enabled".
    HMENU menu = GetMenu(reinterpret_cast<HWND>(ui));
    const UINT exitState = menu != nullptr ? GetMenuState(menu, 8, MF_BYCOMMAND) : 0;
    Log("MAPILogon profile=" + Text(profile) + " password=" + Text(password) + " flags=" + std::to_string(flags) +
        " exit=" + ((exitState & MF_GRAYED) ? "grey" : "enabled"));
    *session = 42;
    return SUCCESS_SUCCESS;
}

ULONG WINAPI MAPILogoff(LHANDLE session, ULONG_PTR, FLAGS, ULONG) {
    // The logged session lets the test match it with the 42 that MAPILogon hands out.
    Log("MAPILogoff session=" + std::to_string(session));
    return SUCCESS_SUCCESS;
}

// The message is read without a null check. Recipients and files are logged in array order, each
// with its class or position.
ULONG WINAPI MAPISendMail(LHANDLE session, ULONG_PTR, lpMapiMessage message, FLAGS flags, ULONG) {
    std::string line = "MAPISendMail session=" + std::to_string(session) + " flags=" + std::to_string(flags) +
                       " subject=<" + Text(message->lpszSubject) + "> note=<" + Text(message->lpszNoteText) + ">";
    for (ULONG i = 0; i < message->nRecipCount; ++i)
        line += " to=<" + Text(message->lpRecips[i].lpszName) + "|" + Text(message->lpRecips[i].lpszAddress) + "|" +
                std::to_string(message->lpRecips[i].ulRecipClass) + ">";
    line += " files=" + std::to_string(message->nFileCount);
    for (ULONG i = 0; i < message->nFileCount; ++i)
        line += " file=<" + Text(message->lpFiles[i].lpszPathName) + "|" +
                std::to_string(message->lpFiles[i].nPosition) + ">";
    // The result is taken before logging, so the logged line shows the value actually returned.
    const ULONG result = NextSendResult();
    Log(line + " result=" + std::to_string(result));
    return result;
}

ULONG WINAPI MAPIResolveName(LHANDLE, ULONG_PTR, LPSTR name, FLAGS flags, ULONG, lpMapiRecipDesc* recipient) {
    Log("MAPIResolveName <" + Text(name) + "> flags=" + std::to_string(flags));
    *recipient = nullptr;
    // The check is a prefix match, so "nobody2" is unknown too. *recipient was cleared first, so a
    // failed lookup hands back no buffer.
    if (name == nullptr || std::strncmp(name, "nobody", 6) == 0) return MAPI_E_UNKNOWN_RECIPIENT;
    const std::string address = std::string("SMTP:") + name + "@example.org";
    const size_t nameBytes = std::strlen(name) + 1;
    auto* block = static_cast<char*>(HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY,
                                               sizeof(MapiRecipDesc) + nameBytes + address.size() + 1));
    auto* r = reinterpret_cast<MapiRecipDesc*>(block);
    r->ulRecipClass = MAPI_TO;
    r->lpszName = block + sizeof(MapiRecipDesc);
    std::memcpy(r->lpszName, name, nameBytes);
    r->lpszAddress = r->lpszName + nameBytes;
    std::memcpy(r->lpszAddress, address.c_str(), address.size() + 1);
    *recipient = r;
    return SUCCESS_SUCCESS;
}

// Frees from the process heap, matching how MAPIResolveName allocates.
ULONG WINAPI MAPIFreeBuffer(LPVOID buffer) {
    Log("MAPIFreeBuffer");
    HeapFree(GetProcessHeap(), 0, buffer);
    return SUCCESS_SUCCESS;
}

// Acts as if the user cancelled the address book: no recipients are chosen.
ULONG WINAPI MAPIAddress(LHANDLE, ULONG_PTR, LPSTR, ULONG, LPSTR, ULONG, lpMapiRecipDesc, FLAGS, ULONG, LPULONG count,
                         lpMapiRecipDesc* chosen) {
    Log("MAPIAddress");
    *count = 0;
    *chosen = nullptr;
    return MAPI_USER_ABORT;
}

// This and the entry points below answer MAPI_E_NOT_SUPPORTED without logging.
ULONG WINAPI MAPISendDocuments(ULONG_PTR, LPSTR, LPSTR, LPSTR, ULONG) { return MAPI_E_NOT_SUPPORTED; }
ULONG WINAPI MAPIFindNext(LHANDLE, ULONG_PTR, LPSTR, LPSTR, FLAGS, ULONG, LPSTR) { return MAPI_E_NOT_SUPPORTED; }
ULONG WINAPI MAPIReadMail(LHANDLE, ULONG_PTR, LPSTR, FLAGS, ULONG, lpMapiMessage*) { return MAPI_E_NOT_SUPPORTED; }
ULONG WINAPI MAPISaveMail(LHANDLE, ULONG_PTR, lpMapiMessage, FLAGS, ULONG, LPSTR) { return MAPI_E_NOT_SUPPORTED; }
ULONG WINAPI MAPIDeleteMail(LHANDLE, ULONG_PTR, LPSTR, FLAGS, ULONG) { return MAPI_E_NOT_SUPPORTED; }
ULONG WINAPI MAPIDetails(LHANDLE, ULONG_PTR, lpMapiRecipDesc, FLAGS, ULONG) { return MAPI_E_NOT_SUPPORTED; }

}  // extern "C"
