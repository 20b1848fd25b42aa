/*
 * Captures the primary screen into a 24-bit picture. CaptureScreen reads the screen size, hides
 * the window and pumps messages so the windows beneath repaint, copies the screen into a
 * compatible bitmap, and builds a palette from the system palette on palette displays.
 * BitmapToImage then reads the bitmap through GetDIBits into one packed block of header, colour
 * table and rows at the bitmap's own depth. It records the colour table in filePalette and
 * filePaletteCount and converts the block with PictureFromPackedDib. Each failure shows a message
 * with the caption "Screen Capture" and returns null or -1.
 */
#include "desktop/capture.h"

#include <algorithm>
#include <new>
#include <vector>

#include "base/appstate.h"
#include "codecs/palette.h"
#include "core/dib.h"
#include "core/packed_dib.h"
#include "core/report.h"
#include "platform/host.h"

namespace {

const char kCaption[] = "Screen Capture";

void Tell(const char* text) { ShowMessage(text, kCaption, kMbOk | kMbIconWarning); }

// The depth the bitmap is read at: 1, 4, 8 or 24 bits.
int ReadDepth(const BITMAP& facts) {
    // The depth counts all planes. For example, one plane of 16 bits, or of 32 bits, is read at
    // 24.
    const int bits = facts.bmPlanes * facts.bmBitsPixel;
    if (bits <= 1) return 1;
    if (bits <= 4) return 4;
    if (bits <= 8) return 8;
    return 24;
}

// The primary screen's size in pixels, from a context of the display.
bool ScreenSize(int* width, int* height) {
    HDC display = CreateDCW(TEXT("DISPLAY"), nullptr, nullptr, nullptr);
    if (display == nullptr) return false;
    *width = GetDeviceCaps(display, HORZRES);
    *height = GetDeviceCaps(display, VERTRES);
    DeleteDC(display);
    return true;
}

// Hides the window and lets every window beneath repaint before the screen is read.
void HideAndLetRepaint(HWND window) {
    ShowWindow(window, SW_HIDE);
    MSG message;
    // Every pending message is dispatched, including the paint messages the hide causes, so that
    // the screen shows the windows beneath when it is copied.
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    ShowWindow(window, SW_HIDE);
}

// A compatible bitmap holding the screen's rectangle, clipped to the screen; null after
// the message when the rectangle is empty.
HBITMAP ScreenToBitmap(RECT area, int screenWidth, int screenHeight) {
    // This also catches a failed ScreenSize: CaptureScreen then passes a 0 x 0 rectangle, which
    // lands here.
    if (IsRectEmpty(&area)) {
        Tell("Could not create a bitmap of the screen");
        return nullptr;
    }
    area.left = std::max<LONG>(area.left, 0);
    area.top = std::max<LONG>(area.top, 0);
    area.right = std::min<LONG>(area.right, screenWidth);
    area.bottom = std::min<LONG>(area.bottom, screenHeight);
    const int width = area.right - area.left, height = area.bottom - area.top;
    HDC screen = CreateDCW(TEXT("DISPLAY"), nullptr, nullptr, nullptr);
    if (screen == nullptr) {
        Tell("Could not create a bitmap of the screen");
        return nullptr;
    }
    HDC memory = CreateCompatibleDC(screen);
    // The bitmap is made compatible with the screen's context, not the memory context, which
    // starts out with a single-pixel monochrome bitmap.
    HBITMAP bitmap = memory != nullptr ? CreateCompatibleBitmap(screen, width, height) : nullptr;
    if (bitmap != nullptr) {
        // The old object is selected back before the memory context is deleted, so the bitmap is
        // not left selected into it.
        HGDIOBJ old = SelectObject(memory, bitmap);
        BitBlt(memory, 0, 0, width, height, screen, area.left, area.top, SRCCOPY);
        SelectObject(memory, old);
    }
    if (memory != nullptr) DeleteDC(memory);
    DeleteDC(screen);
    // A failure of either the memory context or the bitmap reaches this one message.
    if (bitmap == nullptr) Tell("Could not create a bitmap of the screen");
    return bitmap;
}

// The system palette's entries as a logical palette (palette displays); null on true-
// colour displays, which have none.
HPALETTE ScreenPalette() {
    HDC screen = GetDC(nullptr);
    if (screen == nullptr) {
        Tell("No device context of screen created");
        return nullptr;
    }
    int entries = GetDeviceCaps(screen, SIZEPALETTE);
    // SIZEPALETTE is 0 on devices without a palette, and NUMCOLORS is then -1 for deeper displays,
    // so true colour ends in a null palette.
    if (entries == 0) entries = GetDeviceCaps(screen, NUMCOLORS);
    ReleaseDC(nullptr, screen);
    if (entries <= 0) return nullptr;
    entries = std::min(entries, 256);
    std::vector<uint8_t> block(sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * static_cast<size_t>(entries));
    auto* logical = reinterpret_cast<LOGPALETTE*>(block.data());
    logical->palVersion = 0x300;
    logical->palNumEntries = static_cast<WORD>(entries);
    for (int i = 0; i < entries; ++i) {
        // Entry i stands for system palette index i.
        logical->palPalEntry[i].peRed = static_cast<BYTE>(i & 0xFF);
        logical->palPalEntry[i].peGreen = static_cast<BYTE>(i >> 8);
        logical->palPalEntry[i].peBlue = 0;
        logical->palPalEntry[i].peFlags = PC_EXPLICIT;
    }
    HPALETTE palette = CreatePalette(logical);
    if (palette == nullptr) Tell("No palette of screen created");
    return palette;
}

// The colours of a palette bitmap, as the driver filled them in, become the file's palette.
void RememberColourTable(const std::vector<uint8_t>& block, int depth) {
    const auto* header = reinterpret_cast<const BITMAPINFOHEADER*>(block.data());
    // A biClrUsed of 0 means a full table of 1 << depth entries, for example 256 at 8 bits. At 24
    // bits no entries are taken.
    const DWORD used = header->biClrUsed != 0 ? header->biClrUsed : 1u << depth;
    filePaletteCount = depth <= 8 ? static_cast<int>(std::min<DWORD>(used, 256)) : 0;
    for (int i = 0; i < filePaletteCount; ++i) {
        // The table's entries are 4-byte RGBQUADs in blue, green, red order, and they are stored
        // as red, green, blue triples.
        const uint8_t* entry = block.data() + sizeof(BITMAPINFOHEADER) + 4 * i;
        filePalette[3 * i] = entry[2];
        filePalette[3 * i + 1] = entry[1];
        filePalette[3 * i + 2] = entry[0];
    }
}

}  // namespace

int BitmapToImage(HBITMAP bitmap, HPALETTE palette, HWND, CDib* picture) {
    if (bitmap == nullptr) {
        Tell("No bitmap of screen created");
        return -1;
    }
    BITMAP facts;
    // GetObjectW must fill the whole BITMAP, and each side must be from 1 to kMaxDibSide.
    if (GetObjectW(bitmap, sizeof facts, &facts) != sizeof facts || facts.bmWidth < 1 || facts.bmHeight < 1 ||
        facts.bmWidth > kMaxDibSide || facts.bmHeight > kMaxDibSide) {
        Tell("Can't get bitmap of screen");
        return -1;
    }
    const int depth = ReadDepth(facts);
    BITMAPINFOHEADER header = {};
    header.biSize = sizeof header;
    header.biWidth = facts.bmWidth;
    // A positive height asks GetDIBits for bottom-up rows.
    header.biHeight = facts.bmHeight;
    header.biPlanes = 1;
    header.biBitCount = static_cast<WORD>(depth);
    header.biCompression = BI_RGB;
    header.biSizeImage = static_cast<DWORD>(DibRowBytes(static_cast<uint64_t>(facts.bmWidth), depth) * facts.bmHeight);
    // Four bytes per colour entry: 1024 at 8 bits, 64 at 4 bits, 8 at 1 bit, and none at 24 bits.
    const size_t tableBytes = depth <= 8 ? 4u << depth : 0;
    // The packed block GetDIBits fills: header, colour table at the bitmap's depth, rows.
    std::vector<uint8_t> block;
    try {
        block.assign(sizeof header + tableBytes + header.biSizeImage, 0);
    } catch (const std::bad_alloc&) {
        Tell("Can't create a DIB from screen");
        return -1;
    }
    // The header goes at the front of the block because GetDIBits takes the format to read from
    // it, and then writes the colour table after it.
    std::copy_n(reinterpret_cast<const uint8_t*>(&header), sizeof header, block.begin());
    HDC screen = GetDC(nullptr);
    HPALETTE oldPalette = nullptr;
    if (screen != nullptr && palette != nullptr) {
        // With the given palette selected and realized, the colour table GetDIBits writes follows
        // that palette.
        oldPalette = SelectPalette(screen, palette, FALSE);
        RealizePalette(screen);
    }
    uint8_t* rows = block.data() + sizeof header + tableBytes;
    const bool read = screen != nullptr && GetDIBits(screen, bitmap, 0, static_cast<UINT>(facts.bmHeight), rows,
                                                     reinterpret_cast<BITMAPINFO*>(block.data()), DIB_RGB_COLORS) != 0;
    if (screen != nullptr) {
        // The screen's old palette goes back before its context is released.
        if (oldPalette != nullptr) SelectPalette(screen, oldPalette, FALSE);
        ReleaseDC(nullptr, screen);
    }
    if (!read) {
        ShowWarning("Driver could not create an image of the screen", kCaption, kMbOk | kMbIconWarning);
        return -1;
    }
    // The colour table is recorded before conversion, including when the conversion then fails; at
    // 24 bits this sets the count to 0.
    RememberColourTable(block, depth);
    // Converted through the table the driver filled in, at the depth it was read at.
    try {
        // A nonzero result and a thrown text both end in the same allocation message.
        if (PictureFromPackedDib(block.data(), block.size(), picture) == 0) return 0;
    } catch (const char*) {
    }
    ShowMessage(kDibAllocFailure, kCaption, kMbOk | kMbIconWarning);
    return -1;
}

int CaptureScreen(HWND window, CDib* picture) {
    // The capture's save depth is set before anything can fail.
    saveDepth = 24;
    int width = 0, height = 0;
    // If the display context fails, the size becomes 0 x 0, which ScreenToBitmap reports as an
    // empty rectangle.
    if (!ScreenSize(&width, &height)) width = height = 0;
    HideAndLetRepaint(window);
    HBITMAP bitmap = ScreenToBitmap(RECT{0, 0, width, height}, width, height);
    if (bitmap == nullptr) return -1;
    HPALETTE palette = ScreenPalette();
    const int result = BitmapToImage(bitmap, palette, window, picture);
    // The bitmap and palette are deleted whatever BitmapToImage returned.
    DeleteObject(bitmap);
    if (palette != nullptr) DeleteObject(palette);
    // On failure the window is left hidden here.
    if (result < 0) return -1;
    ShowWindow(window, SW_SHOW);
    return 0;
}
