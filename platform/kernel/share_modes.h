// The sharing rules of Windows for handles of one file, kept across
// processes: a handle that denies writing keeps every other handle, in this
// process or another, from opening the file for writing, and cannot itself
// be had while another handle writes. Internal to the platform layer.
//
// Each handle marks what it does and what it denies with shared advisory
// locks (open-file-description locks, released when the handle is closed or
// its process dies) on bytes far beyond any data; an open checks the marks of
// the others. File systems without such locks share everything.
//
// Included by the sources of the file APIs (the _l* handles, CFile).
#pragma once

#include <fcntl.h>
#include <sched.h>

#include <cerrno>
#include <cstdint>

#include "win/kernel.h"

namespace win::detail {

namespace share_marks {

// The marks: one byte each, at the top of the offsets a file can have.
constexpr off_t kMarks = INT64_MAX - 16;
enum Mark : off_t { kReads = 0, kWrites = 1, kDeniesRead = 2, kDeniesWrite = 3 };

// -1: the file system keeps no locks; 0: taken; 1: refused.
inline int SetMark(int fd, Mark mark, short type) {
  struct flock fl {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = kMarks + mark;
  fl.l_len = 1;
  int r;
  do r = ::fcntl(fd, F_OFD_SETLK, &fl);
  while (r != 0 && errno == EINTR);
  if (r == 0) return 0;
  return errno == EAGAIN || errno == EACCES ? 1 : -1;
}

// Whether a handle other than this one carries the mark.
inline bool Marked(int fd, Mark mark) {
  struct flock fl {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = kMarks + mark;
  fl.l_len = 1;
  return ::fcntl(fd, F_OFD_GETLK, &fl) == 0 && fl.l_type != F_UNLCK;
}

struct Wants {
  bool reads, writes, deniesRead, deniesWrite;
};

// Another handle stands against this one.
inline bool Conflicts(int fd, const Wants& w) {
  return (w.reads && Marked(fd, kDeniesRead)) || (w.writes && Marked(fd, kDeniesWrite)) ||
         (w.deniesRead && Marked(fd, kReads)) || (w.deniesWrite && Marked(fd, kWrites));
}

inline void DropMarks(int fd) {
  struct flock fl {};
  fl.l_type = F_UNLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = kMarks;
  fl.l_len = 4;
  ::fcntl(fd, F_OFD_SETLK, &fl);
}

}  // namespace share_marks

// Marks the descriptor with its access and the share flags (OF_SHARE_*) of
// the open. False with ERROR_SHARING_VIOLATION when another handle of the
// file stands against it; the descriptor then carries no mark.
[[nodiscard]] inline bool TakeShareMode(int fd, bool reads, bool writes, UINT share) {
  using namespace share_marks;
  const UINT deny = share & 0x70;
  const Wants w{reads, writes, deny == OF_SHARE_EXCLUSIVE || deny == OF_SHARE_DENY_READ,
                deny == OF_SHARE_EXCLUSIVE || deny == OF_SHARE_DENY_WRITE};
  // Marks are shared locks, which need a descriptor open for reading: one
  // that only writes is refused where others deny writing, but leaves no
  // mark of its own for later opens to meet.
  if (!reads) {
    if (!Conflicts(fd, w)) return true;
    SetLastError(ERROR_SHARING_VIOLATION);
    return false;
  }
  // The marks are set first and the others' looked at after: of two opens at
  // the same moment neither can miss the other. Should both see each other,
  // both step back and look again; one that still meets the other's mark is
  // refused.
  for (int round = 0; round < 8; ++round) {
    const Mark mine[] = {kReads, kWrites, kDeniesRead, kDeniesWrite};
    const bool wanted[] = {w.reads, w.writes, w.deniesRead, w.deniesWrite};
    for (int i = 0; i < 4; ++i) {
      if (!wanted[i]) continue;
      const int r = SetMark(fd, mine[i], F_RDLCK);
      if (r < 0) {
        DropMarks(fd);
        return true;  // no locks on this file system
      }
    }
    if (!Conflicts(fd, w)) return true;
    DropMarks(fd);
    if (Conflicts(fd, w)) break;
    sched_yield();
  }
  SetLastError(ERROR_SHARING_VIOLATION);
  return false;
}

}  // namespace win::detail
