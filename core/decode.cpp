/*
 * Runs a format row's reader in two phases under a setjmp recovery point: the header phase yields
 * height, width and depth, the picture is created at that size, then the pixel phase fills it.
 * DecodeImage points the context's cursor at the bytes, runs both phases, then lets the row
 * release what it held. DecodePage enters at the row's selectPage for another page of the file
 * kept open, and ProbeImage stops after the header. Each entry also has an overload that runs over
 * DecodeContext::Main().
 */
#include "core/decode.h"

#include "core/filemem.h"
#include "core/report.h"
#include "base/appstate.h"
#include "platform/host.h"

namespace {

// Null data with an open stream leaves the cursor as it is, so the reader reads that stream;
// otherwise any stream is dropped and start, cur and end span the given bytes.
void PointCursorAt(FileCursorState& cursor, const uint8_t* data, size_t size) {
    if (data == nullptr && cursor.stream != nullptr) return;  // the open stream is read
    cursor.stream = nullptr;
    cursor.start = cursor.cur = data;
    cursor.end = data + size;
    cursor.size = size;
}

// Both phases under the recovery point. A reader may leave by a long jump, so nothing
// with a destructor lives in this frame.
int RunPhases(DecodeContext& decode, const FormatRow* row, CDib& picture, ImageFacts& facts, bool* headerPassed,
              AfterHeader afterHeader, void* context) {
    // A nonzero return means a reader called JumpToRecovery after this point; the picture may be
    // half made and headerPassed may already be true.
    if (setjmp(decode.recovery) != 0) return DECODE_JUMPED;
    uint16_t h = 0, w = 0, d = 0;
    const int header = row->readHeader(decode, facts, &h, &w, &d);
    // A reader's -2 means it cannot take this file here and maps to DECODE_NO_READER; any other
    // negative answer becomes DECODE_FAILED.
    if (header < 0) return header == -2 ? DECODE_NO_READER : DECODE_FAILED;
    try {
        // Create throws kDibAllocFailure for a side below 1 or above kMaxDibSide, for pixel data
        // of 4 GiB or more, and when the block cannot be had; each case is reported and ends as
        // DECODE_NO_MEMORY.
        picture.Create(w, h, d);
    } catch (const char*) {
        decode.ShowMessage(kDibAllocFailure, "LUM", kMbOk | kMbIconWarning);
        return DECODE_NO_MEMORY;
    }
    *headerPassed = true;
    // headerPassed is already set, so the caller still learns that phase 1 succeeded when the
    // callback ends the decode.
    if (afterHeader != nullptr && afterHeader(w, h, d, context) < 0) return DECODE_FAILED;
    const int result = row->decodePixels(decode, picture, facts);
    // A DECODE_JUMPED returned by the reader itself becomes DECODE_FAILED, so DECODE_JUMPED comes
    // only from landing at setjmp.
    return result == DECODE_JUMPED ? DECODE_FAILED : result;
}

// The same as RunPhases, with selectPage in place of readHeader and no headerPassed flag or
// callback.
int RunPage(DecodeContext& decode, const FormatRow* row, int page, CDib& picture, ImageFacts& facts) {
    if (setjmp(decode.recovery) != 0) return DECODE_JUMPED;
    uint16_t h = 0, w = 0, d = 0;
    const int selected = row->selectPage(decode, page, facts, &h, &w, &d);
    if (selected < 0) return selected == -2 ? DECODE_NO_READER : DECODE_FAILED;
    try {
        picture.Create(w, h, d);
    } catch (const char*) {
        decode.ShowMessage(kDibAllocFailure, "LUM", kMbOk | kMbIconWarning);
        return DECODE_NO_MEMORY;
    }
    const int result = row->decodePixels(decode, picture, facts);
    return result == DECODE_JUMPED ? DECODE_FAILED : result;
}

int RunProbe(DecodeContext& decode, const FormatRow* row, ImageFacts& scratch, uint16_t* height, uint16_t* width,
             uint16_t* depth) {
    if (setjmp(decode.recovery) != 0) return -1;
    // A row with its own probe reads the size alone; otherwise the full header phase runs, its
    // facts going to the caller's scratch.
    if (row->probeHeader != nullptr) return row->probeHeader(decode, height, width, depth);
    return row->readHeader(decode, scratch, height, width, depth) < 0 ? -1 : 0;
}

}  // namespace

int DecodeImage(DecodeContext& decode, FileType type, const uint8_t* data, size_t size, CDib& picture,
                ImageFacts& facts, bool* headerPassed, AfterHeader afterHeader, void* context) {
    *headerPassed = false;
    const FormatRow* row = FindFormat(type);
    if (row == nullptr || row->readHeader == nullptr) return DECODE_NO_READER;
    PointCursorAt(decode.cursor, data, size);
    const int result = RunPhases(decode, row, picture, facts, headerPassed, afterHeader, context);
    // Runs for success, failure and jump alike, after RunPhases has returned.
    if (row->release != nullptr) row->release(decode);
    return result;
}

int DecodePage(DecodeContext& decode, FileType type, int page, CDib& picture, ImageFacts& facts) {
    const FormatRow* row = FindFormat(type);
    // The cursor is not moved: selectPage works on what the last decode of this type kept open.
    if (row == nullptr || row->selectPage == nullptr || row->decodePixels == nullptr) return DECODE_NO_READER;
    return RunPage(decode, row, page, picture, facts);
}

int ProbeImage(DecodeContext& decode, FileType type, const uint8_t* data, size_t size, uint16_t* width,
               uint16_t* height, uint16_t* depth) {
    const FormatRow* row = FindFormat(type);
    if (row == nullptr || row->readHeader == nullptr) return -1;
    PointCursorAt(decode.cursor, data, size);
    ImageFacts scratch;  // a reader without a probe records facts nobody asked for
    return RunProbe(decode, row, scratch, height, width, depth);
}

int DecodeImage(FileType type, const uint8_t* data, size_t size, CDib& picture, ImageFacts& facts,
                bool* headerPassed, AfterHeader afterHeader, void* context) {
    return DecodeImage(DecodeContext::Main(), type, data, size, picture, facts, headerPassed, afterHeader, context);
}

int DecodePage(FileType type, int page, CDib& picture, ImageFacts& facts) {
    return DecodePage(DecodeContext::Main(), type, page, picture, facts);
}

int ProbeImage(FileType type, const uint8_t* data, size_t size, uint16_t* width, uint16_t* height,
               uint16_t* depth) {
    return ProbeImage(DecodeContext::Main(), type, data, size, width, height, depth);
}
