// A global object id names an object of any server: the server's address
// as a 32-bit number, then the object's id on that server, written
// "0x0a000001 0x00000099" (a page link writes "_" for the blank).
#pragma once

#include <cstdint>
#include <optional>

#include "mfc/cstring.h"

struct GlobalId {
  std::uint32_t server = 0;
  std::uint32_t id = 0;
};

// The two hexadecimal numbers of a global id text, as "0x%lx 0x%lx" reads
// them; nothing when either is missing or needs more than 32 bits (it
// would name another server's object).
std::optional<GlobalId> ReadGlobalId(const CString& text);
