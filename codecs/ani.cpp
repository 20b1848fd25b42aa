#include "codecs/ani.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "codecs/icon.h"
#include "core/filemem.h"
#include "core/frames.h"
#include "core/report.h"
#include "platform/host.h"

namespace {

const char* const kReadFailed = "Could not read Animated Cursor file: ";
constexpr size_t kMaxInfoText = 80;
constexpr size_t kAnihBytes = 36;

// The file's bytes in order: the open file the loader handed over, or the bytes in memory.
class AniInput {
public:
    AniInput() {
        if (FileCursor.stream != nullptr) {
            file_ = FileCursor.stream;
            size_ = FileCursor.size;
        } else if (FileCursor.start != nullptr && FileCursor.end > FileCursor.start) {
            memory_ = FileCursor.start;
            size_ = static_cast<uint64_t>(FileCursor.end - FileCursor.start);
        }
    }
    uint64_t Remaining() const { return size_ - position_; }
    bool Read(void* to, uint64_t n) {
        if (n > Remaining()) return false;
        if (n == 0) return true;
        if (memory_ != nullptr) {
            std::memcpy(to, memory_ + position_, static_cast<size_t>(n));
        } else if (HostReadFile(file_, to, n) != static_cast<int64_t>(n)) {
            position_ = size_;
            return false;
        }
        position_ += n;
        return true;
    }
    // Passes over up to `n` bytes (fewer at the end of the file).
    bool Skip(uint64_t n) {
        n = std::min(n, Remaining());
        if (memory_ != nullptr) {
            position_ += n;
            return true;
        }
        uint8_t scratch[4096];
        while (n > 0) {
            const uint64_t piece = std::min<uint64_t>(n, sizeof scratch);
            if (!Read(scratch, piece)) return false;
            n -= piece;
        }
        return true;
    }
    uint32_t U32(bool* ok) {
        uint8_t b[4] = {};
        if (!Read(b, 4)) *ok = false;
        return static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 | static_cast<uint32_t>(b[2]) << 16 |
               static_cast<uint32_t>(b[3]) << 24;
    }

private:
    HostFile file_ = nullptr;
    const uint8_t* memory_ = nullptr;
    uint64_t size_ = 0;
    uint64_t position_ = 0;
};

struct StepFacts {
    bool filled = false;
    uint16_t hotSpotX = 0;
    uint16_t hotSpotY = 0;
    int bits = 0;
};

// One read of an animated cursor.
struct AniRead {
    bool probe = false;  // stop at the first frame; the frame table is not touched
    bool headerRead = false;
    bool done = false;
    uint32_t defaultRate = 0;
    std::vector<uint32_t> rates;  // per step, in sixtieths of a second
    std::vector<uint32_t> frameOf;
    std::vector<StepFacts> steps;
    int filledCount = 0;
    uint32_t nextFrame = 0;  // the number of the next "icon" chunk
    std::string title;
    std::string author;
    int probeWidth = 0, probeHeight = 0, probeBits = 0;
};

bool IdIs(const uint8_t* id, const char* name) { return std::memcmp(id, name, 4) == 0; }

bool ReadAnih(AniInput& in, uint64_t length, AniRead& a) {
    if (length < kAnihBytes) return false;
    bool ok = true;
    in.U32(&ok);  // the header's own size
    const uint32_t frames = in.U32(&ok), steps = in.U32(&ok);
    for (int i = 0; i < 4; ++i) in.U32(&ok);  // width, height, bit count, planes: each frame has its own
    const uint32_t rate = in.U32(&ok), flags = in.U32(&ok);
    if (!ok || !in.Skip(length - kAnihBytes)) return false;
    // Frames must be icon or cursor files.
    if ((flags & 1) == 0 || frames == 0) return false;
    if (a.headerRead) return true;  // a second header would orphan the records filled
    a.headerRead = true;
    a.defaultRate = rate;
    const size_t n = std::min<uint32_t>(steps, kMaxAniSteps);
    a.rates.assign(n, rate);
    a.frameOf.resize(n);
    for (size_t i = 0; i < n; ++i) a.frameOf[i] = static_cast<uint32_t>(i);
    a.steps.assign(n, StepFacts());
    return true;
}

// A "rate" or "seq " chunk: one value per step, as many as there are steps. Read before the
// header, there are no steps to give them to.
bool ReadStepValues(AniInput& in, uint64_t length, std::vector<uint32_t>& values) {
    const uint64_t n = std::min<uint64_t>(length / 4, values.size());
    bool ok = true;
    for (uint64_t i = 0; i < n; ++i) values[static_cast<size_t>(i)] = in.U32(&ok);
    return ok && in.Skip(length - 4 * n);
}

// Moves every field of record `from` into record `to`, which is empty.
void MoveRecord(int from, int to) {
    AnimFrame& a = animFrames[to];
    AnimFrame& b = animFrames[from];
    a.image.Swap(b.image);
    a.width = b.width;
    a.height = b.height;
    a.left = b.left;
    a.top = b.top;
    a.delay = b.delay;
    std::memcpy(a.palette, b.palette, sizeof a.palette);
    a.flags = b.flags;
    a.transparentIndex = b.transparentIndex;
    b.delay = 0;
}

// Record `step` becomes the parsed image. False when the frames may take no more memory:
// the animation is then the frames read so far (a first frame has nothing to keep).
bool FillRecord(int step, const IconImage& image, AniRead& a) {
    try {
        CreateAnimFrameImage(step, image.width, image.height);
    } catch (const char* text) {
        if (a.filledCount == 0) throw;
        ShowMessage(text, "LUM", kMbOk | kMbIconWarning);
        return false;
    }
    AnimFrame& frame = animFrames[step];
    IconImageTo24(image, frame.image);
    frame.width = static_cast<uint16_t>(image.width);
    frame.height = static_cast<uint16_t>(image.height);
    frame.left = frame.top = 0;
    frame.delay = AniDelayMs(a.rates[static_cast<size_t>(step)]);
    std::memset(frame.palette, 0, sizeof frame.palette);
    std::memcpy(frame.palette, image.palette, 3 * static_cast<size_t>(std::clamp(image.paletteCount, 0, 256)));
    frame.flags = 0;
    frame.transparentIndex = 0;
    StepFacts& facts = a.steps[static_cast<size_t>(step)];
    facts.filled = true;
    facts.hotSpotX = image.hotSpotX;
    facts.hotSpotY = image.hotSpotY;
    facts.bits = image.bits;
    ++a.filledCount;
    return true;
}

// One "icon" chunk: the frame of every step that shows it. A frame that cannot be parsed
// is passed over; the steps showing it are left out.
void AddFrame(const std::vector<uint8_t>& data, AniRead& a) {
    const uint32_t number = a.nextFrame++;
    IconImage image;
    std::string error;
    {
        QuietReports quiet;  // one message for the whole file, not one per frame
        if (ParseIconImage(DecodeContext::Main(), data.data(), data.data() + data.size(), ICON_KIND_ANI_FRAME, &image,
                           &error) < 0)
            return;
    }
    if (a.probe) {
        a.probeWidth = image.width;
        a.probeHeight = image.height;
        a.probeBits = image.bits;
        a.done = true;
        return;
    }
    for (size_t step = 0; step < a.frameOf.size() && !a.done; ++step)
        if (a.frameOf[step] == number && !FillRecord(static_cast<int>(step), image, a)) a.done = true;
}

// The sub-chunks of a list: the frames of "fram", the title and author of "INFO".
bool ReadList(AniInput& in, uint64_t length, AniRead& a) {
    uint8_t type[4];
    if (length < 4) return in.Skip(length);
    if (!in.Read(type, 4)) return false;
    length -= 4;
    const bool frames = IdIs(type, "fram"), info = IdIs(type, "INFO");
    while (length >= 8 && !a.done) {
        uint8_t id[4];
        bool ok = in.Read(id, 4);
        const uint32_t size = in.U32(&ok);
        if (!ok) return false;
        length -= 8;
        const uint64_t data = std::min<uint64_t>({size, length, in.Remaining()});
        if (frames && IdIs(id, "icon")) {
            std::vector<uint8_t> bytes(static_cast<size_t>(data));
            if (!in.Read(bytes.data(), data)) return false;
            AddFrame(bytes, a);
        } else if (info && (IdIs(id, "INAM") || IdIs(id, "IART")) && size <= length) {
            char text[kMaxInfoText + 1] = {};
            const uint64_t kept = std::min<uint64_t>(data, kMaxInfoText);
            if (!in.Read(text, kept) || !in.Skip(data - kept)) return false;
            (IdIs(id, "INAM") ? a.title : a.author) = std::string(text, strnlen(text, kMaxInfoText));
        } else if (!in.Skip(data)) {
            return false;
        }
        const uint64_t pad = std::min<uint64_t>(data & 1, length - data);
        if (!in.Skip(pad)) return false;
        length -= data + pad;
    }
    return a.done || in.Skip(length);
}

// Every chunk to the end of the file (chunks that claim more than the file holds end
// there). False when the file is not an animated cursor or cannot be read.
bool ReadChunks(AniInput& in, AniRead& a) {
    uint8_t head[12];
    if (!in.Read(head, 12) || !IdIs(head, "RIFF") || !IdIs(head + 8, "ACON")) return false;
    while (in.Remaining() >= 8 && !a.done) {
        uint8_t id[4];
        bool ok = in.Read(id, 4);
        const uint32_t size = in.U32(&ok);
        if (!ok) return false;
        const uint64_t length = std::min<uint64_t>(size, in.Remaining());
        if (IdIs(id, "anih")) ok = ReadAnih(in, length, a);
        else if (IdIs(id, "rate")) ok = ReadStepValues(in, length, a.rates);
        else if (IdIs(id, "seq ")) ok = ReadStepValues(in, length, a.frameOf);
        else if (IdIs(id, "LIST")) ok = ReadList(in, length, a);
        else ok = in.Skip(length);
        if (!ok) return false;
        if (!a.done && !in.Skip(length & 1)) return false;
    }
    return true;
}

// Closes the gaps of steps whose frame never came: the records follow the steps in
// order. Returns the records kept.
int CompactRecords(AniRead& a) {
    int kept = 0;
    for (size_t step = 0; step < a.steps.size(); ++step) {
        if (!a.steps[step].filled) continue;
        if (static_cast<int>(step) != kept) {
            MoveRecord(static_cast<int>(step), kept);
            a.steps[static_cast<size_t>(kept)] = a.steps[step];
        }
        ++kept;
    }
    uint16_t w = 0, h = 0;
    for (int i = 0; i < kept; ++i) {
        w = std::max(w, animFrames[i].width);
        h = std::max(h, animFrames[i].height);
    }
    animScreenWidth = w;
    animScreenHeight = h;
    animFrameCount = kept;
    animFramesLoaded = kept > 0;
    return kept;
}

void RecordFacts(const AniRead& a, ImageFacts& facts) {
    const StepFacts& first = a.steps.front();
    facts.formatNote = "Animated Cursor\n";
    facts.comment.clear();
    if (!a.title.empty()) facts.comment = a.title + "\n";
    if (!a.author.empty()) facts.comment += "Created by: " + a.author;
    facts.storedWidth = animFrames[0].width;
    facts.storedHeight = animFrames[0].height;
    facts.storedBitsPerPixel = static_cast<uint32_t>(first.bits);
    facts.hasHotSpot = true;
    facts.hotSpotX = first.hotSpotX;
    facts.hotSpotY = first.hotSpotY;
}

}  // namespace

uint16_t AniDelayMs(uint32_t rate) {
    const uint64_t hundredths = uint64_t{rate} * 100 / 60;
    return static_cast<uint16_t>(std::min<uint64_t>(hundredths * 10, 65535));
}

int ReadAniHeader(ImageFacts& facts, uint16_t* height, uint16_t* width, uint16_t* depth) {
    ReleaseAnimFrames();
    AniInput in;
    AniRead a;
    bool ok;
    try {
        ok = ReadChunks(in, a);
    } catch (const char*) {
        ReleaseAnimFrames();
        throw;
    }
    if (!ok || CompactRecords(a) == 0) {
        ReleaseAnimFrames();
        ReportFileError(kReadFailed);
        return -1;
    }
    RecordFacts(a, facts);
    *width = animFrames[0].width;
    *height = animFrames[0].height;
    *depth = static_cast<uint16_t>(facts.storedBitsPerPixel);
    return 0;
}

int ReadAniPixels(CDib& picture, ImageFacts&) {
    if (animFrameCount < 1 || animFrames[0].image.Empty()) return -1;
    picture.Assign(animFrames[0].image);
    return 0;
}

int ProbeAniHeader(uint16_t* height, uint16_t* width, uint16_t* depth) {
    AniInput in;
    AniRead a;
    a.probe = true;
    if (!ReadChunks(in, a) || a.probeWidth == 0) {
        ReportFileError(kReadFailed);
        return -1;
    }
    *width = static_cast<uint16_t>(a.probeWidth);
    *height = static_cast<uint16_t>(a.probeHeight);
    *depth = static_cast<uint16_t>(a.probeBits);
    return 0;
}
