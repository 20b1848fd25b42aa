/*
 * Decodes one file apart from the user's load, over a DecodeContext of its own named with the
 * file's full path. The whole file is read into a fresh block with zeroed slack, decoded through
 * DecodeImage and converted to 24 bits. Every message goes to the context, which keeps only the
 * first; DecodeFileAlone hands that back through *message. Only types flagged FORMAT_DECODES_APART
 * are taken.
 */
#include "core/decode_alone.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include "base/appstate.h"
#include "base/text.h"
#include "core/bigalloc.h"
#include "core/decode.h"
#include "core/decode_context.h"
#include "core/filemem.h"
#include "platform/host.h"

bool CanDecodeAlone(FileType type) { return FormatHasFlag(type, FORMAT_DECODES_APART); }

namespace {

// The text the user's load gives this file's messages: its full path.
std::string FullPathOf(const std::string& path) {
    std::string full;
    size_t namePart = 0;
    // When the full path cannot be found, the path is used as given.
    return HostFullPath(path, &full, &namePart) ? full : path;
}

// The file's bytes, followed by zeroed slack as the user's load has them.
struct FileBytes {
    uint8_t* data = nullptr;
    size_t size = 0;
    FileBytes() = default;
    FileBytes(const FileBytes&) = delete;
    FileBytes& operator=(const FileBytes&) = delete;
    ~FileBytes() { std::free(data); }
};

// Reads the whole file, reporting through `decode` what the user's load would report.
bool ReadWholeFile(DecodeContext& decode, const std::string& fullPath, FileBytes& bytes) {
    HostFileFacts facts;
    HostFile file = nullptr;
    // A path that does not fit, missing facts and a failed open all give the same report, to which
    // the context adds the path.
    if (PathFits(fullPath) && HostGetFileFacts(fullPath, &facts)) file = HostOpenRead(fullPath);
    if (file == nullptr) {
        decode.ReportFileError("Can't open file ");
        return false;
    }
    const uint64_t size = facts.size;
    // The check keeps size plus slack within size_t; otherwise data stays null and the allocation
    // message is shown. AllocateBlock, not the picture allocator, so the spare picture block is
    // left alone.
    if (size <= SIZE_MAX - kFileMemSlack)
        bytes.data = static_cast<uint8_t*>(AllocateBlock(static_cast<size_t>(size) + kFileMemSlack));
    if (bytes.data == nullptr) {
        HostCloseFile(file);
        decode.ShowMessage(FormatText("Can't allocate memory for %llu bytes in file", static_cast<unsigned long long>(size)),
                           "File to memory", kMbOk | kMbIconWarning);
        return false;
    }
    std::memset(bytes.data + size, 0, kFileMemSlack);
    const int64_t got = HostReadFile(file, bytes.data, size);
    HostCloseFile(file);
    if (got < 0) {
        decode.ReportFileError("Can't open file ");
        return false;
    }
    // The bytes actually read, which may be fewer than the size the facts gave.
    bytes.size = static_cast<size_t>(got);
    return true;
}

// The user's load's decode and conversion to 24 bits, its messages kept in `decode`.
int DecodeAndConvert(DecodeContext& decode, FileType type, const FileBytes& bytes, CDib& picture, ImageFacts& facts) {
    int result;
    bool headerPassed = false;
    try {
        result = DecodeImage(decode, type, bytes.data, bytes.size, picture, facts, &headerPassed);
        // A long jump is reported with the text the user's load uses for it.
        if (result == DECODE_JUMPED) {
            decode.ReportFileError("Unexpected jump into JPEG/PNG error buffer");
            result = DECODE_FAILED;
        }
        // Conversion runs only on a successful decode; its failure counts as a failed decode.
        if (result >= 0 && picture.MakeTrueColour() < 0) result = DECODE_FAILED;
    } catch (const char* text) {
        decode.ShowMessage(text, "LUM", kMbOk | kMbIconWarning);
        result = DECODE_NO_MEMORY;
    } catch (const std::bad_alloc&) {
        decode.ShowMessage(kDibAllocFailure, "LUM", kMbOk | kMbIconWarning);
        result = DECODE_NO_MEMORY;
    }
    return result;
}

}  // namespace

int DecodeFileAlone(const std::string& path, FileType type, CDib& picture, ImageFacts& facts, std::string* message) {
    if (message != nullptr) message->clear();
    if (!CanDecodeAlone(type)) return DECODE_NO_READER;
    // Facts are reset, so none from an earlier file remain.
    facts = ImageFacts();
    DecodeContext decode(FullPathOf(path));
    FileBytes bytes;
    int result = DECODE_FAILED;
    if (ReadWholeFile(decode, decode.FileName(), bytes)) result = DecodeAndConvert(decode, type, bytes, picture, facts);
    // A picture half made is of no use to anyone.
    if (result < 0) picture.Free();
    // Copied on success too; it is empty when no message was kept.
    if (message != nullptr) *message = decode.FirstMessage();
    return result;
}
