#include "settings/viewer_box.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "base/text.h"
#include "core/outstream.h"
#include "platform/host.h"

namespace {

// The file is a handful of digits; anything past this is not read.
constexpr size_t kMaxBoxText = 100;

bool IsSeparator(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// One integer at `pos` after separators; false at the end of the text or at anything that
// is not a number. Values beyond int are held at its limits.
bool NextInteger(const std::string& text, size_t* pos, int* value) {
    size_t at = *pos;
    while (at < text.size() && IsSeparator(text[at])) ++at;
    size_t digits = at;
    if (digits < text.size() && (text[digits] == '-' || text[digits] == '+')) ++digits;
    if (digits >= text.size() || text[digits] < '0' || text[digits] > '9') return false;
    int64_t number = 0;
    size_t end = digits;
    for (; end < text.size() && text[end] >= '0' && text[end] <= '9'; ++end)
        if (number < (int64_t{1} << 40)) number = number * 10 + (text[end] - '0');
    if (text[at] == '-') number = -number;
    if (number > std::numeric_limits<int>::max()) number = std::numeric_limits<int>::max();
    if (number < std::numeric_limits<int>::min()) number = std::numeric_limits<int>::min();
    *value = static_cast<int>(number);
    *pos = end;
    return true;
}

int Clamp(int value, int low, int high) { return value < low ? low : (value > high ? high : value); }

}  // namespace

bool ParseViewerBox(const std::string& text, int screenWidth, int screenHeight, ViewerBox* box) {
    const std::string head = text.substr(0, kMaxBoxText);
    int values[4];
    size_t pos = 0;
    int count = 0;
    while (count < 4 && NextInteger(head, &pos, &values[count])) ++count;
    if (count == 4) {
        box->x = values[0];
        box->y = values[1];
        box->width = values[2];
        box->height = values[3];
    }
    // The lower limit wins on a screen narrower than 11 pixels.
    box->x = Clamp(box->x, 0, screenWidth - 11 > 0 ? screenWidth - 11 : 0);
    box->y = Clamp(box->y, 0, screenHeight - 11 > 0 ? screenHeight - 11 : 0);
    if (box->width < 10) box->width = 10;
    if (box->height < 10) box->height = 10;
    return count == 4;
}

bool ReadViewerBox(const std::string& path, int screenWidth, int screenHeight, ViewerBox* box) {
    std::string text;
    if (!path.empty()) {
        if (HostFile file = HostOpenRead(path)) {
            text.resize(kMaxBoxText);
            const int64_t got = HostReadFile(file, &text[0], text.size());
            HostCloseFile(file);
            text.resize(got > 0 ? static_cast<size_t>(got) : 0);
        }
    }
    return ParseViewerBox(text, screenWidth, screenHeight, box);
}

std::string ViewerBoxText(const ViewerBox& box) {
    return FormatText("%d %d %d %d", box.x, box.y, box.width, box.height);
}

int WriteViewerBox(const std::string& path, const ViewerBox& box) {
    if (path.empty()) return WRITE_BAD_PATH;
    const std::string text = ViewerBoxText(box);
    // A failed write shows in the stream, which WriteReplacing checks.
    return WriteReplacing(path, [&](OutStream& out) {
        out.Write(text);
        return 0;
    });
}
