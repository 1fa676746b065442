#include "app/frame/page_printing.h"

#include "mfc/afxres.h"
#include "mfc/app.h"
#include "pages/page/page_switch.h"
#include "pages/page/vpage.h"
#include "win/path_map.h"
#include "win/print.h"
#include "win/user.h"

namespace {

// The window of the current page when the page has something to print;
// else the user is told and the answer is null.
HWND PrintablePageWindow() {
  VPage* page = CurrentPage();
  CWnd* window = page && page->FindPrintable() ? page->GetWindow() : nullptr;
  const HWND handle = window ? window->GetSafeHwnd() : nullptr;
  if (!handle) AfxMessageBox(kNothingToPrintText, MB_OK | MB_ICONINFORMATION);
  return handle;
}

}  // namespace

void PrintCurrentPage() {
  const HWND page = PrintablePageWindow();
  if (!page) return;
  const unsigned long before = win::print::LastPrintJob().number;
  ::SendMessage(page, WM_COMMAND, ID_FILE_PRINT, 0);
  const win::print::PrintJobResult job = win::print::LastPrintJob();
  // A document that failed has said so; one cancelled in the dialog never
  // started.
  if (job.number != before && job.finished) {
    const CString text = "The page's text was printed to " + CString(win::ShownPath(job.output)) + ".";
    AfxMessageBox(text, MB_OK | MB_ICONINFORMATION);
  }
}

void PreviewCurrentPage() {
  if (const HWND page = PrintablePageWindow()) ::SendMessage(page, WM_COMMAND, ID_FILE_PRINT_PREVIEW, 0);
}
