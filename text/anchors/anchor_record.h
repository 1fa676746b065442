// The link records of a text document's anchors. A record is the attribute
// record text of one anchor (lines of key "=" value, each ended by "\n");
// records of the server's anchors carry a "Referrer=" line naming the
// document they belong to, records made while the document is read (named
// anchors, links written in the text) hold whatever their maker put there.
#pragma once

#include "core/containers/list.h"
#include "mfc/cstring.h"
#include "text/atom/atom_pool.h"

class AnchorRecord : public ListElement {
 public:
  explicit AnchorRecord(const CString& text) : text_(text) {}
  // A page of links has thousands, made and freed with the document.
  ZEMRA_POOLED_ALLOCATION
  const CString& Text() const { return text_; }

 private:
  CString text_;
};

class AnchorRecordList {
 public:
  AnchorRecordList() = default;
  AnchorRecordList(const AnchorRecordList&) = delete;
  AnchorRecordList& operator=(const AnchorRecordList&) = delete;
  virtual ~AnchorRecordList();

  // Replaces every record by those of `anchorText`: each stretch that ends
  // with a blank line ("\n\n") is one record (the stretch with its first
  // "\n"), followed by "Referrer=", the referrer and "\n\n". Text after the
  // last blank line is not a record.
  void Set(const CString& anchorText, const CString& referrer);
  // A new record with this text at the end; null when memory failed.
  AnchorRecord* Append(const CString& text);
  // Deletes the records appended since the last Set (those a build made
  // from the text), keeping the ones Set made.
  void DropAppended();
  // The first record whose text equals `text` byte for byte, or null.
  AnchorRecord* Find(const CString& text) const;
  void Clear() {
    records_.clearAndDelete();
    fromSet_ = 0;
  }

  List& Records() { return records_; }
  const List& Records() const { return records_; }

 private:
  List records_;
  LONG fromSet_ = 0;  // the first records, made by Set
};
