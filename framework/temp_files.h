// The directory of temporary files and fresh names in it.
#pragma once

#include "mfc/cstring.h"

// The user's own temporary directory (see win::PrivateTempWindowsDirectory),
// always ending in a separator, so a file name can be appended directly;
// empty when no such directory can be had.
CString GetTempDirectory();

// One line that names each temporary directory the environment asks for
// (TMPDIR, TMP, TEMP) that was passed over, why, and where temporary files
// go instead; empty when none was.
CString TempDirectoryNote();

// A name "<temporary directory><prefix><8 hex digits><suffix>" that no other
// file has. The digits come from the system's random source, so another
// process cannot guess them. With `make` the file is made at once, empty,
// exclusively and never through a link, so the name stays ours. Without it
// the name is only checked: neither that file (a "*" of the suffix, which
// stands for an extension chosen later, left out) nor one without the
// suffix exists; the directory is the user's alone, so no one else can take
// the name meanwhile. Empty when none can be had.
CString MakeTempName(const CString& prefix, const CString& suffix, bool make);

// MakeTempName("", "." + extension, true): a fresh, already made file.
CString MakeTempFileName(const CString& extension);

// A temporary file while it is being filled: it is deleted when the guard
// goes unless keep() was called, and also when the program ends on a fatal
// error first (no destructor runs then; CleanupBeforeExit deletes every
// file still guarded), so a transfer cut off midway leaves nothing behind.
class TempFileGuard {
 public:
  explicit TempFileGuard(const CString& name);
  TempFileGuard(const TempFileGuard&) = delete;
  TempFileGuard& operator=(const TempFileGuard&) = delete;
  ~TempFileGuard();
  // The file is the result: it stays.
  void keep();

 private:
  friend void DeleteGuardedTempFiles();
  void deleteUnlessKept();

  CString name_;
  bool kept_ = false;
};

// Deletes the files of every guard still alive (the exit clean-up).
void DeleteGuardedTempFiles();
