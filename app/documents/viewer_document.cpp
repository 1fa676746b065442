#include "app/documents/viewer_document.h"

#include <algorithm>

#include "mfc/exceptions.h"
#include "mfc/file.h"

IMPLEMENT_DYNCREATE(CViewerDocument, CDocument)

namespace {

// Splits a file into lines (without their "\n" or "\r\n"), refusing one
// longer than the limit rather than cutting it into two.
class LineReader {
 public:
  LineReader(CFile& file, int maxLine) : file_(file), maxLine_(maxLine) {}

  // False at the end of the file, or on a line that is too long (Failed()).
  [[nodiscard]] bool Next(CString& line) {
    line.Empty();
    bool any = false;
    for (;;) {
      if (at_ == size_) {
        size_ = file_.Read(buffer_, sizeof buffer_);
        at_ = 0;
        if (size_ == 0) {
          if (!any) return false;
          Trim(line);
          return !failed_;
        }
      }
      any = true;
      const char c = buffer_[at_++];
      if (c == '\n') {
        Trim(line);
        return !failed_;
      }
      // One character beyond the limit may still be the "\r" of "\r\n".
      if (line.GetLength() > maxLine_) {
        failed_ = true;
        return false;
      }
      line += c;
    }
  }
  bool Failed() const { return failed_; }

 private:
  void Trim(CString& line) {
    if (!line.IsEmpty() && line[line.GetLength() - 1] == '\r') line = line.Left(line.GetLength() - 1);
    if (line.GetLength() > maxLine_) failed_ = true;
  }

  CFile& file_;
  int maxLine_;
  char buffer_[8192];
  UINT size_ = 0;
  UINT at_ = 0;
  bool failed_ = false;
};

}  // namespace

CViewerDocument::~CViewerDocument() {
  if (owner_) owner_->RemoveChild(this);
}

CString CViewerDocument::RecordFileName(const CString& path) {
  const int dot = path.ReverseFind('.');
  const int slash = std::max(path.ReverseFind('\\'), path.ReverseFind('/'));
  if (dot < 0 || dot < slash || dot < path.GetLength() - 4) return path;
  return path.Left(dot + 1) + "kxl";
}

BOOL CViewerDocument::OnOpenDocument(LPCSTR path) {
  if (!CDocument::OnOpenDocument(path)) return FALSE;
  CFile file;
  if (!file.Open(RecordFileName(path), CFile::modeRead | CFile::shareDenyWrite)) return FALSE;
  try {
    LineReader lines(file, kMaxLine);
    CString line, record;
    while (lines.Next(line)) {
      if (line.IsEmpty()) {
        if (!record.IsEmpty() && owner_) owner_->CreateObject(AttrRecord(record));
        record.Empty();
        continue;
      }
      if (record.GetLength() + line.GetLength() >= kMaxRecord) return FALSE;
      record += line + "\n";
    }
    if (lines.Failed()) return FALSE;
    if (!record.IsEmpty() && owner_) owner_->CreateObject(AttrRecord(record));
    return TRUE;
  } catch (CFileException* e) {
    e->Delete();
    return FALSE;
  }
}
