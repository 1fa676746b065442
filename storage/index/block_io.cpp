#include "storage/index/block_io.h"

#include <cstdint>

#include "win/file_transfer.h"
#include "win/kernel.h"

namespace block_io {

namespace {
WriteObserver gObserver = nullptr;
}  // namespace

void setWriteObserver(WriteObserver observer) { gObserver = observer; }

void noteWrite() {
  if (gObserver) gObserver();
}

bool seekTo(HFILE file, LONG offset) { return offset >= 0 && _llseek(file, offset, 0) == offset; }

namespace {

HANDLE handleOf(HFILE file) { return reinterpret_cast<HANDLE>(static_cast<intptr_t>(file)); }

OVERLAPPED at(LONG offset) {
  OVERLAPPED o{};
  o.Offset = static_cast<DWORD>(offset);
  return o;
}

}  // namespace

// One positioned call each: a block costs one system call, not a seek and
// a transfer.
bool readAt(HFILE file, LONG offset, void* buffer, UINT bytes) {
  if (offset < 0) return false;
  OVERLAPPED where = at(offset);
  DWORD got = 0;
  return bytes == 0 || (ReadFile(handleOf(file), buffer, bytes, &got, &where) && got == bytes);
}

long readSomeAt(HFILE file, LONG offset, void* buffer, UINT bytes) {
  if (offset < 0) return -1;
  if (bytes == 0) return 0;
  OVERLAPPED where = at(offset);
  DWORD got = 0;
  if (ReadFile(handleOf(file), buffer, bytes, &got, &where)) return static_cast<long>(got);
  return GetLastError() == ERROR_HANDLE_EOF ? 0 : -1;
}

bool writeAt(HFILE file, LONG offset, const void* buffer, UINT bytes) {
  OVERLAPPED where = at(offset);
  DWORD put = 0;
  const bool ok =
      offset >= 0 && (bytes == 0 || (WriteFile(handleOf(file), buffer, bytes, &put, &where) && put == bytes));
  noteWrite();
  return ok;
}

bool truncateTo(HFILE file, LONG length) {
  const bool ok = seekTo(file, length) && _lwrite(file, "", 0) == 0;
  noteWrite();
  return ok;
}

LONG lengthOf(HFILE file) {
  LONG end = _llseek(file, 0, 2);
  return end < 0 ? -1 : end;
}

}  // namespace block_io
