// Simple MAPI, the system's mail client interface, loaded from "MAPI32.DLL" at run time.
#pragma once

#include <windows.h>

#include <mapi.h>

struct SimpleMapi {
    LPMAPILOGON logon = nullptr;
    LPMAPILOGOFF logoff = nullptr;
    LPMAPISENDMAIL sendMail = nullptr;
    LPMAPIFREEBUFFER freeBuffer = nullptr;
    LPMAPIADDRESS address = nullptr;
    LPMAPIRESOLVENAME resolveName = nullptr;
};

// True with `mapi` filled when Simple MAPI is there: the system says so (the registry
// value "MAPI" of "SOFTWARE\Microsoft\Windows Messaging Subsystem" is "1"), "MAPI32.DLL"
// loads and has all twelve entry points. The library stays loaded once loaded.
bool LoadSimpleMapi(SimpleMapi* mapi);
