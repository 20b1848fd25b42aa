/*
 * Drives the ZTreeWin quick viewer without touching the window: it checks and decodes the zbar.dat
 * record, decides what each poll makes the viewer do, and builds the viewer's titles, status texts
 * and window placements. QuickViewState is shared by the poll functions: BeginPoll saves the
 * status as previousStatus, DecideRecord and DecideDataError set a new one, and lastCounter and
 * lastPath let IsNewRecord and ShowPath skip repeats. ConnectQuickView resets that state for a new
 * connection.
 */
#include "view/quickview.h"

#include <cstring>

#include "base/colour.h"
#include "base/ids.h"
#include "base/settings.h"
#include "base/text.h"
#include "core/filetype.h"

// ------------------------------------------------------------------ the record

uint16_t ZbarChecksum(const uint8_t* data, size_t size) {
    uint16_t sum = 0;
    // Each step rotates left by one bit, then adds, so byte order matters: bytes {1, 2} give 0 + 1
    // = 1, then 2 + 2 = 4.
    for (size_t i = 0; i < size; ++i) sum = static_cast<uint16_t>(((sum << 1) | (sum >> 15)) + data[i]);
    return sum;
}

namespace {

// Little-endian: the bytes 0x34 0x12 read as 0x1234.
uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// The zero-terminated string at `*pos`, which ends at `end` without its zero; `*pos`
// moves past the zero.
std::string TakeString(const uint8_t* data, size_t* pos, size_t end) {
    // A start at or past `end`, as from a skip count beyond the strings, gives an empty string and
    // leaves *pos where it was.
    if (*pos >= end) return std::string();
    const void* zero = std::memchr(data + *pos, 0, end - *pos);
    const size_t stop = zero ? static_cast<size_t>(static_cast<const uint8_t*>(zero) - data) : end;
    std::string text(reinterpret_cast<const char*>(data + *pos), stop - *pos);
    *pos = zero ? stop + 1 : end;
    return text;
}

std::string AsText(const std::string& bytes, bool utf8, CodePageToUtf8 convert) {
    // Only code-page strings are converted, and only when a converter was given; other bytes pass
    // as they are to the cut at kZbarStringUnits UTF-16 units.
    const std::string text = (!utf8 && convert) ? convert(bytes) : bytes;
    return CutToUtf16Units(text, kZbarStringUnits);
}

}  // namespace

int ParseZbarRecord(const uint8_t* data, size_t size, ZbarRecord* record, CodePageToUtf8 convert) {
    if (size < kZbarRecordMin) return ZBAR_TOO_SHORT;
    // Bytes beyond kZbarRecordMax are ignored, so for a longer buffer the checksum and the
    // trailing counter are read at offsets 1031 and 1033.
    if (size > kZbarRecordMax) size = kZbarRecordMax;
    if (ZbarChecksum(data, size - 4) != Le16(data + size - 4)) return ZBAR_BAD_CHECKSUM;
    // The counter at offset 0 must be repeated in the record's last two bytes.
    if (Le16(data) != Le16(data + size - 2)) return ZBAR_COUNTER_MISMATCH;

    ZbarRecord r;
    r.counter = Le16(data);
    // The window handle is four little-endian bytes at offsets 2..5.
    r.window = static_cast<uint32_t>(data[2]) | static_cast<uint32_t>(data[3]) << 8 |
               static_cast<uint32_t>(data[4]) << 16 | static_cast<uint32_t>(data[5]) << 24;
    r.form = data[6];
    r.unused = data[7];
    r.command = data[8];
    r.parameter = data[9];
    r.fileFlag = data[10];
    // The strings lie between offset 11 and the checksum, and are never read beyond it.
    const size_t end = size - 4;
    const bool utf8 = (r.form & 0x80) != 0;
    if (utf8) {
        if (13 < end) r.utf8Extra = data[13];
        // In the UTF-8 form the byte at 11 is a skip count measured from offset 11 itself, so a
        // count of 3 starts the path at 14; byte 13 is kept only when it lies before the checksum.
        size_t pos = 11 + static_cast<size_t>(data[11]);
        r.path = AsText(TakeString(data, &pos, end), true, convert);
        r.second = AsText(TakeString(data, &pos, end), true, convert);
        r.third = TakeString(data, &pos, end);
    } else if (r.form == '-') {
        size_t pos = 11;
        r.path = AsText(TakeString(data, &pos, end), false, convert);
        r.third = TakeString(data, &pos, end);
    }
    // The carriage return is cut before conversion, and the third string is converted only here,
    // not where it is taken.
    if (!r.third.empty() && r.third.back() == '\r') r.third.pop_back();
    r.third = AsText(r.third, utf8, convert);
    *record = r;
    return ZBAR_RECORD_OK;
}

// ------------------------------------------------------------------ finding ZTreeWin

bool ZTreeWinPathNamesFolder(const std::string& setting) {
    // The cast makes bytes above 127 count as at or above 'A', so a name starting with a non-ASCII
    // character, or with a backslash, also names a folder; a leading digit, dot or blank does not.
    return !setting.empty() && static_cast<unsigned char>(setting[0]) >= 'A';
}

bool IsZTreeProgramPath(const std::string& path) {
    const std::string name = QuickViewFileName(path);
    auto same = [&](const char* program) {
        // The length is compared first, so "ztw.exe.bak" fails; the lower-cased name is then
        // matched against the lower-case literal.
        if (name.size() != std::strlen(program)) return false;
        for (size_t i = 0; i < name.size(); ++i)
            if (AsciiLower(name[i]) != program[i]) return false;
        return true;
    };
    return same("ztw.exe") || same("ztw64.exe");
}

std::string ZbarDataPath(const std::string& folder) {
    std::string path = folder;
    // A folder already ending in a separator gets none added; an empty folder gives "\zbar.dat".
    if (path.empty() || !IsPathSeparator(path.back())) path += '\\';
    path += "zbar.dat";
    return PathFits(path) ? path : std::string();
}

std::string ZTreeStartMessage(int findResult) {
    switch (findResult) {
        case ZTREE_NOT_RUNNING: return "ZTreeWin is not running";
        case ZTREE_NO_DATA_FILE:
        case ZTREE_NO_WINDOW:
        // Three different failures share one message; ZTREE_FOUND, ZTREE_NO_PROCESS_LIST and
        // unknown values fall to the generic text.
        case ZTREE_FOLDER_MISSING: return "ZTreeWin was started without /ZB";
        default: return "Unknown Zbar Error";
    }
}

// ------------------------------------------------------------------ the poll

void ConnectQuickView(QuickViewState* state) {
    state->connected = true;
    state->firstPoll = true;
    // -1 equals no 16-bit counter, so the first record after connecting is always new.
    state->lastCounter = -1;
    // Forgetting the last path lets the same file be shown again after reconnecting.
    state->lastPath.clear();
}

void BeginPoll(QuickViewState* state) {
    // Skipping the first poll keeps the status left from the earlier connection out of
    // previousStatus.
    if (!state->firstPoll) state->previousStatus = state->status;
    state->firstPoll = false;
}

bool IsNewRecord(const QuickViewState& state, uint16_t counter) { return state.lastCounter != counter; }

PollDecision DecideDataError(QuickViewState* state) {
    state->status = QV_DATA_ERROR;
    return {PollAction::Repaint, 0, std::string()};
}

namespace {

// The lossless turn a parameter asks for: "7" 270 degrees, "8" 180, "9" 90; 0 for others.
int TurnCommand(uint8_t parameter) {
    switch (parameter) {
        case '7': return IDM_LOSSLESS_ROTATE_270;
        case '8': return IDM_LOSSLESS_ROTATE_180;
        case '9': return IDM_LOSSLESS_ROTATE_90;
        default: return 0;
    }
}

PollDecision Turn(uint8_t parameter, bool currentIsJpegFile) {
    const int command = TurnCommand(parameter);
    // A turn needs both a known parameter and a JPEG file on show; otherwise the default decision,
    // Nothing, is returned.
    if (command == 0 || !currentIsJpegFile) return {};
    return {PollAction::Rotate, command, std::string()};
}

PollDecision Control(QuickViewState* state, uint8_t parameter, bool currentIsJpegFile) {
    switch (parameter) {
        case 'Q':
        // As parameters, 'Q' and 'X' end the program at once, unlike the command 'Q', which asks
        // first.
        case 'X': return {PollAction::EndProgram, 0, std::string()};
        case 'R':
            state->suspended = false;
            return {PollAction::Title, 0, "DEVE functionality has been Resumed"};
        case 'S':
            state->suspended = true;
            return {PollAction::Title, 0, "DEVE functionality has been suspended"};
        // Any other control parameter is tried as a turn, so '^' with '8' rotates 180 degrees even
        // while suspended, since control records are handled before the suspension check.
        default: return Turn(parameter, currentIsJpegFile);
    }
}

// "@" with a file under the cursor: a new path is shown, unless it cannot be a path or
// its type is not one the viewer shows.
PollDecision ShowPath(QuickViewState* state, const std::string& path) {
    // A repeat of the last path does nothing, and lastPath is set before the checks, so a missing
    // or unsupported file is reported once rather than on every poll.
    if (path == state->lastPath) return {};
    state->status = QV_FILE;
    state->lastPath = path;
    if (!PathFits(path)) {
        state->status = QV_NOT_FOUND;
        return {PollAction::Repaint, 0, std::string()};
    }
    FileType type;
    // FT_LIST and FT_CLG are refused along with types that cannot be found; QuickViewStatusText
    // later words them differently.
    if (FileTypeFromName(path, &type) < 0 || type == FT_LIST || type == FT_CLG) {
        state->status = QV_UNSUPPORTED;
        return {PollAction::Repaint, 0, std::string()};
    }
    return {PollAction::ShowFile, 0, path};
}

}  // namespace

PollDecision DecideRecord(QuickViewState* state, const ZbarRecord& record, bool currentIsJpegFile) {
    // The counter is taken before any decision, so even a suspended or ignored record is not read
    // again.
    state->lastCounter = record.counter;
    // Quit is checked before suspension, so it acts even while suspended.
    if (record.command == 'Q') {
        state->connected = false;
        state->status = QV_QUIT;
        return {PollAction::AskQuit, 0, std::string()};
    }
    if (record.command == '^') return Control(state, record.parameter, currentIsJpegFile);
    // While suspended, only quit and control records act; show and turn records just set status S.
    if (state->suspended) {
        state->status = QV_SUSPENDED;
        return {};
    }
    if (record.command == '~') return Turn(record.parameter, currentIsJpegFile);
    // Commands other than these change nothing, not even the status.
    if (record.command != '@') return {};
    if (record.fileFlag == 'F') return ShowPath(state, record.path);
    // A folder clears lastPath, so pointing back at the same file loads it again; a repaint
    // happens only on entering a folder, not while moving between folders.
    state->status = QV_FOLDER;
    state->lastPath.clear();
    if (state->previousStatus == QV_FOLDER) return {};
    return {PollAction::Repaint, 0, std::string()};
}

// ------------------------------------------------------------------ texts

std::string QuickViewFileName(const std::string& path) {
    // Only backslash and colon split here, unlike PrintLabelText, so a path using forward slashes
    // stays whole.
    const size_t cut = path.find_last_of("\\:");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

std::string QuickViewStatusText(char status, const std::string& path, const std::string& errorText) {
    const std::string name = QuickViewFileName(path);
    switch (status) {
        case QV_FOLDER: return "\n\nZTreeWin is pointing to a directory";
        case QV_LOAD_ERROR: return errorText;
        case QV_NOT_FOUND: return FormatText("\n\nFile <%s> not found", name.c_str());
        case QV_QUIT: return "\n\nZTreeWin has quit";
        case QV_SUSPENDED: return "\n\nDEVE functionality has been suspended";
        case QV_UNSUPPORTED: {
            FileType type = FT_UNSUPPORTED;
            // The type starts as FT_UNSUPPORTED, and only FT_LIST or FT_CLG choose the DEVE
            // wording.
            FileTypeFromName(path, &type);
            if (type == FT_LIST || type == FT_CLG)
                return FormatText("\n\nFile type of <%s> not supported by LUM in DEVE mode", name.c_str());
            return FormatText("\n\nFile type of <%s> not supported by LUM", name.c_str());
        }
        // The record's detail is not put into words.
        case QV_DATA_ERROR: return "\n\nZBar.dat checksum error: ";
        // An unknown status letter is shown as itself: 'X' gives "Unknown DEVE Status = <X>".
        default: return FormatText("\n\nUnknown DEVE Status = <%c>", status);
    }
}

std::string QuickViewStatusTitle(const std::string& text) {
    // Only a leading pair of line breaks is removed; an "E" error text without them stays whole.
    return text.compare(0, 2, "\n\n") == 0 ? text.substr(2) : text;
}

std::string QuickViewFileTitle(const std::string& fullPath, int shownWidth, int pictureWidth,
                               const std::string& comment, bool longLabels) {
    // Zero picture width gives 0%; the product is taken in 64 bits. Shown 320 of 640 gives 50, and
    // shown 1 of 3 gives 0, printed padded as " 0".
    const long long percent = pictureWidth > 0 ? static_cast<long long>(shownWidth) * 100 / pictureWidth : 0;
    std::string label = comment;
    for (char& c : label)
        if (c == '\r' || c == '\n') c = ' ';
    // Line breaks become blanks before the trim, so a comment made only of line breaks counts as
    // none.
    label = TrimEnd(label, " ");
    std::string title;
    if (label.empty()) title = FormatText("%s (%2lld%%)", fullPath.c_str(), percent);
    else if (longLabels) title = FormatText("%s (%2lld%%) %s", fullPath.c_str(), percent, label.c_str());
    else title = FormatText("%s %s", QuickViewFileName(fullPath).c_str(), label.c_str());
    return CutToUtf16Units(title, kMaxMessage);
}

// ------------------------------------------------------------------ the box and the window

DisplayRect FitPictureInBox(int boxWidth, int boxHeight, int pictureWidth, int pictureHeight) {
    DisplayRect r;
    if (boxWidth <= 0 || boxHeight <= 0 || pictureWidth <= 0 || pictureHeight <= 0) return r;
    long long width = boxWidth;
    // Width is tried first: in a 400 x 300 box a 1000 x 500 picture becomes 400 x 200 at y 50,
    // while a 100 x 400 picture would be 1600 high and is refit to 75 x 300 at x 162.
    long long height = static_cast<long long>(boxWidth) * pictureHeight / pictureWidth;
    if (height > boxHeight) {
        height = boxHeight;
        width = static_cast<long long>(boxHeight) * pictureWidth / pictureHeight;
    }
    r.width = static_cast<int>(width);
    r.height = static_cast<int>(height);
    r.x = (boxWidth - r.width) / 2;
    r.y = (boxHeight - r.height) / 2;
    return r;
}

DisplayRect ViewerWindowRect(const ViewerBox& box, const ViewerFrame& frame) {
    DisplayRect r;
    r.x = box.x - 2 * frame.frameWidth;
    r.y = box.y - frame.menuHeight - (frame.captionHeight + 2 * frame.frameHeight);
    r.width = box.width + frame.nonClientWidth;
    r.height = box.height + frame.nonClientHeight;
    return r;
}

DisplayRect ViewerWindowRectAfterLoad(const ViewerBox& box, const ViewerFrame& frame, int horizontalOffset,
                                      int verticalOffset) {
    DisplayRect r;
    // With zero offsets this places the window one frame width further right and one frame height
    // lower than ViewerWindowRect does.
    r.x = box.x + horizontalOffset - frame.frameWidth;
    r.y = box.y + verticalOffset - frame.captionHeight - frame.frameHeight - frame.menuHeight;
    r.width = box.width + frame.nonClientWidth;
    r.height = box.height + frame.nonClientHeight;
    return r;
}

// ------------------------------------------------------------------ the colour dialog

std::string ZTreeColourText() { return HexColourText(ZTreeBGColour); }

bool ApplyZTreeColour(const std::string& text, bool longLabels) {
    // Grey 808080 is what an empty or all-blank edit restores.
    RgbColour colour = {0x80, 0x80, 0x80};
    // Blank-only text counts as empty; text that fails to parse returns before anything is set, so
    // DEVELabelBig keeps its value too.
    if (!TrimEnd(text, " ").empty() && !ParseHexColour(text, &colour)) return false;
    ZTreeBGColour = colour;
    DEVELabelBig = longLabels ? 1 : 0;
    return true;
}
