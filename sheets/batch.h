// Batch processing: one fixed sequence of edits applied to every file of the file list,
// each result written under a derived name, without anyone at the screen. The settings
// come from the command line's "/" options, from the "#" commands of a list file or from
// the batch dialog; a list file without batch commands is simply the list to view.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/filetype.h"
#include "movie/movie.h"
#include "ops/resize.h"

struct BatchSettings {
    bool isBatch = false;
    bool negative = false;
    bool autoContrast = false;
    bool greyscale = false;
    int swapColours = 0;      // 0, or the channel operation 45..48 of ops/colour.h
    uint8_t resizeMode = 0;   // 0 none, 1 by factor, 255 to the size in resizeToText
    ResizeRequest resize;     // the factors the run resizes by
    std::string resizeToText; // "width*height"
    bool keepAspect = true;   // with a size: the smaller factor for both sides
    bool cropOn = false;
    int32_t cropRect[4] = {}; // left, top, right, bottom in picture pixels
    char rotate = 0;          // 0, '9' 90 degrees, '8' 180, '7' 270
    char flip = 0;            // 0, 'H' or 'V'
    bool filterOn = false;
    int16_t filter[11] = {};  // nine 3x3 kernel values row by row, divisor, bias
    bool fitAspectOn = false;
    int32_t longSide = 0;
    int32_t shortSide = 0;
    std::string comment;      // the new comment; empty = unchanged
    bool deleteComment = false;
    bool saveExif = true;
    bool saveDate = false;
    std::string outputSpec;   // empty = beside the input with a "_" before its name
    bool movieMode = false;
    std::string movieName;
    int32_t exitDelay = -1;   // milliseconds from the run's end to the program's; -1 stay
    bool autoSlideShow = false;
    bool stopOnErrors = false;
    uint8_t reduceColours = 24;  // the depth of BMP and TGA outputs
    bool shrinkOnLoad = false;   // a resized JPEG is decoded at a reduced scale first
};
extern BatchSettings Batch;

// Commands the readers send to the window (the run 2000, the slide show 21, Save As 5);
// the shell posts them, tests record them. Null: nothing is sent.
extern void (*PostBatchCommand)(int command);

// Every field back to the reset values of a new reading; the comment only when asked.
void ResetBatchSettings(bool clearComment);

// The settings of other parts a reader may change for the run (JPEG quality, slide delay,
// view mode, dither method): a reader remembers them before it reads and marks them after,
// and PutBackBatchChanges restores each one that still holds what the reader gave it.
// The run calls it when it ends, the program before it writes LUM.INI.
void RememberSettingsBeforeBatch();
void MarkSettingsAfterBatchReader();
void PutBackBatchChanges();

// The command line's options. `argumentText` is the text after the program name; the
// input specification in front of the options goes to *nameOut. 0 = normal start, 1 = a
// batch run was sent, 2 = a slide show over the files was sent.
int ParseBatchOptions(std::string* nameOut, const std::string& argumentText);
// Reads a list file into the file list, with its "#" commands. 0, or -1 after reporting.
int ReadListFile(const std::string& path);

// The user's file specification for the list: its folder becomes the current directory
// and its name the pattern (empty: every supported type); a list file's list is left.
void SetFileSpec(const std::string& spec);

// The run-batch command: batch run mode, the list collected (unless it came from a list
// file) and sorted, then RunBatch.
int RunBatchCommand();
// The run over the file list: 0, or -1 after reporting.
int RunBatch();

// The output path for `inputPath` of type `inputType` and the type to write it in.
// 0, or -1 when the composed path would not fit a path.
int MakeBatchOutputName(const std::string& inputPath, FileType inputType, std::string* out, FileType* saveType);

// The size text "width*height" for a W x H picture: sets the factors (and clears
// keepAspect when only one side is given). False, nothing changed, when a side is missing.
bool SizeTextFactors(const std::string& text, int W, int H, ResizeRequest* request, bool* keepAspect);

// The file list as the frames of a movie of width x height: frame i is list entry i loaded
// as the user's load does it (the title shows "Writing MPEG Frame i of n, Time ..."),
// resized to the movie's size when its own differs; null when it cannot be loaded.
std::unique_ptr<MovieFrameSource> MakeListFrameSource(int width, int height);


// A reader's option value pieces, shared with the dialog.
int SwapCodeFromOption(const std::string& letters);   // "RG" 46, "RB" 45, "GB" 47, else 48
char RotateCodeFromText(const std::string& text);     // "27" '7', "18" '8', "90" '9', else 0
double ClampResizeFactor(double factor);              // 0.01 .. 10
