// The help file, shown by the system's HTML Help viewer.
#pragma once

#include <windows.h>

#include <string>

// Opens the help file `path` (UTF-8) owned by `window`; when the viewer cannot open it,
// "Cannot find Help File <path>" (caption "HtmlHelp()").
void ShowHelp(HWND window, const std::string& path);

// Closes every help window this program opened (when the main window goes).
void CloseAllHelp(HWND window);
