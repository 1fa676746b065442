// The viewer framework's document for a file of object records: blocks of
// "Key=Value" lines, each block ended by an empty line, read into attribute
// records that the owning object turns into objects. This client's own
// template does not use it.
#pragma once

#include "core/records/attr_record.h"
#include "mfc/document.h"

class CViewerDocument;

// The object a viewer document belongs to.
class ViewerDocumentOwner {
 public:
  virtual ~ViewerDocumentOwner() = default;
  // Makes an object of one record the document read.
  virtual void CreateObject(const AttrRecord& record) = 0;
  // The document is going: it leaves the owner's children.
  virtual void RemoveChild(CViewerDocument* document) = 0;
};

class CViewerDocument : public CDocument {
  DECLARE_DYNCREATE(CViewerDocument)
 public:
  // The longest line of a record file, and the most a record may hold.
  static constexpr int kMaxLine = 1023;
  static constexpr int kMaxRecord = 1 << 20;

  CViewerDocument() = default;
  // Leaves the owner's children.
  ~CViewerDocument() override;

  void SetOwner(ViewerDocumentOwner* owner) { owner_ = owner; }
  ViewerDocumentOwner* Owner() const { return owner_; }

  // The file the records are read from: a short extension (at most three
  // characters after the last "." of the file name) becomes "kxl"; any
  // other path is used as it is.
  static CString RecordFileName(const CString& path);

  // After the framework's opening, reads the records of RecordFileName(path)
  // and hands each to the owner, the last one also when no empty line ends
  // it. FALSE when the file cannot be read, or a line is longer than
  // kMaxLine or a record larger than kMaxRecord (reading stops there; the
  // record that held it is not handed on).
  BOOL OnOpenDocument(LPCSTR path) override;

 private:
  ViewerDocumentOwner* owner_ = nullptr;
};
