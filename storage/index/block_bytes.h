// Little-endian 16-bit fields at a byte offset of a block buffer. Read and
// written in place: a search or an insert reads thousands of them.
#pragma once

#include "win/types.h"

inline WORD wordAt(const BYTE* block, int offset) {
  return static_cast<WORD>(block[offset] | (block[offset + 1] << 8));
}

inline void setWordAt(BYTE* block, int offset, WORD value) {
  block[offset] = static_cast<BYTE>(value & 0xFF);
  block[offset + 1] = static_cast<BYTE>(value >> 8);
}
