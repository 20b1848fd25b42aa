// The "Batch File Processing" dialog apart from its window: what it opens with, what its
// OK stores in the batch settings, and its list of 3x3 filters.
#pragma once

#include <string>
#include <vector>

// The dialog's controls as texts and check boxes.
struct BatchDialogValues {
    std::string inputSpec;      // 6010
    std::string outputSpec;     // 6011: the output specification, or the movie's name
    bool negative = false;      // 6012
    bool greyscale = false;     // 133
    bool autoContrast = false;  // 140
    bool saveExif = true;       // 134
    bool saveDate = false;      // 137
    std::string swap;           // 6014
    std::string rotate;         // 126
    std::string flip;           // 127
    std::string factor;         // 6013
    std::string width, height;  // 135, 136
    bool keepAspect = true;     // 147
    std::string crop[4];        // 129..132: left, top, right, bottom
    std::string filter[11];     // 1014..1022 kernel, 1023 divisor, 1025 bias
    std::string longSide, shortSide;  // 138, 139
    bool movie = false;         // 1001
    std::string comment;        // 1002
    bool deleteComment = false; // 1003
    std::string quality;        // 1004
    bool stopOnErrors = false;  // 1005
};

// Opening: the batch fields reset as a new reading does; the last input and output
// specifications and comment typed, and the JPEG quality.
BatchDialogValues OpenBatchDialog();

enum BatchDialogAnswer { BATCH_DIALOG_STORED = 0, BATCH_DIALOG_NO_FOLDER = -1 };
// OK: the values into the batch settings (and the file specification, and the JPEG quality
// for the run). BATCH_DIALOG_NO_FOLDER, nothing stored, when the input specification names
// a folder that does not exist.
BatchDialogAnswer ApplyBatchDialog(const BatchDialogValues& typed);
extern const char kNoInputFolderText[];  // "Input folder specified in batch process does not exist"

// The swap field: "RG"/"GR" 46, "RB"/"BR" 45, "GB"/"BG" 47, "ROT" 48, anything else 0.
int SwapCodeFromDialog(const std::string& text);

// The filter list: the 3x3 entries of the filter table by their batch names.
std::vector<std::string> BatchFilterNames();
// The eleven field texts of list entry `index`; false for no entry.
bool BatchFilterFields(int index, std::string fields[11]);
