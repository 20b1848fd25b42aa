#include "core/picture_without_file.h"

#include "core/current_image.h"
#include "core/fileops.h"
#include "core/frames.h"
#include "core/title.h"

void TakePictureWithoutFile(CDib& picture, PictureSource source) {
    const bool pasted = source == PictureSource::Clipboard;
    CurrentImage.dib.Swap(picture);
    const CDib& dib = CurrentImage.dib;
    // The facts described the file shown before: a save of this picture must not carry
    // that file's EXIF block or comment, nor step through its pages.
    static_cast<ImageFacts&>(CurrentImage) = ImageFacts{};
    CurrentImage.formatNote = pasted ? "Pasted Image\n" : "Screen Capture\n";
    if (!pasted) CurrentImage.comment = "Screen captured by Lumora";
    CurrentImage.storedWidth = dib.width;
    CurrentImage.storedHeight = dib.height;
    CurrentImage.storedBitsPerPixel = dib.bitsPerPixel;
    // No file type: the commands of a file's type (lossless JPEG, TIFF pages, reading a
    // GIF again) have no file to work on, and the loaded frames no longer show the
    // picture, so a save writes this picture.
    CurrentImage.fileType = FT_UNSUPPORTED;
    MarkFramesBehindPicture();
    CurrentImage.appliedOrientation = 0;
    CurrentImage.failedLoad = false;
    CurrentImage.modified = true;
    CurrentImage.fullPath = "Capture";
    InputFile.SetTitleText("LUM", pasted ? "Clipboard" : "Capture", dib.width, dib.height, dib.bitsPerPixel);
    ShowTitle();
}
