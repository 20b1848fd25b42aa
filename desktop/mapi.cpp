/*
 * Loads Simple MAPI at run time for mail. The registry must first report MAPI as offered; the
 * library is then loaded once and kept in mapiLibrary for the rest of the run. All twelve entry
 * points must resolve before the six function pointers of SimpleMapi are filled, so a failed load
 * leaves the caller's struct unchanged.
 */
#include "desktop/mapi.h"

namespace {

HMODULE mapiLibrary = nullptr;

bool SystemOffersMapi() {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, TEXT("SOFTWARE\\Microsoft\\Windows Messaging Subsystem"), 0, KEY_READ,
                      &key) != ERROR_SUCCESS)
        return false;
    WCHAR value[8] = {};
    // The buffer starts zeroed and one WCHAR is held back from the byte count, so the value read
    // is always terminated.
    DWORD type = 0, bytes = sizeof value - sizeof(WCHAR);
    const bool read = RegQueryValueExW(key, TEXT("MAPI"), nullptr, &type, reinterpret_cast<BYTE*>(value), &bytes) ==
                      ERROR_SUCCESS;
    RegCloseKey(key);
    // Only a REG_SZ of exactly "1" counts; "10" or "0" does not.
    return read && type == REG_SZ && value[0] == '1' && value[1] == 0;
}

FARPROC Entry(const char* name) { return GetProcAddress(mapiLibrary, name); }

template <typename Function>
Function EntryAs(const char* name) {
    // The cast goes through void* to turn the FARPROC into the wanted function pointer type.
    return reinterpret_cast<Function>(reinterpret_cast<void*>(Entry(name)));
}

}  // namespace

bool LoadSimpleMapi(SimpleMapi* mapi) {
    if (!SystemOffersMapi()) return false;
    if (mapiLibrary == nullptr) {
        // No system box about a missing library: the caller says what failed.
        const UINT oldMode = SetErrorMode(SEM_NOOPENFILEERRORBOX);
        mapiLibrary = LoadLibraryW(TEXT("MAPI32.DLL"));
        SetErrorMode(oldMode);
        if (mapiLibrary == nullptr) return false;
    }
    static const char* const kEntries[] = {"MAPILogon",      "MAPILogoff",     "MAPISendMail",   "MAPISendDocuments",
                                           "MAPIFindNext",   "MAPIReadMail",   "MAPISaveMail",   "MAPIDeleteMail",
                                           "MAPIFreeBuffer", "MAPIAddress",    "MAPIDetails",    "MAPIResolveName"};
    // Every entry point is checked before any pointer is stored, so a missing one returns false
    // with `mapi` untouched.
    for (const char* name : kEntries)
        if (Entry(name) == nullptr) return false;
    mapi->logon = EntryAs<LPMAPILOGON>("MAPILogon");
    mapi->logoff = EntryAs<LPMAPILOGOFF>("MAPILogoff");
    mapi->sendMail = EntryAs<LPMAPISENDMAIL>("MAPISendMail");
    mapi->freeBuffer = EntryAs<LPMAPIFREEBUFFER>("MAPIFreeBuffer");
    mapi->address = EntryAs<LPMAPIADDRESS>("MAPIAddress");
    mapi->resolveName = EntryAs<LPMAPIRESOLVENAME>("MAPIResolveName");
    return true;
}
