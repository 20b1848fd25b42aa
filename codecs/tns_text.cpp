/*
 * Writes and reads the thumbnail database text: a header token, key=value lines in a fixed order,
 * an optional sheet number, the paths of one sheet and an end token. BuildTnsText builds this text
 * from the shared thumbnail globals. ParseTnsText splits it into tokens at tabs and newlines,
 * matches the keys in kKeys order through ReadKeys, checks the numbers with LayoutFits and gathers
 * the paths in a ParsedText. Only when all of that succeeds does Commit copy the results into the
 * globals; a failure is reported through Fail and returns -1.
 */
#include "codecs/tns_text.h"

#include <algorithm>
#include <vector>

#include "base/text.h"
#include "core/fileops.h"
#include "core/report.h"
#include "core/thumbs.h"
#include "platform/host.h"

std::string BuildTnsText() {
    std::string text = "LUM Database\n";
    text += FormatText("Rows=%d\n", sheetRows);
    text += FormatText("Columns=%d\n", sheetColumns);
    text += FormatText("HorMargin=%d\n", horMargin);
    text += FormatText("VertMargin=%d\n", vertMargin);
    text += FormatText("ThumbWidth=%d\n", thumbWidth);
    text += FormatText("ThumbHeight=%d\n", thumbHeight);
    text += FormatText("FileListFlag=%c\n", fileListMode ? 'T' : 'F');
    // The Dir value is fixed text; the parser only checks that the key is there.
    text += "Dir=Future requirement\n";
    text += FormatText("Files=%d\n", thumbFileCount);
    text += FormatText("Sheet=%d\n", sheetNumber);
    const int64_t perSheet = static_cast<int64_t>(sheetRows) * sheetColumns;
    // Only the current sheet's paths are written. Rows 3, columns 4 and sheet 2 with 30 files give
    // entries 24 to 29, and a negative product starts at 0.
    const int64_t first = std::max<int64_t>(0, sheetNumber * perSheet);
    const int64_t end = std::min<int64_t>({first + perSheet, thumbFileCount, kMaxThumbEntries});
    // The paths are appended one by one: a path's UTF-8 form may take three bytes a
    // character, so the text grows as it needs.
    for (int64_t i = first; i < end; ++i) {
        text += thumbEntries[i].fileName;
        text += '\n';
    }
    text += "End LUM Database\n";
    return text;
}

namespace {

const char* const kHeaderFault = "Can't read Database Header in File ";
const char* const kTooShort = "File is too short for ThumbNail Database header";

bool IsSeparator(uint8_t c) { return c == '\t' || c == '\n'; }

// Case-insensitive prefix test, so the token may carry a value or more text after the key.
bool StartsWithKey(const std::string& token, const char* key) {
    size_t i = 0;
    for (; key[i] != 0; ++i) {
        if (i >= token.size() || AsciiLower(token[i]) != AsciiLower(key[i])) return false;
    }
    return true;
}

// The tokens of the text, one at a time.
struct Tokens {
    const uint8_t* data;
    size_t size;
    size_t at = 0;

    void SkipSeparators() {
        while (at < size && IsSeparator(data[at])) ++at;
    }
    // Skips any run of separators, so blank lines never give empty tokens; returns false at the
    // end of the data.
    bool Next(std::string* token) {
        SkipSeparators();
        if (at >= size) return false;
        const size_t start = at;
        while (at < size && !IsSeparator(data[at])) ++at;
        token->assign(reinterpret_cast<const char*>(data) + start, at - start);
        return true;
    }
};

// The decimal number at the start of a key's value (digits only; anything else ends it),
// held below 2^31.
int64_t ValueAfter(const std::string& token, size_t keyLength) {
    int64_t value = 0;
    // Reading stops at the first non-digit: Rows=12x gives 12, while Rows= or Rows=-3 gives 0.
    for (size_t i = keyLength; i < token.size() && token[i] >= '0' && token[i] <= '9'; ++i) {
        value = value * 10 + (token[i] - '0');
        // Clamped as soon as it passes 2^31 - 1, so a long digit string cannot overflow.
        if (value > 0x7FFFFFFF) return 0x7FFFFFFF;
    }
    return value;
}

struct KeyRow {
    const char* key;
    const char* missing;
};
// Keys are expected in exactly this order, one a token. The enum below names the same positions
// and must stay in step with this table.
const KeyRow kKeys[] = {
    {"Rows=", "Can't read Number of Rows in File "},
    {"Columns=", "Can't read Number of Columns in File "},
    {"HorMargin=", "Can't read Horizontal Margin in File "},
    {"VertMargin=", "Can't read Vertical Margin in File "},
    {"ThumbWidth=", "Can't read Thumb Nail Width in File "},
    {"ThumbHeight=", "Can't read Thumb Nail Height in File "},
    {"FileListFlag=", "Can't read File List Flag in File "},
    {"Dir=", "Can't read Directory in File "},
    {"Files=", "Can't read number of files in File "},
};
constexpr int kKeyCount = sizeof kKeys / sizeof kKeys[0];
enum { KEY_ROWS, KEY_COLUMNS, KEY_HOR, KEY_VERT, KEY_WIDTH, KEY_HEIGHT, KEY_FLAG, KEY_DIR, KEY_FILES };

// What a text says, held apart until all of it has been read.
struct ParsedText {
    // Indexed by the KEY_ enum.
    int64_t values[kKeyCount] = {};
    bool listFlag = false;
    int64_t sheet = 0;
    std::vector<std::string> paths;
};

int Fail(const char* message) {
    std::string text = message;
    // A text about the file (it ends with a blank) is followed by the file's path.
    if (!text.empty() && text.back() == ' ') text += ": " + InputFile.fullPath;
    ShowMessage(text, "Read ThumbNail Database", kMbOk | kMbIconWarning);
    return -1;
}

const char* ReadKeys(Tokens& tokens, ParsedText& parsed) {
    std::string token;
    for (int k = 0; k < kKeyCount; ++k) {
        if (!tokens.Next(&token))
            return k == KEY_HEIGHT ? "File: is too short for ThumbNail Database header" : kTooShort;
        if (!StartsWithKey(token, kKeys[k].key)) return kKeys[k].missing;
        const size_t length = std::char_traits<char>::length(kKeys[k].key);
        parsed.values[k] = ValueAfter(token, length);
        // The flag is true only when the value's first character is T or t.
        if (k == KEY_FLAG) parsed.listFlag = token.size() > length && AsciiUpper(token[length]) == 'T';
    }
    return nullptr;
}

// The layout must fit the table and the picture sizes: rows and columns from 1, sizes
// and margins below 65536, no more files than entries, the sheet inside them.
bool LayoutFits(const ParsedText& p, int64_t* first, int64_t* end) {
    const int64_t rows = p.values[KEY_ROWS], columns = p.values[KEY_COLUMNS], files = p.values[KEY_FILES];
    // Rows and columns from 1 keep a sheet from being empty. The width, height and margins go into
    // 16-bit globals, hence the 65535 limit.
    if (rows < 1 || columns < 1 || files > kMaxThumbEntries) return false;
    for (int k = KEY_ROWS; k <= KEY_HEIGHT; ++k)
        if (p.values[k] > 65535) return false;
    *first = p.sheet * rows * columns;
    *end = std::min(*first + rows * columns, files);
    return *first <= files && *end <= kMaxThumbEntries;
}

void Commit(const ParsedText& p, int64_t first, int64_t end) {
    sheetRows = static_cast<uint16_t>(p.values[KEY_ROWS]);
    sheetColumns = static_cast<uint16_t>(p.values[KEY_COLUMNS]);
    horMargin = static_cast<uint16_t>(p.values[KEY_HOR]);
    vertMargin = static_cast<uint16_t>(p.values[KEY_VERT]);
    thumbWidth = static_cast<uint16_t>(p.values[KEY_WIDTH]);
    thumbHeight = static_cast<uint16_t>(p.values[KEY_HEIGHT]);
    fileListMode = p.listFlag;
    thumbFileCount = static_cast<int32_t>(p.values[KEY_FILES]);
    sheetNumber = static_cast<int32_t>(p.sheet);
    // sheetFirst counts from 1, and sheetEnd is one past the last entry's index: first 10 and end
    // 13 give 11 and 13.
    sheetFirst = static_cast<int32_t>(first + 1);
    sheetEnd = static_cast<int32_t>(end);
    // A run of sheet builds does not go on over a database's entries.
    sheetNextPosition = 0;
    for (int64_t i = first; i < end; ++i) thumbEntries[i].fileName = p.paths[static_cast<size_t>(i - first)];
}

}  // namespace

int ParseTnsText(const uint8_t* data, size_t size, size_t* consumed) {
    // Cleared first, so any failure leaves no files counted; the other globals change only in
    // Commit.
    thumbFileCount = 0;
    if (data == nullptr || size < 12) return Fail(kTooShort);
    Tokens tokens{data, size};
    ParsedText parsed;
    std::string token;
    if (!tokens.Next(&token) || !StartsWithKey(token, "LUM Database")) return Fail(kHeaderFault);
    if (const char* fault = ReadKeys(tokens, parsed)) return Fail(fault);
    const size_t beforeSheet = tokens.at;
    // The sheet line is optional. When the next token is not Sheet=, the reader goes back so that
    // token is read as the first path, and sheet 0 is used.
    if (tokens.Next(&token) && StartsWithKey(token, "Sheet=")) parsed.sheet = ValueAfter(token, 6);
    else tokens.at = beforeSheet;
    int64_t first = 0, end = 0;
    if (!LayoutFits(parsed, &first, &end)) return Fail(kHeaderFault);
    for (int64_t i = first; i < end; ++i) {
        if (!tokens.Next(&token)) return Fail(kTooShort);
        if (!PathFits(token)) return Fail(kHeaderFault);
        parsed.paths.push_back(token);
    }
    // Only a prefix of the end token is checked.
    if (!tokens.Next(&token) || !StartsWithKey(token, "End LUM Datab")) return Fail(kHeaderFault);
    // Trailing tabs and newlines are counted as consumed, so `consumed` points past them.
    tokens.SkipSeparators();
    Commit(parsed, first, end);
    if (consumed != nullptr) *consumed = tokens.at;
    return 0;
}
