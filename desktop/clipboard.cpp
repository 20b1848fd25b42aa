#include "desktop/clipboard.h"

#include <cstring>

#include "core/dib.h"
#include "core/packed_dib.h"

namespace {

// Opens the clipboard, waiting a little while another program has it open: clipboard
// viewers and managers open it for a moment each time it changes, and a copy that failed
// on the first try would lose the user's text for a collision of milliseconds.
bool OpenClipboardPatiently(HWND window) {
    constexpr int kTries = 25;
    constexpr DWORD kPauseMs = 20;
    for (int attempt = 0; attempt < kTries; ++attempt) {
        if (OpenClipboard(window)) return true;
        Sleep(kPauseMs);
    }
    return false;
}

// Closes the clipboard when it goes, also when a conversion throws.
class OpenedClipboard {
public:
    explicit OpenedClipboard(HWND window) : open_(OpenClipboardPatiently(window)) {}
    ~OpenedClipboard() {
        if (open_) CloseClipboard();
    }
    OpenedClipboard(const OpenedClipboard&) = delete;
    OpenedClipboard& operator=(const OpenedClipboard&) = delete;
    bool IsOpen() const { return open_; }

private:
    bool open_;
};

// Unlocks a locked global block when it goes.
class LockedBlock {
public:
    explicit LockedBlock(HGLOBAL block) : block_(block), memory_(block ? GlobalLock(block) : nullptr) {}
    ~LockedBlock() {
        if (memory_ != nullptr) GlobalUnlock(block_);
    }
    LockedBlock(const LockedBlock&) = delete;
    LockedBlock& operator=(const LockedBlock&) = delete;
    const uint8_t* Bytes() const { return static_cast<const uint8_t*>(memory_); }

private:
    HGLOBAL block_;
    void* memory_;
};

// Hands a movable block to the clipboard as `format`; frees it when the clipboard does
// not take it. 0 or -1.
int GiveToClipboard(HWND window, UINT format, HGLOBAL block) {
    if (!OpenClipboardPatiently(window)) {
        GlobalFree(block);
        return -1;
    }
    EmptyClipboard();
    const bool taken = SetClipboardData(format, block) != nullptr;
    CloseClipboard();
    if (!taken) {
        GlobalFree(block);
        return -1;
    }
    return 0;
}

// A movable, shareable block holding a copy of `bytes`: once it is on the clipboard the
// clipboard owns it. Null when the memory cannot be had.
HGLOBAL SharedCopy(const void* bytes, size_t size) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, size);
    if (block == nullptr) return nullptr;
    void* memory = GlobalLock(block);
    if (memory == nullptr) {
        GlobalFree(block);
        return nullptr;
    }
    std::memcpy(memory, bytes, size);
    GlobalUnlock(block);
    return block;
}

}  // namespace

int CopyTextToClipboard(HWND window, const WCHAR* text) {
    if (text == nullptr) return 0;
    size_t units = 0;
    while (text[units] != 0) ++units;
    HGLOBAL block = SharedCopy(text, (units + 1) * sizeof(WCHAR));
    if (block == nullptr) return -1;
    return GiveToClipboard(window, CF_UNICODETEXT, block);
}

int CopyImageToClipboard(HWND window, const CDib& picture) {
    if (picture.Empty()) return -1;
    HGLOBAL block = SharedCopy(picture.info, picture.blockSize);
    if (block == nullptr) return -1;
    return GiveToClipboard(window, CF_DIB, block);
}

int PasteImageFromClipboard(HWND window, CDib* picture) {
    if (!IsClipboardFormatAvailable(CF_DIB)) return -1;
    const OpenedClipboard clipboard(window);
    if (!clipboard.IsOpen()) return -1;
    HGLOBAL data = GetClipboardData(CF_DIB);
    if (data == nullptr) return -1;
    // The block comes from another program: every size in it is checked against what
    // the block really holds before a byte of the picture is read.
    const SIZE_T size = GlobalSize(data);
    const LockedBlock locked(data);
    if (locked.Bytes() == nullptr) return -1;
    return PictureFromPackedDib(locked.Bytes(), size, picture);
}
