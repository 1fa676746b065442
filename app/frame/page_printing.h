// Printing the current page from the main window's commands (the
// accelerator, the interpreter's "printtext" and "printpreview"): the page's
// window prints its text object.
#pragma once

// Prints the page's text through the print dialog and says where the file
// went; a page without text says it has none to print.
void PrintCurrentPage();
// The print preview of the page's text, or the same notice.
void PreviewCurrentPage();

inline constexpr const char* kNothingToPrintText = "This page holds no text to print.";
