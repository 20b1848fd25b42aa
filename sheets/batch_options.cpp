// The two text readers of the batch settings: the command line's "/" options and the "#"
// commands of a list file; and what the readers change of other parts for the run.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/appstate.h"
#include "base/ids.h"
#include "base/settings.h"
#include "base/text.h"
#include "core/current_image.h"
#include "core/quantise.h"
#include "core/report.h"
#include "platform/host.h"
#include "settings/filelist.h"
#include "sheets/batch.h"
#include "sheets/command_line.h"

BatchSettings Batch;
void (*PostBatchCommand)(int command) = nullptr;

namespace {

// The longest list-file line read at once; a longer one continues as the next line.
constexpr size_t kListLineChars = 639;

void Send(int command) {
    if (PostBatchCommand != nullptr) PostBatchCommand(command);
}

// One setting of another part a reader may change: its value before the reader and after.
template <typename T>
struct Remembered {
    T* setting;
    T before{};
    T after{};
    bool held = false;
    void Remember() { before = *setting, held = true; }
    void Mark() { after = *setting; }
    void PutBack() {
        if (held && *setting == after && after != before) *setting = before;
        held = false;
    }
};
Remembered<int32_t> rememberedQuality{&DefaultJPEGQuality};
Remembered<uint32_t> rememberedSlideDelay{&SlideShowDuration};
Remembered<int> rememberedView{&DefaultViewFull};
Remembered<char> rememberedDither{&ditherMethod};

// True when `text` starts with `keyword`, without regard to case; *rest is what follows.
bool Keyword(const std::string& text, const char* keyword, std::string* rest = nullptr) {
    const size_t n = std::strlen(keyword);
    if (text.size() < n) return false;
    for (size_t i = 0; i < n; ++i)
        if (AsciiUpper(text[i]) != AsciiUpper(keyword[i])) return false;
    if (rest != nullptr) *rest = text.substr(n);
    return true;
}

// The leading integer of `text` as strtol reads it, held to the 32-bit range; 0 without one.
long ReadInteger(const std::string& text, const char** end = nullptr) {
    char* stop = nullptr;
    long long value = std::strtoll(text.c_str(), &stop, 10);
    if (end != nullptr) *end = stop;
    if (value > INT32_MAX) value = INT32_MAX;
    if (value < INT32_MIN) value = INT32_MIN;
    return static_cast<long>(value);
}

int16_t ToInt16(long value) {
    if (value > INT16_MAX) return INT16_MAX;
    if (value < INT16_MIN) return INT16_MIN;
    return static_cast<int16_t>(value);
}

void SetSlideDelay(const std::string& text) {
    // A negative count is no count: the default three seconds, not a wrapped huge delay.
    const long tenths = ReadInteger(text);
    SlideShowDuration = tenths > 2 ? static_cast<uint32_t>(tenths) * 100u : 3000u;
}

void SetResizeFactor(const std::string& text) {
    const double factor = ClampResizeFactor(std::strtod(text.c_str(), nullptr));
    Batch.resizeMode = 1;
    Batch.resize.xScale = Batch.resize.yScale = factor;
    Batch.resize.useSize = 0;
}

void SetFilter(const std::string& text) {
    int16_t values[11] = {};
    const char* p = text.c_str();
    for (int i = 0; i < 11; ++i) {
        char* stop = nullptr;
        const long value = std::strtol(p, &stop, 10);
        if (stop == p) break;
        values[i] = ToInt16(value);
        p = stop;
        while (*p == ' ') ++p;
        if (*p != ',') break;
        ++p;
    }
    // A given divisor means "divide by the kernel's sum"; a kernel summing to 0 keeps it.
    int sum = 0;
    for (int i = 0; i < 9; ++i) sum += values[i];
    if (values[9] != 0 && sum != 0) values[9] = ToInt16(sum);
    std::memcpy(Batch.filter, values, sizeof values);
    Batch.filterOn = true;
}

void SetCrop(const std::string& text) {
    const char* p = text.c_str();
    for (int i = 0; i < 4; ++i) {
        while (*p == ' ' || *p == ',') ++p;
        char* stop = nullptr;
        const long value = std::strtol(p, &stop, 10);
        Batch.cropRect[i] = value < 0 ? 0 : static_cast<int32_t>(std::min<long>(value, INT32_MAX));
        if (stop != p) p = stop;
    }
    Batch.cropOn = true;
}

void SetQuality(const std::string& text) {
    const long q = ReadInteger(text);
    DefaultJPEGQuality = (q <= 0 || q > 100) ? 75 : static_cast<int32_t>(q);
}

char FlipCode(const std::string& text) { return !text.empty() && (text[0] == 'H' || text[0] == 'V') ? text[0] : 0; }

// The keywords both readers know, with the same effect; true when `token` was one. Sets
// `isBatch` where the keyword marks a batch run.
bool SharedKeyword(const std::string& token, const char* prefix) {
    const std::string p(prefix);
    std::string rest;
    if (Keyword(token, (p + "Negative").c_str())) Batch.negative = true;
    else if (Keyword(token, (p + "AutoContrast").c_str())) Batch.autoContrast = true;
    else if (Keyword(token, (p + "Greyscale").c_str())) Batch.greyscale = true;
    else if (Keyword(token, (p + "SaveExif").c_str())) Batch.saveExif = true;
    else if (Keyword(token, (p + "SwapColours=").c_str(), &rest)) Batch.swapColours = SwapCodeFromOption(rest);
    else if (Keyword(token, (p + "Resize=").c_str(), &rest)) SetResizeFactor(rest);
    else if (Keyword(token, (p + "Crop=").c_str(), &rest)) SetCrop(rest);
    else if (Keyword(token, (p + "Rotate=").c_str(), &rest)) Batch.rotate = RotateCodeFromText(rest);
    else if (Keyword(token, (p + "Flip=").c_str(), &rest)) Batch.flip = FlipCode(rest);
    else if (Keyword(token, (p + "Quality=").c_str(), &rest)) SetQuality(rest);
    else return false;
    Batch.isBatch = true;
    return true;
}

// One "/" option of the command line.
void ReadOption(const std::string& token) {
    std::string rest;
    if (SharedKeyword(token, "")) return;
    if (Keyword(token, "StartDEVE")) {
        StartDeveOption = true;
        Batch.isBatch = false;
        return;
    }
    if (Keyword(token, "DitherPasses=", &rest)) {
        ditherMethod = (!rest.empty() && rest[0] >= '1' && rest[0] <= '3') ? rest[0] : '2';
        return;
    }
    if (Keyword(token, "SlideDelay=", &rest)) {
        SetSlideDelay(rest);
        return;
    }
    if (Keyword(token, "ReduceColours=", &rest)) {
        const long n = ReadInteger(rest);
        Batch.reduceColours = n <= 3 ? 1 : (n > 7 ? 8 : 4);
    } else if (Keyword(token, "SaveDate")) {
        Batch.saveDate = true;
    } else if (Keyword(token, "Filter=", &rest)) {
        SetFilter(rest);
    } else if (Keyword(token, "ResizeTo=", &rest)) {
        Batch.resizeMode = 255;
        Batch.resizeToText = TrimEnd(rest, " \r\n");
    } else if (Keyword(token, "ShrinkOnLoad")) {
        Batch.shrinkOnLoad = true;
        return;
    } else if (Keyword(token, "AutoSlideShow")) {
        Batch.autoSlideShow = true;
    } else if (Keyword(token, "EditComment=", &rest)) {
        Batch.comment = TrimEnd(rest, " \r\n");
    } else if (Keyword(token, "DeleteComment")) {
        Batch.deleteComment = true;
    } else if (Keyword(token, "SaveFile=", &rest)) {
        Batch.outputSpec = TrimEnd(rest, " \r\n");
    } else if (Keyword(token, "Exit", &rest)) {
        Batch.exitDelay = (!rest.empty() && rest[0] == '=') ? static_cast<int32_t>(ReadInteger(rest.substr(1))) : 0;
    } else {
        return;  // an unknown option is passed over
    }
    Batch.isBatch = true;
}

// One "#" line of a list file; `autoSlideShow` is the reader's own flag.
void ReadListCommand(const std::string& line, bool* autoSlideShow) {
    std::string rest;
    if (SharedKeyword(line, "#")) return;
    if (Keyword(line, "#MPEG=")) {
        Batch.movieMode = true;
        Batch.isBatch = true;
    } else if (Keyword(line, "#MPEGName=", &rest)) {
        Batch.movieName = TrimEnd(rest, "\r\n");
    } else if (Keyword(line, "#EditComment=", &rest)) {
        Batch.comment = rest;  // the line break stays part of the comment
    } else if (Keyword(line, "#DeleteComment")) {
        Batch.deleteComment = true;
    } else if (Keyword(line, "#AutoStartSlideS")) {
        *autoSlideShow = true;
    } else if (Keyword(line, "#DefaultViewFull")) {
        DefaultViewFull = VIEW_BIG;
    } else if (Keyword(line, "#SlideDelay=", &rest)) {
        SetSlideDelay(rest);
    } else if (Keyword(line, "#WriteDirectory=", &rest)) {
        std::string folder = TrimEnd(rest, " \r\n");
        if (folder.empty() || !IsPathSeparator(folder.back())) folder += '\\';
        Batch.outputSpec = folder;
        Batch.isBatch = true;
    }
}

// The reset before every reading.
void StartReading() {
    RememberSettingsBeforeBatch();
    ResetBatchSettings(false);
    CurrentImage.saveType = FT_JPEG;
    ditherMethod = '2';
}

// Each byte of a list file is one character (Latin-1), held here as UTF-8.
std::string LatinToUtf8(const std::string& bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (unsigned char c : bytes) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

bool ReadWholeFile(const std::string& path, std::string* bytes) {
    HostFile file = HostOpenRead(path);
    if (file == nullptr) return false;
    char buffer[65536];
    int64_t got;
    while ((got = HostReadFile(file, buffer, sizeof buffer)) > 0) bytes->append(buffer, static_cast<size_t>(got));
    HostCloseFile(file);
    return got == 0;
}

// The lines as a text reader hands them: each with its line feed, a line longer than
// kListLineChars characters continuing as the next one.
std::vector<std::string> SplitListLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        end = end == std::string::npos ? text.size() : end + 1;
        if (end - at > kListLineChars) end = at + kListLineChars;
        lines.push_back(text.substr(at, end - at));
        at = end;
    }
    return lines;
}

// The "/" options of the command line, cut at every "/".
void ReadOptions(const std::string& options) {
    size_t at = 0;
    while (at < options.size()) {
        size_t next = options.find('/', at + 1);
        if (next == std::string::npos) next = options.size();
        ReadOption(options.substr(at + 1, next - at - 1));
        at = next;
    }
}

int ReadList(const std::string& path, bool sendCommands);

}  // namespace

void ResetBatchSettings(bool clearComment) {
    const std::string comment = Batch.comment;
    Batch = BatchSettings();
    if (!clearComment) Batch.comment = comment;
}

void RememberSettingsBeforeBatch() {
    rememberedQuality.Remember();
    rememberedSlideDelay.Remember();
    rememberedView.Remember();
    rememberedDither.Remember();
}

void MarkSettingsAfterBatchReader() {
    rememberedQuality.Mark();
    rememberedSlideDelay.Mark();
    rememberedView.Mark();
    rememberedDither.Mark();
}

void PutBackBatchChanges() {
    rememberedQuality.PutBack();
    rememberedSlideDelay.PutBack();
    rememberedView.PutBack();
    rememberedDither.PutBack();
}

int SwapCodeFromOption(const std::string& letters) {
    const std::string two = letters.substr(0, 2);
    if (two == "RG") return 46;
    if (two == "RB") return 45;
    if (two == "GB") return 47;
    return 48;
}

char RotateCodeFromText(const std::string& text) {
    const std::string two = text.substr(0, 2);
    if (two == "27") return '7';
    if (two == "18") return '8';
    if (two == "90") return '9';
    return 0;
}

double ClampResizeFactor(double factor) {
    if (std::isnan(factor)) return 1.0;
    if (factor > 10) return 10;
    if (factor <= 0.01) return 0.01;
    return factor;
}

void SetFileSpec(const std::string& spec) {
    const std::string folder = FolderOf(spec);
    if (!folder.empty()) HostSetCurrentDir(folder);
    fileSpec = spec.substr(FileNameOffset(spec));
    // A specification the user gave replaces a list read from a list file.
    FileList.fromListFile = false;
    FileList.stale = true;
}

int ParseBatchOptions(std::string* nameOut, const std::string& argumentText) {
    std::string name = StartupNamePart(argumentText);
    if (name.size() >= 2 && name.front() == '"' && name.back() == '"') name = name.substr(1, name.size() - 2);
    name = TrimEnd(name, " \r\n");
    if (nameOut != nullptr) *nameOut = name;
    const std::string options = CommandLineOptions(argumentText);
    StartReading();
    Batch.comment.clear();
    ReadOptions(options);
    MarkSettingsAfterBatchReader();
    if (!Batch.isBatch) return 0;
    RunMode = RUN_BATCH;
    FileType type;
    if (FileTypeFromName(name, &type) == 0 && type == FT_LIST) {
        // A list file with options: its names are the files, its commands and then the
        // options the settings (so that a large job split into lists runs list by list).
        const std::string folder = FolderOf(name);
        if (!folder.empty()) HostSetCurrentDir(folder);
        // The list's reading remembers the settings again: as they were before the options.
        PutBackBatchChanges();
        ReadList(name, false);
        // A list that cannot be read leaves an empty list, which the run reports.
        ReadOptions(options);
        MarkSettingsAfterBatchReader();
        Batch.isBatch = true;
    } else {
        SetFileSpec(name);
    }
    Send(Batch.autoSlideShow ? IDM_SLIDE_SHOW : IDM_RUN_BATCH);
    return Batch.autoSlideShow ? 2 : 1;
}

int ReadListFile(const std::string& path) { return ReadList(path, true); }

namespace {

int ReadList(const std::string& path, bool sendCommands) {
    FileList.entries.clear();
    FileList.fromListFile = true;
    StartReading();
    Batch.comment.clear();
    bool autoSlideShow = false;
    std::string bytes;
    if (!ReadWholeFile(path, &bytes)) {
        MarkSettingsAfterBatchReader();
        ShowMessage(FormatText("File %s could not be opened", path.c_str()), "ReadFileList", kMbOk | kMbIconWarning);
        return -1;
    }
    for (const std::string& raw : SplitListLines(bytes)) {
        if (FileList.Count() >= kMaxFileListEntries) break;
        const std::string line = LatinToUtf8(raw);
        if (line.empty() || line[0] == ';') continue;
        if (line[0] == '#') {
            ReadListCommand(line, &autoSlideShow);
            continue;
        }
        // A blank line names no file.
        const std::string name = TrimEnd(line, " \t\r\n");
        if (name.empty()) continue;
        FileListEntry entry;
        entry.name = name;
        FileList.entries.push_back(std::move(entry));
    }
    MarkSettingsAfterBatchReader();
    FileList.stale = false;
    FileList.position = -1;
    if (FileList.Count() == 0) {
        ShowMessage(FormatText("There are no valid filenames in list file: %s", path.c_str()), "ReadFileList",
                    kMbOk | kMbIconWarning);
        return -1;
    }
    if (!sendCommands) return 0;
    if (Batch.isBatch) Send(IDM_RUN_BATCH);
    else if (autoSlideShow) Send(IDM_SLIDE_SHOW);
    return 0;
}

}  // namespace
