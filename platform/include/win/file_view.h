// Writing into an open file through memory shared with it: a copy into the
// view is a write the file holds at once (other handles, in this process or
// another, read it as they would read a WriteFile's bytes, and it stays when
// the process dies), without a system call for each. For a writer that
// changes many scattered pieces of a file, each of which would otherwise
// cost a call of its own.
//
// The view reaches `bytes` from the start of the file and may reach beyond
// its end: unlike a mapping on Windows it does not lengthen the file, and
// only bytes the file has can be written through it. Where Windows raises an
// in-page error for a view write the file cannot take (a disk full beneath a
// file system that must find room for it, the file cut shorter by another
// handle), Write answers FALSE: what the range holds is then unknown, as
// after a WriteFile that failed part-way.
#pragma once

#include <cstddef>

#include "win/types.h"

namespace win {

class FileView {
 public:
  FileView() = default;
  FileView(const FileView&) = delete;
  FileView& operator=(const FileView&) = delete;
  ~FileView() { Close(); }

  // Views the first `bytes` of `file`, a handle of the _l* API open for
  // writing. FALSE, with the view closed, when the handle is not one, the
  // file is not a regular file, or the view cannot be had.
  BOOL Open(HFILE file, DWORD bytes);
  void Close();
  bool IsOpen() const { return base_ != nullptr; }
  DWORD Size() const { return size_; }

  // Copies `bytes` to `offset` in the file. FALSE when the range is not
  // within the view, or the file could not take them (see above). The
  // caller keeps to the bytes the file has: the view cannot tell where the
  // file ends without a system call, and bytes past the end in the file's
  // last page are not the file's.
  [[nodiscard]] BOOL Write(DWORD offset, const void* data, DWORD bytes);

  // The system writes a file's changed pages back now and then, and each
  // page it wrote back traps at the next copy into it: tens of microseconds
  // a page on a loaded machine, and a writer that keeps writing meets its
  // whole working set again after each write-back, a pause of seconds.
  // A writer brackets a batch of copies with these: when the batch trapped
  // on many pages, EndWrites makes every page of the first `bytes` of the
  // file writable again in one call (about a microsecond a page), so that
  // the batches after it do not meet them one by one. The bytes stay as
  // they are; the pages count as changed for the next write-back. `bytes`
  // must not pass the file's end (the call is then given up, harmlessly).
  void BeginWrites();
  void EndWrites(DWORD bytes);
  // Traps a batch may take (pages new to the view among them) before the
  // pages are made writable again.
  static constexpr long kTrapsBeforeRearming = 16;

 private:
  unsigned char* base_ = nullptr;
  DWORD size_ = 0;
  long trapsBefore_ = -1;  // the thread's traps when the batch began; -1 none begun
};

}  // namespace win
