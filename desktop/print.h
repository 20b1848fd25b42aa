// Printing the picture on one page, with an optional label under it.
#pragma once

#include <windows.h>

#include <string>

// Prints the current picture on the printer `printer` as the document `documentName`
// (also the file name the label shows): 1 printed; 0 printing failed (the caller says
// "Error printing!"); -1 when the page could not be laid out (after a message with
// caption "LUM Print").
int PrintImage(HDC printer, const std::string& documentName);
