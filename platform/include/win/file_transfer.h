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

#include "win/types.h"

#define ERROR_HANDLE_EOF 38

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
