// Thumbnail sheets: the files of the folder's list (or of a list file) drawn small on one
// picture, one sheet per build; and browsing a sheet: opening the file under a right
// click, stepping among the sheet's files, and going back to the sheet.
#pragma once

// Sets the sheet hooks this layer serves: thumbnails are scaled by the resize operation,
// with interpolation. The shell sets the label drawing itself.
void InstallSheetHooks();

// Builds the next sheet of the run (sheet 0 of a fresh list after the last one, the
// setup dialog or a changed list) and makes it the current picture, titled
// "LUM ThumbNails (Sheet%02d Thumbnails %d to %d of %d)"; the program then browses it.
// Every file is loaded as the user's load does it, without the histories. 0, or -1 after
// reporting.
int BuildThumbnailSheet();

// Opens the entry under (x, y), a point of the sheet picture, keeping the sheet. A point
// past the last thumbnail opens the last file. 0, or -1 after reporting (no entries:
// "No file found. Are we viewing a thumbnail file?").
int OpenSheetEntry(int x, int y);
// The kept sheet becomes the current picture again, titled "LUM ThumbNails (Sheet%02d)".
void ReturnToSheet();
// Loads the sheet's next (`direction` > 0) or previous (< 0) file, or its first (0);
// past either end it wraps with StartListAgain, else stays. 0, or -1 after reporting.
int StepSheetEntry(int direction);
