/*
 * Turns a source of frames into an MPEG movie and reports how it went. WriteMpeg picks the source
 * (a run's list, the animation's frame table, or the picture alone) and passes it to EncodeMovie.
 * EncodeMovie loads the libraries, holds the movie-writing state through a MovieState and collects
 * the library's log lines through a ListenToLibrary. It then drives a MovieEncoder one frame at a
 * time through EncodeFrames. EditState is shared with the Escape handling: once Escape moves it
 * out of the writing state, EncodeFrames stops before the next frame. A failure ends in one report
 * carrying the library's first error line, and warnings are shown only once a movie has finished.
 */
#include "movie/movie.h"

#include <algorithm>
#include <chrono>
#include <cstdarg>
#include <mutex>
#include <vector>

extern "C" {
#include <libavutil/log.h>
}

#include "base/appstate.h"
#include "base/settings.h"
#include "base/text.h"
#include "core/current_image.h"
#include "core/frames.h"
#include "core/outstream.h"
#include "core/report.h"
#include "movie/movie_encoder.h"
#include "movie/movie_libraries.h"
#include "platform/host.h"

// Null except while a list run calls the save dispatch; WriteMpeg checks it first, so a set
// pointer wins over the animation and the picture.
MovieFrameSource* movieListFrames = nullptr;

namespace {

constexpr const char* kCaption = "Write MPEG";
constexpr const char* kStatsFile = "Stats.txt";
// Caps each list at 20 lines, so a library that repeats itself on every frame cannot grow them
// without bound.
constexpr size_t kMaxLibraryLines = 20;

// The library's messages: errors and warnings are kept for the movie being written and
// told through the program's reports; the rest, and anything said while no movie is
// written, is dropped. The encoder may speak from its own threads.
struct LibraryMessages {
    // Lines at AV_LOG_ERROR or more severe, which in libavutil means a level number at or below
    // it.
    std::vector<std::string> errors;
    // Lines of warning severity only, the band between AV_LOG_ERROR and AV_LOG_WARNING.
    std::vector<std::string> warnings;
};
// Guards libraryMessages and the lists it points at, since the callback may run on encoder threads
// while Taken copies them.
std::mutex libraryMutex;
LibraryMessages* libraryMessages = nullptr;

// The line is formatted before the lock is taken, so only the list update is serialised between
// threads.
void KeepLibraryMessage(void* object, int level, const char* format, va_list args) {
    if (level > AV_LOG_WARNING) return;
    char line[1024] = {};
    // Starting at 0 leaves the context's name prefix off the line, and a fresh value on each call
    // carries no state from one message to the next.
    int printPrefix = 0;
    av_log_format_line2(object, level, format, args, line, sizeof line, &printPrefix);
    // Trimming the trailing newline lets a repeated message compare equal to the kept one, and
    // turns an all-blank line into an empty one that is then dropped.
    const std::string text = TrimEnd(line);
    std::lock_guard<std::mutex> lock(libraryMutex);
    if (libraryMessages == nullptr || text.empty()) return;
    std::vector<std::string>& list = level <= AV_LOG_ERROR ? libraryMessages->errors : libraryMessages->warnings;
    if (list.size() < kMaxLibraryLines && std::find(list.begin(), list.end(), text) == list.end())
        list.push_back(text);
}

// While an instance lives, the callback writes into its lists. Only one should live at a time: the
// newest takes the pointer, and any destructor clears it.
class ListenToLibrary {
public:
    ListenToLibrary() {
        static std::once_flag installed;
        // Installed once per process and never removed; between movies the callback drops
        // everything because the pointer is null.
        std::call_once(installed, [] { av_log_set_callback(KeepLibraryMessage); });
        std::lock_guard<std::mutex> lock(libraryMutex);
        libraryMessages = &messages_;
    }
    ~ListenToLibrary() {
        std::lock_guard<std::mutex> lock(libraryMutex);
        // Lines from encoder threads that outlive the movie are dropped from here on, instead of
        // landing in a destroyed object.
        libraryMessages = nullptr;
    }
    ListenToLibrary(const ListenToLibrary&) = delete;
    ListenToLibrary& operator=(const ListenToLibrary&) = delete;
    // Returns a copy made under the lock, so the caller can read it while other threads may still
    // append.
    LibraryMessages Taken() {
        std::lock_guard<std::mutex> lock(libraryMutex);
        return messages_;
    }

private:
    LibraryMessages messages_;
};

// Holds the movie-writing state for a caller that has not set it (the save dispatch sets
// it itself); Escape leaves it, which stops the movie at its next frame.
class MovieState {
public:
    // When the save dispatch has already set the writing state, set_ stays false and the
    // destructor leaves the state alone.
    MovieState() : saved_(EditState), set_(EditState != EDIT_WRITING_ANIMATION) {
        if (set_) EditState = EDIT_WRITING_ANIMATION;
    }
    ~MovieState() {
        // Restores the old state only while still writing; a change made by Escape is kept rather
        // than overwritten.
        if (set_ && EditState == EDIT_WRITING_ANIMATION) EditState = saved_;
    }
    MovieState(const MovieState&) = delete;
    MovieState& operator=(const MovieState&) = delete;
    static bool Going() { return EditState == EDIT_WRITING_ANIMATION; }

private:
    int saved_;
    bool set_;
};

// One report for one failure: a batch run's line on standard output, else a box.
void ReportMovieError(std::string text, const LibraryMessages& library) {
    if (!library.errors.empty()) text += "\n" + library.errors.front();
    // A batch run without the verbose flag gets a line instead of a box, so nothing waits for a
    // click.
    if (RunMode == RUN_BATCH && !VerboseFlag) ReportFileError(text);
    else ShowMessage(text, kCaption, kMbOk | kMbIconWarning);
}

void WriteStatsFile(const MovieEncoder& encoder) {
    const std::string text = MovieStatsText(encoder.Stats(), encoder.CodedWidth(), encoder.CodedHeight());
    // A failed stats file only warns: the movie is already complete, and EncodeMovie still returns
    // 0.
    const int result = WriteReplacing(kStatsFile, [&](OutStream& out) { return out.Write(text) ? 0 : -1; });
    if (result != 0) ShowWarning("Can't write the MPEG statistics file Stats.txt", kCaption, kMbOk | kMbIconWarning);
}

using Clock = std::chrono::steady_clock;

void ShowFrameProgress(void (*showProgress)(const std::string&), int index, int count, Clock::time_point start) {
    if (showProgress == nullptr) return;
    // Timed from before the first frame; frame index 0 of 10 shows as "Frame 1 of 10".
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    showProgress(FormatText("Writing MPEG Frame %d of %d, Time %s", index + 1, count,
                            MovieElapsedText(static_cast<int64_t>(elapsed)).c_str()));
}

// The frames one after another into the encoder: 0, -1 when stopped, or the reason of a
// failure in *error.
int EncodeFrames(MovieEncoder& encoder, MovieFrameSource& frames, void (*showProgress)(const std::string&),
                 std::string* error) {
    const Clock::time_point start = Clock::now();
    const int count = frames.Count();
    for (int i = 0; i < count; ++i) {
        ShowFrameProgress(showProgress, i, count, start);
        // Escape is handled while messages are pumped, so the state check must come after this
        // call.
        HostPumpMessages();
        if (!MovieState::Going()) return -1;
        const MovieFrame frame = frames.Frame(i);
        // Null rows mean the source has run out; -2 keeps this a reported failure, apart from -1
        // for a stop.
        if (frame.rows == nullptr) {
            *error = "No more PNG frames available";
            return -2;
        }
        if (!encoder.Add(frame, i, error)) return -2;
    }
    // Finish codes the frames the encoder holds back and writes the trailer; a stopped movie never
    // gets here.
    return encoder.Finish(error) ? 0 : -2;
}

}  // namespace

std::string MovieElapsedText(int64_t milliseconds) {
    const int64_t seconds = milliseconds / 1000;
    // Worked values: 3725500 ms gives "1 hr, 2 min", 61500 ms gives "1 min, 1 sec", and 4560 ms
    // gives "4.5 sec".
    if (seconds >= 3600) return FormatText("%d hr, %d min", static_cast<int>(seconds / 3600), static_cast<int>(seconds % 3600 / 60));
    if (seconds >= 60) return FormatText("%d min, %d sec", static_cast<int>(seconds / 60), static_cast<int>(seconds % 60));
    return FormatText("%d.%1d sec", static_cast<int>(seconds), static_cast<int>(milliseconds % 1000 / 100));
}

int EncodeMovie(OutStream& out, MovieFrameSource& frames, void (*showProgress)(const std::string& text)) {
    std::string unavailable;
    if (!LoadMovieLibraries(&unavailable)) {
        // No listener exists yet, so the report carries only the loader's reason.
        ReportMovieError(unavailable, LibraryMessages());
        return -1;
    }
    MovieState state;
    ListenToLibrary library;
    const int count = frames.Count();
    const int width = frames.Width();
    const int height = frames.Height();
    if (count < 1 || width < 1 || height < 1) {
        ReportMovieError("No frames to write as a movie", library.Taken());
        return -1;
    }
    MovieEncoder encoder(out, width, height);
    std::string error;
    // A failed Open counts as -2, with its reason already in error.
    int result = encoder.Open(&error) ? EncodeFrames(encoder, frames, showProgress, &error) : -2;
    // Taken once after encoding, so both the failure path and the warning path see the same lines.
    const LibraryMessages said = library.Taken();
    if (result == -2) {
        ReportMovieError(error, said);
        return -1;
    }
    // -1 here means Escape stopped the movie, which is not reported.
    if (result < 0) return -1;
    if (AllowMPEGStats) WriteStatsFile(encoder);
    if (!said.warnings.empty()) {
        std::string text;
        for (const std::string& line : said.warnings) text += (text.empty() ? "" : "\n") + line;
        ShowWarning(text, kCaption, kMbOk | kMbIconWarning);
    }
    return 0;
}

AnimationMovieFrames::AnimationMovieFrames() {
    const MovieFrameSet set = AnimationForMovie();
    count_ = set.count;
    width_ = set.width;
    height_ = set.height;
}

// Width and height come from the frame-table entry, so a frame of another size reaches the
// encoder, which resizes it.
MovieFrame AnimationMovieFrames::Frame(int index) {
    MovieFrame frame;
    uint32_t rowBytes = 0;
    const uint8_t* rows = MovieFrameRows(index, &rowBytes);
    if (rows == nullptr) return frame;
    frame.rows = rows;
    frame.rowBytes = rowBytes;
    frame.width = animFrames[index].image.width;
    frame.height = animFrames[index].image.height;
    return frame;
}

MovieFrame StillMovieFrame::Frame(int index) {
    MovieFrame frame;
    // Only index 0 of a non-empty 24-bit picture yields rows; any other depth gives null rows,
    // which EncodeFrames reports as a failure.
    if (index != 0 || picture_.Empty() || picture_.bitsPerPixel != 24) return frame;
    frame.rows = picture_.bits;
    frame.rowBytes = picture_.rowBytes;
    frame.width = picture_.width;
    frame.height = picture_.height;
    return frame;
}

int WriteMpeg(OutStream& out, CDib& picture, const WriteOptions& options) {
    if (movieListFrames != nullptr) return EncodeMovie(out, *movieListFrames, options.showProgress);
    // An animation whose frames still show the picture is written frame by frame; a
    // picture edited alone, or any other picture, is a movie of one frame, so that no edit
    // is lost to the frames as they were loaded.
    if (CurrentFileIsAnimation() && FrameTableIsCurrent()) {
        AnimationMovieFrames frames;
        // An animation of one frame or none falls through to the single-picture movie below.
        if (frames.Count() > 1) return EncodeMovie(out, frames, options.showProgress);
    }
    StillMovieFrame still(picture);
    return EncodeMovie(out, still, options.showProgress);
}
