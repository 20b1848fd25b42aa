/*
 * Builds the two kinds of DecodeContext. The main one, made once on first call over FileCursor and
 * the title's load progress, shows each message at once. A context apart owns its cursor, does
 * nothing for progress and keeps only its first message, cut to kMaxMessage UTF-16 units.
 */
#include "core/decode_context.h"

#include <utility>

#include "base/text.h"
#include "core/report.h"
#include "core/title.h"

ReaderState::~ReaderState() = default;

namespace {
void NoProgress(int) {}
}  // namespace

DecodeContext::DecodeContext(std::string name)
    : cursor(ownCursor), apart(true), fileName(std::move(name)), progress(NoProgress) {}

DecodeContext::DecodeContext(FileCursorState& mainCursor, void (*mainProgress)(int))
    : cursor(mainCursor), apart(false), progress(mainProgress) {}

DecodeContext& DecodeContext::Main() {
    static DecodeContext userLoad(FileCursor, ::ShowLoadProgress);
    return userLoad;
}

void DecodeContext::Keep(const std::string& text) {
    if (firstMessage.empty()) firstMessage = CutToUtf16Units(text, kMaxMessage);
}

// The texts kept are the ones the message box of the user's load shows.
void DecodeContext::ReportFileError(const std::string& message) {
    if (!apart) ::ReportFileError(message);
    else Keep(message + ": " + fileName + "\n");
}

void DecodeContext::ShowMessage(const std::string& message, const std::string& caption, unsigned flags) {
    if (!apart) ::ShowMessage(message, caption, flags);
    else Keep(message);
}
