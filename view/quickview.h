// The quick viewer for the ZTreeWin file manager, apart from the window: the record
// ZTreeWin publishes in "zbar.dat", what each poll does with it, the texts the viewer
// shows, how a picture fits the viewer's box and where the window goes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "settings/viewer_box.h"
#include "view/display.h"

// ------------------------------------------------------------------ the record

// At most this many bytes of the data file are read.
constexpr size_t kZbarRecordMax = 1035;
// A record shorter than this is a data error.
constexpr size_t kZbarRecordMin = 16;
// Each string of a record is taken as at most this many UTF-16 units.
constexpr size_t kZbarStringUnits = 512;

// s = (s rotated left by one bit) + b over 16 bits, from 0, for every byte.
uint16_t ZbarChecksum(const uint8_t* data, size_t size);

// What is wrong with a record; the numbers are the detail codes the reader keeps.
enum ZbarDataError { ZBAR_RECORD_OK = 0, ZBAR_TOO_SHORT = 1, ZBAR_BAD_CHECKSUM = 2, ZBAR_COUNTER_MISMATCH = 3 };

struct ZbarRecord {
    uint16_t counter = 0;
    uint32_t window = 0;    // ZTreeWin's window handle
    uint8_t form = 0;       // '-': code-page strings; high bit set: UTF-8 strings; else none
    uint8_t unused = 0;
    uint8_t command = 0;    // '@' show, '~' rotate, '^' control, 'Q' quit
    uint8_t parameter = 0;  // '7' '8' '9', and for '^' also 'Q' 'X' 'R' 'S'
    uint8_t fileFlag = 0;   // 'F': a file is under the cursor
    uint8_t utf8Extra = 0;  // the byte at offset 13 of the UTF-8 form
    std::string path;       // UTF-8, as are the other two
    std::string second;
    std::string third;
};

// Turns code-page bytes into UTF-8 (the Win32 side passes the system code page's).
using CodePageToUtf8 = std::string (*)(const std::string& bytes);

// Reads the `size` bytes of a record: 0 with `record` filled, or a ZbarDataError (the
// record as it was). Strings are read only from the bytes between offset 11 and the
// checksum: a skip count that points past them gives empty strings, a string without its
// zero ends at the checksum. A carriage return ending the third string is dropped.
// Code-page strings go through `convert`, when given.
int ParseZbarRecord(const uint8_t* data, size_t size, ZbarRecord* record, CodePageToUtf8 convert = nullptr);

// ------------------------------------------------------------------ finding ZTreeWin

// Results of finding ZTreeWin and opening its data file.
enum ZTreeFindResult {
    ZTREE_FOUND = 0,
    ZTREE_NO_DATA_FILE = -1,
    ZTREE_NO_WINDOW = -2,
    ZTREE_NOT_RUNNING = -3,
    ZTREE_FOLDER_MISSING = -5,
    ZTREE_NO_PROCESS_LIST = -8,
};
// A ZTreeWinPath setting names the folder to use when it starts with a character at or
// above "A"; otherwise the running processes are searched.
bool ZTreeWinPathNamesFolder(const std::string& setting);
// True for a program path whose file name is "ztw.exe" or "ztw64.exe" (any case).
bool IsZTreeProgramPath(const std::string& path);
// The data file in `folder` ("\" added when missing); "" when that path is too long.
std::string ZbarDataPath(const std::string& folder);
// The message a failed start shows (caption "ZTreeWin View").
std::string ZTreeStartMessage(int findResult);

// ------------------------------------------------------------------ the poll

// Status letters of the viewer.
enum : char {
    QV_FILE = 'F',
    QV_FOLDER = 'D',
    QV_LOAD_ERROR = 'E',
    QV_NOT_FOUND = 'N',
    QV_QUIT = 'Q',
    QV_SUSPENDED = 'S',
    QV_UNSUPPORTED = 'U',
    QV_DATA_ERROR = 'Z',
};

struct QuickViewState {
    bool connected = false;
    bool suspended = false;
    bool firstPoll = true;  // the previous status is not taken on the first poll
    char status = 0;
    char previousStatus = 0;
    int lastCounter = -1;   // the counter of the last good record; -1 before the first
    std::string lastPath;   // the path shown last, so that a repeat is not loaded again
};

enum class PollAction {
    Nothing,
    Repaint,     // show the status text (or the picture) again
    AskQuit,     // ZTreeWin has quit: ask whether to exit
    Rotate,      // turn the current JPEG file losslessly (`command`)
    EndProgram,  // destroy the main window
    Title,       // set `text` as the title, nothing repainted
    ShowFile,    // load `path`; the load's redraw places the viewer
};
struct PollDecision {
    PollAction action = PollAction::Nothing;
    int command = 0;
    std::string text;
};

// A new connection: the previous status is not taken at the next poll, the last path and
// the counter are forgotten.
void ConnectQuickView(QuickViewState* state);
// The start of a poll: remembers the status as the previous one (not on the first poll).
void BeginPoll(QuickViewState* state);
// A counter that differs from the last good record's means a new record to read.
bool IsNewRecord(const QuickViewState& state, uint16_t counter);
// A record that failed its checks: status "Z", repaint.
PollDecision DecideDataError(QuickViewState* state);
// A good record: what the viewer does, and the state after it. `currentIsJpegFile` says
// whether the picture shown came from a JPEG file (the lossless turns need one).
PollDecision DecideRecord(QuickViewState* state, const ZbarRecord& record, bool currentIsJpegFile);

// ------------------------------------------------------------------ texts

// The file-name part of a path: after its last "\" or ":".
std::string QuickViewFileName(const std::string& path);
// The viewer's text for a status other than "F": two line breaks, then the text. "E"
// shows `errorText` as it was passed; "N" and "U" name the file of `path`.
std::string QuickViewStatusText(char status, const std::string& path, const std::string& errorText);
// The title for a status text: without its two leading line breaks.
std::string QuickViewStatusTitle(const std::string& text);
// The title for a file shown: "%s (%2d%%)" (full path, shown width x 100 / picture width),
// or with a comment (line breaks as blanks, trailing blanks removed) "%s (%2d%%) %s" with
// long labels, "%s %s" (the file name) without.
std::string QuickViewFileTitle(const std::string& fullPath, int shownWidth, int pictureWidth,
                               const std::string& comment, bool longLabels);

// ------------------------------------------------------------------ the box and the window

// The picture fitted into the box keeping its proportions (integer arithmetic), centred;
// relative to the box's top-left. Empty for an empty picture or box.
DisplayRect FitPictureInBox(int boxWidth, int boxHeight, int pictureWidth, int pictureHeight);

// The system metrics the placements use (SM_CXFRAME, SM_CYFRAME, SM_CYCAPTION, SM_CYMENU)
// and the window's non-client size (outer size less client size).
struct ViewerFrame {
    int frameWidth = 0;
    int frameHeight = 0;
    int captionHeight = 0;
    int menuHeight = 0;
    int nonClientWidth = 0;
    int nonClientHeight = 0;
};
// Where painting puts the window: left = x - 2 x frame width, top = y - menu height -
// (caption height + 2 x frame height), the box's size plus the non-client size.
DisplayRect ViewerWindowRect(const ViewerBox& box, const ViewerFrame& frame);
// Where the redraw after a load puts it: left = x + horizontal offset - frame width,
// top = y + vertical offset - caption height - frame height - menu height, same size.
DisplayRect ViewerWindowRectAfterLoad(const ViewerBox& box, const ViewerFrame& frame, int horizontalOffset,
                                      int verticalOffset);

// ------------------------------------------------------------------ the colour dialog

// "Set Up ZTreeWin Thumbnail Background Colour": the edit's text, "%02X%02X%02X".
std::string ZTreeColourText();
// OK: an empty edit restores 808080, otherwise six hex digits RRGGBB; DEVELabelBig from
// the check box. False (nothing changed) for other text.
bool ApplyZTreeColour(const std::string& text, bool longLabels);
