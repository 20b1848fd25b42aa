// "Create an Image Collage": the sheet's settings (STYLEDLG) and the collage sheet itself
// (STYLESHEETDLG), where pictures are added, taken up, moved, turned and scaled. Opening a
// collage script shows the same sheet dialog over the sheet the script describes.
#pragma once

#include <windows.h>

LRESULT OnCollage(HWND window, int id);
