// Where a document's body lies, as the "Path=" value of its record says:
// "LD" with the position of the body in its data set's data space and its
// size, both hexadecimal ("LD0x%08x 0x%08x"; without a size the body is a
// dictionary entry, read up to its end mark), or "LF" with a local file's
// name, a blank and the size in hexadecimal. Numbers are read as C's "%lx"
// reads them, with or without "0x".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace localdb {

struct BodyPath {
  bool inFile = false;  // "LF"; else "LD"
  // "LD": where the body begins; DataItem::kNoPosition for a body never
  // stored, which reads as empty.
  std::uint32_t position = 0;
  // Bytes to read; -1 when unknown (read up to the entry's end mark).
  std::int32_t size = -1;
  std::string fileName;  // "LF"
};

// The locator of a "Path=" value; nothing when it names no body: another
// prefix, no number, a signed number, or one that does not fit the 32 bits
// of the data space (a position cut to 32 bits, or a negative one wrapped,
// would name another document's bytes).
[[nodiscard]] std::optional<BodyPath> ParseBodyPath(std::string_view value);

}  // namespace localdb
