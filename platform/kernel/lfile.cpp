// The old handle-based file API (_lopen, _lread, ... and OpenFile). Handles
// are host file descriptors, but only descriptors opened here are accepted,
// so a stale or foreign handle (a socket, the display connection) can never be
// read, written or closed by mistake.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <set>
#include <string>

#include "errno_map.h"
#include "open_files.h"
#include "share_modes.h"
#include "win/file_transfer.h"
#include "win/kernel.h"
#include "win/path_map.h"

namespace {

std::mutex g_mutex;
std::set<int> g_open;

bool Known(HFILE file) {
  std::lock_guard<std::mutex> lock(g_mutex);
  return g_open.count(file) != 0;
}

}  // namespace

bool win::detail::KnownFile(HFILE file) { return Known(file); }

namespace {

bool CheckHandle(HFILE file) {
  if (Known(file)) return true;
  SetLastError(ERROR_INVALID_HANDLE);
  return false;
}

int AccessFlags(UINT mode) {
  switch (mode & 0x3) {
    case OF_WRITE: return O_WRONLY;
    case OF_READWRITE: return O_RDWR;
    default: return O_RDONLY;
  }
}

// Opens a regular file (directories are refused, as Windows refuses them)
// under the share flags `share` (OF_SHARE_*) and registers the descriptor.
// A file to be truncated is cut only once the open is allowed: a file
// another handle keeps from writers stays whole.
HFILE OpenHandle(const std::string& host, int flags, UINT share, mode_t perms = 0666) {
  if (host.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return HFILE_ERROR;
  }
  const bool truncate = (flags & O_TRUNC) != 0;
  int fd = ::open(host.c_str(), (flags & ~O_TRUNC) | O_CLOEXEC, perms);
  if (fd < 0) {
    win::detail::SetLastErrorFromErrno(errno, host);
    return HFILE_ERROR;
  }
  struct stat st;
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(fd);
    SetLastError(ERROR_ACCESS_DENIED);
    return HFILE_ERROR;
  }
  const int access = flags & O_ACCMODE;
  if (!win::detail::TakeShareMode(fd, access != O_WRONLY, access != O_RDONLY, share)) {
    ::close(fd);
    return HFILE_ERROR;
  }
  // Devices (/dev/null, /dev/full) are not cut, as an open would not cut them.
  if (truncate && S_ISREG(st.st_mode) && ::ftruncate(fd, 0) != 0) {
    win::detail::SetLastErrorFromErrno(errno, host);
    ::close(fd);
    return HFILE_ERROR;
  }
  std::lock_guard<std::mutex> lock(g_mutex);
  g_open.insert(fd);
  return fd;
}

// What one read or write moved: the byte count, and the errno that stopped
// it (0 when it moved everything asked for, or reached the end in a read).
struct Moved {
  size_t done = 0;
  int error = 0;
};

// Moves `bytes` bytes, going on after short transfers and signals: at
// `offset` with one positioned call each time when it is not negative (the
// file position stays), else at the file position. A read stops at the
// end of the file; a write that moves nothing is a full disk.
Moved Transfer(int fd, void* buffer, size_t bytes, std::int64_t offset, bool write) {
  auto* p = static_cast<unsigned char*>(buffer);
  Moved m;
  while (m.done < bytes) {
    const size_t left = bytes - m.done;
    const off_t at = static_cast<off_t>(offset + static_cast<std::int64_t>(m.done));
    ssize_t n;
    if (write)
      n = offset < 0 ? ::write(fd, p + m.done, left) : ::pwrite(fd, p + m.done, left, at);
    else
      n = offset < 0 ? ::read(fd, p + m.done, left) : ::pread(fd, p + m.done, left, at);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 || (n == 0 && write)) {
      m.error = n < 0 ? errno : ENOSPC;
      break;
    }
    if (n == 0) break;  // end of file: a short count
    m.done += static_cast<size_t>(n);
  }
  return m;
}

}  // namespace

// The share flags in `mode` hold across processes, as on Windows.
HFILE _lopen(LPCSTR path, int mode) {
  return OpenHandle(win::HostPath(path), AccessFlags(static_cast<UINT>(mode)), static_cast<UINT>(mode));
}

// Creates or truncates, open for reading and writing; attribute 1 makes the
// new file read-only.
HFILE _lcreat(LPCSTR path, int attribute) {
  mode_t perms = (attribute & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;
  return OpenHandle(win::HostPath(path), O_RDWR | O_CREAT | O_TRUNC, OF_SHARE_COMPAT, perms);
}

UINT _lread(HFILE file, LPVOID buffer, UINT bytes) {
  if (!CheckHandle(file)) return static_cast<UINT>(HFILE_ERROR);
  if (bytes == 0) return 0;
  if (!buffer) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return static_cast<UINT>(HFILE_ERROR);
  }
  // HFILE_ERROR is a UINT too, so one byte less than that can be asked for.
  if (bytes == static_cast<UINT>(HFILE_ERROR)) --bytes;
  const Moved moved = Transfer(file, buffer, bytes, -1, false);
  if (moved.error != 0) {
    win::detail::SetLastErrorFromErrno(moved.error);
    return static_cast<UINT>(HFILE_ERROR);
  }
  return static_cast<UINT>(moved.done);
}

// Writing 0 bytes truncates (or extends) the file at the current position.
UINT _lwrite(HFILE file, LPCSTR buffer, UINT bytes) {
  if (!CheckHandle(file)) return static_cast<UINT>(HFILE_ERROR);
  if (bytes == 0) {
    off_t here = ::lseek(file, 0, SEEK_CUR);
    if (here < 0 || ::ftruncate(file, here) != 0) {
      win::detail::SetLastErrorFromErrno(errno);
      return static_cast<UINT>(HFILE_ERROR);
    }
    return 0;
  }
  if (!buffer) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return static_cast<UINT>(HFILE_ERROR);
  }
  if (bytes == static_cast<UINT>(HFILE_ERROR)) --bytes;
  const Moved moved = Transfer(file, const_cast<char*>(buffer), bytes, -1, true);
  if (moved.error != 0) {
    win::detail::SetLastErrorFromErrno(moved.error);
    if (moved.done == 0) return static_cast<UINT>(HFILE_ERROR);
  }
  return static_cast<UINT>(moved.done);
}

LONG _llseek(HFILE file, LONG offset, int origin) {
  if (!CheckHandle(file)) return HFILE_ERROR;
  int whence = origin == 0 ? SEEK_SET : origin == 1 ? SEEK_CUR : origin == 2 ? SEEK_END : -1;
  if (whence < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return HFILE_ERROR;
  }
  off_t here = ::lseek(file, 0, SEEK_CUR);
  off_t pos = ::lseek(file, offset, whence);
  if (pos < 0) {
    SetLastError(errno == EINVAL ? ERROR_NEGATIVE_SEEK : ERROR_INVALID_PARAMETER);
    return HFILE_ERROR;
  }
  if (pos > INT32_MAX) {  // a position a LONG cannot report: stay where we were
    ::lseek(file, here, SEEK_SET);
    SetLastError(ERROR_INVALID_PARAMETER);
    return HFILE_ERROR;
  }
  return static_cast<LONG>(pos);
}

namespace {

// A HANDLE that carries one of our file handles, or HFILE_ERROR.
HFILE FileOfHandle(HANDLE handle) {
  const auto value = reinterpret_cast<std::intptr_t>(handle);
  if (value < 0 || value > INT_MAX || !Known(static_cast<HFILE>(value))) {
    SetLastError(ERROR_INVALID_HANDLE);
    return HFILE_ERROR;
  }
  return static_cast<HFILE>(value);
}

std::int64_t OffsetOf(const OVERLAPPED* at) {
  return at ? static_cast<std::int64_t>((static_cast<std::uint64_t>(at->OffsetHigh) << 32) | at->Offset) : -1;
}

// ReadFile and WriteFile: the checks and the count they share.
BOOL TransferFile(HANDLE handle, void* buffer, DWORD bytes, LPDWORD moved, LPOVERLAPPED at, bool write) {
  if (moved) *moved = 0;
  const HFILE file = FileOfHandle(handle);
  if (file == HFILE_ERROR) return FALSE;
  if (bytes == 0) return TRUE;
  // An offset the host's file offsets cannot hold is refused.
  if (!buffer || (at && (at->OffsetHigh & 0x80000000u))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const Moved m = Transfer(file, buffer, bytes, OffsetOf(at), write);
  if (moved) *moved = static_cast<DWORD>(m.done);
  if (m.error != 0) {
    win::detail::SetLastErrorFromErrno(m.error);
    return FALSE;
  }
  if (!write && at && m.done == 0) {
    SetLastError(ERROR_HANDLE_EOF);
    return FALSE;
  }
  return TRUE;
}

}  // namespace

BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD bytes, LPDWORD read, LPOVERLAPPED at) {
  return TransferFile(file, buffer, bytes, read, at, false);
}

BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD bytes, LPDWORD written, LPOVERLAPPED at) {
  return TransferFile(file, const_cast<void*>(buffer), bytes, written, at, true);
}

namespace {

// The range an OVERLAPPED and a count describe, as a lock request; false when
// it reaches beyond the offsets the host has.
bool LockRange(HANDLE handle, DWORD bytesLow, DWORD bytesHigh, const OVERLAPPED* at, short type, HFILE& file,
               struct flock& fl) {
  file = FileOfHandle(handle);
  if (file == HFILE_ERROR) return false;
  const std::uint64_t start = at ? static_cast<std::uint64_t>(OffsetOf(at)) : 0;
  const std::uint64_t bytes = (static_cast<std::uint64_t>(bytesHigh) << 32) | bytesLow;
  if (!at || (at->OffsetHigh & 0x80000000u) || bytes == 0 || bytes > static_cast<std::uint64_t>(INT64_MAX) - start) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  fl = {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = static_cast<off_t>(start);
  fl.l_len = static_cast<off_t>(bytes);
  return true;
}

}  // namespace

BOOL LockFileEx(HANDLE handle, DWORD flags, DWORD, DWORD bytesLow, DWORD bytesHigh, LPOVERLAPPED at) {
  HFILE file;
  struct flock fl;
  const short type = (flags & LOCKFILE_EXCLUSIVE_LOCK) ? F_WRLCK : F_RDLCK;
  if (!LockRange(handle, bytesLow, bytesHigh, at, type, file, fl)) return FALSE;
  const int cmd = (flags & LOCKFILE_FAIL_IMMEDIATELY) ? F_OFD_SETLK : F_OFD_SETLKW;
  int r;
  do r = ::fcntl(file, cmd, &fl);
  while (r != 0 && errno == EINTR);
  if (r == 0) return TRUE;
  if (errno == EAGAIN || errno == EACCES)
    SetLastError(ERROR_LOCK_VIOLATION);
  else
    win::detail::SetLastErrorFromErrno(errno);
  return FALSE;
}

BOOL UnlockFileEx(HANDLE handle, DWORD, DWORD bytesLow, DWORD bytesHigh, LPOVERLAPPED at) {
  HFILE file;
  struct flock fl;
  if (!LockRange(handle, bytesLow, bytesHigh, at, F_UNLCK, file, fl)) return FALSE;
  if (::fcntl(file, F_OFD_SETLK, &fl) != 0) {
    win::detail::SetLastErrorFromErrno(errno);
    return FALSE;
  }
  return TRUE;
}

namespace {

FILETIME FileTimeOfSpec(const struct timespec& t) {
  const std::uint64_t seconds = t.tv_sec < 0 ? 0 : static_cast<std::uint64_t>(t.tv_sec);
  const std::uint64_t ticks = (seconds + 11644473600ull) * 10000000ull + static_cast<std::uint64_t>(t.tv_nsec) / 100;
  return FILETIME{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
}

}  // namespace

BOOL GetFileTime(HANDLE handle, LPFILETIME creation, LPFILETIME lastAccess, LPFILETIME lastWrite) {
  const HFILE file = FileOfHandle(handle);
  if (file == HFILE_ERROR) return FALSE;
  struct stat st;
  if (::fstat(file, &st) != 0) {
    win::detail::SetLastErrorFromErrno(errno);
    return FALSE;
  }
  if (creation) *creation = FileTimeOfSpec(st.st_mtim);
  if (lastAccess) *lastAccess = FileTimeOfSpec(st.st_atim);
  if (lastWrite) *lastWrite = FileTimeOfSpec(st.st_mtim);
  return TRUE;
}

BOOL GetFileInformationByHandle(HANDLE handle, LPBY_HANDLE_FILE_INFORMATION info) {
  const HFILE file = FileOfHandle(handle);
  if (file == HFILE_ERROR) return FALSE;
  if (!info) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  struct stat st;
  if (::fstat(file, &st) != 0) {
    win::detail::SetLastErrorFromErrno(errno);
    return FALSE;
  }
  const std::uint64_t size = st.st_size < 0 ? 0 : static_cast<std::uint64_t>(st.st_size);
  const std::uint64_t index = static_cast<std::uint64_t>(st.st_ino);
  *info = {};
  info->dwFileAttributes = FILE_ATTRIBUTE_NORMAL;
  info->ftCreationTime = FileTimeOfSpec(st.st_mtim);
  info->ftLastAccessTime = FileTimeOfSpec(st.st_atim);
  info->ftLastWriteTime = FileTimeOfSpec(st.st_mtim);
  info->dwVolumeSerialNumber = static_cast<DWORD>(st.st_dev);
  info->nFileSizeHigh = static_cast<DWORD>(size >> 32);
  info->nFileSizeLow = static_cast<DWORD>(size);
  info->nNumberOfLinks = static_cast<DWORD>(st.st_nlink);
  info->nFileIndexHigh = static_cast<DWORD>(index >> 32);
  info->nFileIndexLow = static_cast<DWORD>(index);
  return TRUE;
}

HFILE _lclose(HFILE file) {
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_open.erase(file) == 0) {
      SetLastError(ERROR_INVALID_HANDLE);
      return HFILE_ERROR;
    }
  }
  ::close(file);
  return 0;
}

// OpenFile fills `info` with the full name in Windows form (cut to the
// structure's 128 bytes) and, on failure, the error code. Its share flags
// hold across processes (ERROR_SHARING_VIOLATION). OF_EXIST and
// OF_DELETE answer a positive value on success; OF_PARSE only fills the name.
HFILE OpenFile(LPCSTR name, OFSTRUCT* info, UINT style) {
  OFSTRUCT local;
  if (!info) info = &local;
  std::string given = (style & OF_REOPEN)
                          ? std::string(info->szPathName, strnlen(info->szPathName, sizeof info->szPathName))
                          : std::string(name ? name : "");
  std::memset(info, 0, sizeof *info);
  info->cBytes = static_cast<BYTE>(sizeof *info);
  info->fFixedDisk = 1;
  auto fail = [info]() {
    info->nErrCode = static_cast<WORD>(GetLastError());
    return HFILE_ERROR;
  };
  if (given.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return fail();
  }
  std::string host = win::HostPath(given);
  std::string full = win::FullWindowsPath(given.c_str());
  size_t n = std::min(full.size(), sizeof info->szPathName - 1);
  std::memcpy(info->szPathName, full.data(), n);

  if (style & OF_PARSE) return 0;
  if (style & OF_DELETE) {
    if (::unlink(host.c_str()) != 0) {
      win::detail::SetLastErrorFromErrno(errno, host);
      return fail();
    }
    return 1;
  }
  if (style & OF_EXIST) {
    HFILE h = OpenHandle(host, O_RDONLY, OF_SHARE_DENY_NONE);
    if (h == HFILE_ERROR) return fail();
    _lclose(h);
    return 1;
  }
  int flags = AccessFlags(style);
  if (style & OF_CREATE) {
    if (flags == O_RDONLY) flags = O_RDWR;  // truncating needs write access
    flags |= O_CREAT | O_TRUNC;
  }
  HFILE h = OpenHandle(host, flags, style);
  return h == HFILE_ERROR ? fail() : h;
}
