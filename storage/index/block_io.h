// Whole reads and writes at a file offset through the platform's handle API,
// for the block files of the index. Each is false unless every byte moved.
#pragma once

#include "win/types.h"

namespace block_io {

[[nodiscard]] bool seekTo(HFILE file, LONG offset);
[[nodiscard]] bool readAt(HFILE file, LONG offset, void* buffer, UINT bytes);
// Up to `bytes` at the offset, in one call: the bytes read, 0 at the end of
// the file, -1 when it cannot be read.
long readSomeAt(HFILE file, LONG offset, void* buffer, UINT bytes);
[[nodiscard]] bool writeAt(HFILE file, LONG offset, const void* buffer, UINT bytes);
// Cuts (or extends) the file to `length` bytes.
[[nodiscard]] bool truncateTo(HFILE file, LONG length);
// -1 when the end cannot be found.
LONG lengthOf(HFILE file);

// Called after every write (or cut) of the data and block files has reached
// the file; a test stops the process there to see what a kill at that
// moment leaves behind. None by default.
using WriteObserver = void (*)();
void setWriteObserver(WriteObserver observer);
void noteWrite();

}  // namespace block_io
