// ReadFile and WriteFile over the handles of the _l* file API (win/kernel.h),
// as Windows lets an HFILE be used as a HANDLE: (HANDLE)(intptr_t)file.
//
// Without an OVERLAPPED they move the file position as _lread and _lwrite
// do. With one, the transfer happens at its Offset/OffsetHigh in a single
// call and, unlike on Windows, the file position stays where it was: a
// caller of positioned transfers keeps its own offsets. A positioned read
// that starts at or after the end answers FALSE with ERROR_HANDLE_EOF; a
// read that runs into the end answers TRUE with a short count. A foreign or
// closed handle answers FALSE with ERROR_INVALID_HANDLE.
#pragma once

#include "win/kernel.h"
#include "win/types.h"

#define ERROR_HANDLE_EOF 38
#define ERROR_LOCK_VIOLATION 33
#define LOCKFILE_FAIL_IMMEDIATELY 0x1
#define LOCKFILE_EXCLUSIVE_LOCK 0x2

struct OVERLAPPED {
  DWORD_PTR Internal;
  DWORD_PTR InternalHigh;
  DWORD Offset;
  DWORD OffsetHigh;
  HANDLE hEvent;  // not used: every transfer is complete when the call returns
};
using LPOVERLAPPED = OVERLAPPED*;

BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD bytes, LPDWORD read, LPOVERLAPPED at);
BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD bytes, LPDWORD written, LPOVERLAPPED at);

// Locks `bytes` bytes from the OVERLAPPED's offset for this handle, shared or
// (LOCKFILE_EXCLUSIVE_LOCK) exclusive, across processes. Without
// LOCKFILE_FAIL_IMMEDIATELY it waits for the range; with it, a range another
// handle holds answers FALSE with ERROR_LOCK_VIOLATION. A shared lock needs
// a handle that reads, an exclusive one a handle that writes. The lock goes
// with the handle's close or its process. UnlockFileEx gives the range back
// (a range not held is no error here).
BOOL LockFileEx(HANDLE file, DWORD flags, DWORD reserved, DWORD bytesLow, DWORD bytesHigh, LPOVERLAPPED at);
BOOL UnlockFileEx(HANDLE file, DWORD reserved, DWORD bytesLow, DWORD bytesHigh, LPOVERLAPPED at);

// The times of an open file, in 100 ns units since 1601, as fine as the
// file system keeps them; a null pointer is skipped. There is no time of
// creation here: it is the last write's. FALSE (ERROR_INVALID_HANDLE) for a
// handle that is not open.
using LPFILETIME = FILETIME*;
BOOL GetFileTime(HANDLE file, LPFILETIME creation, LPFILETIME lastAccess, LPFILETIME lastWrite);

// What one look at an open file tells, as GetFileInformationByHandle does:
// its length, its times (as GetFileTime gives them) and which file it is.
// All of it comes from one call to the host, so a caller that watches a
// file for changes pays one call a look. FALSE (ERROR_INVALID_HANDLE) for a
// handle that is not open.
struct BY_HANDLE_FILE_INFORMATION {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD dwVolumeSerialNumber;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
  DWORD nNumberOfLinks;  // 0 once the file was deleted while open
  DWORD nFileIndexHigh;
  DWORD nFileIndexLow;
};
using LPBY_HANDLE_FILE_INFORMATION = BY_HANDLE_FILE_INFORMATION*;
BOOL GetFileInformationByHandle(HANDLE file, LPBY_HANDLE_FILE_INFORMATION info);
