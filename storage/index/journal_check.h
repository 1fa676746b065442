// The checks of the index journal: whether a header or a record a reader
// finds is one the writer put there whole.
#pragma once

#include <cstddef>

#include "win/types.h"

namespace journal_check {

// Byte by byte (FNV-1a): the checks of the journals of the first format.
DWORD bytewise(const BYTE* p, size_t n);

// Eight bytes a step, seeded with the change's number, so that a record
// left from an earlier change (the journal is reused, not emptied) does not
// pass for one of the change its header names.
DWORD wordwise(const BYTE* p, size_t n, DWORD seed);

}  // namespace journal_check
