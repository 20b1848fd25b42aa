// The system clipboard: the picture as CF_DIB both ways, and text handed to it by the
// dialogs that offer "Copy text to Clipboard".
#pragma once

#include <windows.h>

class CDib;

// Puts `text` (with its terminator) on the clipboard as CF_UNICODETEXT, owned by `window`.
// 0, also for a null text (nothing happens then); -1 when the memory for it cannot be had
// or the clipboard cannot be opened within half a second.
int CopyTextToClipboard(HWND window, const WCHAR* text);

// Puts the whole packed block of `picture` (header, colour table, rows) on the clipboard
// as CF_DIB. 0, or -1 when the memory cannot be had or the clipboard cannot be opened.
int CopyImageToClipboard(HWND window, const CDib& picture);

// Reads the clipboard's CF_DIB into `picture` as 24 bits (top-down blocks turned
// bottom-up). 0; -1 when the clipboard holds no CF_DIB or cannot be opened, or the block
// is not a whole picture Lumora reads (then `picture` is left as it was). Throws the
// allocation failure text when the picture cannot be held (the clipboard is closed).
int PasteImageFromClipboard(HWND window, CDib* picture);
